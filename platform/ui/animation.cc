#include "platform/ui/animation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/runloop.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/view.h"

namespace platform::ui {
namespace {

struct Flight {
  std::uint64_t id = 0;
  AnimationCompletion completion;
  bool done = false;
  bool interrupted = false;
};

// One open animate() block; nested blocks push their own frame with the
// outer timing.
struct Block {
  double delay = 0;
  double duration = 0;
  std::shared_ptr<Flight> flight;
  bool changedSomething = false;
};

struct Animator {
  bool enabled = true;
  std::vector<Block> blocks;
  // Which flight currently owns each (view, property).
  std::map<std::pair<const View*, AnimatedProperty>, std::shared_ptr<Flight>> owners;
  std::vector<std::shared_ptr<Flight>> interruptedPending;
  std::size_t inFlight = 0;
  std::uint64_t nextId = 1;
  // Bumped with each clock: property animations of an earlier one are over.
  std::uint64_t generation = 0;
  const Clock* clock = nullptr;
};

Animator& animator() {
  static Animator* a = new Animator();  // lives for the process; views outlive tests
  if (internal::clockChanged(a->clock)) {
    // The completions were pending tasks of the previous clock, now dropped.
    // They go with a task of the main loop, after the tables are empty: a
    // completion may hold the last reference to a view or a screen, whose
    // destructor edits the owners and must not run inside the call that
    // found the clock changed (a view's destructor during that screen's own
    // table reload).
    struct Dropped {
      std::map<std::pair<const View*, AnimatedProperty>, std::shared_ptr<Flight>> owners;
      std::vector<std::shared_ptr<Flight>> interrupted;
    };
    auto dropped = std::make_shared<Dropped>(Dropped{std::move(a->owners), std::move(a->interruptedPending)});
    a->owners.clear();
    a->interruptedPending.clear();
    a->inFlight = 0;
    ++a->generation;
    dispatchAsyncMain([dropped] {});
  }
  return *a;
}

void finish(const std::shared_ptr<Flight>& f, bool finished) {
  if (f->done) return;
  f->done = true;
  Animator& a = animator();
  if (a.inFlight > 0) --a.inFlight;
  for (auto it = a.owners.begin(); it != a.owners.end();) {
    if (it->second == f)
      it = a.owners.erase(it);
    else
      ++it;
  }
  if (f->completion) {
    AnimationCompletion c = std::move(f->completion);
    c(finished);
  }
}

void runBlock(double duration, double delay, const std::function<void()>& changes, AnimationCompletion completion) {
  checkMainThread("animate");
  Animator& a = animator();
  if (!a.blocks.empty()) {
    // Nested: the outer block's timing; the completion rides on its own
    // flight that ends with the outer one.
    Block inner = a.blocks.back();
    auto f = std::make_shared<Flight>();
    f->id = a.nextId++;
    f->completion = std::move(completion);
    inner.flight = f;
    inner.changedSomething = false;
    ++a.inFlight;
    a.blocks.push_back(inner);
    if (changes) changes();
    a.blocks.pop_back();
    const double end = inner.delay + inner.duration;
    dispatchAfterMain(a.enabled ? end : 0, [f] { finish(f, true); });
    return;
  }
  auto f = std::make_shared<Flight>();
  f->id = a.nextId++;
  f->completion = std::move(completion);
  ++a.inFlight;
  a.blocks.push_back(Block{delay, duration, f, false});
  if (changes) changes();
  a.blocks.pop_back();
  // Earlier flights whose properties this block took end now, after the
  // changes (their completion may start new animations).
  std::vector<std::shared_ptr<Flight>> interrupted = std::move(a.interruptedPending);
  a.interruptedPending.clear();
  for (const auto& old : interrupted) finish(old, false);
  const double end = a.enabled ? std::max(0.0, delay) + std::max(0.0, duration) : 0;
  dispatchAfterMain(end, [f] { finish(f, true); });
}

}  // namespace

void animate(double duration, double delay, std::uint32_t /*options*/, const std::function<void()>& changes,
             AnimationCompletion completion) {
  runBlock(duration, delay, changes, std::move(completion));
}

void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion) {
  runBlock(duration, 0, changes, std::move(completion));
}

void transition(View& /*view*/, double duration, std::uint32_t /*options*/, const std::function<void()>& changes,
                AnimationCompletion completion) {
  // Only the end state exists: the block runs outside any animation (its
  // changes interrupt nothing), the completion follows after the duration.
  checkMainThread("transition");
  Animator& a = animator();
  std::vector<Block> saved = std::move(a.blocks);
  a.blocks.clear();
  if (changes) changes();
  a.blocks = std::move(saved);
  auto f = std::make_shared<Flight>();
  f->id = a.nextId++;
  f->completion = std::move(completion);
  ++a.inFlight;
  dispatchAfterMain(a.enabled ? std::max(0.0, duration) : 0, [f] { finish(f, true); });
}

