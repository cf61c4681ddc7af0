/*
 * Keeps a window of controls in step with one shared page setup record and runs the commands
 * started from its buttons, menus and keys. Signal handlers write the user's input into setup_,
 * whose change callback runs RefreshFromSetup to copy the record back into the widgets;
 * refreshing_ keeps that copy from being taken for new input. The widgets must exist and controls_
 * must be filled before the callback is set and the first refresh runs. An event filter sees help,
 * Esc, Space and option clicks ahead of the widgets and turns them into the same commands.
 * Commands that can fail go through Run.
 */
#include "desktop/PageSetupDialog.h"

#include "desktop/platform/CommandDispatcher.h"
#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"
#include "desktop/platform/WindowPlacement.h"
#include "ui_PageSetupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quillon {

namespace {

using C = SetupControl;

// A dynamic property on the menus and their entries holds the help number that HelpContextOf
// reads.
const char *const kHelpContextProperty = "helpContext";
constexpr int kSetupHelpContext = 200;
// The event filter compares Qt's own key values and hands these codes to the HandleKey methods, so
// they only have to agree between those two places.
constexpr int kKeyF1 = 112;
constexpr char kKeyEscape = 27;
constexpr int kKeySpace = 32;

// The radio button pairs; one of a pair is selected at most.
constexpr std::array<std::pair<C, C>, 4> kRadioPairs = {{{C::RadioButton1, C::RadioButton2},
                                                         {C::RBTopS, C::RBTopF},
                                                         {C::RBBottomS, C::RBBottomF},
                                                         {C::RBBackgrPict, C::RBBackgrColor}}};

// The option controls whose mouse release rebuilds the option letters.
constexpr std::array<C, 15> kOptionControls = {
    C::RBTopS,       C::RBTopF,       C::RBBackgrPict, C::RBBackgrColor,   C::CheckBox5,
    C::RBBottomS,    C::RBBottomF,    C::CheckBox1,    C::CheckBox2,       C::CheckBox4,
    C::RadioButton1, C::RadioButton2, C::CheckBox3,    C::CheckBoxNumbers, C::CheckBoxLinks};

// WireControls and RefreshFromSetup cast the widget to QLineEdit on the strength of this answer,
// without a check, so a control may be listed here only if the form gives it a line edit.
bool IsEditBox(C control) {
    switch (control) {
    case C::Edit1:
    case C::Edit2:
    case C::Edit3:
    case C::Edit4:
    case C::Edit5:
    case C::Edit6:
    case C::Edit7:
    case C::Edit8:
    case C::Edit9:
        return true;
    default:
        return false;
    }
}

// What the spin box says: its text as a number within the box's range, 0 for
// a text that is not one (the user may have emptied it).
int SpinReading(const QSpinBox *spin) {
    // In a box with the range 1 to 80, "200" reads as 80, while an empty text reads as 0, although
    // 0 lies below the minimum. A number too large for an int also fails the conversion and reads
    // as 0.
    bool ok = false;
    const int value = spin->text().trimmed().toInt(&ok);
    return ok ? std::clamp(value, spin->minimum(), spin->maximum()) : 0;
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual HTML order:
// 0x00FF8000 gives red 0, green 128, blue 255. The top byte is ignored, so a colour with
// kSystemColorFlag must be sorted out before the call.
QColor ToQColor(Color color) {
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

// A path from a file dialog as the text of an edit box.
std::string PathText(const std::string &path) {
    // The record keeps its texts in Windows-1252, and RefreshFromSetup decodes them that way.
    // Paths used to open or save a setup file are passed on unconverted instead.
    return ToCp1252(FromUtf8(path));
}

} // namespace

PageSetupDialog::PageSetupDialog(Platform &platform, PageSetup &setup, QWidget *parent)
    : QDialog(parent), platform_(platform), setup_(setup),
      ui_(std::make_unique<Ui::PageSetupDialog>()) {
    // A fixed border with only the system menu and its close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The ui_ pointers are set only by this call, so every line that uses one has to follow it.
    ui_->setupUi(this);
    // The dialog face; the company, designer and exit-link captions at 10
    // points, and the layout code in the fixed-pitch face.
    setFont(DialogFont());
    ui_->Label3->setFont(SansFont(13));
    ui_->Label4->setFont(SansFont(13));
    ui_->Label2->setFont(SansFont(13, {.underline = true}));
    // Blue like a link. A palette rather than a style sheet: the hint would
    // take the style sheet's colour too.
    QPalette link = ui_->Label2->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 255));
    ui_->Label2->setPalette(link);
    ui_->Edit2->setFont(MonoFont(kDialogFontPixels));
    layout()->setMenuBar(ui_->MainMenu1);

