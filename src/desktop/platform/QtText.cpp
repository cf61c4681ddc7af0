#include "desktop/platform/QtText.h"

#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <array>

namespace quillon {

namespace {

// Every byte's character, looked up once.
const std::array<char16_t, 256> &ByteToChar() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            t[b] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

// The byte of a character; the common letters take the short way.
inline char CharToByte(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    unsigned char byte;
    UnicodeToCp1252(ch, byte);
    return static_cast<char>(byte);
}

inline QChar *PutCp1252(QChar *out, std::string_view bytes) {
    const auto &table = ByteToChar();
    for (const char b : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(b)]);
    return out;
}

} // namespace

QString FromCp1252(std::string_view bytes) {
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()));
    PutCp1252(text.data(), bytes);
    return text;
}

std::string ToCp1252(const QString &text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = CharToByte(in[i]);
    return bytes;
}

QString LinesToText(const std::vector<std::string> &lines) {
    std::size_t size = 0;
    for (const auto &line : lines)
        size += line.size() + 1;
    QString text;
    text.resize(static_cast<qsizetype>(size));
    QChar *out = text.data();
    for (const auto &line : lines) {
        out = PutCp1252(out, line);
        *out++ = QLatin1Char('\n');
    }
    return text;
}

QString TaskBytesToText(std::string_view bytes) {
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    // One character a byte at most, and the last line's break.
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()) + 1);
    const auto &table = ByteToChar();
    char16_t *const start = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = start;
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    while (in != end) {
        const auto b = static_cast<unsigned char>(*in++);
        if (b == '\r') {
            *out++ = u'\n';
            if (in != end && *in == '\n')
                ++in;
        } else {
            *out++ = table[b];
        }
    }
    if (out != start && out[-1] != u'\n')
        *out++ = u'\n';
    text.truncate(out - start);
    return text;
}

std::vector<std::string> TextToLines(const QString &text) {
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char16_t ch = in[i];
        bytes[i] = (ch == 0x2029 || ch == 0x2028) ? '\n' : CharToByte(ch);
    }
    return SplitLines(bytes);
}

std::string PathFromQt(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

QString PathToQt(const std::string &path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromUrl(const QUrl &url) {
    if (!url.isLocalFile())
        return {};
    // A name on another host ("//host/folder/name") is what its text says.
    if (!url.host().isEmpty())
        return PathFromQt(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace quillon
