// The organisation navigation strip: the vertical column of buttons at the
// left edge of the contacts tab and of the member picker, one button per
// level of the path from the root (top) to the current level (bottom). A
// button reads its level's name downwards, one character per line, cut to
// the first 4 UTF-16 units (moved back to a grapheme start). The root button
// is white on "rootDeptBtn1.png" while it is alone, else on
// "rootDeptBtn2.png"; the current level sits on "deptNavBtn1.png" (text
// 2, 139, 230 in the VESK build), the levels between on "deptNavBtn2.png",
// text 143, 148, 159. Sizes come from OrgSizeUtil (W wide, H per button).
// A tap on a button reports its path index; the owner decides what a jump
// does. Main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
class Button;
class ScrollView;
class View;
struct Rect;
}  // namespace platform::ui

namespace store {
class Conversation;
struct Dept;
}  // namespace store

namespace contacts {

// One level of the path: a department (real or a list) or a conversation.
using OrgPathElement = std::variant<std::shared_ptr<store::Dept>, std::shared_ptr<store::Conversation>>;
using OrgPath = std::vector<OrgPathElement>;

// dept_name of a department, conv_title of a conversation; "" for null.
std::string orgPathElementName(const OrgPathElement& element);
// The department of a level, or null (a conversation).
std::shared_ptr<store::Dept> orgPathDept(const OrgPathElement& element);

// The root element: dept_id 0, dept_level 0, the localised "main_contacts".
std::shared_ptr<store::Dept> makeOrgRootDept();

// A button's text: the first 4 UTF-16 units of `name` (cut back to a grapheme
// start), one grapheme per line.
std::string orgNavButtonText(const std::string& name);

// The screens that open at a given level take it through this (the tab's add
// button hands its path and the current offset to the member picker).
class OrgPathReceiver {
 public:
  virtual ~OrgPathReceiver() = default;
  // `path` as the strip shows it (element 0 the root); `contentOffSetYArray`
  // the saved table offsets per path index.
  virtual void setDeptNavArray(OrgPath path, std::vector<double> contentOffSetYArray) = 0;
};

class OrgNavStrip {
 public:
  static constexpr int kFirstButtonTag = 11;
  static constexpr int kSeparatorTag = 100;

  OrgNavStrip();
  ~OrgNavStrip();
  OrgNavStrip(const OrgNavStrip&) = delete;
  OrgNavStrip& operator=(const OrgNavStrip&) = delete;

  // addLeftNavigationBar: the scroll view at (0, table y, W, table height),
  // white, no indicators, not scrolling to top, added to `parent`.
  void addLeftNavigationBar(platform::ui::View& parent, const platform::ui::Rect& tableFrame);
  // refreshNaviBar's drawing: the buttons of `path`, the separator as high as
  // `tableHeight`, scrolled to the bottom when taller than the strip.
  void refreshNaviBar(const OrgPath& path, double tableHeight);
  // The layout pass: the strip and its separator take `tableHeight`.
  void fitToTableHeight(double tableHeight);

  // Runs with the tapped button's path index (tag − 11).
  void setButtonAction(std::function<void(std::size_t index)> action) { action_ = std::move(action); }

  platform::ui::ScrollView* scrollView() const { return scrollView_.get(); }
  // The button of path index `index`, or null.
  platform::ui::Button* buttonAt(std::size_t index) const;
  std::size_t buttonCount() const { return buttons_.size(); }

 private:
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::function<void(std::size_t)> action_;
};

}  // namespace contacts
