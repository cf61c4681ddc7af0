/*
 * Answers help requests by reading the help file afresh, rebuilding the contents list and the
 * index from it, and rendering one topic as HTML. Handle drives the work: Load fills book_ and the
 * lists, ShowTopic renders a topic and records it in current_, and Present brings the window
 * forward. List entries carry their topic's context number, so clicks, Enter in the search box and
 * numeric links inside a page end in ShowTopic as well. Load has to succeed before the first topic
 * of book_ may be used, since a failed load leaves no topics.
 */
#include "desktop/HelpWindow.h"

#include "desktop/platform/QtText.h"
#include "system/Errors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace quillon {

namespace {
// Data roles of the list items. Entries of Contents carry only the context number; entries of
// Index carry all four roles.
constexpr int kContextRole = Qt::UserRole;
constexpr int kSearchableRole = Qt::UserRole + 1; // the topic's text, for the search box
constexpr int kWordRole = Qt::UserRole + 2;       // the index word the search box looks at
constexpr int kTitleRole = Qt::UserRole + 3;      // true for the entry of a topic's title
} // namespace

// Child widgets are created without a parent; adding them to the tabs, the splitter or a layout
// hands them to this window's widget tree, which deletes them.
HelpWindow::HelpWindow(Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window), platform_(platform) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    resize(760, 520);
    // Like the help engine it stands for, the help does not keep the program
    // running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    Tabs = new QTabWidget;
    Contents = new QListWidget;
    Contents->setObjectName(QStringLiteral("Contents"));
    Contents->setTextElideMode(Qt::ElideNone);
    Contents->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Tabs->addTab(Contents, QStringLiteral("&Contents"));

    auto *indexPage = new QWidget;
    SearchBox = new QLineEdit;
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->setPlaceholderText(QStringLiteral("Type the word to find"));
    SearchBox->setClearButtonEnabled(true);
    Index = new QListWidget;
    Index->setObjectName(QStringLiteral("Index"));
    // Entries are shown whole: long ones scroll sideways instead of being cut.
    Index->setTextElideMode(Qt::ElideNone);
    Index->setWordWrap(false);
    Index->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Index->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    indexLayout->addWidget(SearchBox);
    indexLayout->addWidget(Index);
    Tabs->addTab(indexPage, QStringLiteral("&Index"));

    Text = new QTextBrowser;
    Text->setObjectName(QStringLiteral("Text"));
    // The browser must not follow links by itself: a click then only emits anchorClicked, and the
    // handler below decides where it leads.
    Text->setOpenLinks(false);

    auto *splitter = splitter_ = new QSplitter;
    splitter->addWidget(Tabs);
    splitter->addWidget(Text);
    // The text pane alone has a stretch factor, so width gained by enlarging the window goes to it
    // and the lists keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 460});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(Contents, &QListWidget::itemActivated, this, &HelpWindow::OpenItem);
    connect(Contents, &QListWidget::itemClicked, this, &HelpWindow::OpenItem);
    connect(Index, &QListWidget::itemActivated, this, &HelpWindow::OpenItem);
    connect(SearchBox, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
    // Enter opens the topmost entry the filter has left visible. With all entries hidden it does
    // nothing.
    connect(SearchBox, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < Index->count(); ++i)
            if (!Index->item(i)->isHidden()) {
                Index->setCurrentRow(i);
                OpenItem(Index->item(i));
                return;
            }
    });
    // A link such as "#120" has no scheme and no path, and its fragment is a number, so it shows
    // topic 120. A link with a scheme goes to the platform. Anything else, such as "#top" or a
    // bare file name, is ignored.
    connect(Text, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        bool number = false;
        const int context = url.fragment().toInt(&number);
        if (url.scheme().isEmpty() && url.path().isEmpty() && number)
            ShowTopic(context);
        else if (!url.scheme().isEmpty())
            platform_.OpenUrl(ToUtf8(url.toString()));
    });
}

