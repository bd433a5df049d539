// The view tree's hook into constraint layout; not for callers outside
// platform/ui.
#pragma once

namespace platform::ui {
class View;
}

namespace platform::ui::internal {

// Part of a view's layout pass, after its layoutSubviews: when the view
// hosts constrained subviews, solves their system and sets their frames.
// Cheap for a view that hosts none.
void layoutConstrainedSubviews(View& view);

}  // namespace platform::ui::internal
