// Bytes of the core as text of the widgets. Task text is Windows-1252 and
// travels losslessly; messages are UTF-8; paths are the file system's own
// bytes, shown through Qt's local 8-bit encoding.
#pragma once

#include <QString>

class QUrl;
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

QString FromCp1252(std::string_view bytes);
std::string ToCp1252(const QString &text);

// A task's bytes as the text of a text area, each line of their SplitLines
// followed by a line break, made in one pass: CR LF, LF and a lone CR each
// become one line break, and the last line gets one when it has none.
QString TaskBytesToText(std::string_view bytes);
// The lines of a text area's raw text: paragraph and line separators break
// lines as line ends do.
std::vector<std::string> TextToLines(const QString &text);

// The same lines one at a time, each made straight from its characters.
class TextLines {
  public:
    explicit TextLines(QString text);
    // The next line's bytes into line; false after the last.
    bool Next(std::string &line);

  private:
    QString text_;
    std::size_t size_ = 0; // to the first NUL, which ends the text as in a file
    std::size_t at_ = 0;
};

// How many times ch stands in text; eight characters at a time where the
// processor can.
std::size_t CountOf(QStringView text, char16_t ch);

inline QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}
inline std::string ToUtf8(const QString &text) {
    return text.toStdString();
}

// A path as the file system holds it, from a name Qt shows, and back
// (QFile::encodeName and decodeName). A name whose bytes the local encoding
// cannot show becomes readable, not reversible: keep the bytes, and use
// PathToQt only to show them.
std::string PathFromQt(const QString &path);
QString PathToQt(const std::string &path);
// The path of a local file's address, byte for byte: an address keeps the
// bytes of a name the local encoding cannot show ("%E9"), which its text
// would lose. Empty when the address is not a local file.
std::string PathFromUrl(const QUrl &url);

} // namespace quillon
