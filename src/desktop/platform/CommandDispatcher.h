// Runs a command of a window. An error that escapes it is shown in the
// standard error box (its text with a full stop, titled with the application
// title, error icon, OK); the command stops there and the program goes on.
#pragma once

#include "desktop/platform/Platform.h"

#include <functional>

namespace quillon {

// True when the command ran to its end.
bool RunCommand(Platform &platform, QWidget *parent, const std::function<void()> &command);

void ShowStandardError(Platform &platform, QWidget *parent, const std::string &text);

} // namespace quillon
