// The page setup dialog driven headless: its layout, the controls mirroring
// the live record both ways, the collection on mouse and space releases, the
// browse buttons, the menu, the keys and the modal showing from the main
// window, with every dialog and box answered by the script.
#include "WindowFixture.h"
#include "desktop/PageSetupDialog.h"
#include "desktop/platform/QtText.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>

using namespace quillon;
using test::ReadAll;
using test::WindowFixture;
using test::WriteAll;
using C = SetupControl;

namespace {

// The text of a control as the user sees it.
QString Shown(const QWidget *widget) {
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    // The abstract class covers push buttons, check boxes and radio buttons alike.
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    if (auto *spin = qobject_cast<const QSpinBox *>(widget))
        return spin->text();
    // Panels and other captionless widgets end here. The null string compares equal to the empty
    // captions in the layout table.
    return {};
}

} // namespace

// Drives a PageSetupDialog over a PageSetup of its own, without the main window. Input goes in as
// real mouse and key events, and each test then compares three places that must agree: the
// controls, the live setup and the layout code that a collection writes into Edit2. Files, colours
// and message answers are queued on the scripted platform before the step that asks for them; with
// no answer queued, a file or colour dialog counts as cancelled. init builds everything afresh, so
// no test sees another's changes.
class SetupDialogTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    // Refers into fixture and must stay declared after it.
    ScriptedPlatform &platform = fixture.platform;
    std::unique_ptr<PageSetup> live; // the setup the dialog edits
    // Declared after live, so it is destroyed first: the dialog works on that setup.
    std::unique_ptr<PageSetupDialog> form;

    PageSetup &setup() { return *live; }
    // A fresh dialog over a fresh setup.
    void newDialog() {
        // The old dialog has to go before the setup it edits is replaced.
        form.reset();
        live = std::make_unique<PageSetup>(fixture.programDir.path().toStdString());
        form = std::make_unique<PageSetupDialog>(platform, *live);
    }
    // The same folder that newDialog hands to PageSetup, so this is where the dialog's own save
    // puts its file.
    QString defaultSetup() { return fixture.programDir.path() + "/DefaultSetup.THS"; }
    // Only builds the path; a test that needs the file there writes it first.
    std::string work(const char *name) {
        return (fixture.workDir.path() + "/" + name).toStdString();
    }

    // Finds a control at any depth by its object name. An unknown name, or one of another type
    // than T, gives a warning and null, so a caller that is unsure has to check.
    template <class T = QWidget> T *widget(const char *name) {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    QLineEdit *edit(const char *name) { return widget<QLineEdit>(name); }
    // Works for check boxes and radio buttons alike; the name must exist.
    bool ticked(const char *name) { return widget<QAbstractButton>(name)->isChecked(); }
    // The code has one letter for each option, x for off: S space around =, T tabs, D download
    // button, T or B its place, R remarks, S or F header, S or F footer, P or C background, B
    // background on, 0 or 1 align, then the listing's marks. A fresh setup holds ten x, so a
    // letter other than x shows that a collection has run.
    std::string layout() { return setup().LayoutCode(); }

    void show() {
        form->show();
        form->activateWindow();
        // Focus and key events need an active window, so wait for that before a test goes on.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // A click: press and release of a mouse button over the control.
    void click(const char *name, Qt::MouseButton button = Qt::LeftButton) {
        QWidget *control = widget(name);
        QVERIFY2(control, name);
        // Six pixels in from the left is over the indicator of a check box or radio button; the
        // middle could fall beside a short caption.
        QTest::mouseClick(control, button, {}, QPoint(6, control->height() / 2));
    }
    // The text joins what the box already holds: "  my head.txt" typed into "Header" gives "Header
    // my head.txt". Tests that want the text alone clear the box first.
    void type(const char *name, const QString &text) {
        QLineEdit *box = edit(name);
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    void pressEscapeAnswering(MessageResult answer) {
        // Queued before the key, as the question is asked while the key is still being handled.
        platform.messageAnswers.push_back(answer);
        // Esc goes to whatever has the focus, as it would for a user, and to the dialog itself
        // when nothing has.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form.get(), Qt::Key_Escape);
    }
    void noErrorBox() { QCOMPARE(platform.Messages().size(), std::size_t(0)); }

  private slots:
    void init() {
        fixture.ResetProgramState();
        // The error boxes carry this title, and several tests compare it.
        platform.SetApplicationTitle("Quillon");
        newDialog();
        show();
    }
    void cleanup() {
        // The dialog first, then the setup it edits.
        form.reset();
        live.reset();
        QFile::remove(defaultSetup());
        // One test puts a folder where the file belongs, which QFile::remove does not take away;
        // for the others this finds nothing to do.
        QDir(defaultSetup()).removeRecursively();
    }

    // ---- layout ---------------------------------------------------------------

    void controlsSitWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        // The row's name is the control's object name, and the test looks the control up by it.
        // Places are relative to the parent.
        const auto row = [](const char *name, const char *parent, QRect place,
                            const char *caption) {
            QTest::newRow(name) << QString::fromLatin1(parent) << place
                                << QString::fromLatin1(caption);
        };
        row("Label3", "ClientArea", {10, 182, 61, 16}, "Company:");
        row("Edit3", "ClientArea", {76, 180, 118, 21}, "Corvanth");
        row("Label4", "ClientArea", {200, 182, 65, 16}, "Designed :");
        row("Edit4", "ClientArea", {272, 180, 128, 21}, "Brellik");
        row("GroupBox2", "ClientArea", {8, 4, 249, 172}, "Page properties");
        row("Panel2", "GroupBox2", {10, 16, 210, 17}, "");
        row("RBTopS", "Panel2", {89, 2, 70, 13}, "Standard");
        row("RBTopF", "Panel2", {160, 2, 44, 13}, "File");
        row("Edit7", "GroupBox2", {10, 35, 210, 21}, "Header");
        row("Button3", "GroupBox2", {218, 36, 22, 20}, "...");
        row("Panel3", "GroupBox2", {10, 59, 207, 19}, "");
        row("RBBackgrPict", "Panel3", {90, 2, 64, 13}, "Picture");
        row("RBBackgrColor", "Panel3", {160, 2, 47, 13}, "Color"); // widened to its caption
        row("CheckBox5", "Panel3", {-6, 2, 18, 15}, "BG");
        row("Edit1", "GroupBox2", {10, 78, 210, 21}, "Choose a file....");
        // The same place as Edit1: the two share one spot, and the background kind decides which
        // of them is seen.
        row("Edit9", "GroupBox2", {10, 78, 210, 21}, "Background");
        row("Button1", "GroupBox2", {218, 80, 22, 19}, "...");
        row("Panel1", "GroupBox2", {10, 102, 210, 17}, "");
        row("RBBottomS", "Panel1", {90, 2, 68, 13}, "Standard"); // widened
        row("RBBottomF", "Panel1", {160, 2, 44, 13}, "File");
        row("Edit8", "GroupBox2", {10, 121, 210, 21}, "Footer");
        row("Button4", "GroupBox2", {218, 122, 22, 20}, "...");
        row("Label2", "GroupBox2", {8, 148, 58, 16}, "Main Exit "); // widened
        row("Edit6", "GroupBox2", {67, 146, 159, 21}, "../index.html");
        row("Button2", "GroupBox2", {218, 146, 22, 21}, "...");
        row("GroupBox1", "ClientArea", {272, 3, 128, 172}, "Layout settingss");
        row("CheckBox1", "GroupBox1", {8, 15, 104, 17}, "Space around ="); // widened
        row("CheckBox2", "GroupBox1", {8, 34, 97, 17}, "TAB to space");
        row("CheckBox4", "GroupBox1", {8, 53, 107, 17}, "Download Button");
        row("RadioButton1", "GroupBox1", {8, 72, 41, 17}, "Top");
        row("RadioButton2", "GroupBox1", {54, 72, 56, 17}, "Bottom");
        row("CheckBox3", "GroupBox1", {8, 91, 118, 17}, "Remarks fixed pos."); // widened
        row("RadioGroup1", "GroupBox1", {8, 109, 110, 31}, "Align");
        row("SpinEdit1", "GroupBox1", {9, 145, 48, 22}, "0");
        row("Edit2", "GroupBox1", {6, 158, 110, 22}, "xxxxxxxxxx");
        row("Edit5", "GroupBox1", {98, 35, 25, 21}, "0");
        // The listing's marks, in a row of their own below the others.
        row("CheckBoxNumbers", "ClientArea", {10, 206, 96, 17}, "Line numbers");
        row("CheckBoxLinks", "ClientArea", {110, 206, 80, 17}, "Line links");
    }
    void controlsSitWhereTheLayoutPutsThem() {
        // A fresh dialog, never applied: the design state.
        newDialog();
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QWidget *control = widget(QTest::currentDataTag());
        QVERIFY(control);
        // The parent is checked before the place, since the geometry is measured from it.
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->geometry(), place);
        QCOMPARE(Shown(control), caption);
    }

    void windowAndControlsStartInTheirDesignState() {
        // The file name would follow the dash; no setup has been loaded or saved yet.
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Page Setup - "));
        QCOMPARE(widget("ClientArea")->size(), QSize(407, 230));
        // Equal limits leave nothing to drag.
        QCOMPARE(form->minimumSize(), form->maximumSize()); // fixed border
        QVERIFY(!(form->windowFlags() & Qt::WindowMinMaxButtonsHint));
        // The dialog face at 8 points, in the face the machine really has.
        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
        // 8 points at 96 dots an inch: 8 * 96 / 72 = 10.67, rounded to 11.
        QCOMPARE(QFontInfo(form->font()).pixelSize(), 11);
        // Centred on the desktop.
        const QPoint off =
            form->frameGeometry().center() - form->screen()->availableGeometry().center();
        // Two pixels in all are allowed for rounding the two centres.
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));

        // isHidden is true only for widgets hidden themselves, not for those whose parent is not
        // shown.
        for (const char *hidden : {"Edit2", "Edit5", "CheckBox5"})
            QVERIFY2(widget(hidden)->isHidden(), hidden);
        QVERIFY(!edit("Edit2")->isEnabled() && edit("Edit2")->isReadOnly());
        QCOMPARE(QFontInfo(edit("Edit2")->font()).family(), QStringLiteral("Liberation Mono"));
        QVERIFY(!edit("Edit5")->isEnabled());
        // Company and designer can be clicked into, but Tab passes them by.
        for (const char *clickOnly : {"Edit3", "Edit4"})
            QVERIFY2(!(widget(clickOnly)->focusPolicy() & Qt::TabFocus), clickOnly);
        // Both background boxes shown until the first application, Edit9 on top.
        QVERIFY(edit("Edit1")->isVisible() && edit("Edit9")->isVisible());
        // Both boxes cover x 10 to 219 and y 78 to 98 of the group, so (20,85) lies in both and
        // childAt names the upper one.
        QCOMPARE(widget("GroupBox2")->childAt(20, 85), edit("Edit9"));

        QCOMPARE(edit("Edit1")->toolTip(), QStringLiteral("Background  picture"));
        QCOMPARE(edit("Edit9")->toolTip(), QString());
        QCOMPARE(edit("Edit7")->toolTip(), QStringLiteral("Page Header"));
        QCOMPARE(edit("Edit8")->toolTip(), QStringLiteral("Page Footer"));
        QCOMPARE(edit("Edit6")->toolTip(), QStringLiteral("HTML file for page exit link"));
        QCOMPARE(widget("Label2")->toolTip(), QStringLiteral("HTML file for page exit link"));
        const QFont exitFont = widget("Label2")->font();
        // The label looks like a link: underlined, with 10 * 96 / 72 = 13.33 rounded to 13 pixels.
        QVERIFY(exitFont.underline());
        // 10 points.
        QCOMPARE(exitFont.pixelSize(), 13);
        QCOMPARE(widget("Label3")->font().pixelSize(), 13);
        QCOMPARE(widget("Label4")->font().pixelSize(), 13);

        QVERIFY(ticked("RBTopS") && ticked("RBBottomS") && ticked("RBBackgrPict"));
        // Neither place is chosen for the download button at first, unlike the strips above, which
        // start with one button ticked.
        QVERIFY(!ticked("RadioButton1") && !ticked("RadioButton2"));
        QVERIFY(ticked("RadioGroup1Left"));
        const auto *spin = widget<QSpinBox>("SpinEdit1");
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 100);
    }

    void tabVisitsThePagePropertiesThenTheLayoutSettings() {
        // Edit9 and Edit1 both appear because the chain holds hidden and disabled widgets too.
        // RadioGroup1Right is not listed, so its position is not checked.
        const QStringList expected = {
            "RBTopS",        "RBTopF",    "Edit7",           "Button3",         "RBBackgrPict",
            "RBBackgrColor", "Edit9",     "Edit1",           "Button1",         "RBBottomS",
            "RBBottomF",     "Edit8",     "Button4",         "Edit6",           "Button2",
            "CheckBox1",     "CheckBox2", "CheckBox4",       "RadioButton1",    "RadioButton2",
            "CheckBox3",     "SpinEdit1", "RadioGroup1Left", "CheckBoxNumbers", "CheckBoxLinks"};
        QStringList chain;
        QWidget *start = widget("RBTopS");
        QWidget *at = start;
        // The focus chain is a ring, so the walk ends when it is back at its start. The start
        // itself has to be counted, hence the test at the bottom.
        do {
            // Labels, panels and inner parts of other controls are in the ring as well; only the
            // listed names count.
            if (expected.contains(at->objectName()))
                chain << at->objectName();
            at = at->nextInFocusChain();
        } while (at != start);
        QCOMPARE(chain, expected);
    }

    // ---- menu and help ------------------------------------------------------------

    void menuEntriesCarryCaptionsAndHelpContexts_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("context");
        // The entries of the first menu carry 210 and those of the File menu 220, the titles File1
        // and Help1 included; the help entry has the dialog's own 200.
        QTest::newRow("Close1") << "&Close" << 210;
        QTest::newRow("andSave1") << "and &Save" << 210;
        QTest::newRow("Nosave1") << "&No save" << 210;
        QTest::newRow("File1") << "&File" << 220;
        QTest::newRow("New1") << "&New" << 220;
        QTest::newRow("Open1") << "&Open" << 220;
        QTest::newRow("Save1") << "&Save" << 220;
        QTest::newRow("Help1") << "&?" << 200;
        QTest::newRow("Help2") << "&Help" << 200;
    }
    void menuEntriesCarryCaptionsAndHelpContexts() {
        QFETCH(QString, caption);
        QFETCH(int, context);
        // The row's name is the entry's object name.
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        QAction *entry = nullptr;
        for (QAction *candidate : form->findChildren<QAction *>())
            if (candidate->objectName() == name)
                entry = candidate;
        QVERIFY(entry);
        QCOMPARE(entry->text(), caption);
        // A static function, asked without a dialog; the test goes to it directly, with no key
        // sent.
        QCOMPARE(PageSetupDialog::HelpContextOf(entry), context);
    }

    void f1OpensTheDialogsTopicAndTheHighlightedEntrysOwn() {
        // F1 is sent to two different controls, as the dialog's topic has to come up wherever the
        // focus is.
        edit("Edit7")->setFocus();
        QTest::keyClick(edit("Edit7"), Qt::Key_F1);
        widget("CheckBox1")->setFocus();
        QTest::keyClick(widget("CheckBox1"), Qt::Key_F1);
        form->findChild<QAction *>("Help2")->trigger();

        auto *file = widget<QMenu>("File1");
        file->popup(form->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // An open menu has no active entry until one is set, and F1 is to answer for the entry,
        // not for the dialog.
        file->setActiveAction(form->findChild<QAction *>("Open1"));
        QTest::keyClick(file, Qt::Key_F1);
        file->close();

        // In order: F1 in Edit7, F1 on CheckBox1, the help entry, then F1 on Open1 with that
        // entry's own 220.
        QCOMPARE(platform.HelpContexts(), (std::vector<int>{200, 200, 200, 220}));
        QVERIFY(platform.CallsOf(PlatformCall::Kind::OpenFile).empty()); // F1 opened nothing
        QVERIFY(form->isVisible());
    }

    // ---- collection -----------------------------------------------------------------

    void mouseReleaseOnAnOptionCollectsAtOnceWithoutAnErrorBox() {
        // The colour box still holds its design text "Background".
        click("CheckBox2");
        QVERIFY(ticked("CheckBox2"));
        // The second letter is the ticked box. The others are the settings as they stood: standard
        // header and footer, picture background, left align, no marks.
        QCOMPARE(layout(), std::string("xTxxxSSPB0x"));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("xTxxxSSPB0x"));
        // The application that followed shows in the controls at once.
        QVERIFY(!edit("Edit7")->isEnabled() && !widget("Button3")->isEnabled());
        // A standard footer closes the footer file but leaves the exit link open; with fixed
        // remarks off, the column below has no use.
        QVERIFY(!edit("Edit8")->isEnabled() && edit("Edit6")->isEnabled());
        QVERIFY(edit("Edit1")->isVisible() && !edit("Edit9")->isVisible());
        QVERIFY(!widget("SpinEdit1")->isEnabled());
        noErrorBox();

        // Every option click in picture mode goes as quietly.
        for (const char *option :
             {"CheckBox1", "CheckBox4", "RadioButton2", "CheckBox3", "RBBottomF"})
            click(option);
        // CheckBox2 is still ticked from before, so the first five letters are all on: S, T, D, B,
        // R. The file footer turns the seventh into F.
        QCOMPARE(layout(), std::string("STDBRSFPB0x"));
        noErrorBox();
    }

    void aCollectionThatFailsShowsTheErrorAndKeepsTheClick() {
        // A column without digits, as from a setup file without its line.
        setup().SetText(C::Edit5, "");
        click("CheckBox1");
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, std::string("'' is not a valid integer value."));
        QCOMPARE(messages[0].title, std::string("Quillon"));
        QVERIFY(messages[0].icon == MessageIcon::Error);
        QVERIFY(ticked("CheckBox1"));
        // The code is collected in full in spite of the error, with S for the box just clicked.
        QCOMPARE(layout(), std::string("SxxxxSSPB0x"));
        QVERIFY(form->isVisible());
    }

    void rightButtonCollectsWithoutChangingTheOption() {
        click("CheckBox2", Qt::RightButton);
        QVERIFY(!ticked("CheckBox2"));
        // Nothing was ticked, yet the code has gone from ten x to the real settings, which shows
        // that the release did collect.
        QCOMPARE(layout(), std::string("xxxxxSSPB0x"));
        // The middle button behaves the same way: the release lands on the other radio button, and
        // the selection stays.
        click("RBTopF", Qt::MiddleButton);
        QVERIFY(ticked("RBTopS"));
        noErrorBox();
    }

    void spaceOnAFocusedCheckBoxTicksItAndCollects() {
        auto *box = widget("CheckBox2");
        box->setFocus();
        // Without the focus the space would go elsewhere and the later checks would fail for the
        // wrong reason.
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(ticked("CheckBox2"));
        QCOMPARE(layout(), std::string("xTxxxSSPB0x"));

        // A radio button the same way.
        widget("RBBottomF")->setFocus();
        QTest::keyClick(widget("RBBottomF"), Qt::Key_Space);
        QCOMPARE(layout(), std::string("xTxxxSFPB0x"));
        // The file footer just chosen opens the box for its name.
        QVERIFY(edit("Edit8")->isEnabled());
        noErrorBox();
    }

    void typingRunsNothingAndIsInForceAtOnce() {
        type("Edit7", "  my head.txt");
        // Read from the live setup with no collection in between; the leading blanks are kept as
        // typed.
        QCOMPARE(setup().HeaderFile(), std::string("Header  my head.txt"));
        type("Edit1", "x");
        QCOMPARE(setup().BackgroundPicture(), std::string("Choose a file....x"));
        type("Edit3", " ");
        QCOMPARE(setup().Company(), std::string("Corvanth "));
        auto *spin = widget<QSpinBox>("SpinEdit1");
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, "42");
        // The column in force is the spin box's value, not the stored text of Edit5, which is
        // checked below.
        QCOMPARE(setup().RemarkColumn(), 42);
        // An emptied spin box reads as 0.
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QCOMPARE(setup().RemarkColumn(), 0);

        // Still the ten x of a fresh setup: typing reaches the texts but never runs the
        // collection.
        QCOMPARE(layout(), std::string("xxxxxxxxxx")); // never collected
        // The stored column has not followed the typed 42.
        QCOMPARE(setup().Text(C::Edit5), std::string("0"));
        noErrorBox();
    }

    void pictureModeForgetsAMissingPictureAndKeepsAnExistingOne() {
        const std::string missing = work("none.gif");
        // Empties the design text, since type adds to what is there.
        edit("Edit1")->clear();
        type("Edit1", FromUtf8(missing));
        // In force as typed; whether the file exists is not asked until a collection.
        QCOMPARE(setup().BackgroundPicture(), missing);
        click("CheckBox1");
        // The click collects, finds no such file and puts the prompt back. It has three dots,
        // where the design text has four.
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Choose a file..."));

        const std::string existing = work("back.gif");
        // Must be on the disk before the click below, or the name is dropped like the first one.
        WriteAll(FromUtf8(existing), "GIF89a");
        edit("Edit1")->clear();
        type("Edit1", FromUtf8(existing));
        click("CheckBox1");
        QCOMPARE(edit("Edit1")->text(), FromUtf8(existing));
        QCOMPARE(setup().BackgroundPicture(), existing);
    }

    void colourModeReplacesATypedColourAndKeepsAChosenOne() {
        click("RBBackgrColor");
        QVERIFY(edit("Edit9")->isVisible() && !edit("Edit1")->isVisible());
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#FFFFFF")); // the window colour
        // The eighth letter changes from P to C.
        QCOMPARE(layout(), std::string("xxxxxSSCB0x"));

        edit("Edit9")->clear();
        // A typed colour counts at once but lasts only until the next collection, which puts back
        // the colour the dialog itself holds.
        type("Edit9", "#123456");
        QCOMPARE(setup().BackgroundColorText(), std::string("#123456"));
        click("CheckBox1");
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#FFFFFF"));

        // The low byte is red, so 0x00336699 reads backwards as #996633.
        platform.colorAnswers.push_back(0x00336699u); // red 0x99, green 0x66, blue 0x33
        QTest::mouseClick(widget("Button1"), Qt::LeftButton);
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#996633"));
        QCOMPARE(edit("Edit9")->palette().color(QPalette::Base), QColor(0x99, 0x66, 0x33));
        // The S comes from the earlier click on CheckBox1; the code would have been collected
        // again if the button did so.
        QCOMPARE(layout(), std::string("SxxxxSSCB0x")); // the button collects nothing
        click("CheckBox1");
        // This click collects again, and a colour from the chooser survives where the typed one
        // did not.
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#996633"));

        // The chooser opens on black first, then on its last choice; a
        // cancelled one changes nothing.
        QTest::mouseClick(widget("Button1"), Qt::LeftButton);
        const auto colours = platform.CallsOf(PlatformCall::Kind::Color);
        QCOMPARE(colours.size(), std::size_t(2));
        QCOMPARE(colours[0].number, 0);
        // The chooser is offered the earlier choice in the same byte order in which it was given
        // back.
        QCOMPARE(colours[1].number, 0x00336699);
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#996633"));
        noErrorBox();
    }

    void headerKindSwitchesTheBackgroundControls() {
        // Everything that belongs to the background, the strip's label and the hidden CheckBox5
        // included.
        const char *background[] = {"BG",    "CheckBox5", "RBBackgrPict", "RBBackgrColor",
                                    "Edit1", "Edit9",     "Button1"};
        click("RBTopF");
        // The sixth letter is F for a file header, and the ninth, the background's, drops to x
        // because such a header brings none.
        QCOMPARE(layout(), std::string("xxxxxFSPx0x"));
        for (const char *name : background)
            QVERIFY2(!widget(name)->isEnabled(), name);
        QVERIFY(edit("Edit7")->isEnabled() && widget("Button3")->isEnabled());

        click("RBTopS");
        // Back to P and B: the background kind was only disabled, not forgotten.
        QCOMPARE(layout(), std::string("xxxxxSSPB0x"));
        for (const char *name : background)
            QVERIFY2(widget(name)->isEnabled(), name);
        QVERIFY(!edit("Edit7")->isEnabled() && !widget("Button3")->isEnabled());
        noErrorBox();
    }

    void pressOnTheHeaderStripItselfCollects() {
        // On its label: nothing.
        QTest::mousePress(widget("Label5"), Qt::LeftButton, {}, QPoint(3, 5));
        QTest::mouseRelease(widget("Label5"), Qt::LeftButton, {}, QPoint(3, 5));
        QCOMPARE(layout(), std::string("xxxxxxxxxx"));
        // Between the label and the buttons.
        QTest::mousePress(widget("Panel2"), Qt::RightButton, {}, QPoint(70, 8));
        QCOMPARE(layout(), std::string("xxxxxSSPB0x"));
        noErrorBox();
    }

    void alignClickCollectsAndDownloadPlaceOutlivesItsButton() {
        QTest::mouseClick(widget("RadioGroup1Right"), Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(setup().RemarkAlignRight());
        // The tenth letter is the align, now 1 for right.
        QCOMPARE(layout(), std::string("xxxxxSSPB1x"));

        click("CheckBox4");
        // The place of the download button can be chosen only while the button itself is wanted.
        QVERIFY(widget("RadioButton1")->isEnabled());
        click("RadioButton1");
        click("CheckBox4");
        QVERIFY(!widget("RadioButton1")->isEnabled() && !widget("RadioButton2")->isEnabled());
        QVERIFY(ticked("RadioButton1"));
        // The third letter is x again, as the download button is off, but the fourth keeps the T
        // of the place chosen.
        QCOMPARE(layout(), std::string("xxxTxSSPB1x"));
        // A disabled button takes no click and collects nothing.
        setup().SetText(C::Edit2, "xxxxxxxxxx");
        click("RadioButton2");
        QCOMPARE(layout(), std::string("xxxxxxxxxx"));
        noErrorBox();
    }

    // Letter 11 of a setup file ticks the marks' boxes; clicks on them write
    // it back, and a setup saved with both off is the file it always was.
    void marksTravelBetweenTheFileAndTheBoxes_data() {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("numbers"); // ticked after the load
        QTest::addColumn<bool>("links");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("saved");
        // The clicks are toggles: a name listed here flips its box from the state the file gave
        // it.
        const QStringList none;
        const QStringList numbers = {"CheckBoxNumbers"};
        const QStringList links = {"CheckBoxLinks"};
        const QStringList both = {"CheckBoxNumbers", "CheckBoxLinks"};
        // N ticks numbers, L links, A both, and x neither.
        QTest::newRow("N") << "SxxxxSSPB0N" << true << false << none << "SxxxxSSPB0N";
        QTest::newRow("L") << "SxxxxSSPB0L" << false << true << none << "SxxxxSSPB0L";
        QTest::newRow("A") << "SxxxxSSPB0A" << true << true << none << "SxxxxSSPB0A";
        QTest::newRow("x") << "SxxxxSSPB0x" << false << false << none << "SxxxxSSPB0x";
        // An unknown letter ticks nothing and is written back as it came, even though CheckBox2
        // causes a collection. It changes only once a mark's own box is clicked.
        QTest::newRow("other letter")
            << "SxxxxSSPB0q" << false << false << QStringList{"CheckBox2"} << "STxxxSSPB0q";
        // A code of ten letters is still read, and the next collection adds the eleventh as x.
        QTest::newRow("old ten letters")
            << "SxxxxSSPB0" << false << false << QStringList{"CheckBox2"} << "STxxxSSPB0x";
        QTest::newRow("tick numbers")
            << "SxxxxSSPB0x" << false << false << numbers << "SxxxxSSPB0N";
        QTest::newRow("tick links") << "SxxxxSSPB0x" << false << false << links << "SxxxxSSPB0L";
        QTest::newRow("tick both") << "SxxxxSSPB0x" << false << false << both << "SxxxxSSPB0A";
        // From N, the first click unticks numbers, leaving x, and the second ticks links, leaving
        // L.
        QTest::newRow("numbers to links")
            << "SxxxxSSPB0N" << true << false << both << "SxxxxSSPB0L";
        QTest::newRow("clear both") << "SxxxxSSPB0A" << true << true << both << "SxxxxSSPB0x";
    }
    void marksTravelBetweenTheFileAndTheBoxes() {
        QFETCH(QString, loaded);
        QFETCH(bool, numbers);
        QFETCH(bool, links);
        QFETCH(QStringList, clicks);
        QFETCH(QString, saved);
        // Builds a complete setup file in which only the code varies, so the saved file can be
        // compared byte for byte, with its line order and line ends.
        const auto file = [](const QString &code) {
            return "Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=0\r\nEdit2=" + code.toStdString() +
                   "\r\nEdit1=Choose a file...\r\nEdit7=Header\r\nEdit8=Footer\r\n"
                   "Edit6=../index.html\r\nEdit9=#FFFFFF\r\n";
        };
        WriteAll(work("in.THS"), file(loaded));
        // The answer has to be waiting before the entry is triggered, as the file dialog is
        // answered during the call.
        platform.fileAnswers.push_back(work("in.THS"));
        form->findChild<QAction *>("Open1")->trigger();
        QCOMPARE(ticked("CheckBoxNumbers"), numbers);
        QCOMPARE(ticked("CheckBoxLinks"), links);
        for (const QString &name : clicks)
            click(qPrintable(name));
        platform.fileAnswers.push_back(work("out.THS"));
        form->findChild<QAction *>("Save1")->trigger();
        // Everything but the code has come through loading, clicks and saving unchanged.
        QCOMPARE(ReadAll(work("out.THS")), file(saved));
        QCOMPARE(edit("Edit2")->text(), saved);
        noErrorBox();
    }

    // ---- record to controls -----------------------------------------------------------

    void everyRecordOperationShowsInTheControls() {
        // Differs from a fresh setup in all its texts and options, so a control that was not
        // refreshed would show its old state.
        WriteAll(FromUtf8(work("page.THS")),
                 "Edit3=Acme\r\nEdit4=J. Doe\r\nEdit5=40\r\nEdit2=STDBRFFCB1x\r\n"
                 "Edit1=back.gif\r\nEdit7=head.txt\r\nEdit8=foot.txt\r\nEdit6=up.html\r\n"
                 "Edit9=#FFCC00\r\n");
        form->LoadSetup(work("page.THS"));
        // The title shows the bare file name, without its folder.
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Page Setup - page.THS"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("Acme"));
        // The align changed, so the nested collection met the file header.
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("STDBRFFCx1x"));
        QCOMPARE(edit("Edit9")->text(), QStringLiteral("#FFCC00"));
        QCOMPARE(edit("Edit9")->palette().color(QPalette::Base), QColor(0xFF, 0xCC, 0x00));
        for (const char *on : {"CheckBox1", "CheckBox2", "CheckBox4", "RadioButton2", "CheckBox3",
                               "RBTopF", "RBBottomF", "RBBackgrColor", "RadioGroup1Right"})
            QVERIFY2(ticked(on), on);
        for (const char *off : {"RadioButton1", "RBTopS", "RBBottomS", "RBBackgrPict"})
            QVERIFY2(!ticked(off), off);
        QCOMPARE(widget<QSpinBox>("SpinEdit1")->value(), 40);
        // Fixed remarks are on, which opens the column.
        QVERIFY(widget("SpinEdit1")->isEnabled());
        // A file footer opens its own box and closes the exit link, the reverse of the standard
        // footer.
        QVERIFY(edit("Edit8")->isEnabled() && !edit("Edit6")->isEnabled());
        QVERIFY(!widget("BG")->isEnabled()); // a file header

        form->findChild<QAction *>("New1")->trigger();
        // The texts become a single blank, not empty.
        for (const char *name : {"Edit1", "Edit3", "Edit4", "Edit6", "Edit7", "Edit8", "Edit9"})
            QCOMPARE(edit(name)->text(), QStringLiteral(" "));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("xxxxxxxxx"));
        QCOMPARE(edit("Edit5")->text(), QStringLiteral("1"));
        QCOMPARE(widget<QSpinBox>("SpinEdit1")->value(), 1);
        // The code in Edit2 is all x now, yet the boxes keep their ticks: New sets the text
        // without applying it.
        QVERIFY(ticked("CheckBox1") && ticked("RBTopF")); // options stay
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Page Setup - page.THS"));
        noErrorBox();
    }

    // ---- browse buttons -----------------------------------------------------------------

    void browseButtonsSetTextAndHint_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("defaultExt");
        // The file name the dialog is offered at its first opening.
        QTest::addColumn<QString>("primed");
        QTest::addColumn<QString>("hintPrefix");
        // Button3 and Button4 are open only with a file header and a file footer, hence FF in
        // their rows; the exit link needs the standard footer.
        QTest::addColumn<QString>("code"); // enables the button
        QTest::newRow("picture") << "Button1"
                                 << "Edit1"
                                 << "HTML backgrounds (*.GIF)|*.GIF|HTML backgrounds (*.JPG)|*.JPG"
                                 << ""
                                 << "*.GIF"
                                 << "Background = "
                                 << "xxxxxSSPB0x";
        QTest::newRow("exit link")
            << "Button2"
            << "Edit6"
            << "HTML Files (*HTML)|*.HTML|HTML Files (*HTM)|*.HTM|All Files (*.*)|*.*"
            << "HTML"
            << ""
            << ""
            << "xxxxxSSPB0x";
        QTest::newRow("header") << "Button3"
                                << "Edit7"
                                << "Textfiles (*.TXT)|*.TXT"
                                << "TXT"
                                << ""
                                << "Header Filename = "
                                << "xxxxxFFPB0x";
        QTest::newRow("footer") << "Button4"
                                << "Edit8"
                                << "Textfiles (*.TXT)|*.TXT"
                                << "TXT"
                                << ""
                                << "Footer Filename = "
                                << "xxxxxFFPB0x";
    }
    void browseButtonsSetTextAndHint() {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, filter);
        QFETCH(QString, defaultExt);
        QFETCH(QString, primed);
        QFETCH(QString, hintPrefix);
        QFETCH(QString, code);
        setup().SetText(C::Edit2, code.toStdString());
        // Writing the code does not touch the options; applying it is what enables the row's
        // button, with no click needed.
        setup().ApplyLayoutCode();
        auto *browse = widget<QPushButton>(button.toLatin1().constData());
        auto *target = edit(box.toLatin1().constData());
        QVERIFY(browse->isEnabled());
        const QString before = target->text();
        const QString hintBefore = target->toolTip();
        const std::string layoutBefore = layout();

        // No answer is queued, so the dialog counts as cancelled, and text and hint must stay as
        // they were.
        QTest::mouseClick(browse, Qt::LeftButton); // cancelled
        QCOMPARE(target->text(), before);
        QCOMPARE(target->toolTip(), hintBefore);

        const std::string chosen = work("chosen.name");
        platform.fileAnswers.push_back(chosen);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(target->text(), FromUtf8(chosen));
        // The exit link's row has no prefix: its hint is the bare path.
        QCOMPARE(target->toolTip(), hintPrefix + FromUtf8(chosen));
        QCOMPARE(layout(), layoutBefore); // no collection

        // Cancelled again; it is here so that the name offered at a third opening is recorded.
        QTest::mouseClick(browse, Qt::LeftButton); // remembers the last choice
        const auto opens = platform.CallsOf(PlatformCall::Kind::OpenFile);
        QCOMPARE(opens.size(), std::size_t(3));
        QCOMPARE(FromUtf8(opens[0].file.filter), filter);
        QCOMPARE(FromUtf8(opens[0].file.defaultExt), defaultExt);
        QCOMPARE(FromUtf8(opens[0].file.fileName), primed);
        // opens[1] is the opening that was answered, so its choice first appears as the offered
        // name in opens[2].
        QCOMPARE(opens[2].file.fileName, chosen);
        noErrorBox();
    }

    void headerAndFooterShareTheirDialog() {
        // File header and file footer, so that both buttons are enabled.
        setup().SetText(C::Edit2, "xxxxxFFPBxx");
        setup().ApplyLayoutCode();
        // One answer for two buttons: the header takes it, and the footer's dialog is cancelled.
        platform.fileAnswers.push_back(work("head.txt"));
        QTest::mouseClick(widget("Button3"), Qt::LeftButton);
        QTest::mouseClick(widget("Button4"), Qt::LeftButton);
        const auto opens = platform.CallsOf(PlatformCall::Kind::OpenFile);
        QCOMPARE(opens.size(), std::size_t(2));
        // The footer's dialog already offers the file picked for the header.
        QCOMPARE(opens[1].file.fileName, work("head.txt"));
        QCOMPARE(setup().FooterFile(), std::string("Footer"));
    }

    // ---- file menu ---------------------------------------------------------------------

    void openAndSavePrimeWithTheSetupFileName() {
        // Holds just three of the nine lines, which is enough to be loaded.
        WriteAll(FromUtf8(work("a.THS")), "Edit3=From file\r\nEdit5=3\r\nEdit9=#000000\r\n");
        form->findChild<QAction *>("Open1")->trigger(); // cancelled
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("Corvanth"));
        platform.fileAnswers.push_back(work("a")); // the extension is added
        form->findChild<QAction *>("Open1")->trigger();
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("From file"));
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Page Setup - a.THS"));
        QCOMPARE(setup().SetupFileName(), work("a.THS"));

        platform.fileAnswers.push_back(work("b.THS"));
        form->findChild<QAction *>("Save1")->trigger();
        // After a save the title reads "page setup" in small letters, where a load writes "Page
        // Setup"; the comparison minds the case.
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML page setup - b.THS"));
        // Position 0, so the line is the first in the file.
        QVERIFY(ReadAll(FromUtf8(work("b.THS"))).find("Edit3=From file\r\n") == 0);

        const auto opens = platform.CallsOf(PlatformCall::Kind::OpenFile);
        const auto saves = platform.CallsOf(PlatformCall::Kind::SaveFile);
        QCOMPARE(opens.size(), std::size_t(2));
        QCOMPARE(saves.size(), std::size_t(1));
        QCOMPARE(opens[0].file.fileName, std::string());
        // Empty at the second opening too, as the first was cancelled. The save is then offered
        // the file that was loaded.
        QCOMPARE(opens[1].file.fileName, std::string());
        QCOMPARE(saves[0].file.fileName, work("a.THS"));
        for (const auto &call : {opens[0], saves[0]}) {
            QCOMPARE(call.file.filter, std::string("Quillon Setup Files (*.THS)|*.THS"));
            QCOMPARE(call.file.defaultExt, std::string("THS"));
        }
        noErrorBox();
    }

    // ---- closing -----------------------------------------------------------------------

    void saveWritesTheOldColumnAndSaveAsDefaultTheNewOne() {
        widget<QSpinBox>("SpinEdit1")->setFocus();
        widget<QSpinBox>("SpinEdit1")->selectAll();
        // Reaches the spin box and the live column but not Edit5, the stored text that the file
        // line is taken from.
        QTest::keyClicks(widget("SpinEdit1"), "25");
        platform.fileAnswers.push_back(work("s.THS"));
        form->findChild<QAction *>("Save1")->trigger();
        // Save writes the stored column, still 0, and leaves the dialog open.
        QVERIFY(ReadAll(FromUtf8(work("s.THS"))).find("\r\nEdit5=0\r\n") != std::string::npos);
        QVERIFY(form->isVisible());

        form->findChild<QAction *>("andSave1")->trigger();
        // This entry stores the column before it writes, so the file and Edit5 both get 25.
        QVERIFY(ReadAll(defaultSetup()).find("\r\nEdit5=25\r\n") != std::string::npos);
        QCOMPARE(edit("Edit5")->text(), QStringLiteral("25"));
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML page setup - DefaultSetup.THS"));
        // The default file is now the current setup file, as after any other save.
        QCOMPARE(setup().SetupFileName(), defaultSetup().toStdString());
        QVERIFY(!form->isVisible());
        noErrorBox();
    }

    void escapeAsksAndCancelLeavesTheDialogAsItWas() {
        click("CheckBox2");
        // Taken after the click, so the comparison below shows that Cancel undoes nothing and adds
        // nothing.
        const auto lines = setup().SetupLines();
        edit("Edit7")->setFocus();
        pressEscapeAnswering(MessageResult::Cancel);
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].title, std::string("Exit Setup"));
        QCOMPARE(messages[0].text, std::string("Do you want to save your modifications?"));
        QVERIFY(messages[0].icon == MessageIcon::Question);
        QVERIFY(messages[0].buttons == MessageButtons::YesNoCancel);
        QVERIFY(form->isVisible());
        QCOMPARE(setup().SetupLines(), lines);
        QVERIFY(ticked("CheckBox2"));
        // Cancel must not have written the file before going back to the dialog.
        QVERIFY(!QFile::exists(defaultSetup()));
    }

    void escapeNoClosesWithoutWriting() {
        // Makes a change that would show if No took it back.
        click("CheckBox2");
        pressEscapeAnswering(MessageResult::No);
        QVERIFY(!form->isVisible());
        QVERIFY(!QFile::exists(defaultSetup()));
        QVERIFY(setup().TabToSpace()); // nothing undone
    }

    void escapeYesWritesTheDefaultSetup() {
        click("CheckBox2");
        widget("CheckBox2")->setFocus();
        pressEscapeAnswering(MessageResult::Yes);
        QVERIFY(!form->isVisible());
        // The click's collection has already put "Choose a file..." into Edit1, while Edit9 keeps
        // its design text because the background is a picture.
        QCOMPARE(ReadAll(defaultSetup()),
                 std::string("Edit3=Corvanth\r\nEdit4=Brellik\r\nEdit5=0\r\nEdit2=xTxxxSSPB0x\r\n"
                             "Edit1=Choose a file...\r\nEdit7=Header\r\nEdit8=Footer\r\n"
                             "Edit6=../index.html\r\nEdit9=Background\r\n"));
    }

    void aDefaultSetupThatCannotBeWrittenKeepsTheDialogOpen() {
        // No file can be created under a name that a folder holds; cleanup removes the folder.
        QVERIFY(QDir().mkpath(defaultSetup())); // a folder in the file's way
        widget<QSpinBox>("SpinEdit1")->setValue(30);
        form->findChild<QAction *>("andSave1")->trigger();
        const auto messages = platform.Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text, "Cannot create file " + setup().DefaultSetupPath() + ".");
        QCOMPARE(messages[0].title, std::string("Quillon"));
        QVERIFY(messages[0].icon == MessageIcon::Error);
        QVERIFY(form->isVisible());
        // The column is stored before the file is tried, so it stays changed although the write
        // fails. The title waits for a save that works.
        QCOMPARE(edit("Edit5")->text(), QStringLiteral("30"));
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Page Setup - "));

        // The same through Yes at the Esc question.
        platform.Clear();
        pressEscapeAnswering(MessageResult::Yes);
        // The question and then the error; a failed write after Yes must not close the dialog and
        // lose the settings.
        QCOMPARE(platform.Messages().size(), std::size_t(2));
        QVERIFY(form->isVisible());
    }

    // ---- keyboard -----------------------------------------------------------------

    void aTypedSpinValueOutsideTheRangeClampsWhenTypingEnds_data() {
        QTest::addColumn<QString>("typed");
        // Both ways of ending the entry are tried, since Enter and a change of focus are separate
        // events.
        QTest::addColumn<bool>("byEnter"); // else by leaving the box
        QTest::addColumn<int>("value");
        QTest::newRow("250, Enter") << QStringLiteral("250") << true << 100;
        QTest::newRow("250, focus out") << QStringLiteral("250") << false << 100;
        QTest::newRow("-5, Enter") << QStringLiteral("-5") << true << 0;
        QTest::newRow("-5, focus out") << QStringLiteral("-5") << false << 0;
        QTest::newRow("within the range") << QStringLiteral("42") << true << 42;
    }
    void aTypedSpinValueOutsideTheRangeClampsWhenTypingEnds() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(int, value);
        auto *spin = widget<QSpinBox>("SpinEdit1");
        spin->setFocus();
        // The change of focus may take a moment. The cast is needed because QCOMPARE wants both
        // sides of one type.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(spin));
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // 250 and -5 stay as typed for now; they are brought to 100 and 0 only when the entry
        // ends.
        QCOMPARE(spin->text(), typed); // no key refused
        if (byEnter)
            QTest::keyClick(spin, Qt::Key_Return);
        else
            edit("Edit6")->setFocus();
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->text(), QString::number(value));
        // The live setup has to hold the clamped value, not the typed one.
        QCOMPARE(setup().RemarkColumn(), value);
    }

    void tabEntersARadioStripAtItsSelectedButton_data() {
        QTest::addColumn<QString>("first"); // the strip's buttons in the Tab order
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("select");
        // Shift+Tab enters from the far side, so the walk below then begins at the strip's second
        // button.
        QTest::addColumn<bool>("back");
        const QString pict = QStringLiteral("RBBackgrPict"),
                      colour = QStringLiteral("RBBackgrColor");
        // Rows in which the selected button is not the first one met tell entering at the
        // selection apart from entering at the nearest button.
        QTest::newRow("colour selected") << pict << colour << colour << false;
        QTest::newRow("picture selected") << pict << colour << pict << false;
        QTest::newRow("colour, backwards") << pict << colour << colour << true;
        QTest::newRow("picture, backwards") << pict << colour << pict << true;
        QTest::newRow("file header") << QStringLiteral("RBTopS") << QStringLiteral("RBTopF")
                                     << QStringLiteral("RBTopF") << false;
        QTest::newRow("right align")
            << QStringLiteral("RadioGroup1Left") << QStringLiteral("RadioGroup1Right")
            << QStringLiteral("RadioGroup1Right") << false;
    }
    void tabEntersARadioStripAtItsSelectedButton() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, select);
        QFETCH(bool, back);
        // A real click, which also collects and applies, so the controls next to the strip are
        // enabled as they would be in use.
        click(select.toLatin1().constData());
        QVERIFY(ticked(select.toLatin1().constData()));
        // The control Tab (or Shift+Tab) leaves to reach the strip.
        const auto takesTab = [](QWidget *w) {
            return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus);
        };
        QWidget *start =
            widget(back ? second.toLatin1().constData() : first.toLatin1().constData());
        // Steps away from the strip against the direction of travel until it meets a control that
        // Tab would stop at. One key press from there must enter the strip.
        do
            start = back ? start->nextInFocusChain() : start->previousInFocusChain();
        while (!takesTab(start));
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // Shift+Tab arrives as its own key, Backtab, with Shift still held.
        QTest::keyClick(start, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), select);
    }

    void theExitLinksHintHasTheHintColours() {
        QWidget *link = widget("Label2");
        QToolTip::showText(link->mapToGlobal(QPoint(4, 4)), link->toolTip(), link);
        QWidget *tip = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        QVERIFY(tip);
        // Shown on behalf of a blue link, the tip still has to use the colour of the ordinary tool
        // tips.
        QCOMPARE(tip->palette().color(QPalette::WindowText),
                 QToolTip::palette().color(QPalette::ToolTipText));
        QToolTip::hideText();
        // The link itself stays blue.
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
};

