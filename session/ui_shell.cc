#include "session/ui_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "apps/app_conn.h"
#include "chat/history/chat_history_view.h"
#include "connection/status_conn.h"
#include "conversations/contact_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/server_config.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/bundle.h"
#include "platform/clock.h"
#include "platform/device_orientation.h"
#include "platform/files.h"
#include "platform/media/barcode_capture.h"
#include "platform/media/ui/barcode_image.h"
#include "platform/plist.h"
#include "platform/reachability.h"
#include "platform/runloop.h"
#include "platform/value.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/dates.h"
#include "platform/ui/pickers.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace session {
namespace {

using platform::ui::Point;
using platform::ui::UIDriver;
using platform::ui::View;
using platform::ui::Window;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A target written in quotes keeps its inner spaces; quotes are optional.
std::string_view unquote(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

std::optional<double> number(std::string_view s) {
  std::string text(trim(s));
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

// A whole number within int's range ("#500:2", "#101/5"): larger or
// fractional values are refused rather than cast.
std::optional<int> wholeNumber(std::string_view s) {
  const auto v = number(s);
  if (!v || *v != std::trunc(*v) || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*v);
}

UIShell::Result fail(std::string message) { return {false, std::move(message), false}; }

bool isControl(const View& v) { return dynamic_cast<const platform::ui::Control*>(&v) != nullptr; }

std::string frameText(View& v) {
  const auto f = UIDriver::frameInWindow(v);
  return "{" + platform::shortestDoubleText(f.x()) + ", " + platform::shortestDoubleText(f.y()) + ", " + platform::shortestDoubleText(f.width()) +
         ", " + platform::shortestDoubleText(f.height()) + "}";
}

// A view that answers touches of its own (a tap or swipe recogniser), so a
// person driving the shell sees what to tap or swipe.
bool takesTouches(const View& v) { return v.isUserInteractionEnabled() && !v.gestureRecognizers().empty(); }

void listViews(View& v, std::string& out) {
  if (!UIDriver::isShown(v)) return;
  const std::string text = UIDriver::textOf(v);
  const auto* image = dynamic_cast<const platform::ui::ImageView*>(&v);
  const bool taggedImage = image && v.tag() != 0;
  if (!text.empty() || isControl(v) || taggedImage || takesTouches(v)) {
    out += v.className();
    if (v.tag() != 0) out += " #" + std::to_string(v.tag());
    if (!text.empty()) out += " \"" + text + "\"";
    if (image && !image->image().name().empty()) out += " image:" + image->image().name();
    out += " " + frameText(v);
    // A switch's state is what its picture shows: the list says it too.
    if (const auto* toggle = dynamic_cast<const platform::ui::Switch*>(&v); toggle && toggle->isOn()) out += " on";
    if (auto enabled = UIDriver::isEnabled(v); enabled && !*enabled) out += " disabled";
    if (takesTouches(v)) out += " takes touches";
    out += "\n";
  }
  for (const auto& sub : v.subviews()) listViews(*sub, out);
}

// Visible windows, top first.
std::vector<Window*> shellWindowsTopFirst() {
  std::vector<Window*> w = Window::visibleWindows();
  return std::vector<Window*>(w.rbegin(), w.rend());
}

// The first shown view along a tag path, each step searched depth first from
// the view the last step reached (itself included, as viewWithTag does).
View* shellShownAlongTags(View& from, const std::vector<int>& tags, std::size_t step) {
  if (from.isHidden() || from.alpha() < 0.01) return nullptr;
  if (from.tag() == tags[step]) {
    if (step + 1 == tags.size()) return &from;
    if (View* v = shellShownAlongTags(from, tags, step + 1)) return v;
  }
  for (const auto& sub : from.subviews()) {
    if (View* v = shellShownAlongTags(*sub, tags, step)) return v;
  }
  return nullptr;
}

struct Target {
  View* view = nullptr;
  std::optional<Point> point;
};

std::optional<Target> resolve(UIDriver& driver, std::string_view spec, std::string& error) {
  spec = unquote(spec);
  if (spec.empty()) {
    error = "missing target (text, #tag/path or @x,y)";
    return std::nullopt;
  }
  if (spec.front() == '@') {
    const auto comma = spec.find(',');
    const auto x = comma == std::string_view::npos ? std::nullopt : number(spec.substr(1, comma - 1));
    const auto y = comma == std::string_view::npos ? std::nullopt : number(spec.substr(comma + 1));
    if (!x || !y) {
      error = "a point is written @x,y";
      return std::nullopt;
    }
    return Target{nullptr, Point(*x, *y)};
  }
  if (spec.front() == '#') {
    // "#TAG:N": the N-th shown view tagged TAG, top to bottom on screen;
    // "#TAG:-N" counts from the bottom.
    if (const auto colon = spec.find(':'); colon != std::string_view::npos) {
      const auto tag = wholeNumber(spec.substr(1, colon - 1));
      const auto nth = wholeNumber(spec.substr(colon + 1));
      if (!tag || !nth || *nth == 0) {
        error = "an n-th tagged view is written #500:2";
        return std::nullopt;
      }
      std::vector<View*> found;
      std::function<void(View&)> collect = [&](View& v) {
        if (v.tag() == *tag && UIDriver::isShown(v)) found.push_back(&v);
        for (const auto& sub : v.subviews()) collect(*sub);
      };
      for (Window* w : Window::visibleWindows()) collect(*w);
      std::stable_sort(found.begin(), found.end(), [](View* a, View* b) {
        const platform::ui::Rect ra = a->frameOnScreen();
        const platform::ui::Rect rb = b->frameOnScreen();
        return ra.y() != rb.y() ? ra.y() < rb.y() : ra.x() < rb.x();
      });
      const auto index = static_cast<std::size_t>(*nth < 0 ? -static_cast<long long>(*nth) : *nth);
      if (index <= found.size()) return Target{*nth < 0 ? found[found.size() - index] : found[index - 1], std::nullopt};
      error = "fewer than " + std::string(spec.substr(colon + 1)) + " shown views tagged " +
              std::string(spec.substr(1, colon - 1));
      return std::nullopt;
    }
    std::vector<int> tags;
    std::string_view rest = spec.substr(1);
    while (!rest.empty()) {
      const auto slash = rest.find('/');
      const auto part = rest.substr(0, slash);
      const auto n = wholeNumber(part);
      if (!n) {
        error = "a tag path is written #101/5/3";
        return std::nullopt;
      }
      tags.push_back(*n);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    // A hidden view takes no touch: the path names the first shown view it
    // reaches (a reused cell's hidden mark may come first), else the first
    // at all, whose touch then fails as not shown.
    for (Window* w : shellWindowsTopFirst()) {
      w->layoutIfNeeded();
      if (View* v = shellShownAlongTags(*w, tags, 0); v && v != w) return Target{v, std::nullopt};
    }
    if (View* v = driver.findByTagPath(tags)) return Target{v, std::nullopt};
    error = "no view tagged " + std::string(spec);
    return std::nullopt;
  }
  if (View* v = driver.findByText(spec)) return Target{v, std::nullopt};
  // A piece of a longer text (a link inside a message) is touched where it
  // is drawn.
  if (auto point = driver.findTextPiece(spec)) return Target{nullptr, *point};
  error = "nothing on screen shows \"" + std::string(spec) + "\"";
  return std::nullopt;
}

std::optional<unsigned> direction(std::string_view word) {
  const std::string w = platform::toLowerAscii(std::string(trim(word)));
  if (w == "left") return platform::ui::kSwipeLeft;
  if (w == "right") return platform::ui::kSwipeRight;
  if (w == "up") return platform::ui::kSwipeUp;
  if (w == "down") return platform::ui::kSwipeDown;
  return std::nullopt;
}

// Lets `seconds` of the program's clock pass with the main loop running.
void letTimePass(UIDriver& driver, double seconds) {
  if (platform::clock().isManual()) {
    driver.wait(seconds);
    return;
  }
  auto& loop = platform::RunLoop::main();
  loop.postAfter(seconds, [&loop] { loop.stop(); });
  loop.run();
  driver.settle();
}

constexpr int kPatienceStepsPerSecond = 10;

// Whether a view shown on a shown window passes `test`.
bool anyShownView(const std::function<bool(const View&)>& test) {
  std::function<bool(const View&)> visit = [&](const View& v) {
    if (v.isHidden() || v.alpha() < 0.01) return false;
    if (test(v)) return true;
    for (const auto& sub : v.subviews())
      if (visit(*sub)) return true;
    return false;
  };
  for (Window* w : Window::visibleWindows())
    if (visit(*w)) return true;
  return false;
}

// A transition, an animation or a scroll still under way on a shown window.
bool screenInMotion() {
  if (platform::ui::animationsInFlight() != 0) return true;
  return anyShownView([](const View& v) {
    const auto* scroll = dynamic_cast<const platform::ui::ScrollView*>(&v);
    return scroll && (scroll->isDragging() || scroll->isDecelerating());
  });
}

// Lets time pass in tenths of a second until `ready` holds, or `limit`
// seconds have passed; the seconds waited when it held. Motion ends first,
// so a touch that follows a navigation or a flick lands on the screen it
// names, where the screen has come to rest.
std::optional<double> waitUntil(UIDriver& driver, double limit, const std::function<bool()>& ready) {
  for (int steps = 0;; ++steps) {
    const double waited = static_cast<double>(steps) / kPatienceStepsPerSecond;
    driver.settle();
    if (!screenInMotion() && ready()) return waited;
    if (waited >= limit) return std::nullopt;
    letTimePass(driver, 1.0 / kPatienceStepsPerSecond);
  }
}

// What the shown windows show, for telling whether the screen changed:
// every shown view's class, frame, scroll offset and text.
std::string screenSignature() {
  std::string out;
  std::function<void(const View&)> add = [&](const View& v) {
    if (v.isHidden() || v.alpha() < 0.01) return;
    const auto f = v.frame();
    const auto b = v.bounds();
    out += v.className();
    for (double n : {f.x(), f.y(), f.width(), f.height(), b.x(), b.y()}) out += " " + platform::shortestDoubleText(n);
    out += " " + UIDriver::textOf(v) + "\n";
    for (const auto& sub : v.subviews()) add(*sub);
  };
  for (Window* w : Window::visibleWindows()) add(*w);
  return out;
}

// ---- open NAME [key=value…] ------------------------------------------------------

// Splits "key=value key=\"a b\"" into a dictionary of texts, their
// placeholders filled (expandPlaceholders); the error names the first word
// that is not key=value, a key given twice, or a placeholder not filled.
std::optional<platform::Dictionary> parseOpenArguments(std::string_view text, std::string& error) {
  platform::Dictionary out;
  for (text = trim(text); !text.empty(); text = trim(text)) {
    const auto eq = text.find('=');
    const auto space = text.find(' ');
    if (eq == std::string_view::npos || eq == 0 || (space != std::string_view::npos && space < eq)) {
      error = "\"" + std::string(text.substr(0, space)) + "\" is not key=value";
      return std::nullopt;
    }
    std::string key(text.substr(0, eq));
    text.remove_prefix(eq + 1);
    std::string value;
    if (!text.empty() && text.front() == '"') {
      const auto close = text.find('"', 1);
      if (close == std::string_view::npos) {
        error = "the value of " + key + " has no closing quote";
        return std::nullopt;
      }
      value = std::string(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
      if (!text.empty() && text.front() != ' ') {
        error = "a space must follow the quoted value of " + key;
        return std::nullopt;
      }
    } else {
      const auto end = text.find(' ');
      value = std::string(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    if (out.contains(key)) {
      error = key + " is given twice";
      return std::nullopt;
    }
    auto expanded = expandPlaceholders(value);
    if (!expanded.ok()) {
      error = expanded.status().message();
      return std::nullopt;
    }
    out.set(std::move(key), platform::Value(std::move(expanded).value()));
  }
  return out;
}

// The navigation stack the user sees: from the key window's root, through
// what is presented, the selected tab, the top of a stack and shown children,
// the last navigation controller on the way.
platform::ui::NavigationController* shownStack(platform::ui::ViewController& vc) {
  using platform::ui::NavigationController;
  using platform::ui::TabBarController;
  if (auto* presented = vc.presentedViewController())
    if (auto* nav = shownStack(*presented)) return nav;
  auto* nav = dynamic_cast<NavigationController*>(&vc);
  platform::ui::ViewController* next = nullptr;
  if (nav) {
    next = nav->topViewController();
  } else if (auto* tabs = dynamic_cast<TabBarController*>(&vc)) {
    next = tabs->selectedViewController();
  } else {
    const auto& children = vc.childViewControllers();
    for (auto it = children.rbegin(); it != children.rend() && !next; ++it)
      if ((*it)->isViewLoaded() && UIDriver::isShown(*(*it)->view())) next = it->get();
  }
  if (next)
    if (auto* deeper = shownStack(*next)) return deeper;
  return nav;
}

// ---- The command table ------------------------------------------------------------

struct ShellContext {
  UIShell& shell;
  UIDriver& driver;
  std::string_view arg;
};

struct ShellCommand {
  std::string_view name;
  std::string_view arguments;
  std::string_view help;
  UIShell::Result (*handler)(ShellContext&);
};

UIShell::Result cmdHelp(ShellContext&);

UIShell::Result cmdQuit(ShellContext&) { return {true, "", true}; }

// What `list` prints of the windows as they stand now.
std::string shownListing() {
  std::string out;
  for (Window* w : Window::visibleWindows()) listViews(*w, out);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out.empty() ? "(nothing shown)" : out;
}

UIShell::Result cmdList(ShellContext& c) {
  c.driver.settle();
  return {true, shownListing(), false};
}

UIShell::Result cmdTree(ShellContext& c) {
  c.driver.settle();
  Window* key = Window::keyWindow();
  if (!key) return fail("no window is shown");
  return {true, UIDriver::dumpTree(*key), false};
}

// Scrolls each scroll view around `view`, innermost first, without
// animation so that the view stands in the middle of what it shows clear of
// the bars laid over its edges (its content insets, e.g. a translucent tab
// bar); true when one moved.
bool revealInScrollViews(View& view) {
  bool moved = false;
  for (View* a = view.superview(); a; a = a->superview()) {
    auto* scroll = dynamic_cast<platform::ui::ScrollView*>(a);
    if (!scroll) continue;
    const platform::ui::Rect r = view.convertRectToView(view.bounds(), scroll);
    const platform::ui::Rect b = scroll->bounds();
    const platform::ui::EdgeInsets in = scroll->contentInset();
    const double clearTop = b.minY() + in.top;
    const double clearHeight = std::max(0.0, b.height() - in.top - in.bottom);
    const bool clearY = r.minY() >= clearTop && r.maxY() <= clearTop + clearHeight;
    if (r.minX() >= b.minX() && r.maxX() <= b.maxX() && clearY) continue;
    const platform::ui::Point before = scroll->contentOffset();
    scroll->scrollRectToVisible(platform::ui::Rect(r.midX() - b.width() / 2, r.midY() - b.height() / 2, b.width(), b.height()),
                                false);
    if (!clearY) {
      const double top = -in.top;
      const double bottom = std::max(top, scroll->contentSize().height + in.bottom - b.height());
      scroll->setContentOffset(
          {scroll->contentOffset().x, std::clamp(r.midY() - in.top - clearHeight / 2, top, bottom)}, false);
    }
    scroll->layoutIfNeeded();
    moved = moved || scroll->contentOffset() != before;
  }
  return moved;
}

// The target of a touch. A text or tagged target may still be on its way (a
// screen being pushed, a table reloading from the network): it is waited for
// until a touch would land on it, within the shell's patience; a point is
// taken as it stands.
std::optional<Target> touchTarget(ShellContext& c, std::string_view spec, std::string& error) {
  std::optional<Target> target;
  waitUntil(c.driver, c.shell.patience(), [&] {
    target = resolve(c.driver, spec, error);
    if (!target || target->point) return target.has_value();
    if (!platform::ui::TouchSynthesizer::reachablePoint(*target->view)) {
      // A row scrolled out of sight is brought into the middle of its list,
      // as a person scrolls to it before tapping.
      revealInScrollViews(*target->view);
      error = std::string(spec) + " is covered or off screen";
      return false;
    }
    return true;
  });
  return target;
}

// The shown lists that scroll up and down, front first.
std::vector<platform::ui::ScrollView*> shownVerticalLists() {
  std::vector<platform::ui::ScrollView*> lists;
  std::function<void(View&)> collect = [&](View& v) {
    if (v.isHidden() || v.alpha() < 0.01) return;
    if (auto* scroll = dynamic_cast<platform::ui::ScrollView*>(&v);
        scroll && scroll->isScrollEnabled() && scroll->contentSize().height > scroll->bounds().height() + 1)
      lists.push_back(scroll);
    for (const auto& sub : v.subviews()) collect(*sub);
  };
  for (Window* w : Window::visibleWindows()) collect(*w);
  return {lists.rbegin(), lists.rend()};
}

// Moves `list` a screenful at a time, as a person scrolls to a row the
// list has not made yet: from where it stands up to its start, then down
// to its end, until `found` holds. Not found, it is put back where it was.
bool sweepList(platform::ui::ScrollView& list, const std::function<bool()>& found) {
  const Point start = list.contentOffset();
  const double step = std::max(1.0, list.bounds().height() * 0.8);
  const double top = -list.contentInset().top;
  const double bottom =
      std::max(top, list.contentSize().height + list.contentInset().bottom - list.bounds().height());
  const auto at = [&](double y) {
    list.setContentOffset(Point(start.x, y), false);
    list.layoutIfNeeded();
    return found();
  };
  for (double y = start.y - step;; y -= step) {
    if (at(std::max(y, top))) return true;
    if (y <= top) break;
  }
  for (double y = top + step;; y += step) {
    if (at(std::min(y, bottom))) return true;
    if (y >= bottom) break;
  }
  list.setContentOffset(start, false);
  list.layoutIfNeeded();
  return false;
}

// scrollto TARGET: scrolls the shown lists until TARGET stands in sight, in
// the middle of its list when it had to be brought there; so a run ends a
// scroll where it asks, not where a flick's speed leaves it.
UIShell::Result cmdScrollTo(ShellContext& c) {
  std::string error;
  View* view = nullptr;
  const auto found = [&] {
    const auto target = resolve(c.driver, c.arg, error);
    view = target && target->view && UIDriver::isShown(*target->view) ? target->view : nullptr;
    return view != nullptr;
  };
  const auto ready = [&] {
    if (!found()) {
      const auto lists = shownVerticalLists();
      if (!std::any_of(lists.begin(), lists.end(), [&](auto* list) { return sweepList(*list, found); })) return false;
    }
    revealInScrollViews(*view);
    return true;
  };
  if (!c.arg.empty() && c.arg.front() == '@') return fail("scrollto needs a text or a #tag, not a point");
  if (!waitUntil(c.driver, c.shell.patience(), ready)) return fail(error);
  c.driver.settle();
  return {true, "scrolled to " + std::string(unquote(c.arg)), false};
}

UIShell::Result cmdTouch(ShellContext& c, bool longPress) {
  std::string error;
  auto target = touchTarget(c, c.arg, error);
  if (!target) return fail(error);
  if (target->point) {
    if (longPress) return fail("longpress needs a view, not a point");
    c.driver.tapAt(*target->point);
    return {true, "tapped " + std::string(c.arg), false};
  }
  const bool done = longPress ? c.driver.longPress(*target->view) : c.driver.tap(*target->view);
  if (!done) return fail(std::string(c.arg) + " is covered or off screen");
  return {true, std::string(longPress ? "longpress " : "tap ") + std::string(unquote(c.arg)), false};
}

UIShell::Result cmdTap(ShellContext& c) { return cmdTouch(c, false); }
UIShell::Result cmdLongpress(ShellContext& c) { return cmdTouch(c, true); }

// ---- a finger held down: press TARGET, move TARGET, lift ----------------------

// The held finger's touch id (-1: none); one finger at a time.
int& shellHeldFinger() {
  static int finger = -1;
  return finger;
}

// Where a target is on screen: a point as given, a view's visible centre.
std::optional<Point> shellTouchPoint(ShellContext& c, std::string& error) {
  auto target = touchTarget(c, c.arg, error);
  if (!target) return std::nullopt;
  if (target->point) return target->point;
  if (!UIDriver::isShown(*target->view)) {
    error = std::string(c.arg) + " is not shown";
    return std::nullopt;
  }
  return target->view->frameOnScreen().center();
}

UIShell::Result cmdPress(ShellContext& c) {
  if (shellHeldFinger() >= 0) return fail("a finger is already down (lift it first)");
  std::string error;
  auto point = shellTouchPoint(c, error);
  if (!point) return fail(error);
  shellHeldFinger() = platform::ui::TouchSynthesizer::down(*point);
  if (shellHeldFinger() < 0) return fail("nothing took the touch");
  c.driver.settle();
  return {true, "pressed " + std::string(unquote(c.arg)), false};
}

UIShell::Result cmdMove(ShellContext& c) {
  if (shellHeldFinger() < 0) return fail("no finger is down (press first)");
  std::string error;
  auto point = shellTouchPoint(c, error);
  if (!point) return fail(error);
  platform::ui::TouchSynthesizer::move(shellHeldFinger(), *point);
  c.driver.settle();
  return {true, "moved to " + std::string(unquote(c.arg)), false};
}

UIShell::Result cmdLift(ShellContext& c) {
  if (shellHeldFinger() < 0) return fail("no finger is down");
  platform::ui::TouchSynthesizer::up(std::exchange(shellHeldFinger(), -1));
  c.driver.settle();
  return {true, "lifted", false};
}

UIShell::Result cmdSwipe(ShellContext& c) {
  const auto last = c.arg.rfind(' ');
  const auto dir = last == std::string_view::npos ? std::nullopt : direction(c.arg.substr(last + 1));
  if (!dir) return fail("swipe TARGET left|right|up|down");
  std::string error;
  auto target = touchTarget(c, c.arg.substr(0, last), error);
  if (!target) return fail(error);
  if (!target->view) return fail("swipe needs a view, not a point");
  if (!c.driver.swipe(*target->view, *dir)) return fail("nothing took the swipe");
  return {true, "swiped", false};
}

// A slow drag in steps from TARGET's centre (or point) by DX, DY points, as
// a finger pulls a list past its end.
UIShell::Result cmdDrag(ShellContext& c) {
  // The last two words are the offsets; the rest names the target.
  const auto second = c.arg.rfind(' ');
  const auto first = second == std::string_view::npos || second == 0 ? std::string_view::npos
                                                                      : c.arg.rfind(' ', second - 1);
  if (first == std::string_view::npos) return fail("drag TARGET DX DY");
  const std::string dxText(c.arg.substr(first + 1, second - first - 1));
  const std::string dyText(c.arg.substr(second + 1));
  char* dxEnd = nullptr;
  char* dyEnd = nullptr;
  const double dx = std::strtod(dxText.c_str(), &dxEnd);
  const double dy = std::strtod(dyText.c_str(), &dyEnd);
  if (dxText.empty() || dyText.empty() || *dxEnd != '\0' || *dyEnd != '\0') return fail("drag TARGET DX DY");
  std::string error;
  auto target = touchTarget(c, c.arg.substr(0, first), error);
  if (!target) return fail(error);
  const Point from = target->point ? *target->point : target->view->frameOnScreen().center();
  c.driver.drag(from, Point(from.x + dx, from.y + dy), 0.6, 12);
  c.driver.settle();
  return {true, "dragged", false};
}

// A field that takes the focus once its screen has come (an editor pushed
// by the last tap) is waited for, within the patience.
void waitForFocus(ShellContext& c) {
  waitUntil(c.driver, c.shell.patience(), [] {
    return dynamic_cast<platform::ui::TextInput*>(View::firstResponder()) != nullptr;
  });
}

UIShell::Result cmdType(ShellContext& c) {
  waitForFocus(c);
  if (!c.driver.type(unquote(c.arg))) return fail("no text field has the focus (tap one first)");
  return {true, "typed", false};
}

UIShell::Result cmdPressReturn(ShellContext& c) {
  waitForFocus(c);
  if (!c.driver.pressReturn()) return fail("no text field has the focus");
  return {true, "return", false};
}

UIShell::Result cmdDeleteBackward(ShellContext& c) {
  waitForFocus(c);
  if (!c.driver.deleteBackward()) return fail("no text field has the focus");
  return {true, "delete", false};
}

UIShell::Result cmdBack(ShellContext& c) {
  if (!waitUntil(c.driver, c.shell.patience(), [&] { return c.driver.pressBack(); })) return fail("no back button is shown");
  return {true, "back", false};
}

UIShell::Result cmdDialog(ShellContext& c) {
  const std::string_view which = unquote(c.arg);
  const auto index = number(which);
  // An alert often follows a server's answer: it is waited for.
  const auto done = waitUntil(c.driver, c.shell.patience(), [&] {
    return index && *index >= 0 && *index == static_cast<std::size_t>(*index)
               ? c.driver.pressDialogButton(static_cast<std::size_t>(*index))
               : c.driver.pressDialogButton(which);
  });
  if (!done) return fail("no dialog shows that button");
  return {true, "pressed " + std::string(which), false};
}

UIShell::Result cmdWait(ShellContext& c) {
  const auto seconds = number(c.arg);
  if (!seconds || *seconds < 0 || *seconds > 3600) return fail("wait SECONDS (0 to 3600)");
  letTimePass(c.driver, *seconds);
  return {true, "waited " + platform::shortestDoubleText(*seconds) + " s", false};
}

UIShell::Result cmdPatience(ShellContext& c) {
  const auto seconds = number(c.arg);
  if (!seconds || *seconds < 0 || *seconds > 3600) return fail("patience SECONDS (0 to 3600)");
  c.shell.setPatience(*seconds);
  return {true, "patience " + platform::shortestDoubleText(*seconds) + " s", false};
}

// network wifi|mobile|none|probe: the phone's network as the application's
// reachability reports it from now on (the device stand-in); probe asks the
// kernel again.
UIShell::Result cmdNetwork(ShellContext& c) {
  using platform::ReachabilityStatus;
  const std::string kind(unquote(c.arg));
  std::optional<ReachabilityStatus> status;
  if (kind == "wifi") status = ReachabilityStatus::ReachableViaWiFi;
  else if (kind == "mobile") status = ReachabilityStatus::ReachableViaWWAN;
  else if (kind == "none") status = ReachabilityStatus::NotReachable;
  else if (kind != "probe") return fail("network wifi|mobile|none|probe");
  platform::ReachabilityWatch::setTestStatus(status);
  c.driver.settle();
  return {true, "network " + kind, false};
}

// rotate portrait|left|right: the device turned so (the sensor's change
// notice; the interface itself stays upright).
UIShell::Result cmdRotate(ShellContext& c) {
  using platform::DeviceOrientation;
  const std::string side(unquote(c.arg));
  DeviceOrientation o;
  if (side == "portrait") o = DeviceOrientation::Portrait;
  else if (side == "left") o = DeviceOrientation::LandscapeLeft;
  else if (side == "right") o = DeviceOrientation::LandscapeRight;
  else return fail("rotate portrait|left|right");
  platform::setDeviceOrientation(o);
  c.driver.settle();
  return {true, "rotate " + side, false};
}

// A shown image view on a shown window whose picture is `name`.
bool shownImageNamed(std::string_view name) {
  return anyShownView([&](const View& v) {
    const auto* image = dynamic_cast<const platform::ui::ImageView*>(&v);
    return image && image->image().name() == name;
  });
}

// waitfor TEXT [SECONDS]: lets time pass in short steps until something
// shows TEXT, so a script need not guess how long the network takes.
UIShell::Result cmdWaitFor(ShellContext& c) {
  std::string_view text = c.arg;
  double limit = 10;
  if (const auto last = text.rfind(' '); last != std::string_view::npos && text.back() != '"') {
    if (const auto seconds = number(text.substr(last + 1))) {
      if (*seconds <= 0 || *seconds > 3600) return fail("waitfor TEXT [SECONDS] (up to 3600)");
      limit = *seconds;
      text = trim(text.substr(0, last));
    }
  }
  // A limit says when to give up, not how fast the target must come: a
  // loaded machine is given at least the shell's patience.
  limit = std::max(limit, c.shell.patience());
  text = unquote(text);
  // "!TARGET": until nothing shows it any more.
  const bool gone = !text.empty() && text.front() == '!';
  if (gone) text = unquote(text.substr(1));
  if (text.empty()) return fail("waitfor TEXT [SECONDS] (up to 3600)");
  // "#tag/path": a view without text (a mark, a picture) shown;
  // "image:NAME": a picture of that name shown (as list names it).
  const auto shown = [&] {
    if (text.starts_with("image:")) return shownImageNamed(text.substr(6));
    // "~PIECE": a piece of a longer text a view draws (a web page's).
    if (text.front() == '~' && text.size() > 1) return c.driver.findTextPiece(text.substr(1)).has_value();
    if (text.front() != '#') return c.driver.findByText(text) != nullptr;
    std::string error;
    const auto target = resolve(c.driver, text, error);
    return target && target->view && UIDriver::isShown(*target->view);
  };
  const std::string what = "\"" + std::string(text) + "\"" + (gone ? " gone" : " shown");
  if (const auto waited = waitUntil(c.driver, limit, [&] { return shown() != gone; }))
    return {true, what + " after " + platform::shortestDoubleText(*waited) + " s", false};
  return fail("\"" + std::string(text) + (gone ? "\" is still shown after " : "\" is not shown after ") +
              platform::shortestDoubleText(limit) + " s");
}

// An optional SECONDS argument: how long to wait at most, never less than
// the patience; none when it is not a number from 0 to 3600.
std::optional<double> waitLimit(ShellContext& c) {
  if (c.arg.empty()) return c.shell.patience();
  const auto seconds = number(c.arg);
  if (!seconds || *seconds <= 0 || *seconds > 3600) return std::nullopt;
  return std::max(*seconds, c.shell.patience());
}

// still [SECONDS]: lets time pass until the screen stops changing: no
// transition or animation in flight, no network spinner in the status bar,
// no department's presence still to come (its rows are redrawn with it),
// and the same views, frames and texts for half a second; so a script need
// not guess how long a screen takes to come to rest.
UIShell::Result cmdStill(ShellContext& c) {
  // Longer than a tap waits to be told from a double tap: a tap's answer
  // (a screen that closes on one tap) comes within the quiet time.
  constexpr int kQuietSteps = static_cast<int>(platform::ui::kMultiTapInterval * kPatienceStepsPerSecond) + 2;
  const auto limit = waitLimit(c);
  if (!limit) return fail("still [SECONDS] (up to 3600)");
  std::string last;
  int quiet = 0;
  const auto done = waitUntil(c.driver, *limit, [&] {
    // The status bar's network spinner turns while a screen still loads;
    // a department just opened redraws its rows when its presence comes.
    if (platform::Application::shared().isNetworkActivityIndicatorVisible()) return quiet = 0, false;
    if (connection::StatusConn::getConn().awaitsDeptAnswer()) return quiet = 0, false;
    std::string now = screenSignature();
    quiet = now == last ? quiet + 1 : 0;
    last = std::move(now);
    return quiet >= kQuietSteps;
  });
  if (!done) return fail("the screen is still changing after " + platform::shortestDoubleText(*limit) + " s");
  return {true, "still", false};
}

// online [SECONDS]: lets time pass until the client has logged in and the
// login's work has settled: the connection ready (the chats title shows no
// state: what waited offline is taken), the directory in memory and, where
// the build fetches it, the app list's sync ended; so a screen opened by
// name next finds what the login brought (its people, its apps).
UIShell::Result cmdOnline(ShellContext& c) {
  const auto limit = waitLimit(c);
  if (!limit) return fail("online [SECONDS] (up to 3600)");
  auto& directory = store::OrgMemory::shared();
  const auto done = waitUntil(c.driver, *limit, [&] {
    if (foundation::StatusMonitor::getStatusMonitor().connStatus() != foundation::kConnStatusReady) return false;
    if (!directory.employees()) {
      directory.requestEmployees();
      return false;
    }
    // The app list is fetched once the login's own record came, where the
    // build asks for it.
    return !foundation::uVarloConfig::getConfig().needApplist() || apps::APPConn::finishedSyncs() > 0;
  });
  if (!done) return fail("the login's work has not settled after " + platform::shortestDoubleText(*limit) + " s");
  return {true, "online", false};
}

// ifshown TEXT LINE: runs LINE only while something shows TEXT (one word,
// or quoted), so one script serves screens that differ by configuration.
UIShell::Result cmdIfShown(ShellContext& c) {
  std::string_view rest = trim(c.arg);
  std::string_view text;
  if (!rest.empty() && rest.front() == '"') {
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return fail("ifshown TEXT LINE");
    text = rest.substr(1, close - 1);
    rest = trim(rest.substr(close + 1));
  } else {
    const auto space = rest.find(' ');
    if (space == std::string_view::npos) return fail("ifshown TEXT LINE");
    text = rest.substr(0, space);
    rest = trim(rest.substr(space + 1));
  }
  if (text.empty() || rest.empty()) return fail("ifshown TEXT LINE");
  c.driver.settle();
  if (!c.driver.findByText(text)) return {true, "\"" + std::string(text) + "\" is not shown: skipped", false};
  return c.shell.execute(rest);
}

UIShell::Result cmdShot(ShellContext& c) {
  const std::string name(unquote(c.arg));
  const std::string& dir = c.shell.screenshotDir();
  if (auto st = platform::createFolder(dir); !st.isOk()) return fail(st.message());
  auto path = platform::safeChild(dir, name.ends_with(".png") ? name : name + ".png");
  if (!path.ok()) return fail("shot NAME: a plain file name");
  Window* key = Window::keyWindow();
  if (!key) return fail("no window is shown");
  c.driver.settle();
  if (auto st = key->writePng(path.value()); !st.isOk()) return fail(st.message());
  // Taken with the picture, before the loop runs again: a toast that leaves
  // while the picture is written still stands in the list that follows.
  c.shell.keepShotListing(shownListing());
  return {true, path.value(), false};
}

UIShell::Result cmdOpen(ShellContext& c) {
  const auto space = c.arg.find(' ');
  const std::string name(c.arg.substr(0, space));
  if (name.empty()) return fail("open NAME [key=value…]");
  auto& registry = platform::ClassRegistry::shared();
  const auto names = registry.names<platform::ui::ViewController>();
  if (!std::binary_search(names.begin(), names.end(), name)) {
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
    return fail("no screen is registered as \"" + name + "\"" + (known.empty() ? "" : " (registered: " + known + ")"));
  }
  std::string error;
  const auto arguments =
      parseOpenArguments(space == std::string_view::npos ? std::string_view() : c.arg.substr(space + 1), error);
  if (!arguments) return fail("open " + name + ": " + error);
  // As a touch would, it waits for the screen it lands on: a transition
  // still under way ends first.
  platform::ui::NavigationController* stack = nullptr;
  const auto stackShown = [&] {
    Window* key = Window::keyWindow();
    stack = key && key->rootViewController() ? shownStack(*key->rootViewController()) : nullptr;
    return stack != nullptr;
  };
  waitUntil(c.driver, c.shell.patience(), stackShown);
  if (!stackShown()) return fail("no navigation stack is shown to push " + name + " onto");
  auto screen = platform::ui::makeScreen(name);
  if (!screen) return fail(name + " could not be made");
  // A shared screen (the one chat screen) may already be on a stack.
  if (screen->parentViewController()) return fail(name + " is already shown; go back to it or leave it first");
  if (!arguments->empty()) {
    auto* receiver = dynamic_cast<platform::ui::OpenArgumentsReceiver*>(screen.get());
    if (!receiver) return fail(name + " takes no arguments");
    if (auto st = receiver->setOpenArguments(*arguments); !st.isOk()) return fail(name + ": " + st.message());
  }
  stack->pushViewController(std::move(screen), false);
  c.driver.settle();
  return {true, "opened " + name, false};
}

// chat CONVID: opens a stored conversation as the conversation list does
// (the shared chat screen given the conversation and told to load it anew).
UIShell::Result cmdChat(ShellContext& c) {
  const std::string convId(unquote(c.arg));
  if (convId.empty()) return fail("chat CONVID");
  // The conversation may still be on its way from the server, and the chat
  // screen on its way out: both are waited for within the patience.
  decltype(store::uVarloDAO::getDatabase().getConversationByConvId(convId)) conv;
  platform::ui::NavigationController* stack = nullptr;
  std::string error;
  const auto ready = [&] {
    conv = store::uVarloDAO::getDatabase().getConversationByConvId(convId);
    if (!conv) return error = "no conversation " + convId + " is stored", false;
    Window* key = Window::keyWindow();
    stack = key && key->rootViewController() ? shownStack(*key->rootViewController()) : nullptr;
    if (!stack || !stack->topViewController()) return error = "no navigation stack is shown to open the chat on", false;
    if (std::string_view(stack->topViewController()->className()) == "talkSessionViewController")
      return error = "a chat is shown; go back first", false;
    for (const auto& shown : stack->viewControllers()) {
      if (std::string_view(shown->className()) == "talkSessionViewController")
        return error = "the chat screen is already on the stack; go back to it first", false;
    }
    return error.clear(), true;
  };
  waitUntil(c.driver, c.shell.patience(), ready);
  if (!ready()) return fail(error);
  conversations::contactViewController::openConversation(conv, *stack->topViewController());
  c.driver.settle();
  return {true, "opened the chat " + convId, false};
}

// history CONVID MSGID: what a hit of the in-conversation search does: the
// one history view opened at that stored message of the conversation.
UIShell::Result cmdHistory(ShellContext& c) {
  const auto space = c.arg.find(' ');
  const std::string convId(unquote(c.arg.substr(0, space)));
  std::string msgId(space == std::string_view::npos ? std::string_view() : trim(c.arg.substr(space + 1)));
  // -N counts back from the conversation's newest record (-1 is the newest),
  // so a script does not depend on how many records other chats took first.
  const bool back = !msgId.empty() && msgId.front() == '-';
  const std::string_view number = back ? std::string_view(msgId).substr(1) : std::string_view(msgId);
  const bool digits = !number.empty() && number.size() < 10 &&
                      std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (convId.empty() || !digits) return fail("history CONVID MSGID|-N");
  auto& dao = store::uVarloDAO::getDatabase();
  // The conversation and its records may still be on their way, a
  // transition still under way.
  const std::int32_t n = back ? std::stoi(std::string(number)) : 0;
  decltype(dao.getConversationByConvId(convId)) conv;
  const auto stored = [&] {
    conv = dao.getConversationByConvId(convId);
    if (!conv) return false;
    return back ? dao.getConvRecordCountBy(convId) >= n : dao.getConvRecordByMsgId(msgId) != nullptr;
  };
  waitUntil(c.driver, c.shell.patience(), stored);
  stored();
  if (!conv) return fail("no conversation " + convId + " is stored");
  if (back) {
    const std::int32_t count = dao.getConvRecordCountBy(convId);
    auto nth = n >= 1 && n <= count ? dao.getConvRecordBy(convId, 1, count - n) : decltype(dao.getConvRecordBy(convId, 1, 0)){};
    if (nth.empty()) return fail(convId + " holds " + std::to_string(count) + " records, not " + std::string(number));
    msgId = std::to_string(nth.front()->msgId);
  }
  auto hit = dao.getConvRecordByMsgId(msgId);
  if (!hit || hit->conv_id != convId) {
    // Says which ids the conversation holds, so a script can name one.
    const std::int32_t count = dao.getConvRecordCountBy(convId);
    auto first = dao.getConvRecordBy(convId, 1, 0);
    auto last = dao.getConvRecordBy(convId, 1, std::max(0, count - 1));
    std::string held = "none";
    if (!first.empty() && !last.empty()) {
      held = std::to_string(first.front()->msgId) + " (oldest) to " + std::to_string(last.front()->msgId) + " (newest)";
    }
    return fail("message " + msgId + " is not one of " + convId + "'s records: " + held);
  }
  Window* key = Window::keyWindow();
  auto* stack = key && key->rootViewController() ? shownStack(*key->rootViewController()) : nullptr;
  if (!stack) return fail("no navigation stack is shown to open the history view on");
  if (!chat::ChatHistoryView::openAtHit(*stack, convId, conv->conv_title, conv->conv_type, std::stoi(msgId), true)) {
    return fail("the history view is already shown; go back first");
  }
  c.driver.settle();
  return {true, "opened the history of " + convId + " at " + msgId, false};
}

// scan qr|bar TEXT, scan image PATH: what the camera sees from now: one QR
// code or one EAN-13 bar code holding TEXT, or the codes zbar reads in the
// picture at PATH; handed to the running captures.
UIShell::Result cmdScan(ShellContext& c) {
  const auto space = c.arg.find(' ');
  const std::string kind(c.arg.substr(0, space));
  const std::string given(space == std::string_view::npos ? std::string_view() : unquote(trim(c.arg.substr(space + 1))));
  if (given.empty()) return fail("scan qr|bar TEXT, or scan image PATH");
  // A code may name a service of the run's own peer ({closed}: nothing answers).
  auto expanded = expandPlaceholders(given);
  if (!expanded.ok()) return fail(expanded.status().message());
  const std::string rest = std::move(expanded).value();
  platform::media::MetadataBatch batch;
  if (kind == "qr") {
    batch.push_back({platform::media::kBarcodeTypeQR, rest, true});
  } else if (kind == "bar") {
    batch.push_back({platform::media::kBarcodeTypeEAN13, rest, true});
  } else if (kind == "image") {
    auto read = platform::media::decodeBarcodeImageFile(rest);
    if (!read.ok()) return fail("scan image: " + read.status().message());
    batch = read.value();
    if (batch.empty()) return fail("scan image: no code in " + rest);
  } else {
    return fail("scan qr|bar TEXT, or scan image PATH");
  }
  const int captures = platform::media::BarcodeCapture::injectBatch(batch);
  if (captures == 0) return fail("no camera is scanning (or it may not be used)");
  // The capture's queue, then the screen's answer on main.
  letTimePass(c.driver, 0.2);
  return {true, "scanned " + std::to_string(batch.size()) + " code(s)", false};
}

// spin +N|-N: turns the shown date wheel by N days, as a finger would (the
// wheel clamps to its range and reports a change).
UIShell::Result cmdSpin(ShellContext& c) {
  const std::string given(trim(c.arg));
  const bool signedDigits = given.size() >= 2 && given.size() < 7 && (given[0] == '+' || given[0] == '-') &&
                            std::all_of(given.begin() + 1, given.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!signedDigits) return fail("spin +DAYS|-DAYS");
  auto* wheel = dynamic_cast<platform::ui::DatePicker*>(c.driver.findByClass("UIDatePicker"));
  if (!wheel) return fail("no date wheel is shown");
  const int days = std::stoi(given);
  wheel->pickDate(wheel->date() + days * 86400.0);
  c.driver.settle();
  return {true, "the wheel shows " + platform::DateFormatter("yyyy-MM-dd").format(wheel->date()), false};
}

// build NAME: from now on the client answers as the client build NAME (the
// application's "AppBundleName", which the build switches read at each
// call); the build bundle's pictures and texts and the configuration loaded
// at launch stay. A run logs in as launched, then turns into, e.g., the
// airline build (QemraBundle), whose own login is single sign-on.
UIShell::Result cmdBuild(ShellContext& c) {
  const std::string name(unquote(trim(c.arg)));
  if (name.empty() || name.find(' ') != std::string::npos) return fail("build NAME (e.g. QemraBundle)");
  // Whatever a run's configuration laid over Info.plist stays.
  platform::Dictionary info = platform::Bundle::main()->infoDictionary();
  info.set("AppBundleName", name);
  platform::Bundle::setInfoOverrides(std::move(info));
  c.driver.settle();
  return {true, "the client answers as " + name, false};
}

// setting KEY VALUE: KEY of the user's configuration layer, which the build
// settings read before Info.plist, from now on; VALUE's placeholders
// (expandPlaceholders) name the services of the run's own peer.
UIShell::Result cmdSetting(ShellContext& c) {
  const auto space = c.arg.find(' ');
  const std::string key(c.arg.substr(0, space));
  const std::string_view given = space == std::string_view::npos ? std::string_view() : unquote(c.arg.substr(space + 1));
  if (key.empty() || given.empty()) return fail("setting KEY VALUE");
  auto value = expandPlaceholders(given);
  if (!value.ok()) return fail(value.status().message());
  if (auto st = addToUserConfig(platform::Dictionary{{key, *value}}); !st.isOk()) return fail(st.message());
  return {true, key + " = " + *value, false};
}

// Every command of the shell, in the order help lists them. Later screens add
// their rows here.
const std::vector<ShellCommand>& commands() {
  static const std::vector<ShellCommand> table{
      {"list", "", "shown labels, buttons, fields, controls (a switch that is on says so), tagged pictures and views taking "
       "touches (right after a shot: as the shot shows them)",
       cmdList},
      {"tree", "", "the key window's whole view tree", cmdTree},
      {"tap", "TARGET", "taps it (TARGET: visible text or a link's text inside one, #tag/path, #tag:n the n-th from the top, or @x,y)", cmdTap},
      {"longpress", "TARGET", "presses it long", cmdLongpress},
      {"swipe", "TARGET left|right|up|down", "flicks across it", cmdSwipe},
      {"drag", "TARGET DX DY", "drags slowly from it by DX, DY points and lets go", cmdDrag},
      {"scrollto", "TARGET", "scrolls the shown lists until TARGET is in sight (a row not made yet is sought)",
       cmdScrollTo},
      {"press", "TARGET", "puts a finger down on it and keeps it there", cmdPress},
      {"move", "TARGET", "moves the held finger onto it", cmdMove},
      {"lift", "", "lifts the held finger where it is", cmdLift},
      {"type", "TEXT", "types into the focused field", cmdType},
      {"return", "", "the keyboard's return key", cmdPressReturn},
      {"delete", "", "the keyboard's backspace key", cmdDeleteBackward},
      {"back", "", "the top navigation bar's back button", cmdBack},
      {"dialog", "TITLE|INDEX", "a button of the top alert", cmdDialog},
      {"wait", "SECONDS", "lets time pass (the program's clock)", cmdWait},
      {"network", "wifi|mobile|none|probe", "the network the phone reports from now on", cmdNetwork},
      {"rotate", "portrait|left|right", "turns the device so (what the motion sensor reports)", cmdRotate},
      {"waitfor", "TEXT [SECONDS]",
       "lets time pass until something shows TEXT, or the view #tag/path or the picture image:NAME is shown, or "
       "~PIECE is part of a text shown (a web page's), or with a leading ! until it is not (at most SECONDS, "
       "default 10)",
       cmdWaitFor},
      {"still", "[SECONDS]",
       "lets time pass until the screen stops changing, no network spinner turns and no opened department's "
       "presence is awaited (at most SECONDS, default the patience)",
       cmdStill},
      {"online", "[SECONDS]",
       "lets time pass until the client is logged in and the login's work has settled (what waited, the directory, "
       "the app list)",
       cmdOnline},
      {"patience", "SECONDS", "how long a touch waits for its target and a waitfor at least waits", cmdPatience},
      {"shot", "NAME", "the screen as NAME.png in the screenshot folder", cmdShot},
      {"ifshown", "TEXT LINE", "runs LINE only while something shows TEXT (a word, or quoted)", cmdIfShown},
      {"open", "NAME [key=value…]", "pushes the screen registered as NAME onto the shown stack, with those arguments",
       cmdOpen},
      {"chat", "CONVID", "opens that stored conversation's chat, as the conversation list does", cmdChat},
      {"history", "CONVID MSGID|-N",
       "opens the history view of that conversation at that message (-N: the Nth newest), as a search hit does",
       cmdHistory},
      {"scan", "qr|bar TEXT / image PATH",
       "the camera sees that code (or the codes in the picture); TEXT's placeholders as setting's", cmdScan},
      {"setting", "KEY VALUE", "KEY of the user's configuration from now on ({files}: the file server's address; "
       "{vosp}, {vospca}: the peer's photo service and its CA file; {NAME}, {port:NAME}: the address and port of "
       "the service NAME given by --service-port; open's values take them too)",
       cmdSetting},
      {"build", "NAME", "the client answers as the client build NAME from now on (QemraBundle: the airline build)",
       cmdBuild},
      {"spin", "+DAYS|-DAYS", "turns the shown date wheel by that many days", cmdSpin},
      {"help", "", "this list", cmdHelp},
      {"quit", "", "ends the program", cmdQuit},
      {"exit", "", "the same as quit", cmdQuit},
  };
  return table;
}

UIShell::Result cmdHelp(ShellContext&) {
  std::string out;
  for (const auto& command : commands()) {
    std::string usage(command.name);
    if (!command.arguments.empty()) usage += " " + std::string(command.arguments);
    usage.resize(std::max<std::size_t>(usage.size(), 34), ' ');
    out += usage + " " + std::string(command.help) + "\n";
  }
  out += "Blank lines and lines starting with # are skipped.";
  return {true, out, false};
}

// The services given by setServicePort (on the main thread, as the shell
// runs).
std::map<std::string, int, std::less<>>& servicePorts() {
  static std::map<std::string, int, std::less<>> ports;
  return ports;
}

// "HOST:PORT\nCA-FILE\n": the photo service of the peer behind the file
// server's port, as that peer noted it in the temporary folder.
platform::Result<std::pair<std::string, std::string>> notedPhotoService(int filePort) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string note =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/uvarlo-peer-" + std::to_string(filePort) + ".vosp";
  auto text = platform::readWholeText(note);
  const std::size_t eol = text.ok() ? text->find('\n') : std::string::npos;
  if (eol == std::string::npos) return platform::Status::notFound("no photo service noted in " + note);
  std::string ca = text->substr(eol + 1);
  if (!ca.empty() && ca.back() == '\n') ca.pop_back();
  return std::make_pair(text->substr(0, eol), std::move(ca));
}

bool isPlaceholderName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

}  // namespace

void setServicePort(std::string_view name, int port) {
  if (port > 0) {
    servicePorts()[std::string(name)] = port;
  } else if (auto it = servicePorts().find(name); it != servicePorts().end()) {
    servicePorts().erase(it);
  }
}

platform::Result<std::string> expandPlaceholders(std::string_view value) {
  const auto& servers = foundation::ServerConfig::shareServerConfig();
  const std::string host = servers.fileServer().value_or("127.0.0.1");
  std::optional<std::pair<std::string, std::string>> photo;
  std::string out;
  out.reserve(value.size());
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t open = value.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : value.find('}', open);
    if (close == std::string_view::npos) {
      out.append(value.substr(at));
      break;
    }
    out.append(value.substr(at, open - at));
    const std::string_view inner = value.substr(open + 1, close - open - 1);
    const std::size_t colon = inner.find(':');
    const std::string_view kind = colon == std::string_view::npos ? std::string_view() : inner.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? inner : inner.substr(colon + 1);
    if (!isPlaceholderName(name) || (colon != std::string_view::npos && kind != "port")) {
      // Not a placeholder (a brace in the text itself): kept, and the
      // search goes on after this brace.
      out.push_back('{');
      at = open + 1;
      continue;
    }
    at = close + 1;
    if (kind.empty() && name == "files") {
      out += "http://" + host + ":" + std::to_string(servers.fileServerPort()) + servers.fileServerUrl().value_or("/");
      continue;
    }
    if (kind.empty() && (name == "vosp" || name == "vospca")) {
      if (!photo) {
        auto noted = notedPhotoService(servers.fileServerPort());
        if (!noted.ok()) return noted.status();
        photo = std::move(noted).value();
      }
      out += name == "vosp" ? photo->first : photo->second;
      continue;
    }
    const auto service = servicePorts().find(name);
    if (service == servicePorts().end()) {
      return platform::Status::notFound("{" + std::string(inner) + "}: no service \"" + std::string(name) +
                                        "\" was given (--service-port " + std::string(name) + "=PORT)");
    }
    const std::string port = std::to_string(service->second);
    out += kind.empty() ? "http://" + host + ":" + port : port;
  }
  return out;
}

platform::Result<platform::Value> expandPlaceholdersIn(const platform::Value& value) {
  if (value.isString()) {
    auto text = expandPlaceholders(std::string_view(value.string()));
    if (!text.ok()) return text.status();
    return platform::Value(std::move(text).value());
  }
  if (value.isArray()) {
    platform::Array out;
    for (const auto& element : value.array()) {
      auto expanded = expandPlaceholdersIn(element);
      if (!expanded.ok()) return expanded.status();
      out.push_back(std::move(expanded).value());
    }
    return platform::Value(std::move(out));
  }
  if (value.isDictionary()) {
    platform::Dictionary out;
    for (const auto& [key, entry] : value.dictionary()) {
      auto expanded = expandPlaceholdersIn(entry);
      if (!expanded.ok()) return expanded.status();
      out.set(key, std::move(expanded).value());
    }
    return platform::Value(std::move(out));
  }
  return value;
}

platform::Status addToUserConfig(const platform::Dictionary& keys) {
  const std::string path = foundation::uVarloConfig::userConfigPath();
  platform::Dictionary layer;
  if (platform::pathExists(path)) {
    if (auto st = foundation::uVarloConfig::loadConfigWithPath(path, layer); !st.isOk()) return st;
  }
  foundation::uVarloConfig::saveConfig(keys, layer);
  return platform::writePlistFile(path, platform::Value(std::move(layer)), platform::PlistFormat::Xml);
}

UIShell::UIShell(std::string screenshotDir) : dir_(std::move(screenshotDir)) {}

UIShell::Result UIShell::execute(std::string_view line) {
  line = trim(line);
  constexpr std::string_view kPeerLine = "# peer:";
  if (peerControl_ && line.starts_with(kPeerLine)) {
    shotListing_.reset();
    return peerControl_(trim(line.substr(kPeerLine.size())));
  }
  if (line.empty() || line.front() == '#') return {};
  const auto space = line.find(' ');
  const std::string name = platform::toLowerAscii(std::string(line.substr(0, space)));
  // A list right after a shot prints what the shot shows.
  std::optional<std::string> shotListing = std::exchange(shotListing_, std::nullopt);
  if (name == "list" && space == std::string_view::npos && shotListing) return {true, std::move(*shotListing), false};
  UIDriver driver;
  ShellContext context{*this, driver, space == std::string_view::npos ? std::string_view() : trim(line.substr(space + 1))};
  for (const auto& command : commands())
    if (command.name == name) return command.handler(context);
  return fail("unknown command \"" + name + "\" (try help)");
}

int UIShell::run(std::istream& in, std::ostream& out, bool echo) {
  int failures = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (echo && !trim(line).empty()) out << "> " << line << "\n";
    Result r = execute(line);
    if (!r.ok) {
      ++failures;
      out << "error: " << r.output << "\n";
    } else if (!r.output.empty()) {
      out << r.output << "\n";
    }
    out.flush();
    if (r.quit) break;
  }
  return failures;
}

}  // namespace session
