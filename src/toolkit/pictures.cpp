#include "toolkit/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

// Outside any namespace, where the resource's own functions are. A static library keeps the
// pictures only when something calls this.
static void addPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace tk {

namespace {

const QString& folder() {
    static const QString path = [] {
        addPictures();
        return QStringLiteral(":/pictures/");
    }();
    return path;
}

// Only a bare file name is a picture's name.
QString pathOf(const QString& name) {
    return name.isEmpty() || name.contains(QLatin1Char('/')) ? QString() : folder() + name;
}

} // namespace

bool hasStoredPicture(const QString& name) {
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage storedPicture(const QString& name) {
    if (!hasStoredPicture(name))
        throw std::invalid_argument("no picture \"" + name.toStdString() + "\" in res/pictures");
    // Named, so that no image plugin is loaded to guess the format.
    QImageReader reader(pathOf(name), "png");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

QStringList storedPictureNames() {
    return QDir(folder()).entryList(QDir::Files, QDir::Name);
}

} // namespace tk
