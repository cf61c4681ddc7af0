// Every caption of the four windows is shown whole: no label, check box, radio
// button, group title or push button is narrower than its text needs, and no
// caption runs under a control stacked above it. The windows have fixed
// layouts measured against the program's own fonts, so a wider face picked
// by the machine (or a caption that grew) shows here as a cut caption.
#include "WindowFixture.h"
#include "desktop/AboutBox.h"
#include "desktop/HelpWindow.h"
#include "desktop/KeywordEditor.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/WindowFonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

using namespace quillon;

namespace {

// The text as drawn: "&&" shows one ampersand, a single "&" marks the
// mnemonic and takes no room.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

struct Caption {
    QString text;
    QRect area; // where the text is drawn, in the control's own coordinates
    int needs = 0;
};

// The drawn caption of a control, or an empty text for controls without one.
Caption CaptionOf(QWidget *widget) {
    Caption caption;
    const QFontMetrics metrics(widget->font());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            return caption;
        caption.text = label->buddy() ? Shown(label->text()) : label->text();
        caption.area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
        caption.needs = metrics.horizontalAdvance(caption.text);
        if (label->indent() > 0)
            caption.area.adjust(label->indent(), 0, 0, 0);
        return caption;
    }
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        if (box->title().isEmpty())
            return caption;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        caption.text = Shown(box->title());
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        // The style sizes the label to the title in its own font; what
        // counts is whether that label lies inside the box.
        caption.area = label.intersected(box->rect());
        caption.needs = label.width();
        return caption;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return caption;
        caption.text = Shown(button->text());
        caption.needs = metrics.horizontalAdvance(caption.text);
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        caption.area = button->style()->subElementRect(contents, &option, button);
        if (auto *captioned = dynamic_cast<InsetCaptionButton *>(button)) {
            // Drawn from its own left offset, not centred.
            caption.area = button->rect().adjusted(captioned->CaptionLeft(), 0, 0, 0);
        }
        return caption;
    }
    return caption;
}

// The controls stacked above `widget` among its siblings, where they are shown.
QList<QWidget *> SiblingsAbove(QWidget *widget) {
    QList<QWidget *> above;
    QWidget *parent = widget->parentWidget();
    if (!parent)
        return above;
    bool after = false;
    for (QObject *child : parent->children()) {
        if (child == widget) {
            after = true;
            continue;
        }
        auto *sibling = qobject_cast<QWidget *>(child);
        if (after && sibling && sibling->isVisibleTo(widget->window()) && !sibling->isWindow())
            above << sibling;
    }
    return above;
}

