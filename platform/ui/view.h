// The view tree: rectangles that own their subviews, lay them out, draw
// themselves into a drawing Context and receive touches.
//
// Coordinates are points, origin top-left, y down. A view's frame is in its
// superview's bounds space; its bounds origin is the offset of its own
// content (a scroll view's content offset). A transform turns the view
// about its centre for drawing, hit testing and point conversion; the frame
// keeps the untransformed rectangle (layout ignores transforms).
//
// Ownership: a superview owns its subviews (shared_ptr); the superview and
// window links are plain back pointers, cleared when the owner goes. Views
// are always made with std::make_shared (they hand out weak references to
// timers and touches). Views belong to the main thread; debug builds check it
// at the entry points that change the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"

namespace platform {
template <class T>
class Observable;
}

namespace platform::ui {

class Context;
class GestureRecognizer;
class Path;
class Image;
class Layer;
class View;
class ViewController;
class Window;
struct Touch;
namespace internal {
struct ConstraintState;
struct ConstraintAccess;
}  // namespace internal

// The touches that changed in one event. Valid during the call only.
using TouchList = std::vector<Touch*>;

// How a view's content fills its bounds (the phone's numbering).
enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Autoresizing: which margins and dimensions follow the superview's size.
enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kFlexibleLeftMargin = 1 << 0,
  kFlexibleWidth = 1 << 1,
  kFlexibleRightMargin = 1 << 2,
  kFlexibleTopMargin = 1 << 3,
  kFlexibleHeight = 1 << 4,
  kFlexibleBottomMargin = 1 << 5,
};

// Constraint layout (layout_constraints.h): the axes of content priorities,
// and the intrinsic size of an axis without one.
enum class LayoutAxis { Horizontal = 0, Vertical = 1 };
inline constexpr double kNoIntrinsicMetric = -1;

// The system tint (buttons, bar items) when no view in the chain sets one.
inline constexpr Color kDefaultTintColor = Color::rgb255(0, 122, 255);

// Receives touches and passes what it does not handle up the chain:
// view → its controller (for a controller's root view) → superview → … →
// window.
class Responder {
 public:
  Responder() = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  virtual ~Responder() = default;

  virtual Responder* nextResponder() const { return nullptr; }

  // The defaults forward to nextResponder().
  virtual void touchesBegan(const TouchList& touches);
  virtual void touchesMoved(const TouchList& touches);
  virtual void touchesEnded(const TouchList& touches);
  virtual void touchesCancelled(const TouchList& touches);

  virtual bool canBecomeFirstResponder() const { return false; }
  // Whether `action` ("copy", "paste", a custom key) can run here; the
  // default asks the next responder.
  virtual bool canPerformAction(std::string_view action) const;
  // Does `action` (an edit menu command); the default passes it to the next
  // responder. Answers whether some responder did it.
  virtual bool performAction(std::string_view action);
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(const Rect& frame);
  ~View() override;

  // The phone's class name for platform classes ("UIView", "UILabel" …);
  // subclasses of platform classes answer their base's name unless they
  // override it.
  virtual const char* className() const { return "UIView"; }
  // What a view that draws its own text shows, for drivers and lists ("" for
  // a view without text; labels, buttons and fields answer through their
  // own classes).
  virtual std::string accessibilityLabel() const { return {}; }
  // Where a piece of the text the view draws itself can be touched (a link
  // inside a longer text, say), in bounds coordinates; none by default.
  virtual std::optional<Point> accessibilityPointOfText(std::string_view) const { return std::nullopt; }

