#include "desktop/TaskEditor.h"

#include "core/keywords/KeywordList.h"
#include "core/syntax/LineSpans.h"
#include "core/text/ByteRuns.h"
#include "desktop/platform/QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <vector>

namespace quillon {

namespace {

// The listing's remark colour.
const QColor kRemarkColour(0x00, 0x00, 0x99);
constexpr int kGutterMargin = 8;
constexpr int kNotMarked = -1;

} // namespace

class LineGutter : public QWidget {
  public:
    explicit LineGutter(TaskEditor *editor) : QWidget(editor), editor_(editor) {
        setObjectName(QStringLiteral("LineGutter1"));
    }
    QSize sizeHint() const override { return {editor_->GutterWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent *event) override { editor_->PaintGutter(event); }

  private:
    TaskEditor *editor_;
};

TaskEditor::TaskEditor(QWidget *parent) : QPlainTextEdit(parent) {
    gutter_ = new LineGutter(this);
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // The line count follows the document's height in lines.
    connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { UpdateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect &rect, int dy) { UpdateGutter(rect, dy); });
    connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { ForgetMarks(position, removed, added); });
    UpdateGutterWidth();
}

void TaskEditor::SetKeywords(const KeywordList *keywords) {
    keywords_ = keywords;
    KeywordsChanged();
}

void TaskEditor::KeywordsChanged() {
    // Blocks marked before carry an older generation: each is marked again
    // when it is next in view.
    ++markGeneration_;
    viewport()->update();
}

void TaskEditor::ForgetMarks(int position, int removed, int added) {
    const int end = position + std::max(removed, added);
    if (position == 0 && end >= document()->characterCount() - 1) {
        // The whole text changed (a task loaded, say): no block is marked
        // with a new generation, and no block need be visited.
        ++markGeneration_;
        return;
    }
    QTextBlock block = document()->findBlock(position);
    const QTextBlock last = document()->findBlock(end);
    for (; block.isValid(); block = block.next()) {
        block.setUserState(kNotMarked);
        if (block == last)
            break;
    }
}

void TaskEditor::MarkBlock(QTextBlock block) {
    QTextLayout *layout = block.layout();
    if (!layout)
        return;
    QList<QTextLayout::FormatRange> formats;
    if (keywords_) {
        std::vector<LineSpan> spans;
        const QString text = block.text();
        // Each line of the block, between its line separators.
        for (qsizetype from = 0;;) {
            qsizetype end = text.indexOf(QChar::LineSeparator, from);
            if (end < 0)
                end = text.size();
            // One byte per character, as a save writes it ("?" for a
            // character the encoding lacks), so the spans' offsets are the
            // characters'.
            SpansOfLine(ToCp1252(text.mid(from, end - from)), *keywords_, spans);
            for (const LineSpan &span : spans) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(from + static_cast<qsizetype>(span.start));
                range.length = static_cast<int>(span.end - span.start);
                if (span.kind == SpanKind::Keyword) {
                    range.format.setFontWeight(QFont::Bold);
                } else if (span.kind == SpanKind::Remark) {
                    range.format.setFontItalic(true);
                    range.format.setForeground(kRemarkColour);
                } else {
                    continue; // the listing marks no string or label
                }
                formats.append(range);
            }
            if (end == text.size())
                break;
            from = end + 1;
        }
    }
    block.setUserState(markGeneration_);
    if (formats.isEmpty() && layout->formats().isEmpty())
        return;
    layout->setFormats(formats);
    // The block is laid out again with its marks, as a highlighter does it.
    document()->markContentsDirty(block.position(), block.length());
}

void TaskEditor::MarkVisibleLines() {
    const int height = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(contentOffset()).top() > height)
            break;
        if (block.userState() != markGeneration_)
            MarkBlock(block);
    }
}

void TaskEditor::paintEvent(QPaintEvent *event) {
    MarkVisibleLines();
    QPlainTextEdit::paintEvent(event);
}

int TaskEditor::GutterWidth() const {
    return GutterWidthFor(LineCount());
}

