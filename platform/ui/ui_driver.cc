/*
 * Drives the interface as a user would and reads back what it shows. Finders lay out the visible
 * windows, search them from the top one down and return borrowed view pointers, or null when
 * nothing fits. Actions on views go through TouchSynthesizer, so hit-testing and recognisers take
 * part, while text entry goes straight to the first responder and dialog buttons are pressed on
 * the dialog itself. Text, dialog and row-scrolling actions end with settle(), which runs the work
 * that is due and lays the windows out again, so the next read sees the result.
 */
#include "platform/ui/ui_driver.h"

#include <charconv>
#include <functional>

#include "platform/clock.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "platform/value.h"

namespace platform::ui {
namespace {

// Visible windows, top first.
std::vector<Window*> windowsTopFirst() {
  std::vector<Window*> w = Window::visibleWindows();
  return std::vector<Window*>(w.rbegin(), w.rend());
}

// Visits a view before its subviews. A hidden view takes its whole subtree out of the walk unless
// includeHidden is set; transparency is not looked at here. The child list is copied, so a visitor
// may change the hierarchy.
void walk(View& v, bool includeHidden, const std::function<void(View&)>& visit) {
  if (!includeHidden && v.isHidden()) return;
  visit(v);
  std::vector<std::shared_ptr<View>> children = v.subviews();
  for (const auto& c : children) walk(*c, includeHidden, visit);
}

// Null when nothing has the focus or when the focused view does not take text; the typing
// functions then return false.
TextInput* firstResponderInput() {
  View* r = View::firstResponder();
  return r ? dynamic_cast<TextInput*>(r) : nullptr;
}

std::string format(double d) { return shortestDoubleText(d); }

}  // namespace

// ---- Finding --------------------------------------------------------------------------

View* UIDriver::findByTagPath(const std::vector<int>& tags) const {
  // Each tag is looked up from the view the previous one found, so {3, 7} means the view tagged 7
  // looked up from the one tagged 3. If a step fails, the whole path is tried again in the next
  // window. A window itself is never the answer, which also covers an empty tag list.
  for (Window* w : windowsTopFirst()) {
    w->layoutIfNeeded();
    View* v = w;
    for (int tag : tags) {
      v = v->viewWithTag(tag);
      if (!v) break;
    }
    if (v && v != w) return v;
  }
  return nullptr;
}

// Reads "12/5" as the tags 12 and 5. Each part must be a whole number that fits an int, so "7a"
// and "1//2" give null, as does an empty path. A single trailing slash is accepted: "1/" means the
// same as "1".
View* UIDriver::findByTagPath(std::string_view path) const {
  std::vector<int> tags;
  while (!path.empty()) {
    const auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    int tag = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), tag);
    if (ec != std::errc() || ptr != part.data() + part.size()) return nullptr;  // not a tag path
    tags.push_back(tag);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return tags.empty() ? nullptr : findByTagPath(tags);
}

std::vector<View*> UIDriver::findAllByClass(std::string_view className, bool includeHidden) const {
  std::vector<View*> out;
  for (Window* w : windowsTopFirst()) {
    w->layoutIfNeeded();
    walk(*w, includeHidden, [&](View& v) {
      if (className == v.className()) out.push_back(&v);
    });
  }
  return out;
}

// The index counts matches across all visible windows, top window first, leaving out hidden views.
View* UIDriver::findByClass(std::string_view className, std::size_t index) const {
  std::vector<View*> all = findAllByClass(className);
  return index < all.size() ? all[index] : nullptr;
}

std::vector<View*> UIDriver::findAllByText(std::string_view text, bool includeHidden) const {
  std::vector<View*> out;
  for (Window* w : windowsTopFirst()) {
    w->layoutIfNeeded();
    walk(*w, includeHidden, [&](View& v) {
      // A button's title label repeats the button's text: report the button.
      // Another label laid on a button (a grid entry's name under its icon)
      // is a text of its own.
      if (auto* button = v.superview() ? dynamic_cast<Button*>(v.superview()) : nullptr;
          button && &v == &button->titleLabel())
        return;
      // The whole text must match exactly, including case and spaces.
      if (textOf(v) == text) out.push_back(&v);
    });
  }
  return out;
}

View* UIDriver::findByText(std::string_view text) const {
  // The list already leaves out hidden subtrees; isShown also rules out views that are
  // transparent, themselves or through an ancestor.
  for (View* v : findAllByText(text))
    if (isShown(*v)) return v;
  return nullptr;
}

