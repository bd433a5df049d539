/*
 * Keeps a tree of views and runs layout, hit testing, coordinate conversion, drawing and first
 * responder changes over it. A parent owns its children through shared pointers, while a child
 * points back with a raw one that attaching, detaching and destruction keep up to date. Geometry
 * and tree changes set dirty flags that climb to the root, and a single queued main-loop task then
 * lays out the visible windows from the top down. Drawing goes back to front and hit testing front
 * to back over the same subview order. The first responder is shared by the whole process, and the
 * keyboard follows it.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/device_profile.h"
#include "platform/log.h"
#include "platform/observable.h"
#include "platform/runloop.h"
#include "platform/ui/animation.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/internal_constraints.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// One first responder for the process: the phone keeps one per window, but
// only the key window's ever takes typing.
View* gFirstResponder = nullptr;

// Merges layout requests: however many views ask before the queued task runs, only one task is
// waiting.
struct LayoutPass {
  bool scheduled = false;
  const Clock* clock = nullptr;
};

LayoutPass& layoutPass() {
  static LayoutPass pass;
  if (internal::clockChanged(pass.clock)) pass.scheduled = false;  // its task went with the old clock
  return pass;
}

// Spreads `delta` over the flexible parts in proportion to their sizes (all
// equally when they are all zero), as the phone's autoresizing does.
void distribute(double delta, bool flex[3], double parts[3]) {
  // Example: a delta of 30 over flexible parts of 10 and 20 adds 10 and 20. A negative part weighs
  // nothing, so it gets a share only when no flexible part is above zero.
  double total = 0;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (!flex[i]) continue;
    total += std::max(0.0, parts[i]);
    ++count;
  }
  if (count == 0) return;
  for (int i = 0; i < 3; ++i) {
    if (!flex[i]) continue;
    parts[i] += total > 0 ? delta * std::max(0.0, parts[i]) / total : delta / count;
  }
}

Path roundedPath(const Rect& r, double radius) {
  Path p;
  if (radius > 0)
    p.addRoundedRect(r, radius);
  else
    p.addRect(r);
  return p;
}

}  // namespace

// ---- Responder ---------------------------------------------------------------

void Responder::touchesBegan(const TouchList& touches) {
  // By default a touch climbs the chain until some responder overrides this; at the end of the
  // chain it is dropped.
  if (Responder* next = nextResponder()) next->touchesBegan(touches);
}
void Responder::touchesMoved(const TouchList& touches) {
  if (Responder* next = nextResponder()) next->touchesMoved(touches);
}
void Responder::touchesEnded(const TouchList& touches) {
  if (Responder* next = nextResponder()) next->touchesEnded(touches);
}
void Responder::touchesCancelled(const TouchList& touches) {
  if (Responder* next = nextResponder()) next->touchesCancelled(touches);
}
bool Responder::canPerformAction(std::string_view action) const {
  Responder* next = nextResponder();
  return next ? next->canPerformAction(action) : false;
}
bool Responder::performAction(std::string_view action) {
  Responder* next = nextResponder();
  return next ? next->performAction(action) : false;
}

// ---- View --------------------------------------------------------------------

View::View() : View(Rect()) {}

View::View(const Rect& frame) : frame_(frame) { checkMainThread("View"); }

View::~View() {
  internal::forgetAnimatedView(this);
  if (gFirstResponder == this) gFirstResponder = nullptr;
  // Children and recognisers are held by shared pointer and may outlive this view, so their raw
  // back pointers must be cleared here.
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& r : recognizers_) r->view_ = nullptr;
}

void View::setFrame(const Rect& frame) {
  // Told before frame_ is written, while the old value can still be read, and also when the new
  // frame turns out to be equal.
  internal::noteAnimatedChange(*this, AnimatedProperty::Geometry);
  if (frame == frame_) return;
  Rect old = frame_;
  frame_ = frame;
  frameDidChange(old);
}

void View::setBounds(const Rect& bounds) {
  internal::noteAnimatedChange(*this, AnimatedProperty::Geometry);
  if (bounds.origin != boundsOrigin_) {
    boundsOrigin_ = bounds.origin;
    boundsOriginDidChange();
  }
  // A size change keeps the centre in place: a frame of (10, 10, 100, 50) given a 60 by 30 size
  // becomes (30, 20, 60, 30). A new origin alone scrolls the content and leaves the frame as it
  // is.
  if (bounds.size != frame_.size) {
    Rect old = frame_;
    Point c = frame_.center();
    frame_ = Rect(c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height());
    frameDidChange(old);
  }
}

void View::setCenter(Point center) {
  internal::noteAnimatedChange(*this, AnimatedProperty::Geometry);
  Rect f(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(), frame_.height());
  if (f == frame_) return;
  Rect old = frame_;
  frame_ = f;
  frameDidChange(old);
}

// A plain move neither resizes subviews nor asks for layout, since children are placed relative to
// this view; the frame observable hears of both moves and resizes.
void View::frameDidChange(const Rect& old) {
  if (old.size != frame_.size) {
    resizeSubviews(old.size);
    setNeedsLayout();
  }
  if (frameObservable_) frameObservable_->set(frame_);
}

void View::setTransform(const AffineTransform& t) {
  internal::noteAnimatedChange(*this, AnimatedProperty::Transform);
  transform_ = t;
}

void View::setHidden(bool hidden) { hidden_ = hidden; }

void View::setAlpha(double alpha) {
  internal::noteAnimatedChange(*this, AnimatedProperty::Alpha);
  // NaN needs its own case because std::clamp would hand it straight back; it counts as opaque.
  alpha_ = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(std::optional<Color> color) {
  internal::noteAnimatedChange(*this, AnimatedProperty::BackgroundColor);
  backgroundColor_ = color;
}

// The nearest colour set on the view itself or an ancestor wins, so clearing one falls back to
// what is inherited.
Color View::tintColor() const {
  for (const View* v = this; v; v = v->superview_)
    if (v->tintColor_) return *v->tintColor_;
  return kDefaultTintColor;
}

void View::setTintColor(std::optional<Color> color) { tintColor_ = color; }

// ---- Tree --------------------------------------------------------------------

Window* View::window() const {
  const View* r = root();
  // The cast holds only because isWindow_ marks roots that really are windows; a detached tree
  // gives null.
  return r->isWindow_ ? static_cast<Window*>(const_cast<View*>(r)) : nullptr;
}

const View* View::root() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  return v;
}

// A view counts as its own descendant; attach() relies on this to refuse adding a view to itself.
bool View::isDescendantOf(const View* ancestor) const {
  if (!ancestor) return false;
  for (const View* v = this; v; v = v->superview_)
    if (v == ancestor) return true;
  return false;
}

void View::addSubview(std::shared_ptr<View> view) {
  if (!view) return;
  attach(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view) return;
  attach(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  if (!view) return;
  // An unknown or null sibling leaves this at the end, so the view goes on top.
  std::size_t index = subviews_.size();
  for (std::size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i].get() == sibling) index = i + 1;
  // The view's own removal shifts the sibling when it was behind it.
  if (view->superview_ == this) {
    // Example: moving A above C in [A, B, C] finds index 3, then lowers it to 2 because A itself
    // goes first. Inserting at 2 in [B, C] gives [B, C, A].
    for (std::size_t i = 0; i < subviews_.size(); ++i)
      if (subviews_[i] == view && i < index) --index;
  }
  attach(std::move(view), index);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  if (!view) return;
  // An unknown or null sibling leaves this at 0, so the view goes to the back.
  std::size_t index = 0;
  for (std::size_t i = 0; i < subviews_.size(); ++i)
    if (subviews_[i].get() == sibling) index = i;
  if (view->superview_ == this) {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
      if (subviews_[i] == view && i < index) --index;
  }
  attach(std::move(view), index);
}

// The shared path of all the ways to add a subview. The index counts positions after the view has
// left its old place and is cut to the list's size, so a large one means the front.
void View::attach(std::shared_ptr<View> view, std::size_t index) {
  checkMainThread("View::addSubview");
  // A cycle would make the walks up superview_ and down subviews_ endless.
  if (isDescendantOf(view.get())) {
    debugLog("View::addSubview: refused to add a view to itself or to one of its descendants");
    return;
  }
  if (view->superview_ == this) {
    // Re-adding reorders without the move hooks.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    // Told before the erase, with the old index, so that layers placed above this subview move
    // down with it.
    subviewRemoved(static_cast<std::size_t>(it - subviews_.begin()));
    subviews_.erase(it);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    subviewInserted(index);
    return;
  }
  // Both windows are read before anything moves, so the calls before and after the move report the
  // same pair.
  Window* oldWindow = view->window();
  Window* newWindow = window();
  if (oldWindow != newWindow) view->notifyWindowChange(oldWindow, newWindow, true);
  view->willMoveToSuperview(this);
  // A quiet detach: the view's move hooks are sent from here, once, naming the new parent instead
  // of null.
  if (view->superview_) view->detachFromSuperview(false);
  // Cut to size only now, as the hooks and the detach may have shortened the list.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  subviewInserted(index);
  view->superview_ = this;
  // A view made dirty while detached could mark only its own tree. The mark is carried up here
  // because setNeedsLayout() below does nothing while this view is laying out, and the pass would
  // then skip the child.
  if (view->subtreeDirty_ || view->needsLayout_) markSubtreeDirty();
  view->didMoveToSuperview();
  if (oldWindow != newWindow) view->notifyWindowChange(oldWindow, newWindow, false);
  didAddSubview(view.get());
  setNeedsLayout();
}

// With notify set this is a full removal with the window and superview hooks; without it the view
// is only unlinked, and attach() sends the hooks itself.
void View::detachFromSuperview(bool notify) {
  View* parent = superview_;
  if (!parent) return;
  parent->willRemoveSubview(this);
  // Keep ourselves alive while the hooks run.
  std::shared_ptr<View> self = shared_from_this();
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                         [this](const std::shared_ptr<View>& v) { return v.get() == this; });
  parent->subviewRemoved(static_cast<std::size_t>(it - parent->subviews_.begin()));
  if (notify) {
    // Must be read before superview_ is cleared, since window() finds it by climbing the tree.
    Window* oldWindow = window();
    if (oldWindow) notifyWindowChange(oldWindow, nullptr, true);
    willMoveToSuperview(nullptr);
    parent->subviews_.erase(it);
    superview_ = nullptr;
    didMoveToSuperview();
    if (oldWindow) notifyWindowChange(oldWindow, nullptr, false);
    parent->setNeedsLayout();
  } else {
    parent->subviews_.erase(it);
    superview_ = nullptr;
  }
}

void View::removeFromSuperview() {
  checkMainThread("View::removeFromSuperview");
  if (!superview_) return;
  detachFromSuperview(true);
}

void View::notifyWindowChange(Window* oldWindow, Window* newWindow, bool before) {
  if (before) {
    // Leaving for no window at all takes the role away by force, without asking
    // shouldResignFirstResponder(). A move straight to another window keeps it.
    if (!newWindow && gFirstResponder && gFirstResponder->isDescendantOf(this))
      gFirstResponder->resignInternal(true, false);
    willMoveToWindow(newWindow);
  } else {
    didMoveToWindow();
  }
  // The hooks may change the tree: walk a copy.
  std::vector<std::shared_ptr<View>> children = subviews_;
  for (const auto& c : children) c->notifyWindowChange(oldWindow, newWindow, before);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const std::shared_ptr<View>& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // This copy keeps the view alive between the erase and the insertion.
  std::shared_ptr<View> v = *it;
  subviewRemoved(static_cast<std::size_t>(it - subviews_.begin()));
  subviews_.erase(it);
  subviews_.push_back(std::move(v));
  subviewInserted(subviews_.size() - 1);
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const std::shared_ptr<View>& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  std::shared_ptr<View> v = *it;
  subviewRemoved(static_cast<std::size_t>(it - subviews_.begin()));
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(v));
  subviewInserted(0);
}

void View::exchangeSubviews(std::size_t index1, std::size_t index2) {
  if (index1 >= subviews_.size() || index2 >= subviews_.size()) return;
  // The number of subviews below each layer does not change, so layers keep their places without
  // any adjustment.
  std::swap(subviews_[index1], subviews_[index2]);
}

// Depth first and starting with the view itself, so with duplicate tags an earlier subview's whole
// subtree is searched before the next subview.
View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (const auto& child : subviews_)
    if (View* found = child->viewWithTag(tag)) return found;
  return nullptr;
}

// ---- Layout ------------------------------------------------------------------

void View::markSubtreeDirty() {
  for (View* v = this; v && !v->subtreeDirty_; v = v->superview_) v->subtreeDirty_ = true;
  // An ancestor already marked means the rest of the chain is marked.
}

void View::setNeedsLayout() {
  // Changes a view makes to itself while laying out (adding the subviews it
  // places) belong to the pass in progress.
  if (layingOut_) return;
  needsLayout_ = true;
  markSubtreeDirty();
  scheduleLayoutPass();
}

void View::layoutIfNeeded() {
  checkMainThread("View::layoutIfNeeded");
  if (needsLayout_) {
    // Cleared before the hooks, so a request made in viewWillLayoutSubviews() or
    // viewDidLayoutSubviews(), outside the layingOut_ span, survives for another pass.
    needsLayout_ = false;
    // A controller's root view tells its controller around the pass.
    ViewController* vc = controller_;
    if (vc) vc->viewWillLayoutSubviews();
    layingOut_ = true;
    if (constraints_) updateConstraintsIfNeeded();
    layoutSubviews();
    // Runs after layoutSubviews(), so it starts from the frames set there, and still inside the
    // span in which this view's own requests are ignored.
    internal::layoutConstrainedSubviews(*this);
    layingOut_ = false;
    if (vc) vc->viewDidLayoutSubviews();
  }
  if (subtreeDirty_) {
    // Cleared before going down, so marks that climb up from the children during the walk are kept
    // for a later pass.
    subtreeDirty_ = false;
    // Layout code may add or remove subviews; the copy keeps the loop valid and the children
    // alive.
    std::vector<std::shared_ptr<View>> children = subviews_;
    for (const auto& c : children)
      if (c->subtreeDirty_ || c->needsLayout_) c->layoutIfNeeded();
  }
}

void View::resizeSubviews(Size oldSize) {
  if (!autoresizesSubviews_) return;
  for (const auto& child : subviews_) child->applyAutoresizing(oldSize, frame_.size);
}

// Each axis is split into leading margin, size and trailing margin. Example: a parent growing from
// 100 to 130 wide holds a child at x 10, width 60, with flexible width and right margin. The 30
// extra points are shared 60 to 30, giving width 80 and a right margin of 40.
void View::applyAutoresizing(Size oldSuper, Size newSuper) {
  const unsigned m = autoresizingMask_;
  if (m == kAutoresizingNone) return;
  Rect f = frame_;
  if (oldSuper.width != newSuper.width) {
    bool flex[3] = {(m & kFlexibleLeftMargin) != 0, (m & kFlexibleWidth) != 0, (m & kFlexibleRightMargin) != 0};
    double parts[3] = {f.x(), f.width(), oldSuper.width - f.x() - f.width()};
    distribute(newSuper.width - oldSuper.width, flex, parts);
    // The new trailing margin is not stored; it follows from the other two parts and the parent's
    // width.
    f.origin.x = parts[0];
    f.size.width = std::max(0.0, parts[1]);
  }
  if (oldSuper.height != newSuper.height) {
    bool flex[3] = {(m & kFlexibleTopMargin) != 0, (m & kFlexibleHeight) != 0, (m & kFlexibleBottomMargin) != 0};
    double parts[3] = {f.y(), f.height(), oldSuper.height - f.y() - f.height()};
    distribute(newSuper.height - oldSuper.height, flex, parts);
    f.origin.y = parts[0];
    f.size.height = std::max(0.0, parts[1]);
  }
  // Going through setFrame() passes a size change on to the child's own subviews.
  setFrame(f);
}

Size View::sizeThatFits(Size /*size*/) const { return frame_.size; }

