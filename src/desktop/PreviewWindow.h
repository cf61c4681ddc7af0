// The page as it will be saved, drawn by Qt's rich-text browser: today's
// setup, today's text, the line numbers and links the setup asks for. It is
// made in memory (nothing is written), again after each pause in typing
// and after each change of setup; above kLiveLines lines only when asked,
// so typing never waits for it. A label link moves the text's cursor to
// the line it leads to.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

namespace quillon {

class PreviewWindow : public QWidget {
    Q_OBJECT

  public:
    // The longest text refreshed at every pause.
    static constexpr int kLiveLines = 20000;
    // How long typing must pause before the page is made again.
    static constexpr int kPauseMs = 400;

    struct Page {
        std::string html; // the page in its own encoding, Windows-1252
        std::string note; // what stopped the page or was missing, or empty
    };
    // makePage makes the page of today's text and setup; goToLine moves the
    // text's cursor to a line (from 1).
    PreviewWindow(std::function<Page()> makePage, std::function<void(int)> goToLine,
                  QWidget *parent = nullptr);

    // The text changed: the page is made again after a pause, or, with more
    // than kLiveLines lines, when Refresh is pressed.
    void TextChanged(int lineCount);
    // Makes the page now (the setup changed, or the window opens).
    void Refresh();

    QTextBrowser *Browser() const { return browser_; }

  private:
    std::function<Page()> makePage_;
    std::function<void(int)> goToLine_;
    QTextBrowser *browser_ = nullptr;
    QLabel *note_ = nullptr;
    QPushButton *refresh_ = nullptr;
    QTimer *pause_ = nullptr;
};

} // namespace quillon
