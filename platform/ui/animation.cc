#include "platform/ui/animation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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
  const Clock* clock = nullptr;
};

Animator& animator() {
  static Animator* a = new Animator();  // lives for the process; views outlive tests
  if (internal::clockChanged(a->clock)) {
    // The completions were pending tasks of the previous clock, now dropped.
    // They are destroyed after the tables are empty: a completion may hold
    // the last reference to a view, whose destructor edits the owners.
    auto owners = std::move(a->owners);
    auto interrupted = std::move(a->interruptedPending);
    a->owners.clear();
    a->interruptedPending.clear();
    a->inFlight = 0;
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