// The base sizeThatFits() returns the current size, so this changes nothing unless a subclass
// overrides it.
void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size);
  setFrame(Rect(frame_.origin, s));
}

void scheduleLayoutPass() {
  LayoutPass& pass = layoutPass();
  if (pass.scheduled) return;
  pass.scheduled = true;
  dispatchAsyncMain([] {
    // Cleared before the layout runs, so a request made during it queues a new task instead of
    // being lost.
    layoutPass().scheduled = false;
    Window::layoutVisibleWindows();
  });
}

// ---- Hit testing -------------------------------------------------------------

View* View::hitTest(Point point) {
  // Each of these conditions takes the whole subtree out of hit testing, not just this view.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  // Children are not asked when the point is outside this view, so one that sticks out cannot be
  // hit there, even though it may be drawn.
  if (!pointInside(point)) return nullptr;
  // Front to back: the topmost child under the point wins.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* child = it->get();
    if (View* hit = child->hitTest(child->localFromParent(point))) return hit;
  }
  return this;
}

bool View::pointInside(Point point) const { return contains(bounds(), point); }

// ---- Conversion --------------------------------------------------------------

Point View::localFromParent(Point p) const {
  // Undoes the frame's position, then the transform, then adds the scroll offset. Example: with
  // the frame at (10, 20) and a bounds origin of (0, 100), the parent's point (15, 25) is (5, 105)
  // here.
  Point q{p.x - frame_.x(), p.y - frame_.y()};
  if (!transform_.isIdentity()) {
    // The transform acts about the view's centre, so the point is moved to be relative to it and
    // back again. render() draws children the same way, which keeps touches and pixels in step.
    const Point c{frame_.width() / 2, frame_.height() / 2};
    q = transform_.inverted().apply(Point{q.x - c.x, q.y - c.y});
    q = {q.x + c.x, q.y + c.y};
  }
  return {q.x + boundsOrigin_.x, q.y + boundsOrigin_.y};
}

