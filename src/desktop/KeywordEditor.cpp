#include "desktop/KeywordEditor.h"

#include "desktop/MainWindow.h"
#include "core/text/Cp1252.h"
#include "core/DataFiles.h"
#include "system/Paths.h"
#include "desktop/platform/CommandDispatcher.h"
#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"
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

const char *const kHelpContextProperty = "helpContext";
constexpr int kEditorHelpContext = 300;
constexpr int kFileMenuHelpContext = 320;

const char *const kKeywordFilter = "Keyword Files (*.TXT)|*.TXT";
const char *const kKeywordExt = "TXT";

// Draws cells as usual and tells the editor that a cell was drawn.
class DrawCellDelegate : public QStyledItemDelegate {
  public:
    DrawCellDelegate(KeywordEditor *form) : QStyledItemDelegate(form), form_(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        form_->StringGrid1DrawCell();
    }

  private:
    KeywordEditor *form_;
};

std::string FolderOf(QWidget *parent) {
    if (auto *form = qobject_cast<MainWindow *>(parent))
        return form->ExeFolder();
    return ExecutableFolder();
}

} // namespace

KeywordEditor::KeywordEditor(Platform &platform, QWidget *parent)
    : KeywordEditor(platform, FolderOf(parent), parent) {}

KeywordEditor::KeywordEditor(Platform &platform, std::string exeFolder, QWidget *parent)
    : QDialog(parent), platform_(platform), exeFolder_(std::move(exeFolder)) {
    Ui::KeywordEditor ui;
    ui.setupUi(this);
    StringGrid1 = ui.StringGrid1;
    Panel1 = ui.Panel1;
    Edit1 = ui.Edit1;
    Label1 = ui.Label1;

    // Fixed single border: a system menu and a minimise box, nothing to resize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    move(343, 97);

    const QFont courier = MonoFont(13);
    StringGrid1->setFont(courier);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setColumnWidth(0, 170);
    StringGrid1->setItemDelegate(new DrawCellDelegate(this));
    // Cells are drawn again when something changes, never because the mouse
    // passes over them: a redraw puts the selected row into the word box.
    StringGrid1->setAttribute(Qt::WA_Hover, false);
    StringGrid1->viewport()->setAttribute(Qt::WA_Hover, false);
    Edit1->setFont(courier);
    // The label sizes itself to its caption.
    Label1->adjustSize();
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    SaveDialog1.filter = kKeywordFilter;
    SaveDialog1.defaultExt = kKeywordExt;
    OpenDialog1.filter = kKeywordFilter;
    OpenDialog1.defaultExt = kKeywordExt;

    BuildMenu();

    // The window sees the keys of its controls first.
    StringGrid1->installEventFilter(this);
    Edit1->installEventFilter(this);

    // The grid is first in the tab order and has the focus at the first showing.
    StringGrid1->setFocus();

    FormCreate();
}

KeywordEditor::~KeywordEditor() = default;

void KeywordEditor::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->installEventFilter(this);
    layout()->setMenuBar(MainMenu1);

    auto wire = [this](QAction *action, const char *name, int helpContext,
                       void (KeywordEditor::*handler)()) {
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty(kHelpContextProperty, helpContext);
        if (handler)
            connect(action, &QAction::triggered, this, [this, handler] {
                RunCommand(platform_, this, [this, handler] { (this->*handler)(); });
            });
        return action;
    };
    auto addMenu = [&](const char *name, const char *caption, int helpContext) {
        QMenu *menu = MainMenu1->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->installEventFilter(this);
        return std::pair(menu, wire(menu->menuAction(), name, helpContext, nullptr));
    };

    Close1 = wire(MainMenu1->addAction(QStringLiteral("&Close")), "Close1", kEditorHelpContext,
                  &KeywordEditor::Close1Click);

    auto [file, fileAction] = addMenu("File1", "&File", kFileMenuHelpContext);
    File1 = fileAction;
    Open1 = wire(file->addAction(QStringLiteral("&Open")), "Open1", kEditorHelpContext,
                 &KeywordEditor::Open1Click);
    Save1 = wire(file->addAction(QStringLiteral("&Save")), "Save1", kEditorHelpContext,
                 &KeywordEditor::Save1Click);
    N2 = wire(file->addSeparator(), "N2", 0, nullptr);
    Addrecord2 = wire(file->addAction(QStringLiteral("&Add record")), "Addrecord2",
                      kEditorHelpContext, &KeywordEditor::Addrecord2Click);
    Keywordsssort1 = wire(file->addAction(QStringLiteral("&Keywords sort")), "Keywordsssort1",
                          kEditorHelpContext, &KeywordEditor::Keywordsssort1Click);

    auto [help, helpAction] = addMenu("N1", "&?", kEditorHelpContext);
    N1 = helpAction;
    Help1 = wire(help->addAction(QStringLiteral("&Help")), "Help1", kEditorHelpContext,
                 &KeywordEditor::Help1Click);
}

QAction *KeywordEditor::MenuItem(const QString &name) const {
    for (QAction *action : {Close1, File1, Open1, Save1, N1, Help1, N2, Keywordsssort1, Addrecord2})
        if (action && action->objectName() == name)
            return action;
    return nullptr;
}

