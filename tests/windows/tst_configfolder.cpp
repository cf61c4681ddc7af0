// The main window's start-up with an installed (read-only) program folder:
// the user's own KEYWORDS.TXT in the configuration folder wins; with a
// writable program folder that copy is not looked at.
#include "WindowFixture.h"
#include "core/DataFiles.h"
#include "core/setup/PageSetup.h"
#include "core/text/TextFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quillon;

class TestConfigFolder : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { SetFolderWritableCheck({}); }

    void keywordsAtStartUp_data() {
        QTest::addColumn<bool>("programWritable");
        QTest::addColumn<bool>("installedCopy");
        QTest::addColumn<QString>("expected"); // empty: the "File not found" box
        QTest::newRow("read-only, user copy") << false << true << QStringLiteral("MINE");
        QTest::newRow("read-only, only user copy") << false << false << QStringLiteral("MINE");
        QTest::newRow("writable, both") << true << true << QStringLiteral("INSTALLED");
        QTest::newRow("writable, only user copy") << true << false << QString();
    }
    void keywordsAtStartUp() {
        QFETCH(bool, programWritable);
        QFETCH(bool, installedCopy);
        QFETCH(QString, expected);
        // A fresh program folder for every row, without data files.
        test::WindowFixture fixture({});
        QTemporaryDir config;
        const std::string programFolder = fixture.ProgramFolder();
        if (installedCopy)
            WriteTextLines(programFolder + "/KEYWORDS.TXT", {"INSTALLED"});
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("quillon")));
        WriteTextLines(config.path().toStdString() + "/quillon/KEYWORDS.TXT", {"MINE"});
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // Tests run as a user who may write anywhere: the program folder's
        // writability is told, not found out.
        SetFolderWritableCheck(
            [&](const std::string &folder) { return folder != programFolder || programWritable; });

        // The main window alone: its start-up is what reads the keywords.
        ScriptedPlatform &platform = fixture.platform;
        AboutTexts texts;
        const PageSetup setup;
        MainWindow form(platform, MainWindow::Startup{programFolder, {}}, texts, setup);
        if (expected.isEmpty()) {
            QCOMPARE(platform.Messages().size(), std::size_t(1));
            QCOMPARE(platform.Messages()[0].title, std::string("File not found"));
            QVERIFY(form.keywords.Empty());
        } else {
            QVERIFY(platform.Messages().empty());
            QCOMPARE(form.keywords.Entries(), std::vector<std::string>{expected.toStdString()});
        }
    }
};

QTEST_MAIN(TestConfigFolder)
#include "tst_configfolder.moc"
