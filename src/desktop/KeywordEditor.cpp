/*
 * Lets the user edit a keyword list held in a one-column grid. The grid is the working copy:
 * keywordBuffer takes its rows only when they are saved or sorted, and fills the grid after
 * loading or sorting. Words are bytes in code page 1252 outside the controls and Unicode inside
 * them, so they are converted on each crossing. Drawing a cell copies the selected row into the
 * word box, and Enter in the box writes it back through StoreWord. Menu commands run through
 * RunCommand, while F1, Enter and typed characters are caught in eventFilter.
 */
#include "desktop/KeywordEditor.h"

#include "core/DataFiles.h"
#include "core/text/Cp1252.h"
#include "desktop/platform/CommandDispatcher.h"
#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"
#include "system/Paths.h"
#include "ui_KeywordEditor.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <limits>

namespace quillon {

namespace {

// BuildMenu stores the context number on the action under this name and HelpContextOf reads it
// back, so both must use the same one.
const char *const kHelpContextProperty = "helpContext";
constexpr int kEditorHelpContext = 300;
constexpr int kFileMenuHelpContext = 320;

const char *const kKeywordFilter = "Keyword Files (*.TXT)|*.TXT";
const char *const kKeywordExt = "TXT";

// Draws cells as usual and tells the editor that a cell was drawn.
class DrawCellDelegate : public QStyledItemDelegate {
  public:
    // The editor is also the delegate's parent and deletes it; setItemDelegate does not take
    // ownership.
    DrawCellDelegate(KeywordEditor *editor) : QStyledItemDelegate(editor), editor_(editor) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The cell drawn need not be in the selected row, so nothing about it is passed on. Moving
        // the selection redraws cells, and that is how the word box follows it without a signal of
        // its own.
        editor_->ShowSelectedWord();
    }

  private:
    KeywordEditor *editor_;
};

} // namespace

KeywordEditor::KeywordEditor(Platform &platform, std::string exeFolder, QWidget *parent)
    : QDialog(parent), platform_(platform), exeFolder_(std::move(exeFolder)) {
    // This object only holds pointers. The widgets belong to the dialog, so it may go at the end
    // of the constructor once the needed pointers are copied.
    Ui::KeywordEditor ui;
    ui.setupUi(this);
    grid = ui.StringGrid1;
    wordPanel = ui.Panel1;
    wordBox = ui.Edit1;
    wordLabel = ui.Label1;

    // Fixed single border: a system menu and a minimise box, nothing to resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    move(343, 97);

    const QFont courier = MonoFont(13);
    grid->setFont(courier);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setColumnWidth(0, 170);
    grid->setItemDelegate(new DrawCellDelegate(this));
    // Cells are drawn again when something changes, never because the mouse
    // passes over them: a redraw puts the selected row into the word box.
    grid->setAttribute(Qt::WA_Hover, false);
    grid->viewport()->setAttribute(Qt::WA_Hover, false);
    wordBox->setFont(courier);
    // The label sizes itself to its caption.
    wordLabel->adjustSize();
    // A QLineEdit otherwise stops at 32767 characters and would cut a longer row when showing it.
    wordBox->setMaxLength(std::numeric_limits<int>::max());

    saveDialog.filter = kKeywordFilter;
    saveDialog.defaultExt = kKeywordExt;
    openDialog.filter = kKeywordFilter;
    openDialog.defaultExt = kKeywordExt;

    BuildMenu();

    // The window sees the keys of its controls first.
    grid->installEventFilter(this);
    wordBox->installEventFilter(this);

    // The grid is first in the tab order and has the focus at the first showing.
    grid->setFocus();

    // Comes last because it fills the grid and may show an error box, so the controls and dialog
    // settings have to be ready.
    LoadInstalledKeywords();
}

KeywordEditor::~KeywordEditor() = default;