    openSetupDialog.filter = "Quillon Setup Files (*.THS)|*.THS";
    openSetupDialog.defaultExt = "THS";
    // The copy follows the filter and extension, so the save dialog starts with both.
    saveSetupDialog = openSetupDialog;
    backgroundDialog.filter = "HTML backgrounds (*.GIF)|*.GIF|HTML backgrounds (*.JPG)|*.JPG";
    backgroundDialog.fileName = "*.GIF";
    indexPageDialog.filter =
        "HTML Files (*HTML)|*.HTML|HTML Files (*HTM)|*.HTM|All Files (*.*)|*.*";
    indexPageDialog.defaultExt = "HTML";
    // Header and footer share one set of settings, so browsing for a footer starts from the file
    // last chosen for either.
    headerFooterDialog.filter = "Textfiles (*.TXT)|*.TXT";
    headerFooterDialog.defaultExt = "TXT";

    // The refresh at the end reads controls_ and alignItems_, which stay null until WireControls
    // has filled them.
    WireControls();
    WireMenu();
    // The callback holds this dialog's pointer, and the destructor takes it out again. The direct
    // call after it shows the record as it stands now, without waiting for a first change.
    setup_.SetOnChanged([this] { RefreshFromSetup(); });
    RefreshFromSetup();
}

PageSetupDialog::~PageSetupDialog() {
    // The record outlives the dialog; a change after this point would otherwise call into
    // destroyed widgets.
    setup_.SetOnChanged(nullptr);
}

QWidget *PageSetupDialog::Control(SetupControl control) const {
    // The enum value is the index, and the entry is null until WireControls has run.
    return controls_[static_cast<std::size_t>(control)];
}

int PageSetupDialog::HelpContextOf(const QObject *entry) {
    // A null entry is normal here, since activeAction() returns null when nothing is highlighted.
    // A property that was never set also converts to 0.
    return entry ? entry->property(kHelpContextProperty).toInt() : 0;
}

bool PageSetupDialog::Run(const std::function<void()> &command) {
    return RunCommand(platform_, this, command);
}

// ---- wiring -------------------------------------------------------------------

