// The processing commands through the main window's menu: Format task,
// Convert to HTML, Make whole page and Automatic, under the live page setup.
#include "WindowFixture.h"
#include "core/page/PageBuilder.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <memory>
#include <unistd.h>

using namespace quillon;
using test::ReadAll;
using test::WindowFixture;
using test::WriteAll;

namespace {

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

std::string Remark(const std::string &text) {
    return "<i><FONT COLOR=\"#000099\">" + text + "</FONT></i>";
}

// The nine lines of a setup file; layout is Edit2, picture Edit1.
std::string SetupFile(const std::string &layout, const std::string &picture,
                      const std::string &column = "40") {
    return "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=" + column + "\r\nEdit2=" + layout +
           "\r\nEdit1=" + picture +
           "\r\nEdit7=Header\r\nEdit8=Footer\r\nEdit6=../index.html\r\n"
           "Edit9=#FFFFCC\r\n";
}

const std::string kDocType = "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";
const std::string kMadeBy = "<!-- made by the Quillon Conversion Program version 1.0 -->";
const std::string kCredits = "<!-- https://www.quillon.example/ QD 25.04.2000-->";

// demo.tsk as the listing shows it, unformatted.
const std::vector<std::string> kDemoListing = {
    "<B>MOVE</B> X=1" + Blanks(21) + Remark("'go"),
    "<B>WAIT</B> IDLE" + Blanks(59),
};

// loop.tsk as the plain listing shows it: a label and a jump to it.
const std::vector<std::string> kLoopListing = {
    "TOP: <B>WAIT</B> IDLE" + Blanks(54),
    "<B>GOTO</B> TOP" + Blanks(60),
};

std::vector<std::string> StandardHeader(const std::string &name, const std::string &body) {
    return {"<HTML>",
            "<HEAD>",
            "<TITLE>Program Listing : " + name + " </TITLE>",
            "<META NAME=\"GENERATOR\" Content=\"Quillon Vuvivevaz\">",
            "<meta name=\"Compagny \" Content=\"Corvanth\">",
            "<meta name=\"Author   \" Content=\"Brellik\">",
            "</HEAD> ",
            body,
            "<center><font size=+2> " + name + " </font>",
            "<hr WIDTH=\"90%\"></center>"};
}

const std::vector<std::string> kStandardFooter = {
    "<blockquote>",
    "<br><a href=\" file:///../index.html\">Back to main Index</a>"
    "&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp"
    "<a href=javascript:window.history.go(-1)>Back</a></p>",
    "</blockquote>", "</BODY>", "</HTML>"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string CrLf(const std::vector<std::string> &lines) {
    std::string bytes;
    for (const auto &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

class ConversionTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    QuillonApp *app() { return fixture.app.get(); }
    MainWindow &form() { return fixture.Window(); }
    PageSetup &setup() { return app()->pageSetup; }
    std::string work(const std::string &name) { return fixture.Work(name); }
    std::string caption() { return ToUtf8(form().windowTitle()); }

    void trigger(const char *name) { fixture.Trigger(name); }
    void loadSetup(const std::string &layout, const std::string &picture = "back.gif") {
        const std::string path = work("page.THS");
        WriteAll(path, SetupFile(layout, picture));
        app()->setupDialog->LoadSetup(path);
        QCOMPARE(setup().LayoutCode().substr(0, 10), layout.substr(0, 10));
    }
    void open(const std::string &name) {
        platform.fileAnswers.push_back(work(name));
        trigger("Open1");
        QCOMPARE(form().taskFileName, name);
    }
    std::vector<PlatformCall> boxes() { return platform.Messages(); }

  private slots:
    void initTestCase() {
        WriteAll(work("demo.tsk"), "MOVE X=1 'go\r\nWAIT IDLE\r\n");
        WriteAll(work("other.tsk"), "STOP\r\n");
        WriteAll(work("my.prog.tsk"), "PRINT \"A=B\"\n");
        QDir(fixture.workDir.path()).mkdir(QStringLiteral("v1.2"));
        WriteAll(work("v1.2/nodot"), "IF A<B THEN STOP\r\n");
        QDir(fixture.workDir.path()).mkdir(QStringLiteral("blocked.HTML"));
        WriteAll(work("blocked.tsk"), "STOP\r\n");
        WriteAll(work("loop.tsk"), "TOP: WAIT IDLE\r\nGOTO TOP\r\n");
    }
    void init() {
        fixture.Start();
        platform.Clear();
    }
    void cleanup() { fixture.Stop(); }

    // ---- the Process menu, as the user opens it ---------------------------------

    void accessKeysOfTheProcessMenu() {
        loadSetup("SxxxxSSPB0x");
        form().SetWorkText({"A=1"});
        QMenu *process = form().MenuItem(QStringLiteral("Process1"))->menu();
        QVERIFY(process);
        auto press = [&](Qt::Key key) {
            process->popup(form().mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(process));
            QTest::keyClick(process, key);
            QTRY_VERIFY(!process->isVisible());
        };
        press(Qt::Key_F); // &Format task
        QCOMPARE(form().WorkText(), std::vector<std::string>{"A = 1"});
        press(Qt::Key_H); // Convert to &HTML
        QVERIFY(form().pageMode == PageMode::Listing);
        QCOMPARE(form().WorkText().front(), kMadeBy);
        press(Qt::Key_M); // &Make whole page
        QVERIFY(form().pageMode == PageMode::WholePage);
        QCOMPARE(form().WorkText().front(), kDocType);
        press(Qt::Key_A); // &Automatic: the open dialog, cancelled here
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::OpenFile).size(), size_t(1));
    }

    // ---- Convert to HTML and Make whole page --------------------------------

    void convertGivesTheListingAlone() {
        open("demo.tsk");
        const std::string shown = caption();
        trigger("Convert1");
        QVERIFY(form().pageMode == PageMode::Listing);
        QCOMPARE(form().WorkText(), Join({{kMadeBy, kCredits, "<blockquote>", "<pre>"},
                                          kDemoListing,
                                          {"</pre>", "</blockquote>"}}));
        QCOMPARE(caption(), shown);
        QCOMPARE(form().currentName, std::string("demo"));
        QCOMPARE(form().taskFileName, std::string("demo.tsk"));
        QVERIFY(boxes().empty());
    }

    void wholePageWithStandardHeaderAndFooter() {
        // Download button with Top, standard header and footer, picture.
        loadSetup("xxDTxSSPB0x");
        open("demo.tsk");
        const std::string shown = caption();
        trigger("Makewholepage1");
        QVERIFY(form().pageMode == PageMode::WholePage);
        QCOMPARE(form().WorkText(),
                 Join({{kDocType, kMadeBy, kCredits},
                       StandardHeader("demo", "<BODY BACKGROUND=\" file:///back.gif\" >"),
                       {"<blockquote>", DownloadLink("demo.tsk"), "<pre>"},
                       kDemoListing,
                       {"</pre>", "</blockquote>"},
                       kStandardFooter}));
        QCOMPARE(caption(), shown);
        QCOMPARE(form().currentName, std::string("demo"));
        QCOMPARE(form().taskFileName, std::string("demo.tsk"));
        QVERIFY(boxes().empty());
    }

    // Letter 11 of the setup asks for the listing's marks; without 'N', 'L'
    // or 'A' the listing is the one it always was.
    void marksFollowLetterEleven_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<bool>("links");
        QTest::newRow("old ten letters") << "SxxxxSSPB0" << false << false;
        QTest::newRow("x") << "SxxxxSSPB0x" << false << false;
        QTest::newRow("other letter") << "SxxxxSSPB0n" << false << false;
        QTest::newRow("N") << "SxxxxSSPB0N" << true << false;
        QTest::newRow("L") << "SxxxxSSPB0L" << false << true;
        QTest::newRow("A") << "SxxxxSSPB0A" << true << true;
    }
    void marksFollowLetterEleven() {
        QFETCH(QString, layout);
        QFETCH(bool, numbers);
        QFETCH(bool, links);
        loadSetup(layout.toStdString());
        open("loop.tsk");
        trigger("Convert1");
        const auto page = form().WorkText();
        if (!numbers && !links) {
            QCOMPARE(page, Join({{kMadeBy, kCredits, "<blockquote>", "<pre>"},
                                 kLoopListing,
                                 {"</pre>", "</blockquote>"}}));
            return;
        }
        const auto pre = std::find(page.begin(), page.end(), "<pre class=\"listing\">");
        QVERIFY(pre != page.end() && page.end() - pre > 3);
        const std::string first = pre[1];
        const std::string jump = pre[2];
        QCOMPARE(first.find("id=\"L1\"") != std::string::npos, links);
        QCOMPARE(first.find("class=\"n\"") != std::string::npos, numbers);
        QVERIFY2(first.find(kLoopListing[0]) != std::string::npos, first.c_str());
        QCOMPARE(jump.find("<a href=\"#L1\">TOP</a>") != std::string::npos, links);
        QCOMPARE(pre[3], std::string("</pre>"));
        QVERIFY(boxes().empty());
    }

