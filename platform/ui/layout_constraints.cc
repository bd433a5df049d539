/*
 * Places views by solving linear constraints. A host, the nearest ancestor that still translates
 * its own frame, keeps an Engine in its constraint state; each layout pass collects the views it
 * places and their active constraints, changes in the solver what differs from the last pass, and
 * writes the solved frames back. Constraints live in their first item's state, and changing one,
 * or a content size, marks the host for layout instead of solving at once. Fitting queries run the
 * same pass with a target size and leave the frames alone. The builder at the end gathers
 * attributes and constants and turns them into ordinary constraints.
 */
#include "platform/ui/layout_constraints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/log.h"
#include "platform/ui/constraint_solver.h"
#include "platform/ui/internal_constraints.h"

namespace platform::ui {
namespace internal {

class Engine;

// What constraint layout keeps per view, made on first need. A view without one behaves as the
// defaults here say.
struct ConstraintState {
  bool translates = true;
  // Index 0 is the horizontal axis (width), 1 the vertical (height); the engine's hug and resist
  // slots use the same order.
  double hugging[2] = {kLayoutPriorityDefaultLow, kLayoutPriorityDefaultLow};
  double resistance[2] = {kLayoutPriorityDefaultHigh, kLayoutPriorityDefaultHigh};
  bool needsUpdate = false;
  std::uint64_t contentGeneration = 0;                   // bumped when the intrinsic size may have changed
  std::vector<std::shared_ptr<LayoutConstraint>> owned;  // active, this view first
  std::unique_ptr<Engine> engine;                        // when the view hosts constrained subviews
  // Defined after Engine, because the unique_ptr can only delete a complete type.
  ~ConstraintState();
};

// The way into a view's constraint state. state() creates it when absent; peek() does not and can
// answer null, which callers read as the defaults, so asking a question allocates nothing.
struct ConstraintAccess {
  static ConstraintState& state(View& v) {
    if (!v.constraints_) v.constraints_ = std::make_shared<ConstraintState>();
    return *v.constraints_;
  }
  static ConstraintState* peek(const View& v) { return v.constraints_.get(); }
};

}  // namespace internal

namespace {

using internal::ConstraintAccess;
using internal::ConstraintState;

ConstraintLayoutStats gStats;
// Creation order decides conflicts: constraints are installed by rising sequence, so of two
// required ones that clash the later is dropped.
std::uint64_t gNextSequence = 1;

bool translates(const View& v) {
  const ConstraintState* s = ConstraintAccess::peek(v);
  return !s || s->translates;
}

// The view whose layout pass places `v`: its nearest ancestor that
// translates (v itself when it translates or has no superview).
View* hostOf(View& v) {
  View* h = &v;
  while (h->superview() && !translates(*h)) h = h->superview();
  return h;
}

void markHost(View& v) { hostOf(v)->setNeedsLayout(); }

// Weights grow tenfold every 111 points: 250 → 178, 750 → 5.7 million,
// 999 → a thousand million; 1000 is required.
double strengthFor(double priority) {
  // Required stands outside the scale. Below it, one priority point is a factor of about 1.02 and
  // 111 points a factor of ten.
  if (priority >= kLayoutPriorityRequired) return kRequiredStrength;
  return std::pow(10.0, std::max(1.0, priority) / 111.0);
}

SolverRelation solverRelation(LayoutRelation r) {
  switch (r) {
    case LayoutRelation::LessOrEqual:
      return SolverRelation::LessOrEqual;
    case LayoutRelation::GreaterOrEqual:
      return SolverRelation::GreaterOrEqual;
    case LayoutRelation::Equal:
      break;
  }
  return SolverRelation::Equal;
}

const char* attributeName(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Left:
      return "left";
    case LayoutAttribute::Right:
      return "right";
    case LayoutAttribute::Top:
      return "top";
    case LayoutAttribute::Bottom:
      return "bottom";
    case LayoutAttribute::Leading:
      return "leading";
    case LayoutAttribute::Trailing:
      return "trailing";
    case LayoutAttribute::Width:
      return "width";
    case LayoutAttribute::Height:
      return "height";
    case LayoutAttribute::CenterX:
      return "centerX";
    case LayoutAttribute::CenterY:
      return "centerY";
  }
  return "?";
}

bool isSize(LayoutAttribute a) { return a == LayoutAttribute::Width || a == LayoutAttribute::Height; }
bool isFarEdge(LayoutAttribute a) {
  return a == LayoutAttribute::Right || a == LayoutAttribute::Bottom || a == LayoutAttribute::Trailing;
}

// Solver values carry rounding noise; frames get whole millionths.
double snap(double v) {
  // 99.99999999 becomes 100. Without this, noise in the last digits would make a width look
  // changed and set off new measuring.
  const double r = std::round(v * 1e6) / 1e6;
  return r == 0 ? 0 : r;  // never −0
}

std::string formatNumber(double v) {
  // std::to_string prints six decimals, which matches snap. Stripping stops at the point, so
  // "12.500000" becomes "12.5" and "100.000000" becomes "100", not "1".
  std::string s = std::to_string(snap(v));
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

namespace internal {

// One host's system: four variables per view it names (left, top, width,
// height in the host's bounds space) and the solver constraints installed
// for the layout constraints, the content sizes and the fixed frames, each
// kept with the values it was installed with so a pass changes only what
// changed.
class Engine {
 public:
  // A size to aim for, with the priorities at which the host's width (horizontal) and height
  // (vertical) hold to it.
  struct Fitting {
    Size target;
    double horizontal;
    double vertical;
  };

  // Solves for `host`; without fitting, sets the frames and answers the
  // host's size; with fitting, answers the size it would need.
  Size pass(View& host, const std::optional<Fitting>& fitting);

 private:
  using Id = ConstraintSolver::ConstraintId;
  // One solver constraint with the value and strength it was installed with, for comparison on the
  // next pass. An id of 0 means the solver holds nothing for it.
  struct Installed {
    Id id = 0;
    double value = 0;
    double strength = 0;
    bool dropped = false;  // refused as a conflict; not retried until it changes
  };
  // A view's part in the system. Fixed slots are for the host and for frame-laid views that
  // constraints name; hug and resist slots are for the views placed here. When a view changes
  // between the two roles, the pass clears the other set.
  struct Vars {
    std::weak_ptr<View> view;
    std::uint64_t order = 0;  // first seen; removals go in this order
    SolverVariable x, y, w, h;
    // The last pass that named this view; an older number makes the pass remove it.
    std::uint64_t seen = 0;
    std::uint64_t fixedIn = 0;  // the pass it was fixed in
    Installed fixed[4];
    Installed hug[2], resist[2];
    // The largest value stands for "never measured": content generations start at 0, so the first
    // comparison differs and forces a measurement.
    std::uint64_t generation = std::numeric_limits<std::uint64_t>::max();
    double measuredAt = -1;  // the width a width-following height was measured at
    Size intrinsic{kNoIntrinsicMetric, kNoIntrinsicMetric};
    double solvedWidth = -1;
  };
  // A layout constraint as installed. The weak pointer tells whether the address used as key still
  // belongs to the same constraint, and an empty one marks the entry for installation.
  struct Layout {
    std::weak_ptr<LayoutConstraint> constraint;
    Id id = 0;
    double constant = 0;
    double priority = 0;
    std::uint64_t seen = 0;
  };

  // Left, top, width and height in host space, required unless a fitting pass weakens the host's
  // size.
  struct FixedFrame {
    double values[4];
    double strengths[4] = {kRequiredStrength, kRequiredStrength, kRequiredStrength, kRequiredStrength};
  };
  static bool itemsGone(const LayoutConstraint& c) {
    // A dead second item is told from one that was never given by the raw pointer, which stays set
    // after the view has gone.
    return !c.firstItem() || (!c.secondItem() && c.secondRaw_ != nullptr);
  }
  static void collect(View& host, std::vector<View*>& governed, std::vector<LayoutConstraint*>& all);
  static FixedFrame fixedFrame(View& host, View& v, const std::optional<Fitting>& fitting);
  bool fittingUnchanged(View& host, const Fitting& fitting, const std::vector<View*>& governed,
                        const std::vector<LayoutConstraint*>& all) const;
  Vars& varsFor(View& v);
  LinearExpression anchor(const Vars& v, LayoutAttribute a) const;
  void set(const View& owner, Installed& slot, const LinearExpression& e, SolverRelation r, double value,
           double strength);
  void clear(Installed& slot);
  void applyContent(View& v, Vars& vars, Size size);
  bool measure(View& v, Vars& vars, double width);
  double value(SolverVariable v) const { return snap(solver_.value(v)); }
  // Counts a change to the solver; the host's own frame slots aside.
  void touched(const Installed& slot) {
    if (!hostFixed_ || &slot < hostFixed_ || &slot >= hostFixed_ + 4) ++changes_;
  }

  ConstraintSolver solver_;
  // Solver changes other than the host's frame; a fitting pass that finds
  // none since the last one, with the same target, answers the same size
  // without moving the host's frame slots to fitting strengths and back.
  std::uint64_t changes_ = 0;
  // Start of the host's four fixed slots, so touched can recognise them by address. It stays valid
  // while views are added, as unordered_map does not move its elements when it grows.
  const Installed* hostFixed_ = nullptr;
  // Identifies a constraint by sequence, not address, so a new one at a reused address does not
  // pass for the old.
  struct ConstraintSignature {
    std::uint64_t sequence;
    double constant;
    double priority;
  };
  // The last fitting pass's question, state and answer. The stored view pointers are compared and
  // not dereferenced.
  struct FittingMemo {
    std::uint64_t changes = 0;
    Size target;
    double horizontal = 0, vertical = 0;
    Size answer;
    std::vector<View*> governed;
    std::vector<ConstraintSignature> constraints;
  };
  std::optional<FittingMemo> fittingMemo_;
  // Hashed: every walk over them that decides an order sorts by the views'
  // or the solver's own numbers.
  std::unordered_map<const View*, Vars> vars_;
  std::unordered_map<const LayoutConstraint*, Layout> layouts_;
  std::uint64_t passes_ = 0;
  std::uint64_t made_ = 0;
  bool reportedUnsettled_ = false;
  bool reportedFixedConflict_ = false;
};

ConstraintState::~ConstraintState() = default;

Engine::Vars& Engine::varsFor(View& v) {
  auto it = vars_.find(&v);
  if (it != vars_.end() && it->second.view.expired()) {
    // A view gone and another at its address: start it afresh.
    Vars& old = it->second;
    // The old view's slots must leave the solver before the entry goes, as the ids to remove them
    // by are lost with it.
    for (Installed* s : {&old.fixed[0], &old.fixed[1], &old.fixed[2], &old.fixed[3], &old.hug[0], &old.hug[1],
                         &old.resist[0], &old.resist[1]})
      clear(*s);
    vars_.erase(it);
    it = vars_.end();
  }
  if (it != vars_.end()) return it->second;
  Vars n;
  n.view = v.weak_from_this();
  n.order = ++made_;
  n.x = solver_.newVariable();
  n.y = solver_.newVariable();
  n.w = solver_.newVariable();
  n.h = solver_.newVariable();
  return vars_.emplace(&v, std::move(n)).first->second;
}

// The solver knows left, top, width and height; other anchors are sums of these. With left 10 and
// width 80, right is 90 and centerX 50. Leading and trailing equal left and right whatever the
// text direction. A new anchor must add no constant, as pass moves a constraint's constant in
// place.
LinearExpression Engine::anchor(const Vars& v, LayoutAttribute a) const {
  LinearExpression e;
  switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
      return LinearExpression(v.x);
    case LayoutAttribute::Top:
      return LinearExpression(v.y);
    case LayoutAttribute::Width:
      return LinearExpression(v.w);
    case LayoutAttribute::Height:
      return LinearExpression(v.h);
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
      e.terms = {{v.x, 1}, {v.w, 1}};
      return e;
    case LayoutAttribute::Bottom:
      e.terms = {{v.y, 1}, {v.h, 1}};
      return e;
    case LayoutAttribute::CenterX:
      e.terms = {{v.x, 1}, {v.w, 0.5}};
      return e;
    case LayoutAttribute::CenterY:
      e.terms = {{v.y, 1}, {v.h, 0.5}};
      return e;
  }
  return e;
}

void Engine::set(const View& owner, Installed& slot, const LinearExpression& e, SolverRelation r, double value,
                 double strength) {
  // Same value and strength: nothing to do, and a refused slot is not tried again. Relation and
  // expression are not compared, so a slot must keep to one kind of constraint.
  if ((slot.id || slot.dropped) && slot.value == value && slot.strength == strength) return;
  touched(slot);
  // The value sits in the expression's constant: width 120 is w − 120 = 0, and going to 150 only
  // turns −120 into −150. A new strength, or a refusal here, means removing and adding again.
  if (slot.id && slot.strength == strength && solver_.setConstant(slot.id, e.constant - value)) {
    slot.value = value;
    return;
  }
  clear(slot);
  LinearExpression full = e;
  full.constant -= value;
  slot.id = solver_.add(full, r, strength);
  slot.value = value;
  slot.strength = strength;
  slot.dropped = !slot.id;
  // Logged and counted once per engine, or each layout pass could repeat the message.
  if (!slot.id && !reportedFixedConflict_) {
    // A frame, the host's bounds or a required content size against the
    // required constraints: it gives way, as the later of the two.
    reportedFixedConflict_ = true;
    ++gStats.droppedConflicts;
    debugLog(std::string("Constraint layout: dropped the required frame or content size of a ") + owner.className() +
             ": it conflicts with the required constraints");
  }
}

void Engine::clear(Installed& slot) {
  if (slot.id) {
    touched(slot);
    solver_.remove(slot.id);
  }
  // Also forgets that the slot was refused, so the next set tries it afresh.
  slot = Installed();
}

void Engine::applyContent(View& v, Vars& vars, Size size) {
  ConstraintState& s = ConstraintAccess::state(v);
  vars.intrinsic = size;
  const double values[2] = {size.width, size.height};
  const SolverVariable axes[2] = {vars.w, vars.h};
  for (int a = 0; a < 2; ++a) {
    // A negative size means no content size on this axis. Otherwise two inequalities go in:
    // content 80 wide gives w ≤ 80 at the hugging priority and w ≥ 80 at the resistance priority.
    // With the defaults, stretching gives way more easily than squeezing.
    if (values[a] < 0) {
      clear(vars.hug[a]);
      clear(vars.resist[a]);
      continue;
    }
    set(v, vars.hug[a], LinearExpression(axes[a]), SolverRelation::LessOrEqual, values[a], strengthFor(s.hugging[a]));
    set(v, vars.resist[a], LinearExpression(axes[a]), SolverRelation::GreaterOrEqual, values[a],
        strengthFor(s.resistance[a]));
  }
}

// Measures again when the content changed or, for width-following content,
// the width did; answers whether the content size changed.
bool Engine::measure(View& v, Vars& vars, double width) {
  ConstraintState& s = ConstraintAccess::state(v);
  const bool follows = v.intrinsicHeightFollowsWidth();
  // The generation covers content and priorities. The width matters only to content whose height
  // follows it, so other views are not asked again when they are resized.
  if (vars.generation == s.contentGeneration && (!follows || vars.measuredAt == width)) return false;
  vars.generation = s.contentGeneration;
  vars.measuredAt = width;
  const Size size = v.intrinsicContentSize(follows ? width : 0);
  const bool changed = size != vars.intrinsic;
  applyContent(v, vars, size);  // also takes new priorities
  return changed;
}

// Runs in a fixed order: mark what is still named, remove what is gone, fix the frames, add
// constraints, measure content, then read the result. Required constraints are refused when they
// meet an earlier conflicting one, so moving a step changes which one is dropped.
Size Engine::pass(View& host, const std::optional<Fitting>& fitting) {
  std::vector<View*> governed;
  std::vector<LayoutConstraint*> all;
  collect(host, governed, all);
  // Answered before a pass number is taken, so a repeated question leaves the solver and the marks
  // untouched.
  if (fitting && fittingUnchanged(host, *fitting, governed, all)) return fittingMemo_->answer;
  const std::uint64_t pass = ++passes_;
  // Cleared until the host's entry is known, so touched does not compare against the slots of an
  // earlier pass.
  hostFixed_ = nullptr;
  // Governed views are marked first; fixedItem returns early for a marked view, which keeps them
  // from being pinned to their present frames.
  for (View* v : governed) varsFor(*v).seen = pass;

  // Every order below is the views' or constraints' own, never an address's:
  // the same system is built the same way on every run.
  std::vector<View*> fixedViews;
  auto fixedItem = [&](View& item) {
    Vars& vars = varsFor(item);
    // Also stops a view named by several constraints from entering the list twice.
    if (vars.seen == pass) return;  // placed here
    vars.seen = pass;
    vars.fixedIn = pass;
    fixedViews.push_back(&item);
  };
  fixedItem(host);
  hostFixed_ = varsFor(host).fixed;
  for (const auto& c : all) {
    View* second = c->secondItem();
    // First items need no check: collect takes constraints from the governed views' own lists,
    // where the first item is the owner.
    if (second) fixedItem(*second);
  }

  // Removals first, so what replaces a constraint never meets it: gone
  // constraints, changed ones, and views no longer named.
  for (const auto& c : all) {
    // Left unmarked on purpose: the sweep below then removes it from the solver.
    if (itemsGone(*c)) continue;
    Layout& l = layouts_[c];
    l.seen = pass;
    // Keyed by address: a live pointer there is this constraint.
    if (!l.constraint.expired() && l.priority == c->priority()) {
      if (l.constant == c->constant()) continue;
      // A new constant moves in place (the anchors add no constant).
      ++changes_;
      if (l.id && solver_.setConstant(l.id, -c->constant())) {
        l.constant = c->constant();
        continue;
      }
    }
    ++changes_;  // new, or changed beyond its constant: installed below
    if (l.id) solver_.remove(l.id);
    // The emptied weak pointer is what the installing loop further down looks for. Removal happens
    // here and adding there, so old and new versions are never in the solver together.
    l = Layout{{}, 0, 0, 0, pass};
  }
  std::vector<std::pair<std::uint64_t, Id>> gone;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (it->second.seen == pass) {
      ++it;
      continue;
    }
    if (it->second.id) gone.emplace_back(it->second.priority, it->second.id);
    ++changes_;
    it = layouts_.erase(it);
  }
  // Solver ids follow installation order.
  std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& g : gone) solver_.remove(g.second);