std::optional<Point> UIDriver::findTextPiece(std::string_view text) const {
  std::optional<Point> found;
  for (Window* w : windowsTopFirst()) {
    w->layoutIfNeeded();
    walk(*w, false, [&](View& v) {
      // The walk cannot be stopped early, so once a point is found the remaining visits return at
      // once.
      if (found || !isShown(v)) return;
      if (auto p = v.accessibilityPointOfText(text)) {
        const Rect screen = v.frameOnScreen();
        // The point is in the view's own coordinates, so the bounds origin has to come off. In a
        // view at screen x 20 scrolled to bounds x 100, a point at 135 lies at 20 + 135 - 100 = 55
        // on the screen.
        found = Point(screen.x() + p->x - v.bounds().x(), screen.y() + p->y - v.bounds().y());
      }
    });
    if (found) return found;
  }
  return std::nullopt;
}

// ---- Reading ------------------------------------------------------------------------------

Rect UIDriver::frameInWindow(View& view) {
  if (Window* w = view.window()) w->layoutIfNeeded();
  // Converting the bounds, and not the frame, gives the right place however deep the view is
  // nested; a null target stands for the window.
  return view.convertRectToView(Rect(view.bounds().origin, view.bounds().size), nullptr);
}

std::string UIDriver::textOf(const View& view) {
  if (auto* l = dynamic_cast<const Label*>(&view)) return l->text();
  if (auto* b = dynamic_cast<const Button*>(&view)) return b->currentTitle();
  // A secure field reads as it shows, so no list or dump prints a password.
  if (auto* f = dynamic_cast<const TextField*>(&view)) return f->shownText();
  if (auto* t = dynamic_cast<const TextView*>(&view)) return t->text();
  if (auto* s = dynamic_cast<const SearchBar*>(&view)) return s->text();
  return view.accessibilityLabel();
}

// Checks the view and each ancestor, then the window. It does not ask whether the view is scrolled
// out of sight or covered by another; tap() finds that out through reachablePoint.
bool UIDriver::isShown(const View& view) {
  for (const View* v = &view; v; v = v->superview())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  Window* w = view.window();
  return w && w->isVisible();
}

// No value means that the view has no enabled state, which is different from being disabled.
std::optional<bool> UIDriver::isEnabled(const View& view) {
  if (auto* c = dynamic_cast<const Control*>(&view)) return c->isEnabled();
  return std::nullopt;
}

std::optional<bool> UIDriver::isSelected(const View& view) {
  if (auto* c = dynamic_cast<const Control*>(&view)) return c->isSelected();
  if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) return cell->isSelected();
  return std::nullopt;
}

// ---- Acting -------------------------------------------------------------------------------

bool UIDriver::tap(const View& view) { return TouchSynthesizer::tap(view); }

bool UIDriver::tapText(std::string_view text) {
  View* v = findByText(text);
  return v && tap(*v);
}

void UIDriver::tapAt(Point screenPoint) { TouchSynthesizer::tap(screenPoint); }

// Presses the centre of the view's full frame. True means the press was made, not that this view
// received it.
bool UIDriver::longPress(const View& view, double duration) {
  if (!isShown(view)) return false;
  TouchSynthesizer::longPress(view.frameOnScreen().center(), duration);
  return true;
}

void UIDriver::drag(Point from, Point to, double duration, int steps) {
  TouchSynthesizer::drag(from, to, duration, steps);
}

bool UIDriver::swipe(const View& view, unsigned direction) {
  if (!isShown(view)) return false;
  // Only the part a clipping ancestor (a scroll view) shows can be touched:
  // a row half scrolled away is flicked from what is left of it on screen.
  Rect r = view.frameOnScreen();
  for (const View* v = view.superview(); v; v = v->superview())
    if (v->clipsToBounds()) r = intersection(r, v->frameOnScreen());
  if (r.isEmpty()) return false;
  Point from = r.center();
  // Start near the side the finger leaves from, so the flick stays on the view.
  if (direction & kSwipeLeft) from.x = r.maxX() - 10;
  if (direction & kSwipeRight) from.x = r.minX() + 10;
  if (direction & kSwipeUp) from.y = r.maxY() - 10;
  if (direction & kSwipeDown) from.y = r.minY() + 10;
  TouchSynthesizer::swipe(from, direction);
  return true;
}

bool UIDriver::type(std::string_view text) {
  TextInput* input = firstResponderInput();
  if (!input) return false;
  // The text goes in as one insertion, not key by key.
  input->insertText(text);
  settle();
  return true;
}

bool UIDriver::paste(std::string_view text) {
  TextInput* input = firstResponderInput();
  if (!input) return false;
  input->paste(text);
  settle();
  return true;
}

