// Help from the main window: F1 anywhere in it, F1 on a highlighted menu
// entry, and the entries of the Help menu.
#include "WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QtTest>

using namespace quillon;

// Sends F1, Help menu entries and plain typing to the real main window and checks which help
// requests reach the scripted platform. WindowFixture starts the program afresh for each test and
// owns the platform that records the calls. A test puts the window into some state, sends a key or
// triggers an entry, then compares the recorded contexts as a complete list, so a missing, extra
// or doubled request fails as well as a wrong number. The lists are only meaningful if the record
// is cleared before the step under test.
class TestMainHelp : public QObject {
    Q_OBJECT

    test::WindowFixture fixture;
    // A reference into fixture, so it has to be declared after it.
    ScriptedPlatform &platform = fixture.platform;

    // Looked up at each call because Start builds the window anew for each test.
    MainWindow *form() { return &fixture.Window(); }

    std::vector<int> Contexts() const { return platform.HelpContexts(); }

  private slots:
    void init() {
        fixture.Start();
        // Start-up may already have made calls on the platform; dropping them here lets the tests
        // compare whole lists.
        platform.Clear();
    }
    void cleanup() { fixture.Stop(); }

    void f1InTheWindow_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F1") << int(Qt::NoModifier);
        QTest::newRow("Shift+F1") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F1") << int(Qt::ControlModifier);
        QTest::newRow("Alt+F1") << int(Qt::AltModifier);
    }
    void f1InTheWindow() {
        QFETCH(int, modifiers);
        form()->workEditor->setFocus();
        QTest::keyClick(form()->workEditor, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        // Exactly one request, for context 10, whatever the modifier. The Clear after it keeps the
        // next comparison from seeing this request again.
        QCOMPARE(Contexts(), std::vector<int>{10});
        platform.Clear();
        QTest::keyClick(form(), Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Contexts(), std::vector<int>{10});
        platform.Clear();
        QTest::keyClick(form()->menuBar(), Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Contexts(), std::vector<int>{10}); // nothing highlighted there
    }

    // F1 does not eat the key: the text area still gets it, and other keys
    // ask for no help.
    void otherKeysAskNothing() {
        form()->workEditor->setFocus();
        QTest::keyClicks(form()->workEditor, QStringLiteral("ab"));
        // F2 stands for the function keys that are not F1: it adds neither text nor a help
        // request.
        QTest::keyClick(form()->workEditor, Qt::Key_F2);
        QVERIFY(Contexts().empty());
        QCOMPARE(form()->workEditor->toPlainText(), QStringLiteral("ab"));
    }

    // The entry's own context, or its menu's where the entry carries none.
    void f1OnHighlightedEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("context");
        // Entries with a context of their own differ from their neighbours: Help2 gives 10 while
        // the other entries of its menu give 130.
        const struct {
            const char *entry;
            int context;
        } table[] = {
            {"New1", 100},           {"Open1", 100},         {"SaveTSK1", 100},
            {"HTMLsave1", 100},      {"Exit1", 100},         {"Formattask1", 110},
            {"Convert1", 110},       {"ConverttoRTF1", 110}, {"Makewholepage1", 110},
            {"AutomaticOFPS1", 110}, {"Pagesetup2", 120},    {"Keywordedit1", 120},
            {"Contents1", 130},      {"Help2", 10},          {"ProgramHistory1", 130},
            {"MyHomepage1", 130},    {"About1", 130},
        };
        for (const auto &row : table)
            QTest::newRow(row.entry) << QString::fromLatin1(row.entry) << row.context;
    }
    void f1OnHighlightedEntry() {
        QFETCH(QString, entry);
        QFETCH(int, context);
        QAction *action = form()->MenuItem(entry);
        QVERIFY(action);
        QMenu *menu = nullptr;
        // An action does not say which menu lists it, and action->menu() would name a submenu
        // instead, so the menus under the bar are searched for the one that contains it.
        for (QMenu *candidate : form()->menuBar()->findChildren<QMenu *>())
            if (candidate->actions().contains(action))
                menu = candidate;
        QVERIFY(menu);
        menu->popup(form()->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // popup() by itself highlights nothing; the active action is what F1 is to be answered
        // for.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_F1);
        // Hidden before the comparison, because a failing QCOMPARE leaves the function at once and
        // would leave the popup open.
        menu->hide();
        QCOMPARE(Contexts(), std::vector<int>{context});
        QVERIFY(platform.CallsOf(PlatformCall::Kind::Modal).empty()); // the entry did not run
    }

    // A highlighted title in the menu bar names its menu's context, whether
    // its menu has dropped down or not.
    void f1OnHighlightedMenuTitle_data() {
        QTest::addColumn<int>("rightPresses");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<int>("context");
        // Indexed by the number of Right presses: row "title 2" presses Right twice from the first
        // title and expects 120.
        const int contexts[] = {100, 110, 120, 130};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("title %d", i) << i << false << contexts[i];
            QTest::addRow("title %d dropped down", i) << i << true << contexts[i];
        }
    }
    void f1OnHighlightedMenuTitle() {
        QFETCH(int, rightPresses);
        QFETCH(bool, dropDown);
        QFETCH(int, context);
        QMenuBar *bar = form()->menuBar();
        QTest::keyClick(form(), Qt::Key_Alt); // highlights the first title
        QVERIFY(bar->activeAction());
        for (int i = 0; i < rightPresses; ++i)
            QTest::keyClick(bar, Qt::Key_Right);
        QWidget *target = bar;
        if (dropDown) {
            QTest::keyClick(bar, Qt::Key_Down);
            // Opened with the Down key, the menu may highlight its first entry. Clearing that
            // leaves the title as the thing F1 asks about, and the key then goes to the menu, as
            // the open popup has the keyboard.
            QMenu *menu = bar->activeAction()->menu();
            QVERIFY(menu && menu->isVisible());
            menu->setActiveAction(nullptr);
            target = menu;
        }
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(Contexts(), std::vector<int>{context});
        // One Escape for whatever took F1 and one for the bar, so that neither an open menu nor a
        // highlighted title is left behind.
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
    }

    void helpMenuEntries() {
        form()->MenuItem(QStringLiteral("Contents1"))->trigger();
        form()->MenuItem(QStringLiteral("Help2"))->trigger();
        form()->MenuItem(QStringLiteral("ProgramHistory1"))->trigger();
        std::vector<HelpRequest> requests;
        // Topic requests are left out here and checked through Contexts below. The three triggers
        // together give Contents, Open and Search in that order, and one context, 9500.
        for (const auto &call : platform.CallsOf(PlatformCall::Kind::Help))
            if (call.help.kind != HelpRequest::Kind::Topic)
                requests.push_back(call.help);
        QVERIFY(requests == (std::vector<HelpRequest>{HelpRequest::Contents(), HelpRequest::Open(),
                                                      HelpRequest::Search()}));
        QCOMPARE(Contexts(), std::vector<int>{9500});
    }
};

QTEST_MAIN(TestMainHelp)
#include "tst_mainhelp.moc"