void PageSetupDialog::WireControls() {
    for (int i = 0; i < kSetupControlCount; ++i) {
        const auto control = static_cast<C>(i);
        // The link between record and form is the object name: each name ControlName returns must
        // belong to a widget in the form, so renaming one there means changing it in both places.
        QWidget *widget = findChild<QWidget *>(QString::fromLatin1(ControlName(control)));
        Q_ASSERT(widget);
        controls_[static_cast<std::size_t>(i)] = widget;

        if (IsEditBox(control)) {
            // Typing is in force at once and runs nothing else.
            connect(static_cast<QLineEdit *>(widget), &QLineEdit::textEdited, this,
                    [this, control](const QString &text) {
                        // textEdited is not emitted by setText, so a refresh does not normally get
                        // here; the flag is a second guard.
                        if (!refreshing_)
                            setup_.SetText(control, ToCp1252(text));
                    });
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            // toggled, unlike textEdited, also fires when the code calls setChecked, so without
            // the flag a refresh would write into the record it is still reading.
            connect(check, &QCheckBox::toggled, this, [this, control](bool checked) {
                if (!refreshing_)
                    setup_.SetChecked(control, checked);
            });
        } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
            // The record deselects the partner itself; the partner's own
            // toggle to off says nothing new.
            connect(radio, &QRadioButton::toggled, this, [this, control](bool checked) {
                if (!refreshing_ && checked)
                    setup_.SetChecked(control, true);
            });
        }
    }

    // The order matters: the position in this array is the index the record uses, 0 for left and 1
    // for right.
    alignItems_ = {ui_->RadioGroup1Left, ui_->RadioGroup1Right};
    for (int index = 0; index < static_cast<int>(alignItems_.size()); ++index)
        connect(alignItems_[static_cast<std::size_t>(index)], &QAbstractButton::toggled, this,
                [this, index](bool checked) {
                    if (!refreshing_ && checked)
                        SelectRemarkAlign(index);
                });

    // A changed spin value is in force at once; Edit5 takes it only under
    // "and &Save".
    connect(ui_->SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
        // setValue in a refresh also emits valueChanged, hence the flag.
        if (!refreshing_)
            setup_.SetRemarkColumn(value);
    });
    // And its editor, since an emptied box reports no change of value.
    connect(ui_->SpinEdit1->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, [this] {
        // Clearing a box that held 12 leaves its value at 12 and emits no valueChanged, but the
        // text changes, SpinReading gives 0 and the record receives 0.
        if (!refreshing_)
            setup_.SetRemarkColumn(SpinReading(ui_->SpinEdit1));
    });

    connect(ui_->Button1, &QPushButton::clicked, this, [this] { BrowseBackground(); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { BrowseIndexPage(); });
    connect(ui_->Button3, &QPushButton::clicked, this, [this] { BrowseHeaderFile(); });
    connect(ui_->Button4, &QPushButton::clicked, this, [this] { BrowseFooterFile(); });

    // The array's size is written out separately in the header; adding an option in one place only
    // stops the build here.
    static_assert(std::tuple_size_v<decltype(optionControls_)> == kOptionControls.size());
    for (std::size_t i = 0; i < kOptionControls.size(); ++i) {
        // Control can be asked only because the loop above has already filled the table.
        optionControls_[i] = Control(kOptionControls[i]);
        optionControls_[i]->installEventFilter(this);
    }
    ui_->Panel2->installEventFilter(this);

    // Key preview: the window sees every key before the focused control.
    installEventFilter(this);
    // The search covers nested widgets, but only those that exist now. Where an option control is
    // found again, Qt moves the filter instead of adding it twice, so it still runs once for an
    // event.
    for (QWidget *child : ui_->ClientArea->findChildren<QWidget *>())
        child->installEventFilter(this);
    ui_->ClientArea->installEventFilter(this);
}