  // Views no longer named leave the system; frame-laid ones have no content
  // constraints.
  auto idle = [](const Installed& slot) { return !slot.id && !slot.dropped; };
  std::vector<std::pair<const View*, Vars*>> ordered;  // those with something to clear
  for (auto& [key, vars] : vars_) {
    const bool alive = vars.seen == pass && !vars.view.expired();
    const bool fixedNow = alive && vars.fixedIn == pass;
    // A departed view has everything to clear. One that is now frame-laid loses its content
    // constraints, and one that is now placed here loses its fixed frame.
    bool work = !alive;
    if (fixedNow)
      work = vars.generation != std::numeric_limits<std::uint64_t>::max() || !idle(vars.hug[0]) ||
             !idle(vars.hug[1]) || !idle(vars.resist[0]) || !idle(vars.resist[1]);
    else
      work = work || !std::all_of(std::begin(vars.fixed), std::end(vars.fixed), idle);
    if (work) ordered.emplace_back(key, &vars);
  }
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
  for (auto& [key, vars] : ordered) {
    const bool alive = vars->seen == pass && !vars->view.expired();
    const bool fixedNow = alive && vars->fixedIn == pass;
    if (!alive || fixedNow) {
      for (Installed* slot : {&vars->hug[0], &vars->hug[1], &vars->resist[0], &vars->resist[1]}) clear(*slot);
      // Back to "never measured", so a view that is placed here again later installs its content
      // constraints anew.
      vars->generation = std::numeric_limits<std::uint64_t>::max();
      vars->intrinsic = {kNoIntrinsicMetric, kNoIntrinsicMetric};
    }
    // Left in, these four equalities would hold a newly governed view at its old frame.
    if (!fixedNow)
      for (Installed& f : vars->fixed) clear(f);
    if (!alive) vars_.erase(key);
  }
  // Fixed frames: the host's bounds (or the fitting target), and the frames
  // of the frame-laid views the constraints name.
  for (View* v : fixedViews) {
    Vars& vars = varsFor(*v);
    const FixedFrame f = fixedFrame(host, *v, fitting);
    const SolverVariable vs[4] = {vars.x, vars.y, vars.w, vars.h};
    for (int i = 0; i < 4; ++i)
      set(*v, vars.fixed[i], LinearExpression(vs[i]), SolverRelation::Equal, f.values[i], f.strengths[i]);
  }