bool UIDriver::deleteBackward() {
  TextInput* input = firstResponderInput();
  if (!input) return false;
  input->deleteBackward();
  settle();
  return true;
}

bool UIDriver::pressReturn() {
  TextInput* input = firstResponderInput();
  if (!input) return false;
  input->pressReturn();
  settle();
  return true;
}

bool UIDriver::scrollToRow(TableView& table, IndexPath row, TableViewScrollPosition position) {
  // The section is checked first, because the row count can only be asked for a section that
  // exists.
  if (row.section >= table.numberOfSections() || row.row >= table.numberOfRowsInSection(row.section)) return false;
  // Scrolls without animation, so the layout on the next line already works with the final
  // position.
  table.scrollToRow(row, position, false);
  table.layoutIfNeeded();
  settle();
  return true;
}

bool UIDriver::selectTab(TabBarController& tabs, std::size_t index) {
  View* item = tabs.tabBar().itemView(index);
  return item && tap(*item);
}

bool UIDriver::pressBack() {
  // The first bar that is shown decides. If it has no back button the answer is false, and bars
  // further down are not tried. The cast relies on this class name belonging to NavigationBar
  // alone.
  for (View* v : findAllByClass("UINavigationBar")) {
    auto* bar = static_cast<NavigationBar*>(v);
    if (!isShown(*bar)) continue;
    if (Button* back = bar->backButton()) return tap(*back);
    return false;
  }
  return false;
}

// ---- Dialogs ------------------------------------------------------------------------------

std::vector<Dialog*> UIDriver::visibleDialogs() const { return platform::ui::visibleDialogs(); }

bool UIDriver::pressDialogButton(std::size_t index) {
  std::vector<Dialog*> dialogs = visibleDialogs();
  if (dialogs.empty()) return false;
  // The result is kept before settling, and the dialog pointers are not used afterwards, since the
  // press may close the dialog.
  const bool pressed = dialogs.back()->pressButton(index);
  settle();
  return pressed;
}

// Looks only at the last dialog in the list and presses the first button with exactly this title.
// With two buttons of the same name, the second can be reached only by index.
bool UIDriver::pressDialogButton(std::string_view title) {
  std::vector<Dialog*> dialogs = visibleDialogs();
  if (dialogs.empty()) return false;
  const std::vector<std::string> titles = dialogs.back()->dialogButtonTitles();
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) return pressDialogButton(i);
  return false;
}

// ---- Navigation and time ------------------------------------------------------------------

std::vector<ViewController*> UIDriver::navigationStack(const NavigationController& nav) {
  // The pointers are borrowed and do not keep the controllers alive, so they should not be held
  // across a push or pop.
  std::vector<ViewController*> out;
  for (const auto& vc : nav.viewControllers()) out.push_back(vc.get());
  return out;
}

void UIDriver::settle() {
  if (clock().isManual())
    VirtualTime::settle();
  else
    RunLoop::main().runUntilIdle();
  Window::layoutVisibleWindows();
}

void UIDriver::wait(double seconds) {
  TouchSynthesizer::wait(seconds);
  Window::layoutVisibleWindows();
}

// On the manual clock, time is run forward until no animation is left or the limit is reached. On
// a real clock it does not wait at all: it only tells whether animations are running now.
bool UIDriver::waitForAnimations(double limit) {
  if (!clock().isManual()) return animationsInFlight() == 0;
  const bool done = VirtualTime::runUntil([] { return animationsInFlight() == 0; }, limit);
  Window::layoutVisibleWindows();
  return done;
}

// ---- Dumps --------------------------------------------------------------------------------

std::string UIDriver::dumpTree(const View& root) {
  // Writes one line per view, parents before children, indented two spaces a level, so a view at
  // depth 3 starts after six. Hidden views are listed too, with a mark. Tag 0 and empty texts are
  // left out, and texts are written unescaped, so a line break in a text also breaks the line
  // here.
  std::string out;
  // A std::function, because the lambda has to call itself by name for the subviews.
  std::function<void(const View&, int)> line = [&](const View& v, int depth) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += v.className();
    const Rect f = v.frame();
    out += " {" + format(f.x()) + ", " + format(f.y()) + ", " + format(f.width()) + ", " + format(f.height()) + "}";
    if (v.tag() != 0) out += " tag=" + std::to_string(v.tag());
    const std::string text = textOf(v);
    if (!text.empty()) out += " text=\"" + text + "\"";
    if (v.isHidden()) out += " hidden";
    out += "\n";
    for (const auto& c : v.subviews()) line(*c, depth + 1);
  };
  line(root, 0);
  return out;
}

}  // namespace platform::ui
