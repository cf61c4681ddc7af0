// The keyword editor: a one-column grid of keywords over the working list
// keywordBuffer, a word box to edit the selected row, and a menu to open,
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
    // Declared first: keywordBuffer compares through it.
    QtCollator collator_;

  public:
    // Loads KEYWORDS.TXT from exeFolder, the folder of the program.
    KeywordEditor(Platform &platform, std::string exeFolder, QWidget *parent = nullptr);
    ~KeywordEditor() override;

    // Called with the path of every keyword file Save has written, so the
    // main window can take the saved keywords.
    void SetKeywordsSaved(std::function<void(const std::string &)> handler) {
        keywordsSaved_ = std::move(handler);
    }

    // Menu commands. Errors escape to the caller; the menu shows them in the
    // standard error box.
    void OpenKeywords();
    void SaveKeywords();
    void AddRow();
    void SortKeywords();
    void ShowHelp();
    void CloseEditor();

    // The texts of the grid's rows, from the first.
    std::vector<std::string> GridRows() const;
    std::string RowText(int row) const;
    int SelectedRow() const;

    // The menu entry of the given object name (Close1, File1, Open1, ...).
    QAction *MenuItem(const QString &name) const;
    // Help context a menu entry carries (0: none).
    static int HelpContextOf(const QAction *action);

    // Controls and menu entries, in the order of declaration of the window.
    QMenuBar *menuBar = nullptr;
    QAction *closeEntry = nullptr;
    QAction *fileMenuEntry = nullptr;
    QAction *openEntry = nullptr;
    QAction *saveEntry = nullptr;
    QTableWidget *grid = nullptr;
    QFrame *wordPanel = nullptr;
    QLineEdit *wordBox = nullptr;
    QAction *helpMenuEntry = nullptr;
    QAction *helpEntry = nullptr;
    QAction *fileSeparator = nullptr;
    QAction *sortEntry = nullptr;
    QAction *addRowEntry = nullptr;
    FileDialogSettings saveDialog;
    FileDialogSettings openDialog;
    QLabel *wordLabel = nullptr;
    quillon::KeywordBuffer keywordBuffer{collator_};

    // Any cell of the grid is being drawn: the word box shows the selected row.
    void ShowSelectedWord();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void BuildMenu();
    void LoadInstalledKeywords();
    void FillGrid(const std::vector<std::string> &rows);
    void SetRowText(int row, const std::string &text);
    void StoreWord();
    void TypeAhead(QChar key);

    Platform &platform_;
    std::string exeFolder_;
    std::function<void(const std::string &)> keywordsSaved_;
};

} // namespace quillon
