// Property animations. Nothing moves on screen between frames: the changes
// apply at once to the model values (frames, alpha, colours, transforms) and
// the completion runs on the main loop with finished = true once the
// duration has passed on the platform clock. A later animation of the same
// property of the same view interrupts the earlier one, whose completion then
// runs at once with finished = false. Nested calls share the outer timing.
// With animations switched off, completions run on the next loop turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::ui {

class View;

// The phone's option bits; only the curve and transition kind are stored,
// the rest do not change the outcome here.
enum AnimationOptions : std::uint32_t {
  kAnimationNone = 0,
  kAnimationAllowUserInteraction = 1 << 1,
  kAnimationBeginFromCurrentState = 1 << 2,
  kAnimationCurveEaseInOut = 0 << 16,
  kAnimationCurveEaseIn = 1 << 16,
  kAnimationCurveEaseOut = 2 << 16,
  kAnimationCurveLinear = 3 << 16,
  kTransitionFlipFromLeft = 1 << 20,
  kTransitionFlipFromRight = 2 << 20,
  kTransitionCurlUp = 3 << 20,
  kTransitionCurlDown = 4 << 20,
  kTransitionCrossDissolve = 5 << 20,
  kTransitionFlipFromTop = 6 << 20,
  kTransitionFlipFromBottom = 7 << 20,
};

using AnimationCompletion = std::function<void(bool finished)>;

// Runs `changes` now, inside an animation of `duration` seconds starting
// after `delay`; `completion` (optional) runs on the main loop at
// now + delay + duration.
void animate(double duration, double delay, std::uint32_t options, const std::function<void()>& changes,
             AnimationCompletion completion = nullptr);
void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = nullptr);

// A transition of `view` (cross-dissolve, flip …): `changes` run now, the
// completion after `duration`. Only the end state exists here.
void transition(View& view, double duration, std::uint32_t options, const std::function<void()>& changes,
                AnimationCompletion completion = nullptr);

// Off: every animation behaves as if its duration were zero (completions on
// the next loop turn). Main thread.
void setAnimationsEnabled(bool enabled);
bool areAnimationsEnabled();
// Runs `changes` with animations off, then restores the previous setting.
void performWithoutAnimation(const std::function<void()>& changes);

// Animations whose completion has not run yet (tests wait for zero).
std::size_t animationsInFlight();

// The properties a view reports when it changes them inside an animation.
enum class AnimatedProperty { Geometry, Alpha, BackgroundColor, Transform };

namespace internal {
// Called by View's setters; cheap when no animation block is open.
void noteAnimatedChange(View& view, AnimatedProperty property);
// Called when a view goes, so a later view at the same address is not taken
// for it.
void forgetAnimatedView(const View* view);
}  // namespace internal

}  // namespace platform::ui