// Returns true only when book_ holds at least one topic, which is what lets Handle call
// topics.front(). Success keeps current_, although the file just read may no longer have that
// topic, so callers look it up again.
bool HelpWindow::Load() {
    const std::string &path = platform_.HelpFile();
    try {
        book_ = ReadHelpFile(path);
    } catch (const std::exception &) {
        // When reading throws, the assignment has not taken place and book_ still holds the former
        // book. It is emptied before FillLists so that the lists do not offer topics of a file
        // that is gone.
        book_ = {};
        current_ = 0;
        FillLists();
        platform_.MessageBox(nullptr, platform_.ApplicationTitle(),
                             "The help file " + path + " could not be found.", MessageIcon::Error,
                             MessageButtons::Ok);
        return false;
    }
    if (book_.topics.empty()) {
        current_ = 0;
        FillLists();
        platform_.MessageBox(nullptr, platform_.ApplicationTitle(),
                             "The help file " + path + " holds no help topics.", MessageIcon::Error,
                             MessageButtons::Ok);
        return false;
    }
    FillLists();
    setWindowTitle(book_.title.empty() ? QStringLiteral("Help") : FromUtf8(book_.title));
    return true;
}

// Rebuilds both lists from book_. Contents keeps the order of the book, while Index is sorted and
// gets one entry for a topic's title and one for each keyword that differs from it.
void HelpWindow::FillLists() {
    Contents->clear();
    for (const auto &topic : book_.topics) {
        auto *item = new QListWidgetItem(FromUtf8(topic.title), Contents);
        item->setData(kContextRole, topic.context);
    }
    // The text is what the list shows and sorts by; the word is what the search box compares. They
    // differ for keywords, so a search does not match the title in the brackets.
    struct Entry {
        QString text;
        QString word;
        bool title;
        int context;
        QString searchable;
    };
    std::vector<Entry> entries;
    for (const auto &topic : book_.topics) {
        const QString title = FromUtf8(topic.title);
        const QString searchable = FromUtf8(PlainText(topic.html));
        entries.push_back({title, title, true, topic.context, searchable});
        for (const auto &keyword : topic.keywords) {
            const QString word = FromUtf8(keyword);
            if (word.compare(title, Qt::CaseInsensitive) == 0)
                continue; // the title's own entry is there already
            // The keyword "Order" of a topic titled "Sorting" appears as "Order  (Sorting)", which
            // tells apart topics that share a keyword.
            entries.push_back({word + QStringLiteral("  (") + title + QLatin1Char(')'), word, false,
                               topic.context, searchable});
        }
    }
    // Stable, so entries that are equal apart from case stay in the order of the book.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    Index->clear();
    for (const auto &entry : entries) {
        auto *item = new QListWidgetItem(entry.text, Index);
        item->setData(kContextRole, entry.context);
        item->setData(kSearchableRole, entry.searchable);
        item->setData(kWordRole, entry.word);
        item->setData(kTitleRole, entry.title);
    }
    // New items start visible, so the term still standing in the search box has to be applied
    // again.
    FilterIndex(SearchBox->text());
}

// Only ever widens the panel, so a wider one set by the user stays. With 760 pixels to share, a
// panel of 300 and a wanted width of 420, the limit is 380 and the panes become 380 and 380.
void HelpWindow::FitListPanel() {
    int widest = 0;
    for (const QListWidget *list : {Contents, Index}) {
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(list->item(i)->text()));
    }
    // The list's frame, the item's margins and the vertical scroll bar.
    const int wanted = widest + 2 * Index->frameWidth() + 12 +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const QList<int> sizes = splitter_->sizes();
    const int sum = sizes.value(0) + sizes.value(1);
    const int total = sum > 0 ? sum : width(); // not laid out yet
    const int panel = std::min(wanted, total / 2);
    if (panel > sizes.value(0))
        splitter_->setSizes({panel, total - panel});
}

