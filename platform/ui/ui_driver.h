// The test driver: finds views, reads what a person would see, and acts as
// a finger and a keyboard would. Every action goes through hit testing, the
// recognisers and the controls (touch.h), then lets the main loop settle on
// the manual clock; waits for transitions are explicit (wait,
// waitForAnimations).
//
// Searches cover the visible windows, highest first, and skip hidden views
// (and views inside hidden ones) unless asked otherwise.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"

namespace platform::ui {

class Dialog;
class NavigationController;
class TabBarController;
class View;
class ViewController;
class Window;

class UIDriver {
 public:
  UIDriver() = default;

  // ---- Finding -------------------------------------------------------------
  // viewWithTag applied in turn from each visible window: "101/5/3" is the
  // view tagged 3 inside the one tagged 5 inside the one tagged 101.
  View* findByTagPath(std::string_view path) const;
  View* findByTagPath(const std::vector<int>& tags) const;
  // Views whose className() is `className`, in tree order (front windows
  // first).
  std::vector<View*> findAllByClass(std::string_view className, bool includeHidden = false) const;
  View* findByClass(std::string_view className, std::size_t index = 0) const;
  // Views showing exactly `text` (see textOf).
  std::vector<View*> findAllByText(std::string_view text, bool includeHidden = false) const;
  View* findByText(std::string_view text) const;
  // The screen point of `text` as a piece of a longer text a shown view
  // draws itself (View::accessibilityPointOfText), front windows first.
  std::optional<Point> findTextPiece(std::string_view text) const;

  // ---- Reading -------------------------------------------------------------
  // The frame in its window's coordinates, after a layout pass.
  static Rect frameInWindow(View& view);
  // A label's text, a button's current title, a text field's or text view's
  // text (a field's placeholder when empty is not its text), a search bar's
  // text; "" for other views.
  static std::string textOf(const View& view);
  // Not hidden itself or through an ancestor, alpha above 0.01 along the
  // chain, and in a visible window.
  static bool isShown(const View& view);
  // Controls only (nullopt for other views).
  static std::optional<bool> isEnabled(const View& view);
  static std::optional<bool> isSelected(const View& view);

  // ---- Acting ----------------------------------------------------------------
  // Taps the view's visible centre; false when nothing there takes the
  // touch on its behalf (hidden, off screen, covered).
  bool tap(const View& view);
  // Taps the first shown view with this text.
  bool tapText(std::string_view text);
  void tapAt(Point screenPoint);
  bool longPress(const View& view, double duration = 0.6);
  void drag(Point from, Point to, double duration = 0.3, int steps = 10);
  // A quick flick across the view's centre in a SwipeDirection.
  bool swipe(const View& view, unsigned direction);
  // Into the first responder, grapheme by grapheme; false when there is no
  // text input to type into.
  bool type(std::string_view text);
  bool paste(std::string_view text);
  bool deleteBackward();
  bool pressReturn();
  // Scrolls without animation so the row is on screen; false for a row
  // that does not exist.
  bool scrollToRow(TableView& table, IndexPath row, TableViewScrollPosition position = TableViewScrollPosition::Middle);
  // Taps the tab's item in the bar.
  bool selectTab(TabBarController& tabs, std::size_t index);
  // Taps the back button of the top visible navigation bar.
  bool pressBack();

  // ---- Dialogs ---------------------------------------------------------------
  std::vector<Dialog*> visibleDialogs() const;
  // On the top dialog; false when there is none or the button is unknown.
  bool pressDialogButton(std::size_t index);
  bool pressDialogButton(std::string_view title);

  // ---- Navigation ------------------------------------------------------------
  static std::vector<ViewController*> navigationStack(const NavigationController& nav);

  // ---- Time --------------------------------------------------------------------
  void settle();
  void wait(double seconds);
  // Lets time pass until no animation or transition is in flight (false
  // when some still are after `limit` seconds).
  bool waitForAnimations(double limit = 5);

  // ---- Dumps ---------------------------------------------------------------
  // One line per view: indentation, class, frame, tag, text, hidden.
  static std::string dumpTree(const View& root);
};

}  // namespace platform::ui
