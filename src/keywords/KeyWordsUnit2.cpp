/*
 * Gives the otherwise empty keyword dialog its object name and its window title.
 */
#include "keywords/KeyWordsUnit2.h"

namespace quillon {

TKeyWordForm::TKeyWordForm(Platform &platform, QWidget *parent) : QDialog(parent), platform_(platform) {
    setObjectName(QStringLiteral("KeyWordForm"));
    setWindowTitle(QStringLiteral("Keywords"));
}

} // namespace quillon