// The entries whose word holds the term; when none does, the titles of the
// topics whose text holds it.
void HelpWindow::FilterIndex(const QString &term) {
    // An empty or blank term matches all entries in the first pass, which shows the whole index
    // again.
    const QString wanted = term.trimmed();
    bool anyByName = false;
    for (int i = 0; i < Index->count(); ++i) {
        QListWidgetItem *item = Index->item(i);
        const bool match = wanted.isEmpty() ||
                           item->data(kWordRole).toString().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
        anyByName |= match;
    }
    if (anyByName)
        return;
    // This pass overwrites the hidden flags of the first. Only title entries may show, so a topic
    // found by its text is listed once and not again under its keywords.
    for (int i = 0; i < Index->count(); ++i) {
        QListWidgetItem *item = Index->item(i);
        item->setHidden(
            !(item->data(kTitleRole).toBool() &&
              item->data(kSearchableRole).toString().contains(wanted, Qt::CaseInsensitive)));
    }
}

void HelpWindow::OpenItem(QListWidgetItem *item) {
    if (item)
        ShowTopic(item->data(kContextRole).toInt());
}

void HelpWindow::ShowTopic(int context) {
    // An unknown context leaves the page, current_ and the selected row as they were.
    const HelpTopic *topic = book_.Find(context);
    if (!topic) {
        platform_.MessageBox(this->isVisible() ? this : nullptr, platform_.ApplicationTitle(),
                             "The help file " + platform_.HelpFile() + " has no topic " +
                                 std::to_string(context) + ".",
                             MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    current_ = context;
    Text->setHtml(QStringLiteral("<html><head><style>") + FromUtf8(book_.style) +
                  QStringLiteral("</style></head><body>") + FromUtf8(topic->html) +
                  QStringLiteral("</body></html>"));
    // Selecting the row in code emits neither itemClicked nor itemActivated, so this does not come
    // back through OpenItem.
    for (int i = 0; i < Contents->count(); ++i)
        if (Contents->item(i)->data(kContextRole).toInt() == context)
            Contents->setCurrentRow(i);
}

// Shows the window in front. While one of our dialogs is shown modally the
// help must not be blocked by it, so it is then shown modally itself.
void HelpWindow::Present() {
    QWidget *modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        // Qt applies a new modality only when a hidden window is shown, so the window is hidden
        // first and show() below brings it back.
        hide();
        setWindowModality(wanted);
    }
    // A plain show() would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    show();
    // Widened for the longest entry once shown: before its first showing the
    // splitter has no width of its own to share out.
    FitListPanel();
    raise();
    activateWindow();
}

// Each kind of request loads the file first and ends there if that fails, before the window is
// brought forward.
void HelpWindow::Handle(const HelpRequest &request) {
    const int context = request.context;
    switch (request.kind) {
    case HelpRequest::Kind::Topic:
        if (!Load())
            return;
        // Checked here so that a missing topic brings up only the message and not the window.
        if (!book_.Find(context)) {
            ShowTopic(context); // reports the missing topic
            return;
        }
        ShowTopic(context);
        Tabs->setCurrentWidget(Contents);
        Present();
        break;
    case HelpRequest::Kind::Contents:
        if (!Load())
            return;
        // The current topic is missing before the first topic has been shown, when current_ is 0,
        // or when the file has lost it since; the first topic then stands in. Otherwise the topic
        // is rendered again, which picks up edited text.
        if (!book_.Find(current_))
            ShowTopic(book_.topics.front().context);
        else
            ShowTopic(current_);
        Tabs->setCurrentWidget(Contents);
        Present();
        Contents->setFocus();
        break;
    case HelpRequest::Kind::Open:
        if (!Load())
            return;
        ShowTopic(book_.Find(current_) ? current_ : book_.topics.front().context);
        Present();
        break;
    case HelpRequest::Kind::Search:
        if (!Load())
            return;
        // A topic still in the book is not rendered again here; the page on show simply stays.
        if (!book_.Find(current_))
            ShowTopic(book_.topics.front().context);
        // The index is the second tab added in the constructor, hence 1. A tab put before it would
        // change this number.
        Tabs->setCurrentIndex(1);
        Present();
        SearchBox->setFocus();
        // With the old term selected, typing replaces it.
        SearchBox->selectAll();
        break;
    }
}

} // namespace quillon
