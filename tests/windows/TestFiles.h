// Whole-file reads and writes for the window tests' fixtures.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <string>

namespace quillon::test {

// The file's bytes, or "<unreadable>" when it cannot be opened, so a missing
// file never compares equal to an empty one.
inline std::string ReadAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

inline std::string ReadAll(const std::string &path) {
    return ReadAll(QString::fromStdString(path));
}

// Fails the running test when the file cannot be written.
inline void WriteAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable("cannot write " + path));
    QVERIFY(file.write(bytes) == bytes.size());
}

inline void WriteAll(const std::string &path, const std::string &bytes) {
    WriteAll(QString::fromStdString(path), QByteArray::fromStdString(bytes));
}

} // namespace quillon::test
