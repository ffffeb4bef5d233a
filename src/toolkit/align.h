#pragma once
// Edge alignment of controls: a control whose layout gives it the property "align" (top, bottom,
// left, right or client) takes that edge of what its earlier siblings left of the parent.

class QWidget;

namespace tk {

void alignChildren(QWidget* parent);

} // namespace tk
