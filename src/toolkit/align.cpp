#include "toolkit/align.h"

#include <QWidget>

namespace tk {

void alignEdges(const std::vector<Aligned>& controls) {
    if (controls.empty())
        return;
    QRect free = controls.front().control->parentWidget()->rect();
    for (Edge edge : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right, Edge::Client}) {
        for (const Aligned& a : controls) {
            if (a.edge != edge)
                continue;
            QWidget* w = a.control;
            QRect r = free;
            switch (edge) {
            case Edge::Top:
                r.setHeight(w->height());
                free.setTop(r.bottom() + 1);
                break;
            case Edge::Bottom:
                r.setTop(free.bottom() + 1 - w->height());
                free.setBottom(r.top() - 1);
                break;
            case Edge::Left:
                r.setWidth(w->width());
                free.setLeft(r.right() + 1);
                break;
            case Edge::Right:
                r.setLeft(free.right() + 1 - w->width());
                free.setRight(r.left() - 1);
                break;
            case Edge::Client:
                break;
            }
            w->setGeometry(r);
        }
    }
}

} // namespace tk
