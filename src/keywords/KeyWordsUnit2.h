// The keyword editor.
#pragma once

#include "platform/qt/Platform.h"

#include <QDialog>

namespace quillon {

class TKeyWordForm : public QDialog {
    Q_OBJECT

public:
    explicit TKeyWordForm(Platform &platform, QWidget *parent = nullptr);

private:
    // Held by reference, so the Platform passed in must outlive this dialog.
    Platform &platform_;
};

} // namespace quillon