int TaskEditor::GutterWidthFor(int lines) const {
    int digits = 1;
    for (int n = std::max(1, lines); n >= 10; n /= 10)
        ++digits;
    return kGutterMargin + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

namespace {

// Turns the line breaks of a piece of text into line separators but each
// kLinesPerBlock-th (breaks counts those before, and goes on), and but the
// text's last break (last: the piece ends the text).
void GatherLines(QString &text, std::size_t &breaks, bool last) {
    char16_t *const start = reinterpret_cast<char16_t *>(text.data());
    const QStringView view(text);
    for (qsizetype at = view.indexOf(u'\n'); at >= 0; at = view.indexOf(u'\n', at + 1)) {
        ++breaks;
        if (breaks % TaskEditor::kLinesPerBlock != 0 && !(last && at + 1 == text.size()))
            start[at] = QChar::LineSeparator;
    }
}

} // namespace

void TaskEditor::SetTaskBytes(std::string_view bytes) {
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    // Each line of the text ends with a line break, and one more line follows.
    const std::size_t lines = runs::CountLines(bytes) + 1;
    // Emptied first, the text area takes its new width with next to no
    // lines to lay out again; the text then leaves the width as it is.
    clear();
    setViewportMargins(GutterWidthFor(static_cast<int>(std::min<std::size_t>(lines, INT_MAX))), 0,
                       0, 0);
    // Loading is not undone, so nothing goes on the undo stack.
    QTextDocument *const doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    replacing_ = true;
    gathered_ = lines > static_cast<std::size_t>(kGatherFrom);
    {
        // What setPlainText does, a piece of whole lines at a time: a piece
        // ends after an LF, so a CR LF is never cut, and the pieces' texts
        // joined are the text of the whole.
        constexpr std::size_t kPieceBytes = 1 << 20;
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        std::size_t breaks = 0;
        std::size_t from = 0;
        do {
            std::size_t end = bytes.size();
            if (bytes.size() - from > kPieceBytes) {
                const std::size_t lf = bytes.find('\n', from + kPieceBytes);
                if (lf != std::string_view::npos)
                    end = lf + 1;
            }
            QString piece = TaskBytesToText(bytes.substr(from, end - from));
            if (gathered_)
                GatherLines(piece, breaks, end == bytes.size());
            cursor.insertText(piece);
            from = end;
        } while (from < bytes.size());
        cursor.endEditBlock();
    }
    if (gathered_)
        CountBlockLines();
    replacing_ = false;
    doc->setUndoRedoEnabled(undo);
    // The cursor at the start, where setPlainText leaves it.
    setTextCursor(QTextCursor(doc));
}

void TaskEditor::UpdateGutterWidth() {
    // A text being put in counts its blocks until its lines are counted;
    // the gutter was sized for its lines before.
    if (!replacing_)
        setViewportMargins(GutterWidth(), 0, 0, 0);
}

void TaskEditor::UpdateGutter(const QRect &rect, int dy) {
    if (dy != 0)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void TaskEditor::resizeEvent(QResizeEvent *event) {
    // Laid out anew at a new width, every block counts one line until it is
    // laid out, and the scroll bar is cut down to the blocks: the lines are
    // counted again and the view goes back where it was. Meanwhile the
    // gutter keeps its width, which the blocks' count would change.
    const bool recount =
        gathered_ && !replacing_ && event->oldSize().width() != event->size().width();
    const int top = verticalScrollBar()->value();
    replacing_ = replacing_ || recount;
    QPlainTextEdit::resizeEvent(event);
    if (recount) {
        CountBlockLines();
        replacing_ = false;
        UpdateGutterWidth();
        verticalScrollBar()->setValue(top);
    }
    const QRect area = contentsRect();
    gutter_->setGeometry(QRect(area.left(), area.top(), GutterWidth(), viewport()->height()));
}

void TaskEditor::CountBlockLines() {
    gathered_ = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int lines = 1 + static_cast<int>(CountOf(block.text(), QChar::LineSeparator));
        gathered_ = gathered_ || lines > 1;
        if (block.lineCount() != lines)
            block.setLineCount(lines);
    }
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
}

int TaskEditor::LineCount() const {
    return document()->lineCount();
}

QTextBlock TaskEditor::BlockOfLine(int line, int *start) const {
    const QTextBlock block = document()->findBlockByLineNumber(line);
    qsizetype at = 0;
    if (block.isValid()) {
        const QString text = block.text();
        for (int k = block.firstLineNumber(); k < line; ++k)
            at = text.indexOf(QChar::LineSeparator, at) + 1;
    }
    if (start)
        *start = static_cast<int>(at);
    return block;
}

void TaskEditor::PaintGutter(QPaintEvent *event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    const int width = gutter_->width() - kGutterMargin / 2;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > event->rect().bottom())
            break;
        if (box.bottom() < event->rect().top())
            continue;
        // The block's lines, as high as each other with no wrapping.
        const int lines = std::max(1, block.lineCount());
        const qreal height = box.height() / lines;
        const int first = block.firstLineNumber();
        for (int k = 0; k < lines; ++k) {
            const qreal top = box.top() + k * height;
            if (top > event->rect().bottom())
                break;
            if (top + height >= event->rect().top())
                painter.drawText(0, static_cast<int>(top), width, fontMetrics().height(),
                                 Qt::AlignRight, QString::number(first + k + 1));
        }
    }
}

int TaskEditor::LineNumberAt(int y) const {
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > y)
            break;
        if (box.bottom() > y) {
            const int lines = std::max(1, block.lineCount());
            const int k =
                std::clamp(static_cast<int>((y - box.top()) * lines / box.height()), 0, lines - 1);
            return block.firstLineNumber() + k + 1;
        }
    }
    return 0;
}

bool TaskEditor::GoToLine(int line) {
    if (line < 1 || line > LineCount())
        return false;
    int start = 0;
    const QTextBlock block = BlockOfLine(line - 1, &start);
    QTextCursor cursor(document());
    cursor.setPosition(block.position() + start);
    setTextCursor(cursor);
    centerCursor();
    return true;
}

int TaskEditor::CursorLine() const {
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    // The line separators before the cursor in its block.
    const QString before = block.text().left(cursor.positionInBlock());
    return block.firstLineNumber() + static_cast<int>(before.count(QChar::LineSeparator)) + 1;
}

int TaskEditor::CursorColumn() const {
    const QTextCursor cursor = textCursor();
    const int at = cursor.positionInBlock();
    // From the last line separator before the cursor in its block.
    const qsizetype separator =
        at == 0 ? -1 : cursor.block().text().lastIndexOf(QChar::LineSeparator, at - 1);
    return at - static_cast<int>(separator);
}

} // namespace quillon
