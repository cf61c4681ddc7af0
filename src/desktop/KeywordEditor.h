// The keyword editor: a one-column grid of keywords over the working list
// KeywordBuffer, a word box to edit the selected row, and a menu to open,
// save, sort and extend keyword files. Created once at start-up and shown
// modally any number of times; its rows carry over from one showing to the
// next.
#pragma once

#include "core/keywords/KeywordBuffer.h"
#include "desktop/QtCollator.h"
#include "desktop/platform/Platform.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTableWidget;

namespace quillon {

class KeywordEditor : public QDialog {
    Q_OBJECT

private:
    // Declared first: KeywordBuffer compares through it.
    QtCollator collator_;

public:
    // Loads KEYWORDS.TXT from the folder of the program: the main window's
    // folder when parent is the main window.
    explicit KeywordEditor(Platform &platform, QWidget *parent = nullptr);
    KeywordEditor(Platform &platform, std::string exeFolder, QWidget *parent = nullptr);
    ~KeywordEditor() override;

    // Called with the path of every keyword file Save has written, so the
    // main window can take the saved keywords.
    void SetKeywordsSaved(std::function<void(const std::string &)> handler) {
        keywordsSaved_ = std::move(handler);
    }

    // Menu commands. Errors escape to the caller; the menu shows them in the
    // standard error box.
    void Open1Click();
    void Save1Click();
    void Addrecord2Click();
    void Keywordsssort1Click();
    void Help1Click();
    void Close1Click();

    // The texts of the grid's rows, from the first.
    std::vector<std::string> GridRows() const;
    std::string RowText(int row) const;
    int SelectedRow() const;

    // The menu entry of the given designer name (Close1, File1, Open1, ...).
    QAction *MenuItem(const QString &name) const;
    // Help context a menu entry carries (0: none).
    static int HelpContextOf(const QAction *action);

    // Controls and menu entries, in the order of declaration of the window.
    QMenuBar *MainMenu1 = nullptr;
    QAction *Close1 = nullptr;
    QAction *File1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *Save1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Help1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Keywordsssort1 = nullptr;
    QAction *Addrecord2 = nullptr;
    FileDialogSettings SaveDialog1;
    FileDialogSettings OpenDialog1;
    QLabel *Label1 = nullptr;
    quillon::KeywordBuffer KeywordBuffer{collator_};

    // Any cell of the grid is being drawn: the word box shows the selected row.
    void StringGrid1DrawCell();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildMenu();
    void FormCreate();
    void FillGrid(const std::vector<std::string> &rows);
    void SetRowText(int row, const std::string &text);
    void StoreWord();
    void FormKeyPress(QChar key);

    Platform &platform_;
    std::string exeFolder_;
    std::function<void(const std::string &)> keywordsSaved_;
};

} // namespace quillon
