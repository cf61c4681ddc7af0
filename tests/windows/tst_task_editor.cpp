// The text area as the listing will show it: keywords bold and the remark in
// the remark colour, by the engine's own rules, marked lazily; its line
// numbers, Go to line and the cursor's place in the status bar.
#include "ListingSpans.h"
#include "WindowFixture.h"
#include "core/page/ListingMarks.h"
#include "core/page/PageBuilder.h"
#include "core/setup/SettingsFromSetup.h"
#include "core/text/TextFile.h"
#include "desktop/platform/QtText.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QtTest>

using namespace quillon;
using test::WindowFixture;

namespace {

// The marks of a block as ListingSpans writes them, in order.
std::string MarksOf(const QTextBlock &block) {
    QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    std::sort(formats.begin(), formats.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    std::string out;
    for (const auto &range : formats) {
        const bool bold = range.format.fontWeight() == QFont::Bold;
        const bool remark =
            range.format.fontItalic() && range.format.foreground().color() == QColor(0, 0, 0x99);
        if (bold == remark)
            return "a mark neither bold nor remark";
        out += std::to_string(range.start) + "-" + std::to_string(range.start + range.length) +
               (bold ? " keyword; " : " remark; ");
    }
    return out;
}

} // namespace

class TaskEditorTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;
    MainWindow &form() { return fixture.Window(); }
    TaskEditor &editor() { return *form().workEditor; }