void KeywordEditor::BuildMenu() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    menuBar->installEventFilter(this);
    layout()->setMenuBar(menuBar);

    // Names an action, gives it its help context and, when there is a handler, connects it. Menu
    // titles and the separator pass no handler. The handler is captured by value because the
    // connection outlives this function.
    auto wire = [this](QAction *action, const char *name, int helpContext,
                       void (KeywordEditor::*handler)()) {
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty(kHelpContextProperty, helpContext);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] {
                // The commands let their errors escape; RunCommand is the place where they are
                // caught and shown.
                RunCommand(platform_, this, [this, handler] { (this->*handler)(); });
            });
        return action;
    };
    auto addMenu = [&](const char *name, const char *caption, int helpContext) {
        QMenu *menu = menuBar->addMenu(QString::fromLatin1(caption));
        // The menu gets the suffix and its action the plain name: for "File1" the menu is
        // "File1Menu", and MenuItem("File1") finds the action.
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->installEventFilter(this);
        return std::pair(menu, wire(menu->menuAction(), name, helpContext, nullptr));
    };

    closeEntry = wire(menuBar->addAction(QStringLiteral("&Close")), "Close1", kEditorHelpContext,
                      &KeywordEditor::CloseEditor);

    auto [file, fileAction] = addMenu("File1", "&File", kFileMenuHelpContext);
    fileMenuEntry = fileAction;
    openEntry = wire(file->addAction(QStringLiteral("&Open")), "Open1", kEditorHelpContext,
                     &KeywordEditor::OpenKeywords);
    saveEntry = wire(file->addAction(QStringLiteral("&Save")), "Save1", kEditorHelpContext,
                     &KeywordEditor::SaveKeywords);
    fileSeparator = wire(file->addSeparator(), "N2", 0, nullptr);
    addRowEntry = wire(file->addAction(QStringLiteral("&Add record")), "Addrecord2",
                       kEditorHelpContext, &KeywordEditor::AddRow);
    sortEntry = wire(file->addAction(QStringLiteral("&Keywords sort")), "Keywordsssort1",
                     kEditorHelpContext, &KeywordEditor::SortKeywords);

    auto [help, helpAction] = addMenu("N1", "&?", kEditorHelpContext);
    helpMenuEntry = helpAction;
    helpEntry = wire(help->addAction(QStringLiteral("&Help")), "Help1", kEditorHelpContext,
                     &KeywordEditor::ShowHelp);
}

// Searches only the entries listed here, so a new menu entry has to be added to the list to be
// found by name. Returns null for an unknown name.
QAction *KeywordEditor::MenuItem(const QString &name) const {
    for (QAction *action : {closeEntry, fileMenuEntry, openEntry, saveEntry, helpMenuEntry,
                            helpEntry, fileSeparator, sortEntry, addRowEntry})
        if (action && action->objectName() == name)
            return action;
    return nullptr;
}

int KeywordEditor::HelpContextOf(const QAction *action) {
    // An action without the property reads as 0 as well, the same as a null action or an entry
    // that carries no context.
    return action ? action->property(kHelpContextProperty).toInt() : 0;
}

void KeywordEditor::LoadInstalledKeywords() {
    keywordBuffer.Clear();
    // A missing file is reported and the editor starts with one empty row.
    RunCommand(platform_, this, [this] {
        keywordBuffer.LoadFromFile(DataFileForReading(exeFolder_, "KEYWORDS.TXT"));
    });
    // Outside the command on purpose: the grid is filled whether or not the load succeeded.
    FillGrid(keywordBuffer.Rows());
}

// A row added by AddRow has no item until a word is stored in it, and reads as empty. So does row
// -1, which SelectedRow gives when nothing is selected.
std::string KeywordEditor::RowText(int row) const {
    const QTableWidgetItem *item = grid->item(row, 0);
    return item ? ToCp1252(item->text()) : std::string();
}

// Empty rows are included, so an index into the result is also a row number of the grid. TypeAhead
// relies on this.
std::vector<std::string> KeywordEditor::GridRows() const {
    std::vector<std::string> rows;
    const int count = grid->rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(RowText(row));
    return rows;
}

int KeywordEditor::SelectedRow() const {
    return grid->currentRow();
}

void KeywordEditor::SetRowText(int row, const std::string &text) {
    // The missing item of an added row is created at the first store; the table then owns it.
    if (QTableWidgetItem *item = grid->item(row, 0))
        item->setText(FromCp1252(text));
    else
        grid->setItem(row, 0, new QTableWidgetItem(FromCp1252(text)));
}

void KeywordEditor::FillGrid(const std::vector<std::string> &rows) {
    // New items for every row, so nothing of the rows held before survives.
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid->setItem(static_cast<int>(i), 0, new QTableWidgetItem(FromCp1252(rows[i])));
    grid->setUpdatesEnabled(true);
    // A selection that survived the refill is kept. Callers that want the first row selected, such
    // as SortKeywords, set it themselves afterwards.
    if (grid->currentRow() < 0)
        grid->setCurrentCell(0, 0);
}

// Runs whenever a cell is drawn, so text typed into the box but not yet stored gives way to the
// row's text at the next drawing.
void KeywordEditor::ShowSelectedWord() {
    const QString text = FromCp1252(RowText(SelectedRow()));
    // Setting the same text again would move the cursor to the end.
    if (wordBox->text() != text)
        wordBox->setText(text);
}

void KeywordEditor::StoreWord() {
    // WordToStore may change the word, so its result goes into the box first and the row is then
    // filled from the box. Both hold the same text, and the next drawing finds nothing to replace.
    wordBox->setText(FromCp1252(WordToStore(ToCp1252(wordBox->text()))));
    SetRowText(SelectedRow(), ToCp1252(wordBox->text()));
    // Back in the grid, typed characters select rows again instead of editing the word.
    grid->setFocus();
}