  // New and changed constraints, in creation order.
  for (const auto& c : all) {
    if (itemsGone(*c)) continue;
    Layout& l = layouts_[c];
    // A live pointer means the constraint was handled before and has not changed, whether the
    // solver took it or refused it.
    if (!l.constraint.expired()) continue;
    l = Layout{c->weak_from_this(), 0, c->constant(), c->priority(), pass};
    // Built as first − multiplier × second − constant, compared with 0. For right == host right −
    // 16 in a host 320 wide this reads x + w − 320 + 16 = 0, so the right edge lands at 304.
    LinearExpression e = anchor(varsFor(*c->firstItem()), c->firstAttribute());
    if (View* second = c->secondItem()) e.add(anchor(varsFor(*second), c->secondAttribute()), -c->multiplier());
    e.constant -= c->constant();
    l.id = solver_.add(e, solverRelation(c->relation()), strengthFor(c->priority()));
    // The flag belongs to the constraint and is reset by setActive, so a conflict is reported once
    // per activation.
    if (!l.id && !c->reportedConflict_) {
      c->reportedConflict_ = true;
      ++gStats.droppedConflicts;
      debugLog("Constraint layout: dropped " + c->description() +
               ": it conflicts with the required constraints made before it");
    }
  }
  // Content sizes, in tree order.
  for (View* v : governed) {
    Vars& vars = varsFor(*v);
    // The height of wrapping content needs a width before the solver has one: the last solved
    // width is the best guess, the present frame's the first one.
    const double hint = vars.solvedWidth >= 0 ? vars.solvedWidth : v->frame().width();
    measure(*v, vars, hint);
  }
  ++gStats.solves;