Point View::parentFromLocal(Point p) const {
  // The exact reverse of localFromParent(), with the steps in the opposite order; a change to one
  // must be made to the other.
  Point q{p.x - boundsOrigin_.x, p.y - boundsOrigin_.y};
  if (!transform_.isIdentity()) {
    const Point c{frame_.width() / 2, frame_.height() / 2};
    q = transform_.apply(Point{q.x - c.x, q.y - c.y});
    q = {q.x + c.x, q.y + c.y};
  }
  return {q.x + frame_.x(), q.y + frame_.y()};
}

Point View::toRoot(Point p) const {
  // Stops below the root, so the result is in the root's own coordinates and its place on screen
  // is not included.
  for (const View* v = this; v->superview_; v = v->superview_) p = v->parentFromLocal(p);
  return p;
}

Point View::fromRoot(Point p) const {
  // The chain is collected from the bottom up but must be applied from the top down, as each step
  // expects its parent's coordinates.
  std::vector<const View*> chain;
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->localFromParent(p);
  return p;
}

Point View::convertPointToView(Point point, const View* other) const {
  Point inRoot = toRoot(point);
  // With no other view the answer is in root coordinates; convertPointFromView() reads a null view
  // the same way.
  if (!other) return inRoot;
  const View* r1 = root();
  const View* r2 = other->root();
  // Example: with roots at x 20 and x 50 and no scroll offsets, x 40 in the first is 60 on screen
  // and so 10 in the second.
  if (r1 != r2) {
    // Through the screen: each root's frame places it there.
    inRoot.x += r1->frame_.x() - r1->boundsOrigin_.x - r2->frame_.x() + r2->boundsOrigin_.x;
    inRoot.y += r1->frame_.y() - r1->boundsOrigin_.y - r2->frame_.y() + r2->boundsOrigin_.y;
  }
  return other->fromRoot(inRoot);
}