void setAnimationsEnabled(bool enabled) { animator().enabled = enabled; }
bool areAnimationsEnabled() { return animator().enabled; }

void performWithoutAnimation(const std::function<void()>& changes) {
  Animator& a = animator();
  const bool was = a.enabled;
  a.enabled = false;
  std::vector<Block> saved = std::move(a.blocks);
  a.blocks.clear();
  if (changes) changes();
  a.blocks = std::move(saved);
  a.enabled = was;
}

std::size_t animationsInFlight() { return animator().inFlight; }

// ---- Property animations -------------------------------------------------------

namespace {

// y of the cubic Bézier (0,0) (x1,y1) (x2,y2) (1,1) at the x given.
double bezier(double x1, double y1, double x2, double y2, double x) {
  auto at = [](double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
  };
  // x(t) rises monotonically for these curves: bisect.
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 60; ++i) {
    t = (lo + hi) / 2;
    if (at(x1, x2, t) < x)
      lo = t;
    else
      hi = t;
  }
  return at(y1, y2, t);
}

double lerp(double from, double to, double f) { return from + (to - from) * f; }

AffineTransform lerp(const AffineTransform& from, const AffineTransform& to, double f) {
  return {lerp(from.a, to.a, f),   lerp(from.b, to.b, f),   lerp(from.c, to.c, f),
          lerp(from.d, to.d, f),   lerp(from.tx, to.tx, f), lerp(from.ty, to.ty, f)};
}

}  // namespace

double timingCurve(TimingFunction timing, double progress) {
  const double p = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
  if (p == 0 || p == 1) return p;
  switch (timing) {
    case TimingFunction::Linear:
      return p;
    case TimingFunction::EaseIn:
      return bezier(0.42, 0, 1, 1, p);
    case TimingFunction::EaseOut:
      return bezier(0, 0, 0.58, 1, p);
    case TimingFunction::EaseInEaseOut:
      return bezier(0.42, 0, 0.58, 1, p);
  }
  return p;
}

PropertyAnimation basicAnimation(std::string keyPath, AnimationValue from, AnimationValue to, double duration,
                                 TimingFunction timing) {
  PropertyAnimation a;
  a.keyPath = std::move(keyPath);
  a.from = std::move(from);
  a.to = std::move(to);
  a.duration = duration;
  a.timing = timing;
  return a;
}

struct AnimationSet::Impl {
  struct Running {
    std::uint64_t id;
    std::string key;
    PropertyAnimation animation;
    double begin;
    bool finished = false;  // over and kept (not removed on completion)
  };
  std::vector<Running> running;  // oldest first
  std::uint64_t generation = 0;

  // Drops entries started under an earlier clock: their timers went with it
  // and the animator no longer counts them.
  void prune() {
    const Animator& a = animator();
    if (generation == a.generation) return;
    generation = a.generation;
    running.clear();
  }

  // Removes entry `i`; a running one stops counting and reports `finished`.
  void end(std::size_t i, bool finished) {
    Running r = std::move(running[i]);
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    if (r.finished) return;
    Animator& a = animator();
    if (a.inFlight > 0) --a.inFlight;
    if (r.animation.completion) r.animation.completion(finished);
  }

  // The newest entry animating `keyPath`, if any.
  const Running* newest(std::string_view keyPath) const {
    for (auto it = running.rbegin(); it != running.rend(); ++it)
      if (it->animation.keyPath == keyPath) return &*it;
    return nullptr;
  }

  static double fraction(const Running& r) {
    if (r.finished) return 1;
    const double d = r.animation.duration;
    return timingCurve(r.animation.timing, (monotonicNow() - r.begin) / d);
  }
};

AnimationSet::AnimationSet() : impl_(std::make_shared<Impl>()) { impl_->generation = animator().generation; }

AnimationSet::~AnimationSet() {
  impl_->prune();
  Animator& a = animator();
  for (const auto& r : impl_->running)
    if (!r.finished && a.inFlight > 0) --a.inFlight;
  impl_->running.clear();  // a completion running now may still hold the state
}

