/*
 * Keeps the dialog's title in step with the caption of the page setup it owns, through a callback
 * registered on that setup.
 */
#include "setup/SetupUnit2.h"

#include "platform/qt/QtText.h"

namespace quillon {

TSetupForm::TSetupForm(Platform &platform, const std::string &exeFolder, QWidget *parent)
    : QDialog(parent), platform_(platform), setup_(exeFolder) {
    setObjectName(QStringLiteral("SetupForm"));
    setup_.SetOnChanged([this] { RefreshFromSetup(); });
    // Sets the first title without waiting for a change.
    RefreshFromSetup();
}

void TSetupForm::LoadSetup(const std::string &fileName) {
    setup_.LoadSetup(fileName);
}

void TSetupForm::RefreshFromSetup() {
    setWindowTitle(FromUtf8(setup_.Caption()));
}

} // namespace quillon
