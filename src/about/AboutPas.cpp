/*
 * Builds the about dialog: an object name, and a title taken from the shared CaptionPrefix.
 */
#include "about/AboutPas.h"

#include "about/Aboutvars.h"
#include "platform/qt/QtText.h"

namespace quillon {

TAboutForm::TAboutForm(Platform &platform, QWidget *parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(FromUtf8(CaptionPrefix));
}

} // namespace quillon
