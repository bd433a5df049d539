#include "session/ui_shell.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/value.h"
#include "platform/ui/alert.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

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
    if (auto enabled = UIDriver::isEnabled(v); enabled && !*enabled) out += " disabled";
    if (takesTouches(v)) out += " takes touches";
    out += "\n";
  }
  for (const auto& sub : v.subviews()) listViews(*sub, out);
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
    std::vector<int> tags;
    std::string_view rest = spec.substr(1);
    while (!rest.empty()) {
      const auto slash = rest.find('/');
      const auto part = rest.substr(0, slash);
      const auto n = number(part);
      if (!n || *n != static_cast<int>(*n)) {
        error = "a tag path is written #101/5/3";
        return std::nullopt;
      }
      tags.push_back(static_cast<int>(*n));
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (View* v = driver.findByTagPath(tags)) return Target{v, std::nullopt};
    error = "no view tagged " + std::string(spec);
    return std::nullopt;
  }
  if (View* v = driver.findByText(spec)) return Target{v, std::nullopt};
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

}  // namespace

UIShell::UIShell(std::string screenshotDir) : dir_(std::move(screenshotDir)) {}

UIShell::Result UIShell::execute(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() == '#') return {};
  const auto space = line.find(' ');
  const std::string command = platform::toLowerAscii(std::string(line.substr(0, space)));
  const std::string_view arg = space == std::string_view::npos ? std::string_view() : trim(line.substr(space + 1));
  UIDriver driver;
  std::string error;

  if (command == "quit" || command == "exit") return {true, "", true};
  if (command == "help") {
    return {true,
            "list | tree | tap TARGET | longpress TARGET | swipe TARGET DIR | type TEXT | return | delete | back | "
            "dialog TITLE|INDEX | wait SECONDS | shot NAME | quit   (TARGET: text, #tag/path, @x,y)",
            false};
  }
  if (command == "list") {
    driver.settle();
    std::string out;
    for (Window* w : Window::visibleWindows()) listViews(*w, out);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return {true, out.empty() ? "(nothing shown)" : out, false};
  }
  if (command == "tree") {
    driver.settle();
    Window* key = Window::keyWindow();
    if (!key) return fail("no window is shown");
    return {true, UIDriver::dumpTree(*key), false};
  }
  if (command == "tap" || command == "longpress") {
    auto target = resolve(driver, arg, error);
    if (!target) return fail(error);
    if (target->point) {
      if (command == "longpress") return fail("longpress needs a view, not a point");
      driver.tapAt(*target->point);
      return {true, "tapped " + std::string(arg), false};
    }
    const bool done = command == "tap" ? driver.tap(*target->view) : driver.longPress(*target->view);
    if (!done) return fail(std::string(arg) + " is covered or off screen");
    return {true, command + " " + std::string(unquote(arg)), false};
  }
  if (command == "swipe") {
    const auto last = arg.rfind(' ');
    const auto dir = last == std::string_view::npos ? std::nullopt : direction(arg.substr(last + 1));
    if (!dir) return fail("swipe TARGET left|right|up|down");
    auto target = resolve(driver, arg.substr(0, last), error);
    if (!target) return fail(error);
    if (!target->view) return fail("swipe needs a view, not a point");
    if (!driver.swipe(*target->view, *dir)) return fail("nothing took the swipe");
    return {true, "swiped", false};
  }
  if (command == "type") {
    if (!driver.type(unquote(arg))) return fail("no text field has the focus (tap one first)");
    return {true, "typed", false};
  }
  if (command == "return") {
    if (!driver.pressReturn()) return fail("no text field has the focus");
    return {true, "return", false};
  }
  if (command == "delete") {
    if (!driver.deleteBackward()) return fail("no text field has the focus");
    return {true, "delete", false};
  }
  if (command == "back") {
    if (!driver.pressBack()) return fail("no back button is shown");
    return {true, "back", false};
  }
  if (command == "dialog") {
    const std::string_view which = unquote(arg);
    const auto index = number(which);
    const bool done = index && *index >= 0 && *index == static_cast<std::size_t>(*index)
                          ? driver.pressDialogButton(static_cast<std::size_t>(*index))
                          : driver.pressDialogButton(which);
    if (!done) return fail("no dialog shows that button");
    return {true, "pressed " + std::string(which), false};
  }
  if (command == "wait") {
    const auto seconds = number(arg);
    if (!seconds || *seconds < 0 || *seconds > 3600) return fail("wait SECONDS (0 to 3600)");
    letTimePass(driver, *seconds);
    return {true, "waited " + platform::shortestDoubleText(*seconds) + " s", false};
  }
  if (command == "shot") {
    const std::string name(unquote(arg));
    if (auto st = platform::createFolder(dir_); !st.isOk()) return fail(st.message());
    auto path = platform::safeChild(dir_, name.ends_with(".png") ? name : name + ".png");
    if (!path.ok()) return fail("shot NAME: a plain file name");
    Window* key = Window::keyWindow();
    if (!key) return fail("no window is shown");
    driver.settle();
    if (auto st = key->writePng(path.value()); !st.isOk()) return fail(st.message());
    return {true, path.value(), false};
  }
  return fail("unknown command \"" + command + "\" (try help)");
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
