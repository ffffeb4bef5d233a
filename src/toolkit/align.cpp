/*
 * Hands out a shrinking rectangle: each control's strip is cut from one edge of the free area,
 * which then loses that strip. Only a control's current height or width across its edge is kept.
 */
#include "toolkit/align.h"

#include <QWidget>

namespace tk {

void alignEdges(const std::vector<Aligned>& controls) {
    if (controls.empty())
        return;
    QRect free = controls.front().control->parentWidget()->rect();
    for (Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right, Side::Client}) {
        for (const Aligned& a : controls) {
            if (a.side != side)
                continue;
            QWidget* w = a.control;
            QRect r = free;
            switch (side) {
            case Side::Top:
                r.setHeight(w->height());
                free.setTop(r.bottom() + 1);
                break;
            case Side::Bottom:
                // QRect's bottom is inclusive: with free rows 0 to 99 and height 20, the control
                // gets 80 to 99 and 79 ends the rest.
                r.setTop(free.bottom() + 1 - w->height());
                free.setBottom(r.top() - 1);
                break;
            case Side::Left:
                r.setWidth(w->width());
                free.setLeft(r.right() + 1);
                break;
            case Side::Right:
                r.setLeft(free.right() + 1 - w->width());
                free.setRight(r.left() - 1);
                break;
            // Takes nothing from the free area, so several client controls would get the same
            // rectangle.
            case Side::Client:
                break;
            }
            w->setGeometry(r);
        }
    }
}

} // namespace tk