  // Wrapping content measured at a width other than the one solved for
  // measures again and solves once more; a third round is not taken.
  auto remeasure = [&](bool apply) {
    // With apply, new sizes go into the system; without it, sizes are only compared, to learn
    // whether the result has settled.
    bool changed = false;
    for (View* v : governed) {
      if (!v->intrinsicHeightFollowsWidth()) continue;
      Vars& vars = varsFor(*v);
      const double w = value(vars.w);
      if (w == vars.measuredAt) continue;
      if (apply) {
        // Uses |= and not a short-circuiting ||, so the remaining views are measured after the
        // first change too.
        changed |= measure(*v, vars, w);
      } else if (v->intrinsicContentSize(w) != vars.intrinsic) {
        changed = true;
      }
    }
    return changed;
  };
  // For instance, text measured at a hint of 320 gets one line; if the solve makes it 160 wide it
  // wraps to two, and the taller size needs a second solve.
  if (remeasure(true)) {
    ++gStats.solves;
    if (remeasure(false)) {
      ++gStats.unsettledPasses;
      if (!reportedUnsettled_) {
        reportedUnsettled_ = true;
        debugLog(std::string("Constraint layout: the subviews of a ") + host.className() +
                 " did not settle in two solves (wrapped text feeds back on its width); keeping the second");
      }
    }
  }