void AnimationSet::add(PropertyAnimation animation, const std::string& key) {
  checkMainThread("AnimationSet::add");
  impl_->prune();
  if (!key.empty()) remove(key);
  if (!(animation.duration > 0) || !std::isfinite(animation.duration)) animation.duration = 0.25;
  Animator& a = animator();
  const std::uint64_t id = a.nextId++;
  const double duration = animation.duration;
  impl_->running.push_back(Impl::Running{id, key, std::move(animation), monotonicNow()});
  ++a.inFlight;
  std::weak_ptr<Impl> weak = impl_;
  dispatchAfterMain(duration, [weak, id] {
    auto impl = weak.lock();
    if (!impl) return;
    impl->prune();
    for (std::size_t i = 0; i < impl->running.size(); ++i) {
      Impl::Running& r = impl->running[i];
      if (r.id != id) continue;
      if (r.animation.removedOnCompletion) {
        impl->end(i, true);
      } else {
        // Kept: it shows `to` from now on and no longer counts.
        AnimationCompletion done = std::move(r.animation.completion);
        r.finished = true;
        Animator& an = animator();
        if (an.inFlight > 0) --an.inFlight;
        if (done) done(true);
      }
      return;
    }
  });
}

void AnimationSet::remove(std::string_view key) {
  impl_->prune();
  if (key.empty()) return;
  for (std::size_t i = 0; i < impl_->running.size(); ++i)
    if (impl_->running[i].key == key) {
      impl_->end(i, false);  // the completion may destroy this set: nothing after it
      return;
    }
}

void AnimationSet::removeAll() {
  // Completions may add animations or destroy this set: end what is here
  // now, through a reference of our own.
  std::shared_ptr<Impl> impl = impl_;
  impl->prune();
  std::vector<std::uint64_t> ids;
  for (const auto& r : impl->running) ids.push_back(r.id);
  for (std::uint64_t id : ids)
    for (std::size_t i = 0; i < impl->running.size(); ++i)
      if (impl->running[i].id == id) {
        impl->end(i, false);
        break;
      }
}

const PropertyAnimation* AnimationSet::find(std::string_view key) const {
  impl_->prune();
  if (key.empty()) return nullptr;
  for (const auto& r : impl_->running)
    if (r.key == key) return &r.animation;
  return nullptr;
}

std::vector<std::string> AnimationSet::keys() const {
  impl_->prune();
  std::vector<std::string> out;
  for (const auto& r : impl_->running)
    if (!r.key.empty()) out.push_back(r.key);
  return out;
}

bool AnimationSet::isEmpty() const {
  impl_->prune();
  return impl_->running.empty();
}

double AnimationSet::value(std::string_view keyPath, double model) const {
  impl_->prune();
  const Impl::Running* r = impl_->newest(keyPath);
  if (!r) return model;
  const auto* from = std::get_if<double>(&r->animation.from);
  const auto* to = std::get_if<double>(&r->animation.to);
  if (!from || !to) return model;
  return lerp(*from, *to, Impl::fraction(*r));
}

AffineTransform AnimationSet::transform(const AffineTransform& model) const {
  impl_->prune();
  if (const Impl::Running* r = impl_->newest("transform")) {
    const auto* from = std::get_if<AffineTransform>(&r->animation.from);
    const auto* to = std::get_if<AffineTransform>(&r->animation.to);
    if (from && to) return lerp(*from, *to, Impl::fraction(*r));
  }
  const Impl::Running* rotation = impl_->newest("transform.rotation.z");
  const Impl::Running* scale = impl_->newest("transform.scale");
  if (!rotation && !scale) return model;
  AffineTransform t;
  if (scale) {
    const double s = value("transform.scale", 1);
    t = AffineTransform::scale(s, s);
  }
  if (rotation) t = t.concat(AffineTransform::rotation(value("transform.rotation.z", 0)));
  return t;
}

namespace internal {

void noteAnimatedChange(View& view, AnimatedProperty property) {
  Animator& a = animator();
  if (a.blocks.empty() || !a.enabled) return;
  Block& b = a.blocks.back();
  b.changedSomething = true;
  auto key = std::make_pair(static_cast<const View*>(&view), property);
  auto it = a.owners.find(key);
  if (it != a.owners.end()) {
    if (it->second == b.flight) return;
    std::shared_ptr<Flight> old = it->second;
    if (!old->interrupted && !old->done) {
      old->interrupted = true;
      a.interruptedPending.push_back(old);
    }
    it->second = b.flight;
    return;
  }
  a.owners.emplace(key, b.flight);
}

void forgetAnimatedView(const View* view) {
  Animator& a = animator();
  if (a.owners.empty()) return;
  for (auto it = a.owners.lower_bound({view, AnimatedProperty::Geometry});
       it != a.owners.end() && it->first.first == view;)
    it = a.owners.erase(it);
}

}  // namespace internal
}  // namespace platform::ui
