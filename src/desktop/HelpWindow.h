// Our stand-in for the desktop's help engine: one window that shows a topic
// of the help file by its context number, a contents page and an index with a
// search box. It reads the help file named by Platform::HelpFile() each time
// it is asked, so a file edited meanwhile shows its new text.
#pragma once

#include "core/HelpFile.h"
#include "desktop/platform/Platform.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTabWidget;
class QTextBrowser;

namespace quillon {

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(Platform &platform, QWidget *parent = nullptr);

    // One request of the help. A missing file or topic is reported in a
    // message box and nothing else happens.
    void Handle(const HelpRequest &request);

    // The context of the topic on show (0: none yet).
    int CurrentContext() const { return current_; }
    const HelpBook &Book() const { return book_; }

    QTabWidget *Tabs = nullptr;
    QListWidget *Contents = nullptr;
    QLineEdit *SearchBox = nullptr;
    QListWidget *Index = nullptr;
    QTextBrowser *Text = nullptr;

    void ShowTopic(int context);

  private:
    bool Load();
    void Present();
    void FillLists();
    // Widens the lists' panel to their widest entry, up to half the window.
    void FitListPanel();
    void FilterIndex(const QString &term);
    void OpenItem(QListWidgetItem *item);

    Platform &platform_;
    HelpBook book_;
    int current_ = 0;
    QSplitter *splitter_ = nullptr;
};

} // namespace quillon
