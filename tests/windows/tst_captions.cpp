// Every caption of the four windows is shown whole: no label, check box, radio
// button, group title or push button is narrower than its text needs, and no
// caption runs under a control stacked above it. The windows have fixed
// layouts measured against the program's own fonts, so a wider face picked
// by the machine (or a caption that grew) shows here as a cut caption.
#include "WindowFixture.h"
#include "desktop/AboutBox.h"
#include "desktop/KeywordEditor.h"
#include "desktop/PageSetupDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QtTest>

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
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
