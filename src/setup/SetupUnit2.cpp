#include "setup/SetupUnit2.h"

namespace quillon {

TSetupForm::TSetupForm(Platform &platform, QWidget *parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("HTML Page Setup"));
}

void TSetupForm::LoadSetup(const std::string &) {}

} // namespace quillon
