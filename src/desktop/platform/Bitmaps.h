// Pictures built into the program (the globe frames "W1" to "W16", the about
// picture "ABOUT", the icon), loaded by name.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace quillon {

// The bitmap resource of that name; a null image when there is none.
QImage LoadBitmapResource(const QString &name);

// The program's icon.
QIcon ProgramIcon();

} // namespace quillon