  for (View* v : governed) {
    Vars& vars = varsFor(*v);
    // Kept after fitting passes too, where it serves as the measuring hint next time.
    vars.solvedWidth = value(vars.w);
    if (fitting) continue;
    double x = value(vars.x), y = value(vars.y);
    View* parent = v->superview();
    // Solved positions are in host space but a frame is in its parent's bounds space. With x 50
    // and the parent at 30 the frame's x is 20, or 120 when the parent's bounds start at 100. The
    // parent is itself governed, so its variables exist.
    if (parent != &host) {
      const Vars& p = varsFor(*parent);
      x += parent->bounds().origin.x - value(p.x);
      y += parent->bounds().origin.y - value(p.y);
    }
    v->setFrame(Rect(x, y, vars.solvedWidth, value(vars.h)));
  }
  const Vars& h = varsFor(host);
  const Size answer{value(h.w), value(h.h)};
  if (fitting) {
    // The change count is taken after this pass's own edits, so the next question sees only later
    // ones.
    FittingMemo m{changes_, fitting->target, fitting->horizontal, fitting->vertical, answer, governed, {}};
    for (const LayoutConstraint* c : all) m.constraints.push_back({c->sequence(), c->constant(), c->priority()});
    fittingMemo_ = std::move(m);
  }
  return answer;
}

void Engine::collect(View& host, std::vector<View*>& governed, std::vector<LayoutConstraint*>& all) {
  // The views this host places: subviews that do not translate, and theirs.
  std::vector<View*> stack{&host};
  // Walks parents before children. Subviews are pushed in reverse so they pop in subview order. A
  // translating subview is not entered: it hosts its own subtree.
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    const auto& subs = v->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
      if (!translates(**it)) stack.push_back(it->get());
    if (v != &host) governed.push_back(v);
  }
  // The constraints, in creation order (their views keep them alive).
  for (View* v : governed)
    for (const auto& c : ConstraintAccess::state(*v).owned) all.push_back(c.get());
  std::sort(all.begin(), all.end(), [](const auto* a, const auto* b) { return a->sequence() < b->sequence(); });
}

Engine::FixedFrame Engine::fixedFrame(View& host, View& v, const std::optional<Fitting>& fitting) {
  // The host's own space starts at (0, 0) whatever its bounds' origin; other frame-laid views are
  // converted into that space.
  Rect r(0, 0, host.bounds().width(), host.bounds().height());
  if (&v != &host) r = v.convertRectToView(v.bounds(), &host);
  FixedFrame f{{r.x(), r.y(), r.width(), r.height()}};
  // The position stays required and the size becomes a wish. A target of 320 × 0 with a required
  // width and a low height priority holds 320 and pulls the height down until content or
  // constraints stop it.
  if (fitting && &v == &host) {
    f.values[2] = fitting->target.width;
    f.values[3] = fitting->target.height;
    f.strengths[2] = strengthFor(fitting->horizontal);
    f.strengths[3] = strengthFor(fitting->vertical);
  }
  return f;
}

