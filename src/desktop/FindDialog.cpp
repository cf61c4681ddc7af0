/*
 * Searches the editor's document and replaces matches, either through the dialog or through
 * FindInEditor alone, which needs no dialog. Each action first copies the fields into the caller's
 * FindRequest, so the last search outlives the dialog and can be repeated without it. The editor's
 * selection links the steps: a search selects its match, and ReplaceOne replaces the selection
 * only if it is still a match. The dialog holds both the editor and the request by reference, so
 * they must outlive it.
 */
#include "desktop/FindDialog.h"

#include "desktop/TaskEditor.h"
#include "desktop/platform/WindowFonts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

namespace quillon {

namespace {

// Without flags the search runs forward, ignores case and also matches inside words.
QTextDocument::FindFlags FlagsOf(const FindRequest &request) {
    return request.matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

// Whether the selection is a match of request, as Replace needs it.
bool SelectionMatches(const QTextCursor &cursor, const FindRequest &request) {
    if (!cursor.hasSelection() || request.text.isEmpty())
        return false;
    return QString::compare(cursor.selectedText(), request.text,
                            request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

bool FindInEditor(TaskEditor &editor, const FindRequest &request) {
    if (request.text.isEmpty())
        return false;
    QTextDocument *document = editor.document();
    // When the cursor has a selection, the search starts after it, so repeated calls move from
    // match to match. With "ab cd ab" and the second "ab" selected, this search finds nothing and
    // the one from the top selects the first. A sole match is found again by the same wrap.
    QTextCursor found = document->find(request.text, editor.textCursor(), FlagsOf(request));
    if (found.isNull()) // on from the top
        found = document->find(request.text, QTextCursor(document), FlagsOf(request));
    if (found.isNull())
        return false;
    editor.setTextCursor(found);
    editor.ensureCursorVisible();
    return true;
}

FindDialog::FindDialog(TaskEditor &editor, FindRequest &last, bool replacing, QWidget *parent)
    : QDialog(parent), editor_(editor), last_(last) {
    setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setFont(DialogFont());
    auto *layout = new QFormLayout(this);
    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("FindText1"));
    // The selection of one line, else what was looked for last.
    const QString selected = editor.textCursor().selectedText();
    // selectedText() marks a line break with a paragraph separator; such a selection would not fit
    // the single-line field.
    findText_->setText(!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)
                           ? selected
                           : last.text);
    findText_->selectAll();
    layout->addRow(QStringLiteral("Fi&nd what:"), findText_);
    // replaceText_ stays null in a plain Find dialog, so ReplaceOne and ReplaceAll may be called
    // only when replacing was true.
    if (replacing) {
        replaceText_ = new QLineEdit(this);
        replaceText_->setObjectName(QStringLiteral("ReplaceText1"));
        layout->addRow(QStringLiteral("Re&place with:"), replaceText_);
    }
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    matchCase_->setObjectName(QStringLiteral("MatchCase1"));
    matchCase_->setChecked(last.matchCase);
    layout->addRow(matchCase_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("FindNote1"));
    layout->addRow(note_);

    auto *buttons = new QDialogButtonBox(this);
    auto addButton = [&](const char *name, const char *caption, auto handler) {
        QPushButton *button =
            buttons->addButton(QString::fromLatin1(caption), QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };
    addButton("FindNextButton1", "&Find next", [this] { FindNext(); })->setDefault(true);
    if (replacing) {
        addButton("ReplaceButton1", "&Replace", [this] { ReplaceOne(); });
        addButton("ReplaceAllButton1", "Replace &all", [this] { ReplaceAll(); });
    }
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("FindClose1"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addRow(buttons);
}

void FindDialog::Note(const QString &text) {
    note_->setText(text);
}

bool FindDialog::FindNext() {
    // The request is stored even when the text is empty; the search is then skipped and the note
    // stays as it was.
    last_ = {findText_->text(), matchCase_->isChecked()};
    if (last_.text.isEmpty())
        return false;
    const bool found = FindInEditor(editor_, last_);
    Note(found ? QString() : QStringLiteral("Cannot find \"%1\".").arg(last_.text));
    return found;
}

void FindDialog::ReplaceOne() {
    last_ = {findText_->text(), matchCase_->isChecked()};
    QTextCursor cursor = editor_.textCursor();
    // If the selection is no match, nothing is replaced and the call only finds the next one, so a
    // first click usually selects and a second replaces.
    if (SelectionMatches(cursor, last_)) {
        cursor.insertText(replaceText_->text());
        // The cursor now stands after the inserted text, so the search goes on behind it and does
        // not at once hit a match inside the replacement.
        editor_.setTextCursor(cursor);
    }
    FindNext();
}

int FindDialog::ReplaceAll() {
    last_ = {findText_->text(), matchCase_->isChecked()};
    if (last_.text.isEmpty())
        return 0;
    QTextDocument *document = editor_.document();
    QTextCursor edit(document);
    // The edit block covers the whole document, so the insertions made through the other cursors
    // become one undo step too.
    edit.beginEditBlock();
    int count = 0;
    // Runs once from the top, wherever the editor's cursor is, and never wraps. Each search
    // resumes behind the text just inserted, so the loop ends even if the replacement contains the
    // search text: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
    for (QTextCursor found = document->find(last_.text, 0, FlagsOf(last_)); !found.isNull();
         found = document->find(last_.text, found, FlagsOf(last_))) {
        found.insertText(replaceText_->text());
        ++count;
    }
    edit.endEditBlock();
    Note(count == 0 ? QStringLiteral("Cannot find \"%1\".").arg(last_.text)
                    : QStringLiteral("Replaced %1.").arg(count));
    return count;
}

} // namespace quillon
