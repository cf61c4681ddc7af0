// The about box: its texts and layout, the turning globe, the keys that close
// it, and what the About command does to the main window's later captions.
#include "WindowFixture.h"
#include "desktop/AboutBox.h"
#include "desktop/platform/Bitmaps.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace quillon;

namespace {

QImage Frame(int n) {
    return LoadBitmapResource(QStringLiteral("W%1").arg(n)).convertToFormat(QImage::Format_ARGB32);
}

// True when the paint box shows frame n with its top-left corner at (1, 1).
bool Shows(const AboutBox *box, int n) {
    const QImage frame = Frame(n);
    const QImage &canvas = box->globe->Canvas();
    if (canvas.isNull())
        return false;
    return canvas.copy(1, 1, frame.width(), frame.height()) == frame;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

    test::WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;

    MainWindow *form() { return &fixture.Window(); }
    const AboutTexts &texts() { return fixture.app->aboutTexts; }

    // Runs About; inspect sees the box while it is shown.
    void RunAbout(const std::function<void(AboutBox *)> &inspect) {
        bool seen = false;
        platform.modalHandler = [&](QDialog *dialog) {
            auto *box = qobject_cast<AboutBox *>(dialog);
            if (box) {
                seen = true;
                inspect(box);
            }
            return int(QDialog::Rejected);
        };
        form()->MenuItem(QStringLiteral("About1"))->trigger();
        platform.modalHandler = nullptr;
        QVERIFY(seen);
    }

  private slots:
    void init() { fixture.Start(); }
    void cleanup() { fixture.Stop(); }

    void textsAfterFirstAbout() {
        QCOMPARE(texts().captionPrefix, std::string("Quillon Conversion - "));
        const QString captionBefore = form()->windowTitle();
        RunAbout([this](AboutBox *box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("About this Program"));
            QCOMPARE(box->titleLabel->text(), QStringLiteral("Quillon Vuvivevaz"));
            QCOMPARE(box->versionLabel->text(), QStringLiteral("Version 1.02 - 04.11.2002"));
            // Address, 20 blanks, initials, 2 blanks, "dd mmm yyyy".
            const QRegularExpression credits(
                QStringLiteral("^\\S+ {20}[A-Z]{2,3} {2}\\d\\d [a-z]{3} \\d{4}$"));
            QVERIFY2(credits.match(box->creditsLabel->text()).hasMatch(),
                     qPrintable(box->creditsLabel->text()));
            QVERIFY(box->creditsLabel->text().startsWith(QString::fromLatin1(kMakerWebAddress)));
            // The whole line stays clear of the picture.
            QVERIFY(box->creditsLabel->geometry().right() < box->picture->x());
            QCOMPARE(box->companyLabel->text(), QString::fromStdString(texts().company));
            QCOMPARE(box->sloganLabel->text(), QString::fromStdString(texts().slogan));
            QCOMPARE(box->closeButton->text(), QStringLiteral("     &Close"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box->closeButton));
        });
        QCOMPARE(texts().captionPrefix, std::string("Quillon Vuvivevaz"));
        QCOMPARE(form()->windowTitle(), captionBefore); // About itself leaves the caption
    }