// The last fitting pass solved this same system when nothing reached the
// solver since but the host's own frame, the views and constraints are the
// same ones with the same constants and priorities, and no fixed frame or
// content size would change.
bool Engine::fittingUnchanged(View& host, const Fitting& fitting, const std::vector<View*>& governed,
                              const std::vector<LayoutConstraint*>& all) const {
  if (!fittingMemo_) return false;
  const FittingMemo& m = *fittingMemo_;
  if (m.changes != changes_ || m.target != fitting.target || m.horizontal != fitting.horizontal ||
      m.vertical != fitting.vertical || m.governed != governed || m.constraints.size() != all.size())
    return false;
  // Looks up without creating, unlike varsFor, since this check must leave the engine as it is.
  auto lookUp = [&](const View& v) -> const Vars* {
    auto it = vars_.find(&v);
    return it == vars_.end() || it->second.view.expired() ? nullptr : &it->second;
  };
  for (std::size_t i = 0; i < all.size(); ++i) {
    const LayoutConstraint& c = *all[i];
    const ConstraintSignature& was = m.constraints[i];
    if (itemsGone(c) || c.sequence() != was.sequence || c.constant() != was.constant ||
        c.priority() != was.priority)
      return false;
    // A frame-laid second item's frame is fixed in the system (the host's
    // is the fitting target, compared above).
    View* second = c.secondItem();
    // Only frame-laid second items have fixed slots to compare; governed ones are solved for.
    if (!second || second == &host || std::find(governed.begin(), governed.end(), second) != governed.end())
      continue;
    const Vars* vars = lookUp(*second);
    if (!vars) return false;
    const FixedFrame f = fixedFrame(host, *second, fitting);
    for (int k = 0; k < 4; ++k) {
      const Installed& slot = vars->fixed[k];
      // A refused slot counts as unchanged while value and strength are the same, because set
      // would not retry it either.
      if ((!slot.id && !slot.dropped) || slot.value != f.values[k] || slot.strength != f.strengths[k]) return false;
    }
  }
  for (View* v : governed) {
    const Vars* vars = lookUp(*v);
    if (!vars) return false;
    // The same hint and the same tests as in pass and measure. They have to be changed together,
    // or this could answer from the memo where a pass would measure again.
    const double hint = vars->solvedWidth >= 0 ? vars->solvedWidth : v->frame().width();
    if (vars->generation != ConstraintAccess::state(*v).contentGeneration ||
        (v->intrinsicHeightFollowsWidth() && vars->measuredAt != hint))
      return false;
  }
  return true;
}

void layoutConstrainedSubviews(View& view) {
  if (view.superview() && !translates(view)) return;  // an outer host places it and its subviews
  const auto& subs = view.subviews();
  // With no subview to place, the view gets no engine.
  if (std::all_of(subs.begin(), subs.end(), [](const auto& s) { return translates(*s); })) return;
  ConstraintState& s = ConstraintAccess::state(view);
  // The engine stays in the view's state between passes; the solver's contents and the memo depend
  // on that.
  if (!s.engine) s.engine = std::make_unique<Engine>();
  s.engine->pass(view, std::nullopt);
}

}  // namespace internal

// ---- View's part -------------------------------------------------------------

bool View::translatesAutoresizingMaskIntoConstraints() const { return translates(*this); }

void View::setTranslatesAutoresizingMaskIntoConstraints(bool on) {
  ConstraintState& s = ConstraintAccess::state(*this);
  if (s.translates == on) return;
  s.translates = on;
  // Marked through the superview: with translation on, this view would count as its own host,
  // while the one that stops or starts placing it is above.
  if (superview_) markHost(*superview_);
}

Size View::intrinsicContentSize(double /*width*/) const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }

void View::invalidateIntrinsicContentSize() {
  if (!constraints_) return;  // no engine has measured it yet
  // The raised generation makes measure ask for the size again; marking the host gets the pass to
  // run.
  ++constraints_->contentGeneration;
  markHost(*this);
}

double View::contentHuggingPriority(LayoutAxis axis) const {
  return constraints_ ? constraints_->hugging[static_cast<int>(axis)] : kLayoutPriorityDefaultLow;
}

void View::setContentHuggingPriority(double priority, LayoutAxis axis) {
  // state() creates the state if needed, so the call below does not return early. It raises the
  // generation, and that is how new priorities reach the solver, since measure reapplies the
  // constraints even for an unchanged size.
  ConstraintAccess::state(*this).hugging[static_cast<int>(axis)] = std::clamp(priority, 1.0, 1000.0);
  invalidateIntrinsicContentSize();
}

double View::contentCompressionResistancePriority(LayoutAxis axis) const {
  return constraints_ ? constraints_->resistance[static_cast<int>(axis)] : kLayoutPriorityDefaultHigh;
}

void View::setContentCompressionResistancePriority(double priority, LayoutAxis axis) {
  ConstraintAccess::state(*this).resistance[static_cast<int>(axis)] = std::clamp(priority, 1.0, 1000.0);
  invalidateIntrinsicContentSize();
}