    // Brings every line into view once, so each is marked.
    void markAll() {
        QScrollBar *bar = editor().verticalScrollBar();
        for (int first = 0; first <= bar->maximum(); first += 5) {
            bar->setValue(first);
            editor().MarkVisibleLines();
        }
        bar->setValue(bar->maximum());
        editor().MarkVisibleLines();
    }
    // Every line's marks against the listing's.
    void expectListingMarks(const std::vector<std::string> &lines) {
        form().SetWorkText(lines);
        markAll();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QTextBlock block = editor().document()->findBlockByNumber(static_cast<int>(i));
            QVERIFY2(
                MarksOf(block) == test::ListingSpans(lines[i], form().keywords),
                (std::to_string(i + 1) + ": " + lines[i] + " marked " + MarksOf(block)).c_str());
        }
    }
    void answerGoTo(const QString &text, bool accept = true) {
        platform.modalHandler = [text, accept](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("GotoLineEdit1"))->setText(text);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
    }

  private slots:
    void init() {
        fixture.Start();
        platform.Clear();
    }
    void cleanup() { fixture.Stop(); }

    void marksAsTheListingOnTheExamples() {
        for (const char *example : {"CONVEYOR.TSK", "demo.tsk", "homing.tsk"}) {
            const auto lines =
                ReadTextLines(std::string(QUILLON_SOURCE_DIR "/examples/") + example);
            QVERIFY(!lines.empty());
            expectListingMarks(lines);
        }
    }

    void marksAsTheListingOnTrickyLines() {
        expectListingMarks({
            "PRINT \"it's here\" 'and IF here", // an apostrophe in quotes starts the remark
            "print \"IF\" Then x",              // letter case; a keyword in a string
            "' IF THEN ELSE",                   // keywords in a remark
            "IF(A) THEN'x",                     // a bracket ends a word, so does the remark
            "12PRINT A+IF X1PRINT",             // words start at letters, end at blanks
            "a&b <IF> \"unclosed IF",           // entities, an unclosed string
            "\tEND\tIF",                        // a tab is no word's end
            "",
        });
    }

    // Only lines in view are marked: a long task loads as plain text.
    void marksOnlyTheLinesInView() {
        form().SetWorkText(std::vector<std::string>(5000, "PRINT X 'count"));
        editor().MarkVisibleLines();
        QVERIFY(!MarksOf(editor().document()->firstBlock()).empty());
        QVERIFY(editor().document()->lastBlock().previous().layout()->formats().isEmpty());
        editor().GoToLine(4990);
        editor().MarkVisibleLines();
        QCOMPARE(MarksOf(editor().document()->findBlockByNumber(4989)),
                 std::string("0-5 keyword; 8-14 remark; "));
    }

    // A change to a line marks it again; a new keyword list marks every line.
    void marksFollowEditsAndTheKeywordList() {
        form().SetWorkText({"FOO X", "PRINT Y"});
        editor().MarkVisibleLines();
        QCOMPARE(MarksOf(editor().document()->firstBlock()), std::string());
        test::WriteAll(fixture.Work("words.txt"), std::string("FOO\r\n"));
        form().ReloadKeywords(fixture.Work("words.txt"));
        // As the window paints the lines in view.
        editor().viewport()->repaint();
        QCOMPARE(MarksOf(editor().document()->firstBlock()), std::string("0-3 keyword; "));
        QCOMPARE(MarksOf(editor().document()->findBlockByNumber(1)), std::string());
        // Typing a blank into FOO splits it into words that are none.
        QTextCursor cursor(editor().document()->firstBlock());
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
        cursor.insertText(QStringLiteral(" "));
        editor().MarkVisibleLines();
        QCOMPARE(MarksOf(editor().document()->firstBlock()), std::string());
    }

    // A big text's lines gathered into blocks: the lines are still the
    // text's, to go to, to mark, to number, to scroll by and to type in.
    void aBigTextIsGatheredByLines() {
        std::vector<std::string> lines;
        for (int i = 1; i <= 20000; ++i)
            lines.push_back("PRINT " + std::to_string(i));
        form().SetWorkText(lines);
        QVERIFY(editor().document()->blockCount() <= 20000 / 32);
        QCOMPARE(editor().LineCount(), 20001);
        // Line 1000 stands inside a block.
        int start = 0;
        const QTextBlock block = editor().BlockOfLine(999, &start);
        QVERIFY(start > 0);
        QVERIFY(editor().GoToLine(1000));
        QCOMPARE(editor().CursorLine(), 1000);
        QCOMPARE(editor().CursorColumn(), 1);
        editor().moveCursor(QTextCursor::EndOfLine);
        QCOMPARE(editor().CursorLine(), 1000);
        QCOMPARE(editor().CursorColumn(), 11);
        // Its marks are its own, from its start.
        editor().MarkVisibleLines();
        std::string marks;
        for (const auto &range : block.layout()->formats())
            if (range.start >= start && range.start < start + 10)
                marks += std::to_string(range.start - start) + "-" +
                         std::to_string(range.start - start + range.length) + "; ";
        QCOMPARE(marks, std::string("0-5; "));
        // The gutter numbers the lines in view, inside the blocks too.
        const int top = editor().fontMetrics().height() / 2 + 2;
        editor().verticalScrollBar()->setValue(1000);
        QCOMPARE(editor().LineNumberAt(top), 1001);
        // Laid out anew at another width, the text still scrolls by lines,
        // and the view stays where it was.
        editor().resize(editor().width() - 40, editor().height());
        QVERIFY(editor().verticalScrollBar()->maximum() > 19900);
        QCOMPARE(editor().LineNumberAt(top), 1001);
        // A line break typed inside a block, and taken back.
        editor().GoToLine(1000);
        QTest::keyClick(editor().viewport(), Qt::Key_Return);
        QCOMPARE(editor().LineCount(), 20002);
        QCOMPARE(editor().CursorLine(), 1001);
        std::vector<std::string> split = lines;
        split.insert(split.begin() + 999, "");
        QCOMPARE(form().WorkText(), split);
        QTest::keyClick(editor().viewport(), Qt::Key_Backspace);
        QCOMPARE(editor().CursorLine(), 1000);
        QCOMPARE(form().WorkText(), lines);
    }

    void gutterNumbersTheLines() {
        form().SetWorkText(std::vector<std::string>(20000, "X"));
        const int top = editor().fontMetrics().height() / 2 + 2;
        QCOMPARE(editor().LineNumberAt(top), 1);
        editor().verticalScrollBar()->setValue(99);
        QCOMPARE(editor().LineNumberAt(top), 100);
        // Room for five digits, and more than for one.
        const int digit = editor().fontMetrics().horizontalAdvance(QLatin1Char('9'));
        QVERIFY(editor().GutterWidth() >= 5 * digit);
        QVERIFY(editor().viewport()->geometry().left() >= editor().GutterWidth());
        form().SetWorkText({"X"});
        QVERIFY(editor().GutterWidth() < 5 * digit);
    }

    // The gutter widens for a big text before the text comes in: the text
    // area narrowed afterwards would lay every line out again.
    void gutterWidensBeforeTheText() {
        struct ResizeWatch : QObject {
            QTextDocument *document = nullptr;
            std::vector<int> blocks; // the text's lines at each resize
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Resize)
                    blocks.push_back(document->blockCount());
                return false;
            }
        } watch;
        watch.document = editor().document();
        editor().viewport()->installEventFilter(&watch);
        form().SetWorkText(std::vector<std::string>(20000, "X"));
        editor().viewport()->removeEventFilter(&watch);
        QVERIFY(!watch.blocks.empty());
        for (const int blocks : watch.blocks)
            QCOMPARE(blocks, 1);
        QVERIFY(editor().viewport()->geometry().left() >= editor().GutterWidth());
    }

    void goToLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("warned");
        QTest::newRow("a line") << "3" << true << 3 << false;
        QTest::newRow("blanks around") << " 4 " << true << 4 << false;
        // The text's final line break leaves an empty line after "e", as
        // the gutter shows it.
        QTest::newRow("the last") << "6" << true << 6 << false;
        QTest::newRow("past the end") << "7" << true << 1 << true;
        QTest::newRow("zero") << "0" << true << 1 << true;
        QTest::newRow("no number") << "abc" << true << 1 << true;
        QTest::newRow("cancelled") << "3" << false << 1 << false;
    }
    void goToLine() {
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(int, line);
        QFETCH(bool, warned);
        form().SetWorkText({"a", "b", "c", "d", "e"});
        answerGoTo(typed, accept);
        fixture.Trigger("Gotoline1");
        QCOMPARE(editor().CursorLine(), line);
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), warned ? std::size_t{1} : std::size_t{0});
        if (warned)
            QCOMPARE(messages[0].text, "There is no line " + ToUtf8(typed.trimmed()) +
                                           ": the text has lines 1 to 6.");
    }

    // Drives the Find or Replace dialog: the texts and case, then the buttons
    // in order; returns the dialog's note at the end.
    QString runFindDialog(const char *command, const QString &find, bool matchCase,
                          const QStringList &buttons, const QString &replace = {}) {
        QString note;
        platform.modalHandler = [&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("FindText1"))->setText(find);
            if (auto *with = dialog->findChild<QLineEdit *>(QStringLiteral("ReplaceText1")))
                with->setText(replace);
            dialog->findChild<QCheckBox *>(QStringLiteral("MatchCase1"))->setChecked(matchCase);
            for (const QString &button : buttons)
                dialog->findChild<QPushButton *>(button)->click();
            note = dialog->findChild<QLabel *>(QStringLiteral("FindNote1"))->text();
            return QDialog::Rejected;
        };
        fixture.Trigger(command);
        platform.modalHandler = nullptr;
        return note;
    }
    QString selection() { return editor().textCursor().selectedText(); }

    void findMovesThroughMatchesAndWraps() {
        form().SetWorkText({"PRINT 1", "x", "print 2", "Print 3"});
        // Letter case aside: each match in turn, then from the top again.
        QCOMPARE(runFindDialog("Find1", "print", false, {"FindNextButton1"}), QString());
        QCOMPARE(editor().CursorLine(), 1);
        const std::vector<int> next = {3, 4, 1};
        for (int line : next) {
            fixture.Trigger("Findnext1");
            QCOMPARE(editor().CursorLine(), line);
        }
        QVERIFY(platform.Messages().empty());
        // Letter case kept: only the one.
        runFindDialog("Find1", "Print", true, {"FindNextButton1", "FindNextButton1"});
        QCOMPARE(editor().CursorLine(), 4);
        QCOMPARE(selection(), QStringLiteral("Print"));
    }

    void findTellsWhenNothingMatches() {
        form().SetWorkText({"PRINT 1", "MOVE 2"});
        editor().GoToLine(2);
        QCOMPARE(runFindDialog("Find1", "zzz", false, {"FindNextButton1"}),
                 QStringLiteral("Cannot find \"zzz\"."));
        QCOMPARE(editor().CursorLine(), 2);
        fixture.Trigger("Findnext1");
        QCOMPARE(platform.Messages().size(), std::size_t{1});
        QCOMPARE(platform.Messages()[0].text, std::string("Cannot find \"zzz\"."));
        QCOMPARE(editor().CursorLine(), 2);
        // Case kept, the other case is no match.
        QCOMPARE(runFindDialog("Find1", "print", true, {"FindNextButton1"}),
                 QStringLiteral("Cannot find \"print\"."));
    }

    void replaceOneAndAll() {
        form().SetWorkText({"X=1 'x", "Y=X", "x"});
        QVERIFY(!form().HasTypedChanges());
        // The first press finds, the second replaces it and finds the next.
        runFindDialog("Replace1", "x", true, {"FindNextButton1", "ReplaceButton1"}, "z");
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"X=1 'z", "Y=X", "x"}));
        QCOMPARE(editor().CursorLine(), 3);
        QVERIFY(form().HasTypedChanges()); // a replace is typing
        // Letter case aside, every match as one step, a replacement that
        // holds what is found included.
        QCOMPARE(runFindDialog("Replace1", "x", false, {"ReplaceAllButton1"}, "xx"),
                 QStringLiteral("Replaced 3."));
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"xx=1 'z", "Y=xx", "xx"}));
        editor().undo();
        QCOMPARE(form().WorkText(), (std::vector<std::string>{"X=1 'z", "Y=X", "x"}));
        QCOMPARE(runFindDialog("Replace1", "q", false, {"ReplaceAllButton1"}, "r"),
                 QStringLiteral("Cannot find \"q\"."));
    }

    // The page's listing as a reader sees it: the text between <PRE> and
    // </PRE>, tags removed and entities decoded.
    static QString ListingText(const std::string &page) {
        // <PRE>, or <pre class="listing"> when lines are marked.
        std::string folded = page;
        for (char &c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto open = folded.find("<pre");
        const auto to = folded.find("</pre>");
        if (open == std::string::npos || to == std::string::npos)
            return QStringLiteral("no listing in the page");
        const auto from = folded.find('>', open);
        std::string text;
        bool inTag = false;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (page[i] == '<')
                inTag = true;
            else if (page[i] == '>' && inTag)
                inTag = false;
            else if (!inTag)
                text += page[i];
        }
        QString shown = FromCp1252(text);
        shown.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        shown.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        shown.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        shown.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        return shown.trimmed();
    }
    static QStringList AnchorsOf(const QTextDocument &document) {
        QStringList names;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                names << it.fragment().charFormat().anchorNames();
        names.removeDuplicates();
        return names;
    }
    PreviewWindow &openPreview() {
        fixture.Trigger("Preview1");
        return *form().Preview();
    }

    void previewShowsThePageAndItsLinksLeadToLines() {
        PageSetup &setup = fixture.app->pageSetup;
        setup.SetChecked(SetupControl::CheckBoxNumbers, true);
        setup.SetChecked(SetupControl::CheckBoxLinks, true);
        form().SetWorkText({"start: 'the loop", "PRINT \"a<b & c\"", "GOTO start"});
        const QStringList filesBefore = QDir(fixture.workDir.path()).entryList(QDir::Files);
        PreviewWindow &preview = openPreview();
        QVERIFY(preview.isVisible());
        // The page made from the same text and setup, as Make whole page makes it.
        std::vector<std::string> lines;
        VectorLineSink sink(lines);
        const PageSettings settings = PageSettingsFrom(setup);
        const LabelTable labels = CollectLabels(form().WorkText());
        BuildPage(PageMode::WholePage, LinesOf(form().WorkText()), form().keywords, "", "",
                  settings, platform, sink, MarksOf(settings, &labels));
        std::string made;
        for (const auto &line : lines)
            made += line + "\n";
        const QString shown = preview.Browser()->document()->toPlainText();
        QVERIFY2(shown.contains(ListingText(made)), qPrintable(shown));
        QCOMPARE(AnchorsOf(*preview.Browser()->document()), (QStringList{"L1", "L2", "L3"}));
        // The label after GOTO, clicked, moves the text's cursor to line 1.
        editor().GoToLine(3);
        QTextCursor link = preview.Browser()->document()->find(
            QStringLiteral("start"), preview.Browser()->document()->find(QStringLiteral("GOTO")));
        QVERIFY(!link.isNull());
        QVERIFY(link.charFormat().isAnchor());
        link.setPosition(link.selectionStart() + 1);
        const QPoint at = preview.Browser()->cursorRect(link).center();
        QTest::mouseClick(preview.Browser()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(editor().CursorLine(), 1);
        // Nothing was written beside the task or anywhere in the work folder.
        QCOMPARE(QDir(fixture.workDir.path()).entryList(QDir::Files), filesBefore);
    }

    void previewFollowsTypingAndTheSetup() {
        form().SetWorkText({"PRINT 1"});
        PreviewWindow &preview = openPreview();
        QVERIFY(preview.Browser()->toPlainText().contains(QStringLiteral("PRINT 1")));
        editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(editor().viewport(), QStringLiteral("MOVE 2"));
        QTRY_VERIFY(preview.Browser()->toPlainText().contains(QStringLiteral("MOVE 2")));
        // A setup change shows when the setup dialog closes.
        QCOMPARE(AnchorsOf(*preview.Browser()->document()), QStringList());
        fixture.app->pageSetup.SetChecked(SetupControl::CheckBoxLinks, true);
        platform.modalHandler = [](QDialog *) { return QDialog::Accepted; };
        fixture.Trigger("Pagesetup2");
        QCOMPARE(AnchorsOf(*preview.Browser()->document()), (QStringList{"L1", "L2"}));
    }

    // Above the live limit typing does not make the page again; Refresh does.
    void previewOfABigTextWaitsForRefresh() {
        form().SetWorkText(std::vector<std::string>(PreviewWindow::kLiveLines + 1, "X"));
        PreviewWindow &preview = openPreview();
        editor().moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor().viewport(), QStringLiteral("LATE"));
        QTest::qWait(3 * PreviewWindow::kPauseMs);
        QVERIFY(!preview.Browser()->toPlainText().contains(QStringLiteral("LATE")));
        QVERIFY(preview.findChild<QLabel *>(QStringLiteral("PreviewNote1"))
                    ->text()
                    .contains(QStringLiteral("Refresh")));
        preview.findChild<QPushButton *>(QStringLiteral("PreviewRefresh1"))->click();
        QVERIFY(preview.Browser()->toPlainText().contains(QStringLiteral("LATEX")));
    }

    void statusBarShowsTheCursorUnlessCut() {
        form().SetWorkText({"PRINT 1", "MOVE 2"});
        auto *position = form().findChild<QLabel *>(QStringLiteral("StatusPosition1"));
        QVERIFY(position);
        editor().GoToLine(2);
        editor().moveCursor(QTextCursor::EndOfLine);
        QCOMPARE(position->text(), QStringLiteral("Line 2, column 7"));
        QVERIFY(position->isVisible());
        // A task cut at a NUL byte: that notice stands alone.
        test::WriteAll(fixture.Work("nul.tsk"), std::string("X=1\r\nY", 6) + '\0' + "Z\r\n");
        form().OpenTask(fixture.Work("nul.tsk"));
        QVERIFY(!position->isVisible());
        QVERIFY(form().cutNotice->text().contains(QStringLiteral("NUL")));
    }
};

QTEST_MAIN(TaskEditorTest)
#include "tst_task_editor.moc"