Point View::convertPointFromView(Point point, const View* other) const {
  if (!other) return fromRoot(point);
  return other->convertPointToView(point, this);
}

Rect View::convertRectToView(const Rect& rect, const View* other) const {
  Rect r = standardized(rect);
  // Only the origin is converted and the size is carried over, so the result is exact when no view
  // on the way scales or rotates.
  return Rect(convertPointToView(r.origin, other), r.size);
}

Rect View::convertRectFromView(const Rect& rect, const View* other) const {
  Rect r = standardized(rect);
  return Rect(convertPointFromView(r.origin, other), r.size);
}

Rect View::frameOnScreen() const {
  // The bounds origin is the local point at the view's top left corner, whatever the scroll
  // offset.
  Point p = toRoot(boundsOrigin_);
  const View* r = root();
  if (r != this) {
    p.x += r->frame_.x() - r->boundsOrigin_.x;
    p.y += r->frame_.y() - r->boundsOrigin_.y;
  } else {
    // A root's frame is already in screen coordinates.
    p = frame_.origin;
  }
  return Rect(p, frame_.size);
}

// ---- Drawing -----------------------------------------------------------------

void View::drawRect(Context& /*context*/, const Rect& /*rect*/) const {}

// The view's own position and transform are not applied, as a parent does that for its children;
// the picture starts at the context's origin.
void View::renderInContext(Context& context) const {
  if (drawable()) render(context, 1.0);
}