void View::setNeedsUpdateConstraints() {
  ConstraintAccess::state(*this).needsUpdate = true;
  setNeedsLayout();
}

bool View::needsUpdateConstraints() const { return constraints_ && constraints_->needsUpdate; }

void View::updateConstraintsIfNeeded() {
  if (!constraints_ || !constraints_->needsUpdate) return;
  // Cleared before the call, so a request made inside updateConstraints stays pending.
  constraints_->needsUpdate = false;
  updateConstraints();
}

Size View::systemLayoutSizeFittingSize(Size target, double horizontalPriority, double verticalPriority) {
  // Constraints the subtree still has to make come first.
  std::vector<View*> stack{this};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    // Runs before the subviews are pushed, so those it adds are visited as well.
    v->updateConstraintsIfNeeded();
    for (const auto& s : v->subviews_) stack.push_back(s.get());
  }
  // Without constrained subviews the present frame size is the answer and the target plays no
  // part.
  if (std::all_of(subviews_.begin(), subviews_.end(), [](const auto& s) { return translates(*s); })) return frame_.size;
  ConstraintState& s = ConstraintAccess::state(*this);
  if (!s.engine) s.engine = std::make_unique<internal::Engine>();
  return s.engine->pass(*this, internal::Engine::Fitting{target, horizontalPriority, verticalPriority});
}

// ---- LayoutConstraint ----------------------------------------------------------

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View& first, LayoutAttribute firstAttribute,
                                                         LayoutRelation relation, View* second,
                                                         LayoutAttribute secondAttribute, double multiplier,
                                                         double constant) {
  std::shared_ptr<LayoutConstraint> c(new LayoutConstraint());
  // Items are not kept alive. The weak pointer tells whether the view still exists, the raw one
  // says which it was. A view not owned by a shared_ptr gives an empty weak pointer, and the
  // constraint then cannot be activated.
  c->first_ = first.weak_from_this();
  c->firstRaw_ = &first;
  if (second) {
    c->second_ = second->weak_from_this();
    c->secondRaw_ = second;
  }
  c->firstAttribute_ = firstAttribute;
  c->secondAttribute_ = secondAttribute;
  c->relation_ = relation;
  // Infinite or NaN input falls back to the neutral values, 1 and 0, so it does not reach the
  // solver.
  c->multiplier_ = std::isfinite(multiplier) ? multiplier : 1;
  c->constant_ = std::isfinite(constant) ? constant : 0;
  c->sequence_ = gNextSequence++;
  return c;
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View& first, LayoutAttribute attribute,
                                                         LayoutRelation relation, double constant) {
  return make(first, attribute, relation, nullptr, attribute, 1, constant);
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& c : constraints)
    if (c) c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& c : constraints)
    if (c) c->setActive(false);
}

View* LayoutConstraint::firstItem() const { return first_.expired() ? nullptr : firstRaw_; }
View* LayoutConstraint::secondItem() const { return second_.expired() ? nullptr : secondRaw_; }

void LayoutConstraint::changed() {
  if (View* f = firstItem()) markHost(*f);
}

void LayoutConstraint::setConstant(double c) {
  // A non-finite constant is ignored and the old one kept. An inactive constraint stores the value
  // and picks it up when activated.
  if (!std::isfinite(c) || c == constant_) return;
  constant_ = c;
  if (active_) changed();
}

void LayoutConstraint::setPriority(double p) {
  // NaN and infinities count as required; 0 becomes 1.
  p = std::clamp(std::isfinite(p) ? p : kLayoutPriorityRequired, 1.0, kLayoutPriorityRequired);
  if (p == priority_) return;
  priority_ = p;
  if (active_) changed();
}

void LayoutConstraint::setActive(bool active) {
  View* f = firstItem();
  // Activating twice would list the constraint twice, and with the first item gone there is no
  // list to change.
  if (active == active_ || !f) return;
  auto& owned = ConstraintAccess::state(*f).owned;
  if (active) {
    // The first item keeps it alive; a constraint is only made shared.
    owned.push_back(shared_from_this());
  } else {
    owned.erase(std::remove_if(owned.begin(), owned.end(), [this](const auto& c) { return c.get() == this; }),
                owned.end());
  }
  active_ = active;
  // A constraint activated again may report a conflict again.
  reportedConflict_ = false;
  markHost(*f);
}

// Reads like "UILabel.width >= 44 @1000", or "UILabel.left == UILabel.right × 1 + 8 @750" with a
// second item.
std::string LayoutConstraint::description() const {
  View* f = firstItem();
  View* s = secondItem();
  const char* rel = relation_ == LayoutRelation::Equal         ? " == "
                    : relation_ == LayoutRelation::LessOrEqual ? " <= "
                                                               : " >= ";
  std::string out = std::string(f ? f->className() : "(gone)") + "." + attributeName(firstAttribute_) + rel;
  if (secondRaw_)
    out += std::string(s ? s->className() : "(gone)") + "." + attributeName(secondAttribute_) + " × " +
           formatNumber(multiplier_) + " + " + formatNumber(constant_);
  else
    out += formatNumber(constant_);
  return out + " @" + formatNumber(priority_);
}

std::vector<std::shared_ptr<LayoutConstraint>> constraintsOf(const View& view) {
  const ConstraintState* s = ConstraintAccess::peek(view);
  // Answers a copy, so callers can activate or deactivate constraints while walking it.
  return s ? s->owned : std::vector<std::shared_ptr<LayoutConstraint>>{};
}

