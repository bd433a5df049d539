/*
 * Keeps one process-wide registry of shown windows, the key window and the status bar settings,
 * and serves layout, touches and pictures from it. setVisible adds a window to the registry or
 * takes it off; visibleWindows reads the list back pruned and sorted, and hit testing, screen-wide
 * layout and renderScreen all work from that result. The registry holds weak pointers only, so a
 * window lives as long as its owner keeps it, and it must be owned by a shared_ptr before it can
 * be shown. Screen reads its sizes from the device profile at each call, so nothing here caches an
 * orientation.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/device_profile.h"
#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/drawing.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
namespace {

// Entries of the visible list stand in the order they were shown, not in drawing order;
// visibleWindows sorts a copy.
struct Registry {
  std::vector<std::weak_ptr<Window>> visible;
  std::weak_ptr<Window> key;
  std::uint64_t nextOrder = 1;
  bool statusBarHidden = false;
  StatusBarStyle statusBarStyle = StatusBarStyle::Default;
};

Registry& registry() {
  // Never deleted, so code that runs during static destruction still finds a live registry.
  static Registry* r = new Registry();
  return *r;
}

bool isLandscape(const DeviceProfile& p) {
  return p.orientation == InterfaceOrientation::LandscapeLeft || p.orientation == InterfaceOrientation::LandscapeRight;
}

}  // namespace

// ---- Screen ------------------------------------------------------------------

Rect Screen::bounds() {
  DeviceProfile p = deviceProfile();
  // The profile's width and height are those of portrait, so landscape swaps them: 375 × 667
  // becomes 667 × 375.
  return isLandscape(p) ? Rect(0, 0, p.screenHeight, p.screenWidth) : Rect(0, 0, p.screenWidth, p.screenHeight);
}

double Screen::scale() { return deviceProfile().scale; }

Size Screen::pixelSize() {
  Rect b = bounds();
  const double s = scale();
  return {b.width() * s, b.height() * s};
}

double Screen::statusBarHeight() { return registry().statusBarHidden ? 0 : deviceProfile().statusBarHeight; }
void Screen::setStatusBarHidden(bool hidden) { registry().statusBarHidden = hidden; }
bool Screen::isStatusBarHidden() { return registry().statusBarHidden; }
void Screen::setStatusBarStyle(StatusBarStyle style) { registry().statusBarStyle = style; }
StatusBarStyle Screen::statusBarStyle() { return registry().statusBarStyle; }
void Screen::resetForTesting() {
  registry().statusBarHidden = false;
  registry().statusBarStyle = StatusBarStyle::Default;
}

// ---- Window ------------------------------------------------------------------

Window::Window() : Window(Screen::bounds()) {}

Window::Window(const Rect& frame) : View(frame) { isWindow_ = true; }

// Expired entries of the visible list are pruned on the next read.
Window::~Window() = default;

void Window::setWindowLevel(double level) { level_ = level; }

void Window::install(const std::shared_ptr<ViewController>& controller) {
  if (!controller) return;
  // The window's own bounds, not its frame, size the view, since a subview is placed in its
  // parent's coordinates. The flexible mask lets it follow later size changes.
  const std::shared_ptr<View>& v = controller->view();
  v->setFrame(bounds());
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  insertSubview(v, 0);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  checkMainThread("Window::setRootViewController");
  if (controller == root_) return;
  // This copy keeps the old controller alive after root_ is overwritten, until its view has been
  // taken out.
  std::shared_ptr<ViewController> old = root_;
  root_ = controller;
  if (!visible_) {
    // isViewLoaded is asked first, so a controller that never had a view isn't asked for one just
    // to remove it. The superview test leaves a view alone that has since moved to another parent.
    if (old && old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
    install(controller);
    return;
  }
  // On a visible window the swap is handed over as two callbacks, one to install the new view and
  // one to remove the old. Either controller may be null, which both callbacks check.
  internal::transitionControllers(
      old, controller, false, [this, controller] { install(controller); }, nullptr,
      [old, this] {
        if (old && old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
      },
      nullptr);
}

void Window::setVisible(bool visible) {
  checkMainThread("Window::setVisible");
  // Showing a window that is already visible changes nothing, so it keeps its place among windows
  // of its level.
  if (visible == visible_) return;
  visible_ = visible;
  setHidden(!visible);
  Registry& r = registry();
  // Dropping this window's own entry along with the expired ones means the push below can't list
  // it twice.
  std::erase_if(r.visible, [this](const std::weak_ptr<Window>& w) {
    auto s = w.lock();
    return !s || s.get() == this;
  });
  if (visible) {
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) {
      debugLog("Window: only a window made with std::make_shared can be shown");
      visible_ = false;
      setHidden(true);
      return;
    }
    // Each showing takes a fresh number. Windows A and B of one level shown in turn get 1 and 2;
    // hiding A and showing it again gives it 3, above B.
    order_ = r.nextOrder++;
    r.visible.push_back(self);
    if (root_) {
      // Layout runs between the two appearance calls, so the root view has its final frames when
      // the appearance ends.
      root_->beginAppearanceTransition(true, false);
      root_->view()->setNeedsLayout();
      layoutIfNeeded();
      root_->endAppearanceTransition();
    }
  } else {
    // Key status is not passed on: keyWindow answers null until another window is made key.
    if (r.key.lock().get() == this) r.key.reset();
    if (root_) {
      root_->beginAppearanceTransition(false, false);
      root_->endAppearanceTransition();
    }
  }
}

void Window::makeKeyAndVisible() {
  setVisible(true);
  makeKeyWindow();
}

void Window::makeKeyWindow() { registry().key = std::static_pointer_cast<Window>(weak_from_this().lock()); }

bool Window::isKeyWindow() const { return registry().key.lock().get() == this; }

Window* Window::keyWindow() {
  auto w = registry().key.lock();
  // A window may be made key while hidden; it is reported here only once it is visible, whereas
  // isKeyWindow ignores visibility.
  return w && w->visible_ ? w.get() : nullptr;
}

namespace internal {

namespace {
struct ResetHooks {
  std::vector<std::function<void()>> hooks;
  const Clock* clock = nullptr;
};
ResetHooks& resetHooks() {
  static ResetHooks* h = new ResetHooks();
  return *h;
}
}  // namespace

void addClockResetHook(std::function<void()> hook) { resetHooks().hooks.push_back(std::move(hook)); }

void checkClockResets() {
  ResetHooks& h = resetHooks();
  if (!clockChanged(h.clock)) return;
  // Runs over a copy, because a hook may add another hook and that would invalidate the loop's
  // iterators. The added one waits for the next change.
  std::vector<std::function<void()>> hooks = h.hooks;
  for (auto& f : hooks) f();
}

}  // namespace internal

std::vector<Window*> Window::visibleWindows() {
  // Hooks run before the list is read, so windows they show or hide are already accounted for in
  // the result.
  internal::checkClockResets();
  std::vector<Window*> out;
  Registry& r = registry();
  std::erase_if(r.visible, [](const std::weak_ptr<Window>& w) { return w.expired(); });
  for (const auto& w : r.visible) {
    auto s = w.lock();
    if (s && s->visible_) out.push_back(s.get());
  }
  // Levels 0, 2000 and 0 with orders 1, 2 and 3 come out as orders 1, 3, 2: the last element is
  // the topmost window.
  std::stable_sort(out.begin(), out.end(), [](const Window* a, const Window* b) {
    if (a->level_ != b->level_) return a->level_ < b->level_;
    return a->order_ < b->order_;
  });
  return out;
}

std::pair<Window*, View*> Window::hitTestScreen(Point screenPoint) {
  std::vector<Window*> windows = visibleWindows();
  // Walks from the top window down. A window whose hit test finds no view lets the touch fall
  // through to the next one.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* w = *it;
    w->layoutIfNeeded();
    if (View* v = w->hitTest(w->convertFromScreen(screenPoint))) return {w, v};
  }
  return {nullptr, nullptr};
}

void Window::layoutVisibleWindows() {
  for (Window* w : visibleWindows()) w->layoutIfNeeded();
}

Point Window::convertFromScreen(Point p) const {
  // With the frame at (0, 20) and bounds at the origin, screen point (10, 50) becomes (10, 30).
  // convertToScreen is the exact inverse.
  return {p.x - frame().x() + bounds().x(), p.y - frame().y() + bounds().y()};
}

Point Window::convertToScreen(Point p) const {
  return {p.x + frame().x() - bounds().x(), p.y + frame().y() - bounds().y()};
}

Image Window::renderImage() {
  layoutIfNeeded();
  Context c(frame().size, Screen::scale(), true);
  renderInContext(c);
  return c.makeImage();
}

namespace {
// The keyboard has no keys, but covers what lies under it as on the phone:
// screen pictures and screenshots show its area while it is up.
void drawKeyboard(Context& c, Point origin) {
  if (!Keyboard::shared().isVisible()) return;
  const Rect k = Keyboard::shared().frame();
  c.setFillColor(kKeyboardColor);
  // The keyboard's frame is in screen points, and origin is the screen point at the picture's top
  // left corner, so subtracting it gives picture coordinates.
  c.fillRect(Rect(k.x() - origin.x, k.y() - origin.y, k.width(), k.height()));
}
}  // namespace

// A screenshot: the window as renderImage draws it, the keyboard over it.
Status Window::writePng(const std::string& path) {
  layoutIfNeeded();
  Context c(frame().size, Screen::scale(), true);
  renderInContext(c);
  drawKeyboard(c, frame().origin);
  return c.makeImage().writePng(path);
}

Image Window::renderScreen() {
  layoutVisibleWindows();
  Context c(Screen::bounds().size, Screen::scale(), true);
  // Painting lowest first lets higher windows cover lower ones. Save and restore confine each
  // translation to its own window.
  for (Window* w : visibleWindows()) {
    c.save();
    c.translate(w->frame().x(), w->frame().y());
    w->renderInContext(c);
    c.restore();
  }
  // Drawn last, so the keyboard covers windows of every level.
  drawKeyboard(c, Point{0, 0});
  return c.makeImage();
}

}  // namespace platform::ui
