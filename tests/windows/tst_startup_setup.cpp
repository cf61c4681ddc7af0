// Start-up and the page setup: the first showing of the main window loads
// DefaultSetup.THS from the program's folder into the live record.
#include "WindowFixture.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace quillon;
using test::WindowFixture;
using test::WriteAll;
using C = SetupControl;

// Tests what the first showing of the main window does with the default setup file. Creating the
// program and showing its window are separate steps, so that a test can look at or change the live
// record in between; the file has to be in place before show().
class StartupSetupTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    PageSetup &setup() { return app()->pageSetup; }
    QString defaultSetup() { return fixture.programDir.path() + "/DefaultSetup.THS"; }

    QuillonApp *app() { return fixture.app.get(); }
    void create() {
        fixture.Create();
        QVERIFY(app()->setupDialog);
    }
    void show() {
        app()->mainWindow->show();
        // Waits until the window is really on the screen, so that the checks after it see what the
        // showing has loaded.
        QVERIFY(QTest::qWaitForWindowExposed(app()->mainWindow.get()));
    }

  private slots:
    // The program folder serves all the tests, so a default setup left behind would be loaded by
    // the next one. There is no matching init(): each test writes its file first and then creates
    // the program itself.
    void cleanup() {
        fixture.Stop();
        QFile::remove(defaultSetup());
    }

    void firstShowingLoadsTheDefaultSetup() {
        WriteAll(defaultSetup(), "Edit3=Acme Motion\r\nEdit4=J. Doe\r\nEdit5=40\r\n"
                                 "Edit2=STDBRSFCB1x\r\nEdit1=back.gif\r\nEdit7=Header\r\n"
                                 "Edit8=foot.txt\r\nEdit6=../up.html\r\nEdit9=#FFFFCC\r\n");
        create();
        // Created, not yet shown: the design state.
        QCOMPARE(setup().Company(), std::string("Corvanth"));
        QCOMPARE(setup().LayoutCode(), std::string("xxxxxxxxxx"));

        show();
        QCOMPARE(setup().Company(), std::string("Acme Motion"));
        QCOMPARE(setup().Designer(), std::string("J. Doe"));
        QCOMPARE(setup().ExitLink(), std::string("../up.html"));
        QCOMPARE(setup().FooterFile(), std::string("foot.txt"));
        QCOMPARE(setup().BackgroundColorText(), std::string("#FFFFCC"));
        QCOMPARE(setup().LayoutCode(), std::string("STDBRSFCB1x"));
        // The choices checked from here on have no lines of their own in the file, which gives
        // only the Edit2 code STDBRSFCB1x for them.
        QVERIFY(setup().SpaceAround());
        QVERIFY(setup().TabToSpace());
        QVERIFY(setup().DownloadButton());
        QVERIFY(setup().DownloadButtonPlace() == DownloadPlace::Bottom);
        QVERIFY(setup().RemarksFixed());
        QVERIFY(setup().HeaderKind() == SectionKind::Standard);
        QVERIFY(setup().FooterKind() == SectionKind::File);
        QVERIFY(setup().ChosenBackground() == BackgroundKind::Color);
        QVERIFY(setup().RemarkAlignRight());
        QCOMPARE(setup().RemarkColumn(), 40);
        // The text has red first, the number has red in the lowest byte: #FFFFCC is red FF, green
        // FF, blue CC, which gives 0x00CCFFFF.
        QCOMPARE(setup().BackgroundColor(), Color(0x00CCFFFF));
        // The caption names the file without its folder, and the dialog's window title must agree
        // with the record.
        QCOMPARE(setup().Caption(), std::string("HTML Page Setup - DefaultSetup.THS"));
        QCOMPARE(ToUtf8(app()->setupDialog->windowTitle()),
                 std::string("HTML Page Setup - DefaultSetup.THS"));
        // Stays empty although a file was loaded and the caption shows its name.
        QCOMPARE(setup().SetupFileName(), std::string());
        QVERIFY(platform.Messages().empty());

        // Only the first showing loads: a change made since stays.
        setup().SetText(C::Edit3, "Changed");
        // A second load would bring back "Acme Motion" from the file, which is still there.
        app()->mainWindow->hide();
        show();
        QCOMPARE(setup().Company(), std::string("Changed"));
    }

    void withoutDefaultSetupTheDesignStateStandsSilently() {
        create();
        show();
        QCOMPARE(setup().Company(), std::string("Corvanth"));
        QCOMPARE(setup().LayoutCode(), std::string("xxxxxxxxxx"));
        // With no file loaded, nothing follows the dash.
        QCOMPARE(setup().Caption(), std::string("HTML Page Setup - "));
        QVERIFY(platform.Messages().empty());
    }

    void aDefaultSetupThatFailsIsReportedAndTheProgramGoesOn() {
        // No line for Edit5: the column has no digits.
        WriteAll(defaultSetup(), "Edit3=Acme\r\nEdit2=SxxxxSSPB0x\r\nEdit9=#000000\r\n");
        create();
        // A value that is neither in the file nor the 40 of the other test, set before the load,
        // shows whether the failed column overwrote it.
        setup().SetRemarkColumn(12);
        show();
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        // The quotes are empty because the missing Edit5 line leaves no text to turn into a
        // number.
        QCOMPARE(messages[0].text, std::string("'' is not a valid integer value."));
        QCOMPARE(messages[0].title, std::string(kApplicationTitle));
        QVERIFY(messages[0].icon == MessageIcon::Error);
        // The load is not undone as a whole: the company and the layout code from the file stand,
        // while the column keeps the 12 set before.
        QCOMPARE(setup().Company(), std::string("Acme"));
        QVERIFY(setup().SpaceAround());
        QCOMPARE(setup().RemarkColumn(), 12);
        QVERIFY(app()->mainWindow->isVisible());
    }

    // What cannot be read as a setup file is said (in the box's own words,
    // without the system's reason), and the design state stands; a FIFO is
    // never opened, so the start does not hang.
    void aDefaultSetupThatIsNoFileIsReportedAndNeverOpened() {
        const std::string path = ToUtf8(defaultSetup());
        // Each command gets the path of the default setup added as its last argument. For the link
        // this makes DefaultSetup.THS point to its own name, so following it never reaches a file.
        // The expected texts hold the full path and are therefore built at run time.
        const struct {
            const char *what;
            const char *command;
            std::string text;
        } cases[] = {
            {"a FIFO", "mkfifo", path + " is not a regular file."},
            {"a loop of links", "ln -s DefaultSetup.THS", "Cannot open file " + path + "."},
        };
        for (const auto &c : cases) {
            const std::string made = std::string(c.command) + " '" + path + "' 2>/dev/null || true";
            QVERIFY2(std::system(
                         ("cd '" + ToUtf8(fixture.programDir.path()) + "' && " + made).c_str()) ==
                         0,
                     c.what);
            // A new program for each case, since only the first showing loads the file.
            create();
            show();
            const auto messages = platform.Messages();
            // Checked before the first message is read, and names the case that failed, which the
            // loop would otherwise hide.
            QVERIFY2(messages.size() == 1, c.what);
            QCOMPARE(messages[0].text, c.text);
            QVERIFY(messages[0].icon == MessageIcon::Error);
            QCOMPARE(setup().Company(), std::string("Corvanth"));
            // The failed load must not keep the main window from coming up.
            QVERIFY(app()->mainWindow->isVisible());
            // Called by hand between the cases: it stops the program and frees the file name,
            // which the next command needs to make its own entry. Qt Test calls it once more after
            // the test, so it has to bear being run twice.
            cleanup();
        }
    }
};

// Supplies main(), which runs the private slots as tests. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StartupSetupTest)
#include "tst_startup_setup.moc"
