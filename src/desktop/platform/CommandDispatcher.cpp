/*
 * Turns an exception thrown by a command into an error box and a false result.
 */
#include "desktop/platform/CommandDispatcher.h"

#include <exception>

namespace quillon {

void ShowStandardError(Platform &platform, QWidget *parent, const std::string &text) {
    std::string shown = text;
    if (shown.empty() || shown.back() != '.')
        shown += '.';
    platform.MessageBox(parent, platform.ApplicationTitle(), shown, MessageIcon::Error,
                        MessageButtons::Ok);
}

bool RunCommand(Platform &platform, QWidget *parent, const std::function<void()> &command) {
    try {
        command();
        return true;
    } catch (const std::bad_alloc &) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first to give
        // this fixed text instead of what().
        ShowStandardError(platform, parent, "Out of memory");
    } catch (const std::exception &error) {
        ShowStandardError(platform, parent, error.what());
    }
    return false;
}

} // namespace quillon
