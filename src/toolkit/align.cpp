#include "toolkit/align.h"

#include <QVariant>
#include <QWidget>

namespace tk {

void alignChildren(QWidget* parent) {
    QRect free = parent->rect();
    QList<QWidget*> kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Tops, then bottoms, then lefts, rights and what is left, as a window's frame is laid out.
    for (const char* edge : {"top", "bottom", "left", "right", "client"}) {
        for (QWidget* w : kids) {
            if (w->isWindow() || w->property("align").toString() != QLatin1String(edge))
                continue;
            QString e = QString::fromLatin1(edge);
            QRect r = free;
            if (e == QLatin1String("top")) {
                r.setHeight(w->height());
                free.setTop(r.bottom() + 1);
            } else if (e == QLatin1String("bottom")) {
                r.setTop(free.bottom() + 1 - w->height());
                free.setBottom(r.top() - 1);
            } else if (e == QLatin1String("left")) {
                r.setWidth(w->width());
                free.setLeft(r.right() + 1);
            } else if (e == QLatin1String("right")) {
                r.setLeft(free.right() + 1 - w->width());
                free.setRight(r.left() - 1);
            }
            w->setGeometry(r);
        }
    }
    for (QWidget* w : kids) {
        if (!w->isWindow())
            alignChildren(w);
    }
}

} // namespace tk