  // ---- Geometry ----------------------------------------------------------
  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame);
  // Origin: the content offset; size: the frame's size.
  Rect bounds() const { return Rect(boundsOrigin_, frame_.size); }
  // A new size keeps the centre, as on the phone.
  void setBounds(const Rect& bounds);
  Point center() const { return frame_.center(); }
  void setCenter(Point center);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& t);

  // ---- Appearance --------------------------------------------------------
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  // Unset: nothing is filled (the phone's nil background).
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  // Layer fields: the background and the clip follow the rounded corners;
  // the border is drawn over the subviews.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color c) { borderColor_ = c; }
  // Shadow: a copy of everything the view draws, in the shadow colour at
  // the given opacity, moved by the offset, without blur (the radius is
  // kept for callers but not drawn). Opacity 0 (the default) draws none.
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(Color c) { shadowColor_ = c; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity) { shadowOpacity_ = opacity; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset) { shadowOffset_ = offset; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r) { shadowRadius_ = r; }
  // Layer mask: only what lies inside the path (in the view's own
  // coordinates, before its bounds offset) is drawn, shadow included.
  const std::shared_ptr<const Path>& maskPath() const { return maskPath_; }
  void setMaskPath(std::shared_ptr<const Path> path) { maskPath_ = std::move(path); }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  // The nearest tint set on this view or an ancestor, else the system tint.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);

  // ---- Interaction -------------------------------------------------------
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  // ---- Autoresizing ------------------------------------------------------
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

  // ---- Tree --------------------------------------------------------------
  View* superview() const { return superview_; }
  // Back to front: index 0 is drawn first.
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window this view is in (the root of its tree when that is a
  // window), or null.
  Window* window() const;
  // Moves `view` from its old superview; adding a current subview again
  // brings it to the front. Adding a view to itself or to one of its own
  // descendants is refused and logged. A null view is ignored.
  void addSubview(std::shared_ptr<View> view);
  // `index` past the end appends.
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  // A sibling that is not a subview appends (above) or puts at the back
  // (below).
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  // Indices out of range are ignored.
  void exchangeSubviews(std::size_t index1, std::size_t index2);
  void removeFromSuperview();
  // True for the view itself too.
  bool isDescendantOf(const View* ancestor) const;

  // Depth-first pre-order from the receiver itself, subviews back to front;
  // hidden views are found. Tag 0 (the default) answers the receiver.
  View* viewWithTag(int tag);

  // Tree hooks for subclasses.
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // ---- Layout ------------------------------------------------------------
  // Marks the view; the pass runs top-down in a later main-loop turn (and
  // before rendering or a driver read), or now through layoutIfNeeded().
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view when marked, then its marked descendants.
  void layoutIfNeeded();
  // Subclasses place their subviews here. The default does nothing.
  virtual void layoutSubviews() {}
  // The size that suits the view within `size`; the default answers the
  // current size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes to sizeThatFits(current size), keeping the origin.
  void sizeToFit();

  // ---- Constraint layout (layout_constraints.h) -------------------------
  // True (the default): the frame, however set, is a fixed value for the
  // constraint engine; false: the engine of the nearest ancestor that
  // translates places the view.
  bool translatesAutoresizingMaskIntoConstraints() const;
  void setTranslatesAutoresizingMaskIntoConstraints(bool on);
  // The content's natural size, kNoIntrinsicMetric on an axis without one
  // (the default). Content whose height follows its width answers the height
  // at `width` (≤ 0: unbounded) and says so below.
  virtual Size intrinsicContentSize(double width = 0) const;
  virtual bool intrinsicHeightFollowsWidth() const { return false; }
  // Content changed: the next layout pass measures it again.
  void invalidateIntrinsicContentSize();
  // Defaults 250 (hugging) and 750 (compression resistance).
  double contentHuggingPriority(LayoutAxis axis) const;
  void setContentHuggingPriority(double priority, LayoutAxis axis);
  double contentCompressionResistancePriority(LayoutAxis axis) const;
  void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
  // updateConstraints() runs before this view's next layout.
  void setNeedsUpdateConstraints();
  bool needsUpdateConstraints() const;
  void updateConstraintsIfNeeded();
  // Subclasses (re)make their constraints here. The default does nothing.
  virtual void updateConstraints() {}
  // The size this view's constrained subviews need, each axis held to the
  // target at its priority (required: fixed; the fitting level: as small as
  // the constraints allow). Frames are not changed.
  Size systemLayoutSizeFittingSize(Size target, double horizontalPriority = 1000, double verticalPriority = 50);

  // ---- Hit testing -------------------------------------------------------
  // The deepest visible, interactive descendant under `point` (in this
  // view's bounds space), front to back; null when the view is hidden,
  // almost transparent (alpha < 0.01), takes no touches, or the point is
  // outside it.
  virtual View* hitTest(Point point);
  virtual bool pointInside(Point point) const;

  // ---- Coordinate conversion -------------------------------------------
  // `other` null means the window (the root of the tree). Views in different
  // windows convert through screen coordinates.
  Point convertPointToView(Point point, const View* other) const;
  Point convertPointFromView(Point point, const View* other) const;
  Rect convertRectToView(const Rect& rect, const View* other) const;
  Rect convertRectFromView(const Rect& rect, const View* other) const;
  // The frame in screen coordinates (the window's origin included).
  Rect frameOnScreen() const;

  // ---- Drawing -----------------------------------------------------------
  // Draws the view's own content in its bounds space; the background, the
  // corner clip and the border are drawn around it. The default draws
  // nothing.
  virtual void drawRect(Context& context, const Rect& rect) const;
  // Kept for callers that ask for a redraw; every render draws afresh.
  void setNeedsDisplay() {}
  // Draws the view and its visible subviews with the view's top-left at the
  // context's origin.
  void renderInContext(Context& context) const;
  // The view and its subviews as a picture, after a layout pass. Scale 0:
  // the device profile's scale.
  Image snapshot(double scale = 0);

  // ---- Sublayers ---------------------------------------------------------
  // Layers (layer.h) drawn in the bounds space in one z-order with the
  // subviews: a layer goes above the subviews present when it is added; a
  // subview added or brought to the front later goes above it, one inserted
  // among the subviews goes right above the subview below it, one sent to
  // the back below everything. Adding a present layer again moves it to the
  // top.
  void addSublayer(std::shared_ptr<Layer> layer);
  void removeSublayer(const Layer* layer);
  void removeAllSublayers();
  // Back to front.
  std::vector<std::shared_ptr<Layer>> sublayers() const;

  // ---- First responder ---------------------------------------------------
  // Fails when the view cannot become first responder, has no window, its
  // own should-begin hook says no, or the current first responder refuses
  // to resign. Switching between text inputs keeps the keyboard up.
  virtual bool becomeFirstResponder();
  // Fails when the view's should-end hook says no (unless forced through
  // endEditing).
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // The view that is first responder now, or null.
  static View* firstResponder();
  // Resigns the first responder when it is this view or a descendant.
  // With force, its should-end hook is not asked. Answers whether it did.
  bool endEditing(bool force);
  // A view that replaces the system keyboard while this view is first
  // responder (the keyboard then posts nothing).
  virtual std::shared_ptr<View> inputView() const { return nullptr; }

  // ---- Gestures ----------------------------------------------------------
  // The recogniser sees the touches of this view and its descendants before
  // they are delivered to the hit view. Adding it to another view moves it.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // ---- Controller link and responder chain -----------------------------
  // The controller whose root view this is, or null.
  ViewController* viewController() const { return controller_; }
  Responder* nextResponder() const override;

  // ---- Observation -------------------------------------------------------
  // Reported after every frame change (setFrame, setCenter, a bounds size
  // change), as (old, new). Made on first use.
  Observable<Rect>& frameObservable();

 protected:
  // First-responder hooks: the should-hooks may refuse (a text field asks its
  // delegate); the did-hooks run after the change.
  virtual bool shouldBecomeFirstResponder() { return true; }
  virtual void didBecomeFirstResponder() {}
  virtual bool shouldResignFirstResponder() { return true; }
  virtual void didResignFirstResponder() {}
  // Whether this view takes text from the keyboard (it shows the keyboard
  // when it becomes first responder without an input view).
  virtual bool isTextInput() const { return false; }
  // Called when the bounds origin changes (scroll views lay out there).
  virtual void boundsOriginDidChange() {}

 private:
  friend class ViewController;
  friend class Window;
  friend class GestureRecognizer;
  friend struct internal::ConstraintAccess;

  void render(Context& context, double parentAlpha) const;
  // Whether the frame, bounds origin and transform are all finite; a view
  // failing this is left out of drawing, with its subviews, and logged once.
  bool drawable() const;
  void attach(std::shared_ptr<View> view, std::size_t index);
  void detachFromSuperview(bool notify);
  void markSubtreeDirty();
  void resizeSubviews(Size oldSize);
  void applyAutoresizing(Size oldSuperSize, Size newSuperSize);
  void frameDidChange(const Rect& old);
  void notifyWindowChange(Window* oldWindow, Window* newWindow, bool before);
  bool resignInternal(bool force, bool switching);
  Point toRoot(Point p) const;
  Point fromRoot(Point p) const;
  // A point of the superview's bounds space in this view's, and back,
  // through the frame, the transform and the bounds offset.
  Point localFromParent(Point p) const;
  Point parentFromLocal(Point p) const;
  const View* root() const;

  // Sublayers, each drawn after the first `above` subviews.
  struct PlacedLayer {
    std::shared_ptr<Layer> layer;
    std::size_t above;
  };
  std::vector<PlacedLayer> sublayers_;
  // Keep each layer above the same subviews when the list changes.
  void subviewInserted(std::size_t index);
  void subviewRemoved(std::size_t index);
  void renderSublayers(Context& context, std::size_t above, double alpha) const;

  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::unique_ptr<Observable<Rect>> frameObservable_;
  std::shared_ptr<internal::ConstraintState> constraints_;  // made on first use

  Rect frame_;
  Point boundsOrigin_;
  AffineTransform transform_;
  int tag_ = 0;
  bool hidden_ = false;
  double alpha_ = 1;
  bool opaque_ = true;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  bool clipsToBounds_ = false;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::blackColor();
  Color shadowColor_ = Color::blackColor();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  std::shared_ptr<const Path> maskPath_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool subtreeDirty_ = true;
  bool layingOut_ = false;
  bool isWindow_ = false;
  mutable bool reportedUndrawable_ = false;
};

// Schedules one layout pass over every visible window in a later main-loop
// turn (views call it when marked).
void scheduleLayoutPass();

}  // namespace platform::ui
