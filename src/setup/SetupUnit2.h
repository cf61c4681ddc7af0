// The page setup dialog: the window over the one live page setup.
#pragma once

#include "platform/qt/Platform.h"

#include <QDialog>
#include <string>

namespace quillon {

class TSetupForm : public QDialog {
    Q_OBJECT

public:
    explicit TSetupForm(Platform &platform, QWidget *parent = nullptr);

    // Loads a setup file into the live record; a missing file changes nothing.
    void LoadSetup(const std::string &fileName);

private:
    Platform &platform_;
};

} // namespace quillon
