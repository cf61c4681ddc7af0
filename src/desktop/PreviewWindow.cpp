/*
 * Shows a page built by one supplied function and reports the line of a clicked label to another.
 * Refresh rebuilds at once, while TextChanged restarts a one-shot timer, so a burst of edits ends
 * in one rebuild. Texts longer than kLiveLines wait for the button. The constructor loads no page,
 * so the browser stays empty until a first refresh.
 */
#include "desktop/PreviewWindow.h"

#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace quillon {

PreviewWindow::PreviewWindow(std::function<Page()> makePage, std::function<void(int)> goToLine,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), makePage_(std::move(makePage)), goToLine_(std::move(goToLine)) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Preview"));
    setFont(DialogFont());
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("PreviewBrowser1"));
    // Links are followed here: a label's leads to the text's line.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        const QString fragment = url.fragment();
        bool number = false;
        const int line = fragment.startsWith(QLatin1Char('L')) ? fragment.mid(1).toInt(&number) : 0;
        if (number && line > 0) {
            browser_->scrollToAnchor(fragment);
            goToLine_(line);
        }
    });
    layout->addWidget(browser_, 1);
    auto *bottom = new QHBoxLayout;
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("PreviewNote1"));
    bottom->addWidget(note_, 1);
    refresh_ = new QPushButton(QStringLiteral("&Refresh"), this);
    refresh_->setObjectName(QStringLiteral("PreviewRefresh1"));
    connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
    bottom->addWidget(refresh_);
    layout->addLayout(bottom);
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, [this] { Refresh(); });
}

void PreviewWindow::TextChanged(int lineCount) {
    // The change is not kept for later, so a window shown again needs a Refresh.
    if (!isVisible())
        return;
    if (lineCount > kLiveLines) {
        // A rebuild may still be pending from when the text was shorter.
        pause_->stop();
        note_->setText(QStringLiteral("The text has changed: press Refresh to see it."));
        return;
    }
    pause_->start();
}

void PreviewWindow::Refresh() {
    // Otherwise a pending timer would rebuild the page again right after the button.
    pause_->stop();
    const Page page = makePage_();
    // The reader keeps its place across a refresh.
    const int scrolled = browser_->verticalScrollBar()->value();
    // setHtml returns to the top, so the position is read before it and restored after it.
    browser_->setHtml(FromCp1252(page.html));
    browser_->verticalScrollBar()->setValue(scrolled);
    note_->setText(FromUtf8(page.note));
}

} // namespace quillon
