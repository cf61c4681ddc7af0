// Find (Ctrl+F) and Replace (Ctrl+H) over the work text: what to find, with
// or without regard to letter case, found forward from the cursor and on
// from the top when the end is reached; Replace puts the new text in place
// of the match selected and finds the next, Replace all does every match as
// one step to undo.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class TaskEditor;

// What was last looked for, for Find next (F3).
struct FindRequest {
    QString text;
    bool matchCase = false;
};

class FindDialog : public QDialog {
    Q_OBJECT

  public:
    FindDialog(TaskEditor &editor, FindRequest &last, bool replacing, QWidget *parent = nullptr);

    // The next match from the cursor, wrapping at the end; false when the
    // text holds none (the note says so).
    bool FindNext();
    void ReplaceOne();
    int ReplaceAll();

  private:
    void Note(const QString &text);

    TaskEditor &editor_;
    FindRequest &last_;
    QLineEdit *findText_ = nullptr;
    QLineEdit *replaceText_ = nullptr;
    QCheckBox *matchCase_ = nullptr;
    QLabel *note_ = nullptr;
};

// Finds request's text from the editor's cursor on, wrapping once at the
// end; selects the match. False when there is none.
bool FindInEditor(TaskEditor &editor, const FindRequest &request);

} // namespace quillon
