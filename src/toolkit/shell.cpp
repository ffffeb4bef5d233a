/*
 * Hands the URL to Qt, which picks the desktop's program.
 */
#include "toolkit/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tk {

void shellOpen(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace tk
