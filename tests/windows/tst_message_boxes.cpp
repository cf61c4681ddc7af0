// The real message boxes of QtPlatform: where they stand and what their
// buttons answer.
#include "desktop/platform/QtPlatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

using namespace quillon;

// Opens QtPlatform's real message boxes and checks where they stand and which MessageResult a
// pressed button gives back. Run drives both tests: the call that shows the box blocks, so a timer
// set beforehand finds the box from inside its event loop, reads its frame and clicks a button,
// which lets the call return. MessageResult is registered as a metatype because a data table
// carries it in a column.
Q_DECLARE_METATYPE(quillon::MessageResult)

class MessageBoxTest : public QObject {
    Q_OBJECT

  private:
    // Runs the box; while it is up, reads where it stands and presses a button.
    MessageResult Run(QWidget *parent, MessageButtons buttons, QMessageBox::StandardButton press,
                      QRect &frame) {
        QtPlatform platform;
        // A std::function, so that the lambda can name itself and set the timer again. It captures
        // locals by reference, which holds because they live until MessageBox returns.
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The box may not be the active modal widget at the first tick; look again in 10 ms.
            if (!box) {
                QTimer::singleShot(10, answer);
                return;
            }
            QTRY_VERIFY(box->isVisible());
            QTest::qWait(50); // a moment for a placement that waits for the frame
            // Read before the click, which closes the box.
            frame = box->frameGeometry();
            box->button(press)->click();
        };
        // Set before the blocking call; afterwards there would be nobody to press the button.
        QTimer::singleShot(0, answer);
        return platform.MessageBox(parent, "Title", "The text has changed. Do you want to save it?",
                                   MessageIcon::Question, buttons);
    }

  private slots:
    void centredOnItsWindowOrTheScreen_data() {
        QTest::addColumn<QString>("parent"); // none, hidden, shown
        QTest::newRow("no parent") << QStringLiteral("none");
        QTest::newRow("parent not shown yet, as at start-up") << QStringLiteral("hidden");
        QTest::newRow("shown parent") << QStringLiteral("shown");
    }
    void centredOnItsWindowOrTheScreen() {
        QFETCH(QString, parent);
        QWidget window;
        // Placed off the screen's centre, so that centring on the window and on the screen give
        // different results.
        window.setGeometry(40, 30, 500, 400);
        if (parent == "shown") {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QRect frame;
        Run(parent == "none" ? nullptr : &window, MessageButtons::Ok, QMessageBox::Ok, frame);
        // A parent that was never shown counts like none: the box then belongs at the centre of
        // the screen's available area.
        const QPoint centre = parent == "shown"
                                  ? window.frameGeometry().center()
                                  : QApplication::primaryScreen()->availableGeometry().center();
        const QPoint off = frame.center() - centre;
        // Leaves room for rounding of halves: an offset of (1,-1) has length 2 and passes, (2,1)
        // has 3 and fails.
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    void buttonsAnswer_data() {
        QTest::addColumn<int>("press");
        QTest::addColumn<MessageResult>("result");
        QTest::newRow("yes") << int(QMessageBox::Yes) << MessageResult::Yes;
        QTest::newRow("no") << int(QMessageBox::No) << MessageResult::No;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << MessageResult::Cancel;
    }
    void buttonsAnswer() {
        QFETCH(int, press);
        QFETCH(MessageResult, result);
        QRect frame;
        // YesNoCancel is used for all three rows, so that each pressed button exists in the box.
        QCOMPARE(Run(nullptr, MessageButtons::YesNoCancel,
                     static_cast<QMessageBox::StandardButton>(press), frame),
                 result);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "tst_message_boxes.moc"
