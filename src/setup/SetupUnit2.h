// The page setup dialog: the window over the one live page setup.
#pragma once

#include "platform/qt/Platform.h"
#include "setup/PageSetup.h"

#include <QDialog>
#include <string>

namespace quillon {

class TSetupForm : public QDialog {
    Q_OBJECT

  public:
    // exeFolder: where DefaultSetup.THS is written by "and &Save".
    TSetupForm(Platform &platform, const std::string &exeFolder, QWidget *parent = nullptr);

    // The one live page setup; the formatter and the page builder read it
    // when they run.
    quillon::PageSetup &Setup() { return setup_; }
    const quillon::PageSetup &Setup() const { return setup_; }

    // Loads a setup file into the live record; a missing file changes nothing.
    void LoadSetup(const std::string &fileName);

  private:
    void RefreshFromSetup();

    Platform &platform_;
    quillon::PageSetup setup_;
};

} // namespace quillon
