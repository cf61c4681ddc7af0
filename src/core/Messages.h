// Message boxes that the rules themselves raise ("Missing File", "Page setup
// missing", ...). The desktop program shows a box; the converter prints a line.
#pragma once

#include <string>

namespace quillon {

enum class MessageIcon { None, Error, Warning, Information, Question };

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // A box with one OK button.
    virtual void ShowMessage(const std::string &title, const std::string &text,
                             MessageIcon icon) = 0;
};

} // namespace quillon
