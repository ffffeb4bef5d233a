#pragma once
// Edge alignment of controls: each listed control takes its edge of what the controls before it
// left of their parent.

#include <vector>

class QWidget;

namespace tk {

enum class Side { Top, Bottom, Left, Right, Client };

struct Aligned {
    QWidget* control;
    Side side;
};

// Tops first, then bottoms, lefts, rights and what is left, each in the order listed, as a
// window's frame is laid out. All controls share one parent.
void alignEdges(const std::vector<Aligned>& controls);

} // namespace tk