// The dialog shown from the main window's menu.
class SetupDialogModalTest : public QObject {
    Q_OBJECT

  private:
    WindowFixture fixture;
    ScriptedPlatform &platform = fixture.platform;
    // Valid between Start and Stop, that is within one test.
    QuillonApp *app() { return fixture.app.get(); }

    void trigger(QObject *window, const char *name) {
        QAction *entry = nullptr;
        // Searches everything under the window by object name. The check below leaves only this
        // helper, but the test is still marked as failed.
        for (QAction *candidate : window->findChildren<QAction *>())
            if (candidate->objectName() == QLatin1String(name))
                entry = candidate;
        QVERIFY2(entry, name);
        entry->trigger();
    }

  private slots:
    void init() { fixture.Start(); }
    void cleanup() { fixture.Stop(); }

    void noSaveKeepsTheChangesAndTheNextShowingPresentsThem() {
        // The program keeps one dialog for all its showings, so this pointer serves for both of
        // them below.
        PageSetupDialog *dialog = app()->setupDialog.get();
        bool shown = false;
        // Runs in place of the modal loop, while the dialog is up, and plays the user. It works on
        // the test's locals by reference, and the trigger below does not return until it is done.
        platform.modalHandler = [&](QDialog *) {
            shown = dialog->isVisible();
            auto *tab = dialog->findChild<QCheckBox *>("CheckBox2");
            QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(6, 8));
            auto *spin = dialog->findChild<QSpinBox *>("SpinEdit1");
            spin->setValue(33);
            // Closes the dialog without a file, so what is checked afterwards can only come from
            // the live setup.
            trigger(dialog, "Nosave1");
            return dialog->result();
        };
        trigger(app()->mainWindow.get(), "Pagesetup2");
        QVERIFY(shown);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!QFile::exists(fixture.programDir.path() + "/DefaultSetup.THS"));
        // What the formatter and the page builder read now.
        const PageSetup &live = app()->pageSetup;
        QVERIFY(live.TabToSpace());
        QCOMPARE(live.RemarkColumn(), 33);
        // The click on CheckBox2 collected and applied the whole code, so the header kind is a
        // definite one too.
        QVERIFY(live.HeaderKind() == SectionKind::Standard);

        bool ticked = false;
        int column = 0;
        // Replaces the first handler; this one only reads what the dialog shows and closes it.
        platform.modalHandler = [&](QDialog *) {
            ticked = dialog->findChild<QCheckBox *>("CheckBox2")->isChecked();
            column = dialog->findChild<QSpinBox *>("SpinEdit1")->value();
            dialog->close(); // the close box
            return dialog->result();
        };
        trigger(app()->mainWindow.get(), "Pagesetup2");
        QVERIFY(ticked);
        QCOMPARE(column, 33);
        QVERIFY(app()->pageSetup.TabToSpace());
        // Neither leaving by No save nor the close box has asked anything or reported an error.
        QVERIFY(platform.Messages().empty());
    }

    void noSaveChangesAreInForceForTheNextWholePage() {
        PageSetupDialog *dialog = app()->setupDialog.get();
        // Low byte red: FF, FF, CC, which the page must show as #FFFFCC.
        platform.colorAnswers.push_back(0x00CCFFFFu); // pale yellow
        platform.modalHandler = [&](QDialog *) {
            // The order counts: Button1 opens the colour chooser only once the colour background
            // is chosen, and a file dialog before that.
            for (const char *name : {"RBBackgrColor", "Button1"})
                QTest::mouseClick(dialog->findChild<QWidget *>(name), Qt::LeftButton, {},
                                  QPoint(6, 6));
            trigger(dialog, "Nosave1");
            return dialog->result();
        };
        trigger(app()->mainWindow.get(), "Pagesetup2");
        QVERIFY(!dialog->isVisible());

        // The page builder needs some work text; the checks look only at the page built around it.
        app()->mainWindow->SetWorkText({"X"});
        trigger(app()->mainWindow.get(), "Makewholepage1");
        QVERIFY(app()->mainWindow->pageMode == PageMode::WholePage);
        const auto page = app()->mainWindow->WorkText();
        // Searched for as a whole line, so the tag must match exactly and carry the chosen colour.
        QVERIFY(std::find(page.begin(), page.end(), "<BODY bgcolor=\"#FFFFCC\">") != page.end());
        QVERIFY(!QFile::exists(fixture.programDir.path() + "/DefaultSetup.THS"));
        QVERIFY(platform.Messages().empty());
    }

    void centredAgainAtEveryShowing() {
        PageSetupDialog *dialog = app()->setupDialog.get();
        const QPoint centre = dialog->screen()->availableGeometry().center();
        std::vector<QPoint> offsets;
        platform.modalHandler = [&](QDialog *) {
            // Lets a placement that waits for the window's frame take effect before the position
            // is read.
            QCoreApplication::processEvents();
            offsets.push_back(dialog->frameGeometry().center() - centre);
            // Without this the second and third showing would be centred simply by staying where
            // the first one was.
            dialog->move(dialog->pos() + QPoint(40, 60)); // the user moves it away
            return 0;
        };
        trigger(app()->mainWindow.get(), "Pagesetup2");
        trigger(app()->mainWindow.get(), "Pagesetup2");
        trigger(app()->mainWindow.get(), "Pagesetup2");
        // The handler holds references to this function's locals, so it is taken off before they
        // go.
        platform.modalHandler = nullptr;
        QCOMPARE(offsets.size(), std::size_t(3));
        for (const QPoint &off : offsets)
            QVERIFY2(off.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }
};

// Written out because the file has two test classes and QTEST_MAIN runs one. Both share a single
// QApplication, which has to exist before any widget and outlive them all.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        // The block ends the first test object and its fixture before the second one is built.
        SetupDialogTest test;
        // qExec gives 0 when all went well, and the bits are joined, so a failure in the first
        // class is not covered by a success in the second: 2 | 0 is still 2.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        SetupDialogModalTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_setup_dialog.moc"