bool View::drawable() const {
  const AffineTransform& t = transform_;
  const bool finite = isFinite(frame_) && isFinite(boundsOrigin_) && std::isfinite(t.a) && std::isfinite(t.b) &&
                      std::isfinite(t.c) && std::isfinite(t.d) && std::isfinite(t.tx) && std::isfinite(t.ty);
  // Logged once per view, since drawing may ask again on every frame.
  if (!finite && !reportedUndrawable_) {
    reportedUndrawable_ = true;
    debugLog(std::string("View: not drawing a ") + className() + " (tag " + std::to_string(tag_) + ") at frame " +
             toString(frame_) + ", bounds origin " + toString(boundsOrigin_) + ": its geometry is not finite");
  }
  return finite;
}

void View::render(Context& c, double parentAlpha) const {
  if (hidden_) return;
  // Opacity multiplies down the tree: a view at 0.5 inside one at 0.5 draws at 0.25. At zero the
  // whole subtree is skipped.
  const double a = parentAlpha * alpha_;
  if (a <= 0) return;
  const Rect local(0, 0, frame_.width(), frame_.height());
  c.save();
  if (maskPath_) c.clipToPath(*maskPath_);
  const bool shadow = shadowOpacity_ > 0 && shadowColor_.alpha > 0;
  if (shadow) c.beginShadowLayer();
  // This clip lasts until the final restore, so it bounds the subviews, the layers and the border
  // as well as the background.
  if (clipsToBounds_) {
    if (cornerRadius_ > 0)
      c.clipToPath(roundedPath(local, cornerRadius_));
    else
      c.clipToRect(local);
  }
  // Painted before the scroll offset is applied, so the background stays still while the content
  // moves.
  if (backgroundColor_ && backgroundColor_->alpha > 0) {
    c.setAlpha(a);
    c.setFillColor(*backgroundColor_);
    if (cornerRadius_ > 0)
      c.fillPath(roundedPath(local, cornerRadius_));
    else
      c.fillRect(local);
  }
  c.save();
  // A bounds origin of (0, 100) shifts the content up by 100. drawRect(), the layers and the
  // subviews all draw in these scrolled coordinates.
  c.translate(-boundsOrigin_.x, -boundsOrigin_.y);
  c.save();
  c.setAlpha(a);
  drawRect(c, bounds());
  c.restore();
  // Layers with no subview beneath them come first; after subview i come those with i + 1 beneath
  // them.
  renderSublayers(c, 0, a);
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    const auto& child = subviews_[i];
    if (child->hidden_ || !child->drawable()) {
      // A subview that is not drawn still counts as a position, so the layers right above it must
      // be drawn here.
      renderSublayers(c, i + 1, a);
      continue;
    }
    c.save();
    c.translate(child->frame_.x(), child->frame_.y());
    if (!child->transform_.isIdentity()) {
      const double cx = child->frame_.width() / 2, cy = child->frame_.height() / 2;
      c.translate(cx, cy);
      c.concat(child->transform_);
      c.translate(-cx, -cy);
    }
    child->render(c, a);
    c.restore();
    renderSublayers(c, i + 1, a);
  }
  c.restore();
  // Drawn after the subviews and outside the scroll offset, so the border lies over the content
  // and stays put.
  if (borderWidth_ > 0 && borderColor_.alpha > 0) {
    c.setAlpha(a);
    c.setStrokeColor(borderColor_);
    c.setLineWidth(borderWidth_);
    // A stroke is centred on its path, so the path is moved in by half the width: a border of 4 on
    // a 100 wide view runs from 2 to 98 and covers the outer 4 points. The radius shrinks by the
    // same half.
    const double h = borderWidth_ / 2;
    c.strokePath(roundedPath(Rect(h, h, local.width() - borderWidth_, local.height() - borderWidth_),
                             std::max(0.0, cornerRadius_ - h)));
  }
  if (shadow) {
    Color colour = shadowColor_;
    colour.alpha *= std::clamp(shadowOpacity_, 0.0, 1.0);
    c.endShadowLayer(colour, shadowOffset_);
  }
  c.restore();
}

