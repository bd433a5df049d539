// Property animations. Nothing moves on screen between frames: the changes
// apply at once to the model values (frames, alpha, colours, transforms) and
// the completion runs on the main loop with finished = true once the
// duration has passed on the platform clock. A later animation of the same
// property of the same view interrupts the earlier one, whose completion then
// runs at once with finished = false. Nested calls share the outer timing.
// With animations switched off, completions run on the next loop turn.
//
// Property animations (below) are the other kind: they move a layer's value
// (stroke end, opacity, transform) from one value to another over time, and
// drawing reads the value they give at the platform clock's now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/geometry.h"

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

// ---- Property animations ----------------------------------------------------

// The phone's media timing functions; the eased ones are its cubic Bézier
// curves (ease-in-ease-out: 0.42, 0, 0.58, 1).
enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut };
// The eased fraction at `progress` (clamped to 0…1) of the way through.
double timingCurve(TimingFunction timing, double progress);

using AnimationValue = std::variant<double, AffineTransform>;

// An animation of one value from `from` to `to`. Key paths: "strokeStart",
// "strokeEnd", "opacity" and "transform.scale" and "transform.rotation.z"
// (radians) take numbers; "transform" takes transforms (interpolated entry
// by entry). What the value means (a stroke end clamped to 0…1) is the
// animated object's business.
struct PropertyAnimation {
  std::string keyPath;
  AnimationValue from = 0.0;
  AnimationValue to = 0.0;
  double duration = 0.25;  // seconds; zero, negative or not finite: 0.25, as on the phone
  TimingFunction timing = TimingFunction::Linear;
  // True: afterwards the object shows its model value again. False: it keeps
  // showing `to`. The model value is never written either way.
  bool removedOnCompletion = true;
  // On the main loop: true at the end, false when removed or replaced first.
  AnimationCompletion completion;
};

// The common case: removed on completion, without a completion.
PropertyAnimation basicAnimation(std::string keyPath, AnimationValue from, AnimationValue to, double duration,
                                 TimingFunction timing = TimingFunction::Linear);

// The animations of one animated object (a layer), by key. They start when
// added, run on the platform clock and count in animationsInFlight() until
// they end; none ends at once. Main thread.
class AnimationSet {
 public:
  AnimationSet();
  // Running animations end without their completions.
  ~AnimationSet();
  AnimationSet(const AnimationSet&) = delete;
  AnimationSet& operator=(const AnimationSet&) = delete;

  // An animation already under `key` ends first (finished = false). The
  // empty key replaces nothing and is never found.
  void add(PropertyAnimation animation, const std::string& key);
  // Ends it now (finished = false).
  void remove(std::string_view key);
  void removeAll();
  // Running, or finished and kept; null otherwise.
  const PropertyAnimation* find(std::string_view key) const;
  std::vector<std::string> keys() const;
  bool isEmpty() const;

  // What `keyPath` shows now: the newest animation of it (running, or
  // finished and kept), else `model`.
  double value(std::string_view keyPath, double model) const;
  // The transform shown now: "transform", else "transform.rotation.z" or
  // "transform.scale" in place of the model, else `model`.
  AffineTransform transform(const AffineTransform& model) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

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