// One line per cut caption in the window.
QStringList CutCaptions(QWidget *window) {
    QStringList cuts;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        const Caption caption = CaptionOf(widget);
        if (caption.text.isEmpty())
            continue;
        const QString where =
            window->objectName() + "." + widget->objectName() + " \"" + caption.text + "\"";
        if (caption.area.width() < caption.needs) {
            cuts << QStringLiteral("%1 needs %2 pixels, has %3 (control %4 wide)")
                        .arg(where)
                        .arg(caption.needs)
                        .arg(caption.area.width())
                        .arg(widget->width());
            continue;
        }
        // The drawn text, in the parent's coordinates, under a later sibling.
        const QRect text(widget->mapToParent(caption.area.topLeft()),
                         QSize(caption.needs, caption.area.height()));
        for (QWidget *sibling : SiblingsAbove(widget)) {
            if (sibling->geometry().intersects(text))
                cuts << QStringLiteral("%1 runs under %2").arg(where, sibling->objectName());
        }
        // And inside the parent.
        if (QWidget *parent = widget->parentWidget(); parent && !widget->isWindow()) {
            if (!parent->rect().contains(text))
                cuts << QStringLiteral("%1 runs out of %2").arg(where, parent->objectName());
        }
    }
    return cuts;
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT

    test::WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;
    QuillonApp *app() { return fixture.app.get(); }

    void Check(QWidget *window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList cuts = CutCaptions(window);
        QVERIFY2(cuts.isEmpty(), qPrintable("\n" + cuts.join(QLatin1Char('\n')) + "\nfont " +
                                            QFontInfo(window->font()).family()));
    }

  private slots:
    void initTestCase() {
        // The desktop program's own style.
        QApplication::setStyle(QStringLiteral("Fusion"));
        fixture.Create();
    }
    void cleanupTestCase() { fixture.Stop(); }

    void mainWindow() { Check(app()->mainWindow.get()); }
    void setupDialog() { Check(app()->setupDialog.get()); }
    void keywordEditor() { Check(app()->keywordEditor.get()); }

    // The listing's marks sit in a row added below the dialog's old controls:
    // shown, and their captions drawn whole.
    void setupDialogMarks_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("CheckBoxNumbers") << "Line numbers";
        QTest::newRow("CheckBoxLinks") << "Line links";
    }
    void setupDialogMarks() {
        QFETCH(QString, caption);
        QWidget *dialog = app()->setupDialog.get();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *box = dialog->findChild<QCheckBox *>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(box);
        QVERIFY(box->isVisible());
        const Caption drawn = CaptionOf(box);
        QCOMPARE(drawn.text, caption);
        QVERIFY2(drawn.area.width() >= drawn.needs,
                 qPrintable(
                     QStringLiteral("needs %1, has %2").arg(drawn.needs).arg(drawn.area.width())));
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("ClientArea"))
                    ->rect()
                    .contains(box->geometry()));
        dialog->hide();
    }

    // The about box as the About command shows it, with its texts filled in.
    void aboutBox() {
        bool seen = false;
        platform.modalHandler = [&](QDialog *dialog) {
            if (auto *box = qobject_cast<AboutBox *>(dialog)) {
                seen = true;
                Check(box);
            }
            return int(QDialog::Rejected);
        };
        app()->mainWindow->MenuItem(QStringLiteral("About1"))->trigger();
        platform.modalHandler = nullptr;
        QVERIFY(seen);
    }

    // The windows added around the four: Go to line, Find, Replace and the
    // preview, their captions whole and in the program's face.
    void addedWindows_data() {
        QTest::addColumn<QString>("command");
        for (const char *command : {"Gotoline1", "Find1", "Replace1", "Preview1"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void addedWindows() {
        QFETCH(QString, command);
        // The dialogs live while they are shown: looked at then.
        bool seen = false;
        auto look = [&](QWidget *window) {
            seen = true;
            Check(window);
            QCOMPARE(QFontInfo(window->font()).family(), QFontInfo(DialogFont()).family());
            QCOMPARE(QFontInfo(window->font()).pixelSize(), QFontInfo(DialogFont()).pixelSize());
        };
        platform.modalHandler = [&](QDialog *dialog) {
            look(dialog);
            return int(QDialog::Rejected);
        };
        app()->mainWindow->MenuItem(command)->trigger();
        platform.modalHandler = nullptr;
        if (!seen && app()->mainWindow->Preview()) {
            look(app()->mainWindow->Preview());
            app()->mainWindow->Preview()->hide();
        }
        QVERIFY(seen);
    }

    // Menus, message boxes, file dialogs and the help window are windows of
    // their own; they show the program's face at its size, as its own
    // windows do, not the machine's default face.
    void oneFaceInEveryWindow_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"menus", "message box", "file dialog", "help window"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void oneFaceInEveryWindow() {
        QFETCH(QString, kind);
        QWidget *owner = app()->mainWindow.get();
        std::vector<std::unique_ptr<QWidget>> made;
        QList<QWidget *> windows;
        if (kind == "menus") {
            for (QWidget *window : {owner, static_cast<QWidget *>(app()->setupDialog.get()),
                                    static_cast<QWidget *>(app()->keywordEditor.get())})
                for (QMenu *menu : window->findChildren<QMenu *>())
                    windows << menu;
            QVERIFY(windows.size() >= 8);
        } else if (kind == "message box") {
            auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Title"),
                                                     QStringLiteral("A message."),
                                                     QMessageBox::Yes | QMessageBox::No, owner);
            windows << box.get();
            made.push_back(std::move(box));
        } else if (kind == "file dialog") {
            auto dialog = std::make_unique<QFileDialog>(owner, QStringLiteral("Open"));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            windows << dialog.get();
            made.push_back(std::move(dialog));
        } else {
            auto help = std::make_unique<HelpWindow>(platform);
            windows << help.get();
            made.push_back(std::move(help));
        }
        QStringList others;
        for (QWidget *window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            widgets.prepend(window);
            for (QWidget *widget : widgets) {
                const QFontInfo face(widget->font());
                if (widget->isVisibleTo(window) &&
                    (face.family() != QLatin1String("Liberation Sans") || face.pixelSize() != 11))
                    others << QStringLiteral("%1 %2: %3 %4 px")
                                  .arg(widget->metaObject()->className(), widget->objectName(),
                                       face.family())
                                  .arg(face.pixelSize());
            }
            window->hide();
        }
        QVERIFY2(others.isEmpty(), qPrintable("\n" + others.join(QLatin1Char('\n'))));
    }
};

namespace {

// The fontconfig file for the font settings QUILLON_FONT_SETTINGS names, or
// an empty text for the machine's own settings. Each takes the system's
// configuration and overrides how glyphs are hinted and smoothed, except the
// last, which knows only the program's font folder and none of the system's
// settings.
QByteArray FontSettings(const QByteArray &name) {
    QByteArray edits;
    if (name == "no-antialiasing-full-hinting")
        edits = "<edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>"
                "<edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>"
                "<edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const></edit>";
    else if (name == "no-hinting")
        edits = "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>"
                "<edit name=\"hintstyle\" mode=\"assign\"><const>hintnone</const></edit>";
    else if (name != "program-fonts-only")
        return {};
    QByteArray text = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
    if (edits.isEmpty())
        text += "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                "<dir>/usr/share/fonts/truetype/liberation</dir>\n"
                "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    else
        text += "<include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                "<match target=\"font\">" +
                edits + "</match>\n";
    return text + "</fontconfig>\n";
}

} // namespace

int main(int argc, char **argv) {
    // Other font settings than the machine's, for the whole run: fontconfig
    // reads them as the application starts.
    QTemporaryDir folder;
    const QByteArray name = qgetenv("QUILLON_FONT_SETTINGS");
    if (!name.isEmpty()) {
        const QByteArray settings = FontSettings(name);
        if (settings.isEmpty() || !folder.isValid()) {
            std::fprintf(stderr, "unknown font settings %s\n", name.constData());
            return 2;
        }
        QFile file(folder.filePath(QStringLiteral("fonts.conf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 2;
        }
        file.close();
        // The program's fonts alone have no cache folder of the system's.
        qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
    }
    QApplication application(argc, argv);
    TestCaptions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_captions.moc"
