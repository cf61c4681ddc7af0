/*
 * Defines RemoveTemporariesOnSignals with an empty body, so calling it changes nothing.
 */
#include "platform/System.h"

namespace quillon {

void RemoveTemporariesOnSignals(const char *) {}

} // namespace quillon