// ---- Sublayers ---------------------------------------------------------------

void View::addSublayer(std::shared_ptr<Layer> layer) {
  if (!layer) return;
  // Adding a layer again moves it above all current subviews instead of listing it twice.
  removeSublayer(layer.get());
  sublayers_.push_back(PlacedLayer{std::move(layer), subviews_.size()});
}

void View::removeSublayer(const Layer* layer) {
  std::erase_if(sublayers_, [layer](const PlacedLayer& p) { return p.layer.get() == layer; });
}

void View::removeAllSublayers() { sublayers_.clear(); }

std::vector<std::shared_ptr<Layer>> View::sublayers() const {
  std::vector<std::shared_ptr<Layer>> out;
  for (const auto& p : sublayers_) out.push_back(p.layer);
  return out;
}

// The above field counts the subviews beneath a layer. With a layer over A in [A, B] it is 1;
// inserting at index 1 makes it 2, so the new view goes under the layer, while appending leaves it
// at 1.
void View::subviewInserted(std::size_t index) {
  // Appended: above every layer. Elsewhere: right above the subview below.
  if (index + 1 == subviews_.size()) return;
  for (auto& p : sublayers_)
    if (p.above >= index) ++p.above;
}

// Only layers over the removed subview move down: with 1 beneath a layer, removing index 0 gives
// 0, and removing index 1 changes nothing.
void View::subviewRemoved(std::size_t index) {
  for (auto& p : sublayers_)
    if (p.above > index) --p.above;
}

