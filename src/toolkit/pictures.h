#pragma once
// The pictures of res/pictures, built into the program as Qt resources and found by file name
// ("tile.png").

#include <QImage>
#include <QString>
#include <QStringList>

namespace tk {

// The picture of that name, exactly: no "@2x" lookup. Throws std::invalid_argument naming it when
// there is none, so that a mistyped name in a layout stops the start with that name.
QImage storedPicture(const QString& name);
// Whether there is a picture of that name.
bool hasStoredPicture(const QString& name);
// The names of all of them, sorted.
QStringList storedPictureNames();

} // namespace tk
