// Bytes of the core as text of the widgets. Task text is Windows-1252 and
// travels losslessly; paths and messages are UTF-8.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

QString FromCp1252(std::string_view bytes);
std::string ToCp1252(const QString &text);

// Lines as the text of a text area: each line followed by a line break.
QString LinesToText(const std::vector<std::string> &lines);
// The lines of a text area's raw text: paragraph and line separators break
// lines as line ends do.
std::vector<std::string> TextToLines(const QString &text);

inline QString FromUtf8(const std::string &text) { return QString::fromStdString(text); }
inline std::string ToUtf8(const QString &text) { return text.toStdString(); }

} // namespace quillon