void KeywordEditor::TypeAhead(QChar key) {
    if (wordBox->hasFocus())
        return;
    // Rows are compared as code page 1252 bytes, so the key has to become one byte first. The euro
    // sign U+20AC becomes 0x80; a Cyrillic letter has no byte there and is ignored.
    unsigned char byte = 0;
    if (!UnicodeToCp1252(key.unicode(), byte))
        return;
    // When no row is found the selection stays where it is.
    if (const auto row = TypeAheadRow(GridRows(), static_cast<char>(byte))) {
        grid->setCurrentCell(static_cast<int>(*row), 0);
        grid->scrollToItem(grid->item(static_cast<int>(*row), 0));
    }
}

// Sees the events of the grid, the word box, the menu bar and its menus before they do. Returning
// true ends the key's way here; other events go on to the base class.
bool KeywordEditor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);

    if (key->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            // F1 on a highlighted entry: its own context, else its menu's.
            int context = HelpContextOf(menu->activeAction());
            if (context == 0)
                context = HelpContextOf(menu->menuAction());
            platform_.ShowHelp(HelpRequest::TopicOf(context));
            return true;
        }
        if (watched == menuBar) {
            // An entry without a context shows nothing, but F1 is still used up. On the File title
            // it asks for topic 320, on Close for 300.
            if (const int context = HelpContextOf(menuBar->activeAction()))
                platform_.ShowHelp(HelpRequest::TopicOf(context));
            return true;
        }
        if (watched == grid) {
            platform_.ShowHelp(HelpRequest::TopicOf(kEditorHelpContext));
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    // Qt reports the main key as Return and the one on the keypad as Enter. Passed on, either
    // could also press a default button of the dialog.
    if (watched == wordBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter stores the word and has no other effect.
        StoreWord();
        return true;
    }

    if (watched == grid) {
        const QString text = key->text();
        // Only a single printable character counts. Arrow keys have no text and Ctrl+A yields a
        // control code, so both go on to the grid and keep their usual effect there; a blank and
        // shifted letters pass.
        const bool character = text.size() == 1 && text[0].unicode() >= 0x20 &&
                               text[0].unicode() != 0x7F &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (character) {
            // The grid itself ignores character keys: no search of its own.
            TypeAhead(text[0]);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KeywordEditor::keyPressEvent(QKeyEvent *event) {
    // Esc does not close the editor; only the Close entry and the close box do.
    if (event->key() == Qt::Key_Escape) {
        // The base class would answer Esc with reject() and hide the dialog. Accepting the event
        // also keeps it from travelling to the parent window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeywordEditor::OpenKeywords() {
    const auto chosen = platform_.OpenFileDialog(this, openDialog);
    if (!chosen)
        return;
    openDialog.fileName = *chosen;
    keywordBuffer.Clear();
    // Emptied before the load, which may throw: after a failure the editor shows one empty row and
    // not the words of the former file. Cancelling the dialog returns earlier and changes nothing.
    FillGrid({std::string()});
    grid->setCurrentCell(0, 0);
    keywordBuffer.LoadFromFile(*chosen);
    FillGrid(keywordBuffer.Rows());
}

void KeywordEditor::SaveKeywords() {
    const auto chosen = platform_.SaveFileDialog(this, saveDialog);
    if (!chosen)
        return;
    saveDialog.fileName = *chosen;
    // The buffer may be out of date, as edits go only to the grid, so the rows are collected right
    // before writing. A failed write throws past the call below, and the main window keeps its
    // keywords.
    keywordBuffer.CollectRows(GridRows());
    keywordBuffer.SaveToFile(*chosen);
    // The main window converts with the keywords just written, whatever the
    // file's name. The grid stays as it is.
    if (keywordsSaved_ && FileExists(*chosen))
        keywordsSaved_(*chosen);
}

// Appends a row without an item and leaves the selection alone; the user selects the row before
// giving it a word.
void KeywordEditor::AddRow() {
    grid->insertRow(grid->rowCount());
}

void KeywordEditor::SortKeywords() {
    // The sorting is the buffer's work: the rows go in through CollectRows and come back from
    // Rows() in its order.
    keywordBuffer.CollectRows(GridRows());
    FillGrid(keywordBuffer.Rows());
    // After sorting the old row number stands for another word, so the selection starts again at
    // the top.
    grid->setCurrentCell(0, 0);
    grid->scrollToTop();
}

void KeywordEditor::ShowHelp() {
    platform_.ShowHelp(HelpRequest::TopicOf(kEditorHelpContext));
}

void KeywordEditor::CloseEditor() {
    // Closing only hides the dialog, since it is not set to delete itself, so its rows are still
    // there at the next showing.
    close();
}

} // namespace quillon