const ConstraintLayoutStats& constraintLayoutStats() { return gStats; }

// ---- The builder ------------------------------------------------------------------

ConstraintMakerItem& ConstraintMakerItem::also(LayoutAttribute a) {
  attributes_.push_back(a);
  return *this;
}

ConstraintMakerItem& ConstraintMakerItem::relate(LayoutRelation r, View* other, std::optional<LayoutAttribute> a,
                                                 double c) {
  relation_ = r;
  other_ = other;
  otherAttribute_ = a;
  // Added, not assigned, so an offset given earlier in the chain is kept.
  constant_ += c;
  return *this;
}

ConstraintMakerItem& ConstraintMakerItem::offset(double c) {
  constant_ += c;
  return *this;
}

ConstraintMakerItem& ConstraintMakerItem::inset(double c) {
  // Kept apart from the constant because its sign depends on the edge, which build settles for
  // each attribute.
  inset_ += c;
  return *this;
}

ConstraintMakerItem& ConstraintMakerItem::multipliedBy(double m) {
  multiplier_ = m;
  return *this;
}

ConstraintMakerItem& ConstraintMakerItem::priority(double p) {
  priority_ = p;
  return *this;
}

ConstraintMakerItem& ConstraintMaker::item(LayoutAttribute a) {
  // Held by pointer so that the references handed out for chaining stay valid when the vector
  // grows.
  items_.push_back(std::unique_ptr<ConstraintMakerItem>(new ConstraintMakerItem(*this)));
  return items_.back()->also(a);
}

ConstraintMakerItem& ConstraintMaker::edges() { return left().top().right().bottom(); }

ConstraintMakerItem& ConstraintMaker::size() { return width().height(); }

ConstraintMakerItem& ConstraintMaker::center() { return centerX().centerY(); }

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintMaker::build() const {
  std::vector<std::shared_ptr<LayoutConstraint>> out;
  // Each attribute of an item becomes a constraint of its own, sharing relation, multiplier and
  // priority. Without an explicit second attribute it pairs with the same one on the other view.
  for (const auto& item : items_) {
    for (LayoutAttribute a : item->attributes_) {
      View* second = item->other_;
      const LayoutAttribute secondAttribute = item->otherAttribute_.value_or(a);
      // A bare constant on an edge or centre is an offset from the superview.
      if (!second && !isSize(a)) second = view_->superview();
      double constant = item->constant_;
      // Insets point inwards: 10 adds 10 to left and top and takes 10 from right and bottom. Sizes
      // and centres ignore them.
      if (!isSize(a) && a != LayoutAttribute::CenterX && a != LayoutAttribute::CenterY)
        constant += isFarEdge(a) ? -item->inset_ : item->inset_;
      auto c = second ? LayoutConstraint::make(*view_, a, item->relation_, second, secondAttribute, item->multiplier_,
                                               constant)
                      : LayoutConstraint::make(*view_, a, item->relation_, constant);
      c->setPriority(item->priority_);
      // Lets remake and update find the builder's constraints and leave those made by hand alone.
      c->madeByBuilder_ = true;
      out.push_back(std::move(c));
    }
  }
  return out;
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::make(const Body& body) {
  view_->setTranslatesAutoresizingMaskIntoConstraints(false);
  ConstraintMaker m(*view_);
  if (body) body(m);
  std::vector<std::shared_ptr<LayoutConstraint>> made = m.build();
  LayoutConstraint::activate(made);
  return made;
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::remake(const Body& body) {
  std::vector<std::shared_ptr<LayoutConstraint>> old;
  for (const auto& c : constraintsOf(*view_))
    if (c->madeByBuilder_) old.push_back(c);
  // The old set goes first, otherwise it would be active next to its replacement and could win as
  // the earlier one.
  LayoutConstraint::deactivate(old);
  return make(body);
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintBuilder::update(const Body& body) {
  view_->setTranslatesAutoresizingMaskIntoConstraints(false);
  ConstraintMaker m(*view_);
  if (body) body(m);
  std::vector<std::shared_ptr<LayoutConstraint>> out;
  // Taken before anything is added, so constraints from this body match earlier ones and not each
  // other. Existing ones the body does not mention stay active.
  const std::vector<std::shared_ptr<LayoutConstraint>> existing = constraintsOf(*view_);
  for (auto& c : m.build()) {
    auto same = std::find_if(existing.begin(), existing.end(), [&](const auto& e) {
      // Constant and priority are left out of the match, as they are what update changes. The
      // second attribute counts only when there is a second item.
      return e->madeByBuilder_ && e->firstAttribute_ == c->firstAttribute_ && e->relation_ == c->relation_ &&
             e->secondRaw_ == c->secondRaw_ && (!c->secondRaw_ || e->secondAttribute_ == c->secondAttribute_) &&
             e->multiplier_ == c->multiplier_;
    });
    if (same != existing.end()) {
      (*same)->setConstant(c->constant());
      (*same)->setPriority(c->priority());
      // The matched constraint keeps its place in creation order; the newly built one was not
      // activated and is dropped.
      out.push_back(*same);
    } else {
      c->setActive(true);
      out.push_back(std::move(c));
    }
  }
  return out;
}

ConstraintBuilder constrain(View& view) { return ConstraintBuilder(view); }

}  // namespace platform::ui
