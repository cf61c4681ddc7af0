// A POSIX terminal reads the program's UTF-8 itself: messages go as bytes.
#include "system/System.h"

namespace quillon {

void MessagesToConsoleAsText() {}

void StandardOutputToConsoleAsText() {}

} // namespace quillon