void View::renderSublayers(Context& c, std::size_t above, double alpha) const {
  // Layers sharing a position are drawn in the order they were added, so the latest ends up on
  // top.
  for (const auto& p : sublayers_)
    if (p.above == above) p.layer->render(c, alpha);
}

Image View::snapshot(double scale) {
  // Pending layout is done first, so the picture shows current frames; a scale of zero or less
  // means the device's own.
  layoutIfNeeded();
  Context c(frame_.size, scale > 0 ? scale : deviceProfile().scale);
  renderInContext(c);
  return c.makeImage();
}

// ---- First responder ---------------------------------------------------------

View* View::firstResponder() { return gFirstResponder; }

bool View::isFirstResponder() const { return gFirstResponder == this; }

bool View::becomeFirstResponder() {
  checkMainThread("View::becomeFirstResponder");
  if (gFirstResponder == this) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  if (!shouldBecomeFirstResponder()) return false;
  // Asked last, once this view is known to be able and willing, so a refusal by this view never
  // costs the old one its role. The switching flag leaves the keyboard alone during the handover.
  if (gFirstResponder && !gFirstResponder->resignInternal(false, true)) return false;
  gFirstResponder = this;
  didBecomeFirstResponder();
  // The hook may have handed the role on.
  if (gFirstResponder == this) {
    if (isTextInput() && !inputView())
      Keyboard::shared().show();
    else
      Keyboard::shared().hide();
  }
  // True even when the hook has passed the role to another view.
  return true;
}

bool View::resignFirstResponder() { return resignInternal(false, false); }

// Succeeds at once when the view does not hold the role. Force skips the view's chance to refuse;
// switching leaves the keyboard to the view taking over.
bool View::resignInternal(bool force, bool switching) {
  if (gFirstResponder != this) return true;
  if (!force && !shouldResignFirstResponder()) return false;
  // Cleared before the hook, so the hook can give the role to another view; the keyboard is then
  // not hidden below.
  gFirstResponder = nullptr;
  didResignFirstResponder();
  if (!switching && !gFirstResponder) Keyboard::shared().hide();
  return true;
}

bool View::endEditing(bool force) {
  // False when no view in this subtree, this one included, holds the role.
  if (!gFirstResponder || !gFirstResponder->isDescendantOf(this)) return false;
  return gFirstResponder->resignInternal(force, false);
}

// ---- Gestures, responder chain, observation ----------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (recognizer->view_ == this) return;
  // A recogniser belongs to one view at a time. The shared pointer passed in keeps it alive while
  // the old view lets go of it.
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
  recognizer->view_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [recognizer](const auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->view_ = nullptr;
  recognizers_.erase(it);
}

Responder* View::nextResponder() const {
  // A controller's root view passes events to its controller rather than straight to its
  // superview.
  if (controller_) return controller_;
  return superview_;
}

Observable<Rect>& View::frameObservable() {
  // Made on first request with the current frame, so views nobody observes pay nothing and
  // frameDidChange() must check for null.
  if (!frameObservable_) frameObservable_ = std::make_unique<Observable<Rect>>(frame_);
  return *frameObservable_;
}

}  // namespace platform::ui