    void layout() {
        RunAbout([](AboutBox *box) {
            QCOMPARE(box->size(), QSize(401, 222));
            const struct {
                QWidget *widget;
                QRect place; // an empty size: a label that sizes itself
            } table[] = {
                {box->titleLabel, QRect(12, 16, 0, 0)},
                {box->versionLabel, QRect(24, 80, 0, 0)},
                {box->creditsLabel, QRect(25, 112, 0, 0)},
                {box->picture, QRect(264, 88, 115, 43)},
                {box->companyLabel, QRect(73, 142, 0, 0)},
                {box->globe, QRect(14, 151, 49, 49)},
                {box->sloganLabel, QRect(76, 176, 0, 0)},
                {box->closeButton, QRect(315, 176, 69, 25)},
            };
            for (const auto &row : table) {
                QCOMPARE(row.widget->pos(), row.place.topLeft());
                if (!row.place.size().isEmpty())
                    QCOMPARE(row.widget->size(), row.place.size());
            }
            QCOMPARE(box->titleLabel->font().pixelSize(), 23);
            QVERIFY(box->titleLabel->font().bold() && box->titleLabel->font().italic());
            QCOMPARE(box->companyLabel->font().pixelSize(), 27);
            QCOMPARE(box->sloganLabel->font().pixelSize(), 16);
            QVERIFY(box->sloganLabel->font().italic() && !box->sloganLabel->font().bold());
            QVERIFY(!(box->windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(box->windowFlags() & Qt::WindowMaximizeButtonHint));
            const QPixmap picture = box->picture->pixmap();
            QCOMPARE(picture.size(), QSize(114, 41));
        });
    }

    // W2 comes one interval after the showing; the frames then run round,
    // W1 after W16, each drawn over the one before.
    void globeTurns() {
        RunAbout([](AboutBox *box) {
            QCOMPARE(box->globeFrames.size(), std::size_t(16));
            QVERIFY(box->globeTimer->isActive()); // switched on by the activation
            QCOMPARE(box->globeTimer->interval(), 300);
            QVERIFY(box->globe->Canvas().isNull()); // nothing before the first tick
            QVERIFY(QTest::qWaitFor([&] { return !box->globe->Canvas().isNull(); }, 3000));
            box->globeTimer->stop(); // from here on the test ticks by hand
            QVERIFY(Shows(box, 2));
            QCOMPARE(box->frameNumber, 2);
            for (int n = 3; n <= 16; ++n) {
                box->NextGlobeFrame();
                QVERIFY2(Shows(box, n), qPrintable(QStringLiteral("W%1").arg(n)));
            }
            box->NextGlobeFrame();
            QVERIFY(Shows(box, 1));
            // The smaller W8 leaves the last column of W7 where it was.
            for (int n = 2; n <= 7; ++n)
                box->NextGlobeFrame();
            QVERIFY(Shows(box, 7));
            const QRgb leftOver = box->globe->Canvas().pixel(34, 10);
            box->NextGlobeFrame();
            QVERIFY(Shows(box, 8));
            QCOMPARE(box->globe->Canvas().pixel(34, 10), leftOver);
            QCOMPARE(qAlpha(leftOver), 255);
        });
    }

    // Every About gets a fresh box whose globe starts again at W2.
    void secondAboutStartsAgain() {
        RunAbout([](AboutBox *box) {
            for (int i = 0; i < 5; ++i)
                box->NextGlobeFrame();
        });
        RunAbout([](AboutBox *box) {
            QCOMPARE(box->frameNumber, 1);
            QVERIFY(box->globe->Canvas().isNull());
            QVERIFY(box->globeTimer->isActive());
            box->globeTimer->stop();
            box->NextGlobeFrame();
            QVERIFY(Shows(box, 2));
        });
    }

    // A box that loses the focus to another program and gets it back keeps
    // its globe turning.
    void returningFromAnotherProgramKeepsTurning() {
        RunAbout([](AboutBox *box) {
            QVERIFY(box->globeTimer->isActive());
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(box);
            QVERIFY(box->globeTimer->isActive());
        });
    }

    void keysAndClicks_data() {
        QTest::addColumn<int>("key"); // 0: a mouse click on the button
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("click") << 0 << true;
    }
    void keysAndClicks() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        RunAbout([&](AboutBox *box) {
            QVERIFY(box->isVisible());
            if (key == 0)
                QTest::mouseClick(box->closeButton, Qt::LeftButton);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QCOMPARE(!box->isVisible(), closes);
        });
    }

    void noHelpInTheBox() {
        RunAbout([](AboutBox *box) { QTest::keyClick(box->closeButton, Qt::Key_F1); });
        QVERIFY(platform.CallsOf(PlatformCall::Kind::Help).empty());
    }

    // After About the prefix has no closing blank and dash: Open puts " -- "
    // between it and the path, the saves put the path right after it.
    void captionsAfterAbout() {
        const QString task = fixture.workDir.filePath(QStringLiteral("demo.tsk"));
        QFile file(task);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PRINT 1\r\n");
        file.close();
        RunAbout([](AboutBox *) {});

        platform.fileAnswers.push_back(task.toStdString());
        form()->MenuItem(QStringLiteral("Open1"))->trigger();
        QCOMPARE(form()->windowTitle(), QStringLiteral("Quillon Vuvivevaz -- ") + task);

        const QString saved = fixture.workDir.filePath(QStringLiteral("copy.tsk"));
        platform.fileAnswers.push_back(saved.toStdString());
        form()->MenuItem(QStringLiteral("SaveTSK1"))->trigger();
        QCOMPARE(form()->windowTitle(), QStringLiteral("Quillon Vuvivevaz") + saved);

        const QString page = fixture.workDir.filePath(QStringLiteral("page.HTML"));
        platform.fileAnswers.push_back(page.toStdString());
        form()->MenuItem(QStringLiteral("HTMLsave1"))->trigger();
        QCOMPARE(form()->windowTitle(), QStringLiteral("Quillon Vuvivevaz") + page);
    }

    // The box that start-up keeps takes the variables as they are then.
    void boxTakesVariablesAtCreation() {
        AboutTexts shown;
        shown.company = "Velmar";
        AboutBox box(platform, shown);
        shown.company.clear();
        QCOMPARE(box.companyLabel->text(), QStringLiteral("Velmar"));
        QCOMPARE(box.frameNumber, 1);
        QVERIFY(!box.globeTimer->isActive());
        QCOMPARE(box.globeFrames.size(), std::size_t(16));
        for (int n = 1; n <= 16; ++n)
            QCOMPARE(box.globeFrames[std::size_t(n - 1)]->convertToFormat(QImage::Format_ARGB32),
                     Frame(n));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
