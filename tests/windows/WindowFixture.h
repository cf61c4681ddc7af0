// The one fixture of the window tests: a temporary program folder with the
// data files the build placed beside the program, a folder for the user's
// files, the scripted platform, and the application with its main window
// shown. Every start resets the program-wide state first.
#pragma once

#include "TestFiles.h"
#include "core/DataFiles.h"
#include "desktop/MainWindow.h"
#include "desktop/QuillonApp.h"
#include "desktop/platform/ScriptedPlatform.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QTest {
// Byte strings and lists of them print as C escapes when they differ.
template <> inline char *toString(const std::string &bytes) {
    return QTest::toString(QByteArray::fromStdString(bytes));
}
template <> inline char *toString(const std::vector<std::string> &lines) {
    QByteArray all;
    for (const auto &line : lines)
        all += QByteArray::fromStdString(line) + "\n";
    return QTest::toString(all);
}
} // namespace QTest

namespace quillon::test {

// The byte helpers for paths as Qt holds them.
inline std::string ReadAll(const QString &path) {
    return ReadBytes(QFile::encodeName(path).toStdString());
}
inline std::string ReadAll(const std::string &path) {
    return ReadBytes(path);
}
// Fails the running test when the file cannot be written.
inline void WriteAll(const QString &path, const QByteArray &bytes) {
    QVERIFY2(WriteBytes(QFile::encodeName(path).toStdString(), bytes.toStdString()),
             qPrintable("cannot write " + path));
}
inline void WriteAll(const std::string &path, const std::string &bytes) {
    QVERIFY2(WriteBytes(path, bytes), ("cannot write " + path).c_str());
}

// The environment variables the program reads, as the test program found
// them: a test that changes one has it back at the next start.
class ProgramEnvironment {
  public:
    static void Restore() {
        static const ProgramEnvironment original;
        original.Put();
    }

  private:
    ProgramEnvironment() {
        for (const char *name : kNames)
            values_.push_back(qEnvironmentVariableIsSet(name)
                                  ? std::optional<QByteArray>(qgetenv(name))
                                  : std::nullopt);
    }
    void Put() const {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (values_[i])
                qputenv(kNames[i], *values_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    static constexpr const char *kNames[] = {"XDG_CONFIG_HOME", "HOME", "QUILLON_HELP_FILE"};
    std::vector<std::optional<QByteArray>> values_;
};

class WindowFixture {
  public:
    // The data files the build places beside the program.
    enum class DataFile { Keywords, DefaultSetup, HelpFile };

    explicit WindowFixture(std::initializer_list<DataFile> dataFiles = {DataFile::Keywords}) {
        ResetProgramState();
        for (DataFile file : dataFiles)
            CopyDataFile(file);
    }
    ~WindowFixture() { Stop(); }

    QTemporaryDir programDir; // stands for the program's folder
    QTemporaryDir workDir;    // the user's files
    QTemporaryDir configDir;  // the user's configuration folder
    ScriptedPlatform platform;
    std::unique_ptr<QuillonApp> app;

    std::string ProgramFolder() const { return programDir.path().toStdString(); }
    std::string ProgramFile(const std::string &name) const { return ProgramFolder() + "/" + name; }
    std::string Work(const std::string &name) const {
        return workDir.path().toStdString() + "/" + name;
    }

    // Copies a data file of the build into the program folder.
    void CopyDataFile(DataFile file) {
        const QString name = QString::fromLatin1(DataFileName(file));
        const QString target = programDir.filePath(name);
        QFile::remove(target);
        QVERIFY2(QFile::copy(QStringLiteral(QUILLON_BIN_DIR "/") + name, target), qPrintable(name));
    }

    // Everything the program keeps beyond one application object: the
    // platform's records and answers, the writability test of the data
    // files' folders and the environment the program reads.
    void ResetProgramState() {
        platform.Clear();
        platform.fileAnswers.clear();
        platform.messageAnswers.clear();
        platform.colorAnswers.clear();
        platform.modalHandler = nullptr;
        SetFolderWritableCheck({});
        ProgramEnvironment::Restore();
        // What the program keeps of its own (the recent files) goes here,
        // never to the configuration folder of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
    }

    // A new application over the program folder, after a reset; its windows
    // are created, none is shown yet. What start-up reported stays in
    // platform.calls.
    void Create(std::vector<std::string> args = {}) {
        Stop();
        ResetProgramState();
        app = std::make_unique<QuillonApp>(platform,
                                           MainWindow::Startup{ProgramFolder(), std::move(args)});
    }
    // Create, then the main window shown and exposed.
    void Start(std::vector<std::string> args = {}) {
        Create(std::move(args));
        app->mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->mainWindow.get()));
    }
    void Stop() { app.reset(); }

    MainWindow &Window() { return *app->mainWindow; }

    // Triggers the main window's menu entry of that object name.
    void Trigger(const char *name) {
        QAction *action = Window().MenuItem(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    }

  private:
    static const char *DataFileName(DataFile file) {
        switch (file) {
        case DataFile::Keywords:
            return "KEYWORDS.TXT";
        case DataFile::DefaultSetup:
            return "DefaultSetup.THS";
        case DataFile::HelpFile:
            return "QUILLON.HLP";
        }
        return "";
    }
};

} // namespace quillon::test
