#include "desktop/platform/QtText.h"

#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <array>
#include <string>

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
    // SplitLines of the text's bytes, with no copy of them all: each line is
    // made straight from its characters.
    const char16_t *const in = reinterpret_cast<const char16_t *>(text.constData());
    std::size_t size = static_cast<std::size_t>(text.size());
    // A NUL ends the text, as in a file.
    if (const char16_t *nul = std::char_traits<char16_t>::find(in, size, u'\0'))
        size = static_cast<std::size_t>(nul - in);
    const auto isBreak = [](char16_t ch) {
        return ch == u'\n' || ch == u'\r' || ch == 0x2029 || ch == 0x2028;
    };
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < size; ++i)
        breaks += isBreak(in[i]);
    std::vector<std::string> lines;
    lines.reserve(breaks + 1);
    const auto add = [&](std::size_t from, std::size_t to) {
        std::string &line = lines.emplace_back(to - from, '\0');
        for (std::size_t i = from; i < to; ++i)
            line[i - from] = CharToByte(in[i]);
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t ch = in[i];
        if (!isBreak(ch))
            continue;
        add(start, i);
        // A CR and what stands for an LF after it are one break, as in bytes.
        if (ch == u'\r' && i + 1 < size && isBreak(in[i + 1]) && in[i + 1] != u'\r')
            ++i;
        start = i + 1;
    }
    if (start < size)
        add(start, size);
    return lines;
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
