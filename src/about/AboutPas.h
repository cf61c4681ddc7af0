// The about box.
#pragma once

#include "platform/qt/Platform.h"

#include <QDialog>

namespace quillon {

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutForm(Platform &platform, QWidget *parent = nullptr);

private:
    // Held by reference, so the Platform passed in must outlive the dialog.
    Platform &platform_;
};

} // namespace quillon