    // The whole page and Automatic link a jump to its label from the lines
    // they make the page of; with the marks off they make the plain page.
    void wholePagesLinkTheirLabels_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("links");
        for (const char *command : {"Makewholepage1", "AutomaticOFPS1"}) {
            const QString name = QString::fromLatin1(command);
            QTest::newRow(qPrintable(name + " links")) << name << "SxxxxSSPB0L" << true;
            QTest::newRow(qPrintable(name + " x")) << name << "SxxxxSSPB0x" << false;
            QTest::newRow(qPrintable(name + " old")) << name << "SxxxxSSPB0" << false;
        }
    }
    void wholePagesLinkTheirLabels() {
        QFETCH(QString, command);
        QFETCH(QString, layout);
        QFETCH(bool, links);
        loadSetup(layout.toStdString());
        std::string name = "loop";
        if (command == "Makewholepage1") {
            open("loop.tsk");
        } else {
            platform.fileAnswers.push_back(work("loop.tsk"));
            name = "loop.tsk";
        }
        trigger(qPrintable(command));
        const auto page = form().WorkText();
        QFile::remove(QString::fromStdString(work("loop.HTML")));
        if (!links) {
            QCOMPARE(page, Join({{kDocType, kMadeBy, kCredits},
                                 StandardHeader(name, "<BODY BACKGROUND=\" file:///back.gif\" >"),
                                 {"<blockquote>", "<pre>"},
                                 kLoopListing,
                                 {"</pre>", "</blockquote>"},
                                 kStandardFooter}));
            return;
        }
        const auto has = [&page](const std::string &text) {
            return std::any_of(page.begin(), page.end(), [&](const std::string &line) {
                return line.find(text) != std::string::npos;
            });
        };
        QVERIFY(has("<span id=\"L1\">"));
        QVERIFY(has("<span id=\"L2\"><B>GOTO</B> <a href=\"#L1\">TOP</a>"));
    }

    void unsavedSetupChangesCount() {
        loadSetup("xxxxxSSPB0x");
        form().SetWorkText({"X"});
        // Ticked in the dialog's record, never saved: the next page has it.
        setup().SetChecked(SetupControl::CheckBox4, true);
        setup().SetChecked(SetupControl::RadioButton2, true);
        setup().SetChecked(SetupControl::RBBackgrColor, true);
        trigger("Convert1");
        QCOMPARE(form().WorkText().at(6), DownloadLink(""));
        form().SetWorkText({"X"});
        trigger("Makewholepage1");
        QCOMPARE(form().WorkText().at(10), std::string("<BODY bgcolor=\"#FFFFCC\">"));
    }

    void designStateMissesBothFiles() {
        // No setup loaded: LayoutCode is ten x, so both files are used, and
        // "Header" and "Footer" name nothing here.
        QVERIFY(QDir::setCurrent(fixture.workDir.path()));
        form().SetWorkText({"X"});
        trigger("Makewholepage1");
        const auto shown = boxes();
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].title, std::string("Missing File"));
        QCOMPARE(shown[0].text, std::string("The selected \"Header\" file does not exist."));
        QCOMPARE(shown[0].icon, MessageIcon::Question);
        QCOMPARE(shown[0].buttons, MessageButtons::Ok);
        QCOMPARE(shown[1].text, std::string("The selected \"Footer\" file does not exist."));
        QCOMPARE(form().WorkText(),
                 (std::vector<std::string>{kDocType, kMadeBy, kCredits, "<blockquote>", "<pre>",
                                           "X ", "</pre>", "</blockquote>"}));
        // Present beside the working folder, the files are used unchanged.
        WriteAll(work("Header"), "<html><body>\r\n");
        WriteAll(work("Footer"), "</body></html>\r\n");
        platform.Clear();
        form().SetWorkText({"X"});
        trigger("Makewholepage1");
        QVERIFY(boxes().empty());
        QCOMPARE(form().WorkText().at(3), std::string("<html><body>"));
        QCOMPARE(form().WorkText().back(), std::string("</body></html>"));
        QFile::remove(QString::fromStdString(work("Header")));
        QFile::remove(QString::fromStdString(work("Footer")));
    }

    void guardRefusesExactlyNone_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("built");
        QTest::newRow("none") << "none" << false;
        QTest::newRow("None") << "None" << true;
        QTest::newRow("none and a blank") << "none " << true;
    }
    void guardRefusesExactlyNone() {
        QFETCH(QString, picture);
        QFETCH(bool, built);
        loadSetup("xxxxxSSPB0x", picture.toStdString());
        form().SetWorkText({"kept"});
        form().pageMode = PageMode::Listing;
        trigger("Makewholepage1");
        if (built) {
            QVERIFY(form().pageMode == PageMode::WholePage);
            QCOMPARE(form().WorkText().front(), kDocType);
            QVERIFY(boxes().empty());
            return;
        }
        QVERIFY(form().pageMode == PageMode::Listing);
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(boxes()[0].title, std::string("Page setup missing"));
        QCOMPARE(boxes()[0].text,
                 std::string("Before a page can be made, a page setup has to be selected."));
        QCOMPARE(boxes()[0].icon, MessageIcon::Warning);
    }

    void unreadableHeaderLeavesTheWorkText() {
        std::string header = work("locked.htm");
        WriteAll(header, "<html>\r\n");
        QFile::setPermissions(QString::fromStdString(header), QFileDevice::Permissions());
        if (::geteuid() == 0)
            header = "/proc/self/mem"; // root reads every file; this one fails to read
        loadSetup("xxxxxFSPB0x");
        setup().SetText(SetupControl::Edit7, header);
        form().SetWorkText({"kept"});
        trigger("Makewholepage1");
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(boxes()[0].text, "Cannot open file " + header + ".");
    }

    void convertingTwiceListsTheListing() {
        form().SetWorkText({"MOVE"});
        trigger("Convert1");
        trigger("Convert1");
        const auto page = form().WorkText();
        QCOMPARE(page.size(), size_t(13));
        QCOMPARE(page[4].substr(0, 15), std::string("&lt;!-- made by"));
    }

    // ---- Format task ---------------------------------------------------------

    void formatUsesTheLiveSetup() {
        loadSetup("STxxRSSPB0x"); // space around, TAB to space, remarks fixed at 40
        form().SetWorkText({"\tIF A<=B THEN 'test", "PRINT \"A=B\"", ""});
        const std::string shown = caption();
        trigger("Formattask1");
        QCOMPARE(form().WorkText(),
                 (std::vector<std::string>{" IF A <= B THEN" + Blanks(25) + "' test",
                                           "PRINT \"A=B\" ", " "}));
        // Right alignment, set in the record and not saved.
        setup().SetRemarkAlignIndex(1);
        trigger("Formattask1");
        QCOMPARE(form().WorkText().front(), " IF A <= B THEN" + Blanks(19) + "' test");
        QCOMPARE(caption(), shown);
        QVERIFY(boxes().empty());
        form().SetWorkText({});
        trigger("Formattask1");
        QVERIFY(form().WorkText().empty());
    }

    // ---- Automatic (O,F,P,S) -------------------------------------------------

    void automaticSavesThePageBesideTheTask_data() {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("demo.tsk") << "demo.tsk"
                                  << "demo.HTML"
                                  << "demo.tsk";
        QTest::newRow("my.prog.tsk") << "my.prog.tsk"
                                     << "my.prog.HTML"
                                     << "my.prog.tsk";
        QTest::newRow("no extension in a dotted folder") << "v1.2/nodot"
                                                         << "v1.2/nodot.HTML"
                                                         << "nodot";
    }
    void automaticSavesThePageBesideTheTask() {
        QFETCH(QString, task);
        QFETCH(QString, output);
        QFETCH(QString, pageName);
        loadSetup("SxDTxSSPB0x"); // space around, download Top, standard head and foot
        open("other.tsk");        // an earlier task does not name the download
        platform.Clear();
        const std::string taskPath = work(task.toStdString());
        const std::string outPath = work(output.toStdString());
        WriteAll(outPath, "an older page\r\n"); // replaced without a question
        platform.fileAnswers.push_back(taskPath);
        trigger("AutomaticOFPS1");

        const auto page = form().WorkText();
        QCOMPARE(ReadAll(outPath), CrLf(page));
        QVERIFY(form().pageMode == PageMode::WholePage);
        QCOMPARE(page.at(5), "<TITLE>Program Listing : " + pageName.toStdString() + " </TITLE>");
        const std::string fileName = QFileInfo(task).fileName().toStdString();
        QCOMPARE(page.at(14), DownloadLink(fileName));
        QCOMPARE(form().currentName, taskPath);
        QCOMPARE(form().taskFileName, fileName);
        QCOMPARE(form().openTaskDialog.fileName, taskPath);
        QCOMPARE(caption(), "Quillon Conversion - " + outPath);

        const auto shown = boxes();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].title, std::string("Conversion is ready"));
        QCOMPARE(shown[0].text,
                 "The conversion from TASK to HTML is done. \r\nThe file is saved as : \r\n" +
                     outPath);
        QCOMPARE(shown[0].icon, MessageIcon::Information);
        QCOMPARE(shown[0].buttons, MessageButtons::Ok);
        QFile::remove(QString::fromStdString(outPath));
    }

    void automaticFormatsBeforeThePage() {
        loadSetup("SxxxxSSPB0x");
        platform.fileAnswers.push_back(work("demo.tsk"));
        trigger("AutomaticOFPS1");
        const auto page = form().WorkText();
        // "MOVE X=1 'go" formatted to "MOVE X = 1 ' go", then marked up.
        QCOMPARE(page.at(15), "<B>MOVE</B> X = 1" + Blanks(18) + Remark("' go"));
        QFile::remove(QString::fromStdString(work("demo.HTML")));
    }

    void automaticCancelledChangesNothing() {
        form().SetWorkText({"kept"});
        trigger("AutomaticOFPS1");
        QCOMPARE(caption(), std::string("Quillon Conversion"));
        QCOMPARE(form().WorkText(), std::vector<std::string>{"kept"});
        QVERIFY(boxes().empty());
    }

    void automaticStopsOnAnUnreadableTask() {
        open("other.tsk");
        platform.Clear();
        const std::string gone = work("gone.tsk");
        platform.fileAnswers.push_back(gone);
        trigger("AutomaticOFPS1");
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(boxes()[0].text, "Cannot open file " + gone + ".");
        QCOMPARE(caption(), "Quillon Conversion -  -- " + gone);
        QCOMPARE(form().currentName, gone);
        QCOMPARE(form().taskFileName, std::string("other.tsk"));
        QVERIFY(!QFile::exists(QString::fromStdString(work("gone.HTML"))));
    }

    void automaticStopsWhenTheOutputCannotBeCreated() {
        loadSetup("xxxxxSSPB0x");
        platform.fileAnswers.push_back(work("blocked.tsk"));
        trigger("AutomaticOFPS1");
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(boxes()[0].text, "Cannot create file " + work("blocked.HTML") + ".");
        QCOMPARE(caption(), "Quillon Conversion - " + work("blocked.HTML"));
        QCOMPARE(form().WorkText().front(), kDocType);
    }

    void automaticReportsMissingFilesAndSavesThePage() {
        QVERIFY(QDir::setCurrent(fixture.workDir.path()));
        loadSetup("xxxxxFFPB0x");
        platform.fileAnswers.push_back(work("demo.tsk"));
        trigger("AutomaticOFPS1");
        const auto shown = boxes();
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(shown[0].text, std::string("The selected \"Header\" file does not exist."));
        QCOMPARE(shown[1].text, std::string("The selected \"Footer\" file does not exist."));
        QCOMPARE(shown[2].title, std::string("Conversion is ready"));
        QCOMPARE(ReadAll(work("demo.HTML")).substr(0, kDocType.size()), kDocType);
        QFile::remove(QString::fromStdString(work("demo.HTML")));
    }
};

QTEST_MAIN(ConversionTest)
#include "tst_conversion.moc"