int KeywordEditor::HelpContextOf(const QAction *action) {
    return action ? action->property(kHelpContextProperty).toInt() : 0;
}

void KeywordEditor::FormCreate() {
    KeywordBuffer.Clear();
    // A missing file is reported and the editor starts with one empty row.
    RunCommand(platform_, this, [this] {
        KeywordBuffer.LoadFromFile(DataFileForReading(exeFolder_, "KEYWORDS.TXT"));
    });
    FillGrid(KeywordBuffer.Rows());
}

std::string KeywordEditor::RowText(int row) const {
    const QTableWidgetItem *item = StringGrid1->item(row, 0);
    return item ? ToCp1252(item->text()) : std::string();
}

std::vector<std::string> KeywordEditor::GridRows() const {
    std::vector<std::string> rows;
    const int count = StringGrid1->rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back(RowText(row));
    return rows;
}

int KeywordEditor::SelectedRow() const {
    return StringGrid1->currentRow();
}

void KeywordEditor::SetRowText(int row, const std::string &text) {
    if (QTableWidgetItem *item = StringGrid1->item(row, 0))
        item->setText(FromCp1252(text));
    else
        StringGrid1->setItem(row, 0, new QTableWidgetItem(FromCp1252(text)));
}

void KeywordEditor::FillGrid(const std::vector<std::string> &rows) {
    // New items for every row, so nothing of the rows held before survives.
    StringGrid1->setUpdatesEnabled(false);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        StringGrid1->setItem(static_cast<int>(i), 0, new QTableWidgetItem(FromCp1252(rows[i])));
    StringGrid1->setUpdatesEnabled(true);
    if (StringGrid1->currentRow() < 0)
        StringGrid1->setCurrentCell(0, 0);
}

void KeywordEditor::StringGrid1DrawCell() {
    const QString text = FromCp1252(RowText(SelectedRow()));
    // Setting the same text again would move the cursor to the end.
    if (Edit1->text() != text)
        Edit1->setText(text);
}

void KeywordEditor::StoreWord() {
    Edit1->setText(FromCp1252(WordToStore(ToCp1252(Edit1->text()))));
    SetRowText(SelectedRow(), ToCp1252(Edit1->text()));
    StringGrid1->setFocus();
}

void KeywordEditor::FormKeyPress(QChar key) {
    if (Edit1->hasFocus())
        return;
    unsigned char byte = 0;
    if (!UnicodeToCp1252(key.unicode(), byte))
        return;
    if (const auto row = TypeAheadRow(GridRows(), static_cast<char>(byte))) {
        StringGrid1->setCurrentCell(static_cast<int>(*row), 0);
        StringGrid1->scrollToItem(StringGrid1->item(static_cast<int>(*row), 0));
    }
}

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
            platform_.ShowHelpContext(context);
            return true;
        }
        if (watched == MainMenu1) {
            if (const int context = HelpContextOf(MainMenu1->activeAction()))
                platform_.ShowHelpContext(context);
            return true;
        }
        if (watched == StringGrid1) {
            platform_.ShowHelpContext(kEditorHelpContext);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    if (watched == Edit1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter stores the word and has no other effect.
        StoreWord();
        return true;
    }

    if (watched == StringGrid1) {
        const QString text = key->text();
        const bool character = text.size() == 1 && text[0].unicode() >= 0x20 &&
                               text[0].unicode() != 0x7F &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (character) {
            // The grid itself ignores character keys: no search of its own.
            FormKeyPress(text[0]);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KeywordEditor::keyPressEvent(QKeyEvent *event) {
    // Esc does not close the editor; only the Close entry and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeywordEditor::Open1Click() {
    const auto chosen = platform_.OpenFileDialog(this, OpenDialog1);
    if (!chosen)
        return;
    OpenDialog1.fileName = *chosen;
    KeywordBuffer.Clear();
    FillGrid({std::string()});
    StringGrid1->setCurrentCell(0, 0);
    KeywordBuffer.LoadFromFile(*chosen);
    FillGrid(KeywordBuffer.Rows());
}

void KeywordEditor::Save1Click() {
    const auto chosen = platform_.SaveFileDialog(this, SaveDialog1);
    if (!chosen)
        return;
    SaveDialog1.fileName = *chosen;
    KeywordBuffer.CollectRows(GridRows());
    KeywordBuffer.SaveToFile(*chosen);
    // The main window converts with the keywords just written, whatever the
    // file's name. The grid stays as it is.
    if (keywordsSaved_ && FileExists(*chosen))
        keywordsSaved_(*chosen);
}

void KeywordEditor::Addrecord2Click() {
    StringGrid1->insertRow(StringGrid1->rowCount());
}

void KeywordEditor::Keywordsssort1Click() {
    KeywordBuffer.CollectRows(GridRows());
    FillGrid(KeywordBuffer.Rows());
    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->scrollToTop();
}

void KeywordEditor::Help1Click() {
    platform_.ShowHelpContext(kEditorHelpContext);
}

void KeywordEditor::Close1Click() {
    close();
}

} // namespace quillon
