// The help window on the help file we ship: every context the program names
// opens its topic, the contents and the index with its search box work, and a
// missing file or topic is reported without harm.
#include "WindowFixture.h"
#include "desktop/HelpWindow.h"
#include "desktop/platform/QtPlatform.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace quillon;

class TestHelp : public QObject {
    Q_OBJECT

    // The program folder holds the help file the build placed beside the
    // program.
    test::WindowFixture fixture{test::WindowFixture::DataFile::HelpFile};
    ScriptedPlatform &platform = fixture.platform;
    std::unique_ptr<HelpWindow> help;

    QStringList VisibleIndexEntries() const {
        QStringList result;
        for (int i = 0; i < help->Index->count(); ++i)
            if (!help->Index->item(i)->isHidden())
                result << help->Index->item(i)->text();
        return result;
    }

  private slots:
    void init() {
        fixture.ResetProgramState();
        platform.SetApplicationTitle("Velmar Quillon convertor");
        platform.SetHelpFile(fixture.ProgramFile("QUILLON.HLP"));
        help = std::make_unique<HelpWindow>(platform);
    }
    void cleanup() { help.reset(); }

    void eachContextOpensItsTopic_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("title");
        const struct {
            int context;
            const char *title;
        } table[] = {
            {10, "Quillon Conversion"},
            {100, "The File menu"},
            {110, "The Process menu"},
            {120, "The Setup menu"},
            {130, "The Help menu and the about box"},
            {200, "Page setup"},
            {210, "Page setup: the Close menu"},
            {220, "Page setup: the File menu"},
            {300, "Keyword editor"},
            {320, "Keyword editor: the File menu"},
            {9500, "Program history"},
        };
        for (const auto &row : table)
            QTest::addRow("%d", row.context) << row.context << QString::fromLatin1(row.title);
    }
    void eachContextOpensItsTopic() {
        QFETCH(int, context);
        QFETCH(QString, title);
        help->Handle(HelpRequest::TopicOf(context));
        QVERIFY(platform.Messages().empty());
        QVERIFY(help->isVisible());
        QCOMPARE(help->CurrentContext(), context);
        const QString shown = help->Text->toPlainText();
        QVERIFY2(shown.startsWith(title), qPrintable(shown.left(80)));
        QVERIFY(shown.size() > 200);
        QCOMPARE(help->Contents->currentItem()->text(), title);
    }

    void contentsListsEveryTopicAndOpensOne() {
        help->Handle(HelpRequest::Contents());
        QVERIFY(help->isVisible());
        QCOMPARE(help->Tabs->currentWidget(), static_cast<QWidget *>(help->Contents));
        QCOMPARE(help->Contents->count(), 13);
        QCOMPARE(help->CurrentContext(), 10); // the first topic
        QListWidgetItem *item = help->Contents->item(7);
        QTest::mouseClick(help->Contents->viewport(), Qt::LeftButton, {},
                          help->Contents->visualItemRect(item).center());
        QCOMPARE(help->CurrentContext(), 200);
        // Contents again keeps the topic on show.
        help->Handle(HelpRequest::Contents());
        QCOMPARE(help->CurrentContext(), 200);
    }

    // What the main window's Index does: open the help, then its search.
    void indexSearch() {
        help->Handle(HelpRequest::Open());
        help->Handle(HelpRequest::Search());
        QVERIFY(help->isVisible());
        QCOMPARE(help->Tabs->currentIndex(), 1);
        QVERIFY(QTest::qWaitForWindowActive(help.get()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(help->SearchBox));

        QTest::keyClicks(help->SearchBox, QStringLiteral("keywords sort"));
        const QStringList found = VisibleIndexEntries();
        QVERIFY(!found.isEmpty());
        for (const QString &entry : found)
            QVERIFY2(entry.section(QStringLiteral("  ("), 0, 0)
                         .contains(QStringLiteral("keywords sort"), Qt::CaseInsensitive),
                     qPrintable(entry));
        QTest::keyClick(help->SearchBox, Qt::Key_Return);
        QCOMPARE(help->CurrentContext(), 300);

        // The word of an entry counts, not the title of its topic.
        help->SearchBox->clear();
        QTest::keyClicks(help->SearchBox, QStringLiteral("editor"));
        QVERIFY(VisibleIndexEntries().contains(QStringLiteral("Keyword editor")));
        QVERIFY(!VisibleIndexEntries().contains(QStringLiteral("Add record  (Keyword editor)")));

        // A word of no entry finds the topics whose text holds it.
        help->SearchBox->clear();
        QTest::keyClicks(help->SearchBox, QStringLiteral("apostrophe"));
        const QStringList byText = VisibleIndexEntries();
        QVERIFY(byText.contains(QStringLiteral("The Process menu")));
        QVERIFY(!byText.contains(QStringLiteral("Program history")));

        help->SearchBox->clear();
        QTest::keyClicks(help->SearchBox, QStringLiteral("zzzz-nowhere"));
        QVERIFY(VisibleIndexEntries().isEmpty());
        QTest::keyClick(help->SearchBox, Qt::Key_Return); // nothing to open: nothing happens
        QCOMPARE(help->CurrentContext(), 300);
        QVERIFY(platform.Messages().empty());
    }

    void linksLeadToTopics() {
        help->Handle(HelpRequest::TopicOf(10));
        emit help->Text->anchorClicked(QUrl(QStringLiteral("#110")));
        QCOMPARE(help->CurrentContext(), 110);
        emit help->Text->anchorClicked(QUrl(QStringLiteral("https://www.quillon.example/")));
        QCOMPARE(help->CurrentContext(), 110);
        QCOMPARE(platform.CallsOf(PlatformCall::Kind::OpenUrl).size(), std::size_t(1));
    }

    void missingFileIsReported_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("topic") << int(HelpRequest::Kind::Topic);
        QTest::newRow("contents") << int(HelpRequest::Kind::Contents);
        QTest::newRow("open") << int(HelpRequest::Kind::Open);
        QTest::newRow("search") << int(HelpRequest::Kind::Search);
    }
    void missingFileIsReported() {
        QFETCH(int, kind);
        platform.SetHelpFile("/nonexistent/folder/QUILLON.HLP");
        help->Handle(HelpRequest{HelpRequest::Kind(kind), 10});
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].title, std::string("Velmar Quillon convertor"));
        QCOMPARE(messages[0].text,
                 std::string("The help file /nonexistent/folder/QUILLON.HLP could not be found."));
        QCOMPARE(messages[0].icon, MessageIcon::Error);
        QVERIFY(!help->isVisible());
    }

    void unknownContextIsReported() {
        help->Handle(HelpRequest::TopicOf(4242));
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY(messages[0].text.find("has no topic 4242.") != std::string::npos);
        QVERIFY(!help->isVisible());
    }

    // F1 in one of our modal dialogs: the help must not be blocked by it.
    void helpOverAModalDialog() {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        help->Handle(HelpRequest::TopicOf(200));
        QCOMPARE(help->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(help.get()));
        help->close();
        dialog.close();
        help->Handle(HelpRequest::TopicOf(10));
        QCOMPARE(help->windowModality(), Qt::NonModal);
        QVERIFY(help->isVisible());
    }

    // The desktop's platform hands every help call to the help window.
    void qtPlatformPassesCallsOn() {
        QtPlatform qt;
        std::vector<HelpRequest> seen;
        qt.SetHelpHandler([&](const HelpRequest &request) { seen.push_back(request); });
        qt.ShowHelp(HelpRequest::TopicOf(300));
        qt.ShowHelp(HelpRequest::Contents());
        qt.ShowHelp(HelpRequest::Search());
        const std::vector<HelpRequest> expected = {HelpRequest::TopicOf(300),
                                                   HelpRequest::Contents(), HelpRequest::Search()};
        QVERIFY(seen == expected);
    }

    void indexEntriesCanBeReadWhole() {
        help->Handle(HelpRequest::Open());
        help->Handle(HelpRequest::Search());
        QVERIFY(QTest::qWaitForWindowExposed(help.get()));
        QListWidget *index = help->Index;
        QVERIFY(index->count() > 0);
        const QFontMetrics metrics(index->font());
        int widest = 0;
        for (int i = 0; i < index->count(); ++i) {
            const QString text = index->item(i)->text();
            widest = std::max(widest, metrics.horizontalAdvance(text));
            // Not elided: the row is as wide as its text.
            QVERIFY2(index->visualItemRect(index->item(i)).width() >=
                         metrics.horizontalAdvance(text),
                     qPrintable(text));
        }
        // What the panel cannot show, the list scrolls to.
        QVERIFY(index->viewport()->width() + index->horizontalScrollBar()->maximum() >= widest);
    }

    // The list panel is widened for the longest index entry however the help
    // is first opened: by F1 in a window (its topic, on the contents) or by
    // Help > Index.
    void indexShowsItsLongestEntryWhole_data() {
        QTest::addColumn<int>("path");
        QTest::newRow("F1") << 0;
        QTest::newRow("Help > Index") << 1;
        QTest::newRow("Help > Contents") << 2;
    }
    void indexShowsItsLongestEntryWhole() {
        QFETCH(int, path);
        const std::vector<HelpRequest> paths[] = {{HelpRequest::TopicOf(10)},
                                                  {HelpRequest::Open(), HelpRequest::Search()},
                                                  {HelpRequest::Contents()}};
        for (const HelpRequest &request : paths[path])
            help->Handle(request);
        QVERIFY(QTest::qWaitForWindowExposed(help.get()));
        help->Tabs->setCurrentIndex(1);
        QListWidget *index = help->Index;
        const QFontMetrics metrics(index->font());
        QListWidgetItem *longest = nullptr;
        for (int i = 0; i < index->count(); ++i)
            if (!longest || metrics.horizontalAdvance(index->item(i)->text()) >
                                metrics.horizontalAdvance(longest->text()))
                longest = index->item(i);
        QVERIFY(longest);
        index->scrollToItem(longest);
        const QRect row = index->visualItemRect(longest);
        QVERIFY2(row.width() >= metrics.horizontalAdvance(longest->text()),
                 qPrintable(longest->text()));
        QVERIFY2(index->viewport()->rect().contains(row),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, the list shows %3")
                                .arg(longest->text())
                                .arg(row.right() + 1)
                                .arg(index->viewport()->width())));
        QCOMPARE(index->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
