// The work text's area: a plain text editor that marks the text as the
// listing will (keywords in bold, the remark in italics and the remark
// colour), numbers its lines in a gutter, and goes to a line. The marks are
// made only for the lines in view, when they come into view or change, so a
// task of a million lines opens as fast as plain text.
//
// Qt's text document keeps a block for each paragraph, and a block costs it
// about 3 microseconds to make: a million of them took 3 s. A big text is
// therefore put in with its lines gathered, 64 to a block, joined by line
// separators (U+2028), which the text area shows as line breaks and the work
// text reads as line breaks. A line is then not always a block: the line
// numbers here are the text's lines.
#pragma once

#include <QPlainTextEdit>

#include <string_view>

namespace quillon {

class KeywordList;

class TaskEditor : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TaskEditor(QWidget *parent = nullptr);

    // Puts a task's bytes (to a NUL byte, if one stands in them) in place of
    // the whole text, as setPlainText would put their text: made text and
    // put in a piece at a time, so the text of a big task is never held
    // whole beside the text area's own. The gutter is made wide enough for
    // the lines first: a change of the text area's width lays the text out
    // again.
    void SetTaskBytes(std::string_view bytes);

    // The list keywords are found in; it must outlive the editor. Call
    // KeywordsChanged after the list changes.
    void SetKeywords(const KeywordList *keywords);
    // Every line is marked again as it comes into view.
    void KeywordsChanged();

    // Moves the cursor to the start of line (from 1) and shows it; false,
    // and nothing moves, when the text has no such line.
    bool GoToLine(int line);
    // The line (from 1) and column (from 1, in characters) of the cursor.
    int CursorLine() const;
    int CursorColumn() const;
    // The number of lines: the empty one after a final line break counts.
    int LineCount() const;
    // The block holding line (from 0), and where in it the line starts.
    QTextBlock BlockOfLine(int line, int *start = nullptr) const;

    // The gutter's width: room for the last line's number and a margin.
    int GutterWidth() const;
    // The gutter's width for a text of that many lines.
    int GutterWidthFor(int lines) const;
    // The number the gutter shows at a height of the viewport, or 0 where
    // no line is.
    int LineNumberAt(int y) const;

    // Marks the lines in view now, as a paint would; for tests, which may
    // then read each block's layout formats.
    void MarkVisibleLines();

    // Texts of more lines than this have their lines gathered into blocks of
    // kLinesPerBlock.
    static constexpr int kGatherFrom = 10000;
    static constexpr int kLinesPerBlock = 64;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    friend class LineGutter;
    // Gives each block the number of lines it holds, which the text area
    // scrolls by; Qt's layout sets it to 1 for every block it lays out anew.
    void CountBlockLines();
    void PaintGutter(QPaintEvent *event);
    void UpdateGutterWidth();
    void UpdateGutter(const QRect &rect, int dy);
    void MarkBlock(QTextBlock block);
    void ForgetMarks(int position, int removed, int added);

    const KeywordList *keywords_ = nullptr;
    QWidget *gutter_ = nullptr;
    // A block whose user state equals this is marked with today's list; a
    // new list, or a change to the block, leaves it unmarked.
    int markGeneration_ = 1;
    // Some block holds more than one line.
    bool gathered_ = false;
    // A text is being put in place of the text, or the blocks laid out anew:
    // the blocks' line counts are not yet the lines'.
    bool replacing_ = false;
};

} // namespace quillon
