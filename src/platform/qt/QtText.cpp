/*
 * Converts between Windows-1252 bytes and QString one unit at a time, so the length stays the same
 * both ways.
 */
#include "platform/qt/QtText.h"

#include "platform/Cp1252.h"

namespace quillon {

QString FromCp1252(std::string_view bytes) {
    QString text;
    text.resize(static_cast<qsizetype>(bytes.size()));
    QChar *out = text.data();
    // The unsigned cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
    return text;
}

std::string ToCp1252(const QString &text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        unsigned char byte;
        UnicodeToCp1252(ch.unicode(), byte);
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace quillon