void PageSetupDialog::WireMenu() {
    // activeAction() yields the action that stands for a menu, not the menu itself, so the name
    // and help number are copied to that action for HelpContextOf to find. The filter goes on each
    // menu because an open popup receives the keys itself.
    for (QMenu *menu : {ui_->Close1, ui_->File1, ui_->Help1}) {
        menu->menuAction()->setObjectName(menu->objectName());
        menu->menuAction()->setProperty(kHelpContextProperty, menu->property(kHelpContextProperty));
        menu->installEventFilter(this);
    }
    ui_->MainMenu1->installEventFilter(this);
    // The inner lambda drops the checked argument of triggered, which the handlers do not take.
    const auto wire = [this](QAction *action, void (PageSetupDialog::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    wire(ui_->andSave1, &PageSetupDialog::CloseAndSaveDefault);
    wire(ui_->Nosave1, &PageSetupDialog::CloseWithoutSaving);
    wire(ui_->New1, &PageSetupDialog::NewSetup);
    wire(ui_->Open1, &PageSetupDialog::OpenSetupFile);
    wire(ui_->Save1, &PageSetupDialog::SaveSetupFile);
    wire(ui_->Help2, &PageSetupDialog::ShowHelp);
}

// ---- the record shown ---------------------------------------------------------

void PageSetupDialog::RefreshFromSetup() {
    // Should the record report a change during a refresh, the nested call finds the flag set and
    // leaves it so; only the outermost call clears it, after its last widget.
    const bool outer = !refreshing_;
    refreshing_ = true;

    for (int i = 0; i < kSetupControlCount; ++i) {
        const auto control = static_cast<C>(i);
        QWidget *widget = Control(control);
        if (widget->isEnabled() != setup_.Enabled(control))
            widget->setEnabled(setup_.Enabled(control));
        // isHidden is true only for a widget hidden explicitly, whereas isVisible is false for
        // every child until the dialog is on screen and would mislead the first refresh. Equal
        // values mean a mismatch: hidden but wanted, or shown but unwanted.
        if (widget->isHidden() == setup_.Visible(control))
            widget->setVisible(setup_.Visible(control));
        const QString hint = FromCp1252(setup_.Hint(control));
        if (widget->toolTip() != hint)
            widget->setToolTip(hint);
        if (IsEditBox(control)) {
            auto *edit = static_cast<QLineEdit *>(widget);
            const QString text = FromCp1252(setup_.Text(control));
            // setText moves the cursor to the end and drops the undo history, so a box that
            // already has the right text is left alone; otherwise the refresh after each typed
            // letter would disturb the typing.
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->setChecked(setup_.Checked(control));
        }
    }

    // Radio buttons are handled in pairs because selecting one makes Qt clear its partner. If the
    // record had both selected, the first would win.
    for (const auto &[first, second] : kRadioPairs) {
        auto *a = static_cast<QRadioButton *>(Control(first));
        auto *b = static_cast<QRadioButton *>(Control(second));
        if (setup_.Checked(first)) {
            a->setChecked(true);
        } else if (setup_.Checked(second)) {
            b->setChecked(true);
        } else {
            // Neither selected: an exclusive pair cannot say that by itself.
            a->setAutoExclusive(false);
            b->setAutoExclusive(false);
            // Qt ignores setChecked(false) on the selected button of an exclusive group, so
            // exclusiveness is off for both while they are cleared and comes back only afterwards.
            a->setChecked(false);
            b->setChecked(false);
            a->setAutoExclusive(true);
            b->setAutoExclusive(true);
        }
    }

    // The index has to be 0 or 1, the two positions in alignItems_.
    alignItems_[static_cast<std::size_t>(setup_.RemarkAlignIndex())]->setChecked(true);
    // The text's reading is compared, not the box's value: an emptied box reads 0, so with 0 in
    // the record it stays empty while the user types a new number.
    if (SpinReading(ui_->SpinEdit1) != setup_.RemarkColumn())
        ui_->SpinEdit1->setValue(setup_.RemarkColumn());

    // Edit9 shows the background colour as its own.
    const Color color = setup_.BackgroundColor();
    // A system colour carries no RGB value to decode. The application's palette for this kind of
    // widget is asked, not the box's own, which may still hold a colour set by an earlier refresh.
    const QColor base = (color & kSystemColorFlag)
                            ? QApplication::palette(ui_->Edit9).color(QPalette::Base)
                            : ToQColor(color);
    if (ui_->Edit9->palette().color(QPalette::Base) != base) {
        QPalette palette = ui_->Edit9->palette();
        palette.setColor(QPalette::Base, base);
        ui_->Edit9->setPalette(palette);
    }

    // The caption arrives as UTF-8, unlike the hints and edit texts above.
    const QString caption = FromUtf8(setup_.Caption());
    if (windowTitle() != caption)
        setWindowTitle(caption);

    // Tab enters a strip of radio buttons at its selected button; the arrow
    // keys still move within the strip.
    const auto tabAtSelected = [](std::initializer_list<QAbstractButton *> strip) {
        // With nothing selected, all buttons keep the Tab focus, or the keyboard could not reach
        // the strip. With the left align button selected, it keeps StrongFocus and the right one
        // gets ClickFocus. Each refresh sets this anew, so it follows the selection.
        const bool anySelected = std::any_of(
            strip.begin(), strip.end(), [](const QAbstractButton *b) { return b->isChecked(); });
        for (QAbstractButton *button : strip)
            button->setFocusPolicy(!anySelected || button->isChecked() ? Qt::StrongFocus
                                                                       : Qt::ClickFocus);
    };
    for (const auto &[first, second] : kRadioPairs)
        tabAtSelected({static_cast<QAbstractButton *>(Control(first)),
                       static_cast<QAbstractButton *>(Control(second))});
    tabAtSelected({alignItems_[0], alignItems_[1]});

    if (outer)
        refreshing_ = false;
}

// This runs outside Run, so an error in loading goes to the caller and not to the error box. The
// controls follow through the change callback.
void PageSetupDialog::LoadSetup(const std::string &fileName) {
    setup_.LoadSetup(fileName);
}

// ---- events -------------------------------------------------------------------

bool PageSetupDialog::eventFilter(QObject *watched, QEvent *event) {
    // Returning true ends the event here; passing it to QDialog::eventFilter lets it go on to the
    // widget. Menus and the menu bar are dealt with first, so their keys never reach the focus
    // test further down.
    const QEvent::Type type = event->type();

    if (auto *menu = qobject_cast<QMenu *>(watched)) {
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            // F1 on a highlighted entry: its own context, else its menu's.
            int context = HelpContextOf(menu->activeAction());
            if (context == 0)
                context = HelpContextOf(menu);
            platform_.ShowHelp(HelpRequest::TopicOf(context));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    if (watched == ui_->MainMenu1) {
        // F1 on a highlighted menu title: that menu's context.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            const int context = HelpContextOf(ui_->MainMenu1->activeAction());
            // A title without a number, or no highlighted title, gives 0 and falls back to the
            // dialog's own topic, 200.
            platform_.ShowHelp(HelpRequest::TopicOf(context ? context : kSetupHelpContext));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    if (type == QEvent::MouseButtonRelease) {
        auto *widget = static_cast<QWidget *>(watched);
        // The filter sees a release even on a disabled control, which does not react to it, so the
        // letters must stay as they are.
        if (std::find(optionControls_.begin(), optionControls_.end(), widget) !=
                optionControls_.end() &&
            widget->isEnabled()) {
            // The control takes the click first, whatever the button; then the
            // letters are rebuilt.
            watched->event(event);
            // The toggle has now reached the record, so the letters are built from the new state.
            // Calling event() directly bypasses the filters and does not come back here; returning
            // true keeps Qt from delivering the release a second time.
            CollectLayoutCode();
            return true;
        }
    }

    if (type == QEvent::MouseButtonPress && watched == ui_->Panel2) {
        // Only a press on the strip itself, not one passed on from its label.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A press the label ignores is passed to the panel with its position in panel coordinates,
        // so childAt still finds the label there.
        if (!ui_->Panel2->childAt(mouse->position().toPoint()))
            CollectLayoutCode();
        return QDialog::eventFilter(watched, event);
    }

    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // A key the control leaves travels on to its parents: count it once,
        // where it first arrives.
        const QWidget *focus = QApplication::focusWidget();
        // A key ignored by a focused control inside ClientArea comes by again with ClientArea and
        // then the dialog as watched; both fail the test, as the focus has not moved. The dialog
        // itself counts only when no widget inside it has the focus.
        const bool original =
            watched == focus || (watched == this && (!focus || !isAncestorOf(focus)));
        if (!original)
            return QDialog::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress && key->key() == Qt::Key_F1) {
            HandleKeyDown(kKeyF1);
            return true;
        }
        if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            HandleKeyPress(kKeyEscape);
            return true;
        }
        // Holding Space down produces repeated releases marked as auto-repeat; skipping them
        // collects the letters once, at the real release.
        if (type == QEvent::KeyRelease && key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (std::find(optionControls_.begin(), optionControls_.end(), widget) !=
                optionControls_.end()) {
                // The control acts on the key first.
                watched->event(event);
                HandleKeyUp(kKeySpace);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PageSetupDialog::keyPressEvent(QKeyEvent *event) {
    // Esc is the question of HandleKeyPress, never a silent close.
    if (event->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would call reject() for Esc. The filter usually answers the key
        // first; this stops one that reaches the dialog anyway.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PageSetupDialog::HandleKeyDown(int key) {
    if (key == kKeyF1)
        platform_.ShowHelp(HelpRequest::TopicOf(kSetupHelpContext));
}

void PageSetupDialog::HandleKeyPress(char key) {
    if (key != kKeyEscape)
        return;
    // Yes closes the dialog only if the default setup could be written. Any answer but Yes or No
    // leaves it open with nothing saved.
    switch (platform_.MessageBox(this, "Exit Setup", "Do you want to save your modifications?",
                                 MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        CloseAndSaveDefault();
        break;
    case MessageResult::No:
        CloseWithoutSaving();
        break;
    default:
        break;
    }
}

void PageSetupDialog::HandleKeyUp(int key) {
    // Space has ticked or selected the focused option.
    if (key == kKeySpace)
        CollectLayoutCode();
}

void PageSetupDialog::showEvent(QShowEvent *event) {
    // The base class may position the dialog itself, so centring has to come after it.
    QDialog::showEvent(event);
    // Centred on the desktop at every showing.
    CentreWhenFramed(*this);
}

// ---- commands -----------------------------------------------------------------

void PageSetupDialog::CollectLayoutCode() {
    // The record builds the letters from its own state, not from the widgets, so a toggle must be
    // stored before this is called.
    Run([this] { setup_.CollectLayoutCode(); });
}

void PageSetupDialog::SelectRemarkAlign(int index) {
    // A changed selection collects the letters inside the record.
    Run([this, index] { setup_.SetRemarkAlignIndex(index); });
}

std::optional<std::string> PageSetupDialog::RunOpenDialog(FileDialogSettings &dialog) {
    std::optional<std::string> chosen = platform_.OpenFileDialog(this, dialog);
    // After a cancel the optional is empty and the remembered name stays as it was.
    if (chosen)
        dialog.fileName = *chosen;
    return chosen;
}

void PageSetupDialog::BrowseBackground() {
    Run([this] {
        // One button serves both kinds of background. The colour chooser also opens when neither
        // radio button is selected, and the return below keeps a cancelled file dialog from
        // leading into it.
        if (setup_.Checked(C::RBBackgrPict)) {
            if (const auto path = RunOpenDialog(backgroundDialog)) {
                const std::string text = PathText(*path);
                setup_.SetText(C::Edit1, text);
                setup_.SetHint(C::Edit1, "Background = " + text);
            }
            return;
        }
        if (const auto color = platform_.ColorDialog(this, lastColor)) {
            lastColor = *color;
            // The colour is stored twice: as a value, from which the refresh paints Edit9, and as
            // the HTML text shown in that box.
            setup_.SetBackgroundColor(*color);
            setup_.SetText(C::Edit9, ColorToHtml(*color));
        }
    });
}

void PageSetupDialog::BrowseIndexPage() {
    Run([this] {
        if (const auto path = RunOpenDialog(indexPageDialog)) {
            const std::string text = PathText(*path);
            setup_.SetText(C::Edit6, text);
            // RefreshFromSetup turns the hint into the tooltip, where a path too long for the box
            // can be read in full.
            setup_.SetHint(C::Edit6, text);
        }
    });
}

void PageSetupDialog::BrowseHeaderFile() {
    Run([this] {
        if (const auto path = RunOpenDialog(headerFooterDialog)) {
            const std::string text = PathText(*path);
            setup_.SetText(C::Edit7, text);
            setup_.SetHint(C::Edit7, "Header Filename = " + text);
        }
    });
}

void PageSetupDialog::BrowseFooterFile() {
    Run([this] {
        if (const auto path = RunOpenDialog(headerFooterDialog)) {
            const std::string text = PathText(*path);
            setup_.SetText(C::Edit8, text);
            setup_.SetHint(C::Edit8, "Footer Filename = " + text);
        }
    });
}

void PageSetupDialog::CloseAndSaveDefault() {
    // A default setup that cannot be written keeps the dialog open.
    if (Run([this] {
            // The remark column must be stored before the save, or the file would be written
            // without it. An error in either step makes Run return false, and accept() is skipped.
            setup_.StoreRemarkColumn();
            setup_.SaveDefaultSetup();
        }))
        accept();
}

void PageSetupDialog::CloseWithoutSaving() {
    // Nothing is undone: the changes stay in force.
    reject();
}

void PageSetupDialog::NewSetup() {
    Run([this] { setup_.NewSetup(); });
}

void PageSetupDialog::OpenSetupFile() {
    Run([this] {
        // Open and Save both start from the record's current file name, so a file chosen in one is
        // offered by the other.
        openSetupDialog.fileName = setup_.SetupFileName();
        const auto path = platform_.OpenFileDialog(this, openSetupDialog);
        if (!path)
            return;
        openSetupDialog.fileName = *path;
        setup_.SetSetupFileName(*path);
        setup_.LoadSetup(*path);
    });
}

void PageSetupDialog::SaveSetupFile() {
    Run([this] {
        saveSetupDialog.fileName = setup_.SetupFileName();
        const auto path = platform_.SaveFileDialog(this, saveSetupDialog);
        // A cancel returns before the record's file name is touched or anything is written.
        if (!path)
            return;
        saveSetupDialog.fileName = *path;
        setup_.SetSetupFileName(*path);
        setup_.SaveSetup(*path);
    });
}

void PageSetupDialog::ShowHelp() {
    platform_.ShowHelp(HelpRequest::TopicOf(kSetupHelpContext));
}

} // namespace quillon
