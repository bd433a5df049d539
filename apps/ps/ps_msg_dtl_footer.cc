// PSMsgDtlViewController's footer: the input mode (text field, send
// button) and the menu mode (the account's menu buttons), each with a toggle
// when the account has a menu; the bar follows the keyboard and grows with
// the typed text up to three lines.
#include <algorithm>
#include <cmath>

#include "apps/ps/ps_msg_dtl_view_controller.h"
#include "apps/ps_conn.h"
#include "chat/input_text_view.h"
#include "chat/render/talk_session_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace apps {

namespace ui = platform::ui;

namespace {

// Taken off the view's height wherever the bar is placed, so the bar's resting lower edge is 44
// points above the bottom of the view's bounds.
constexpr double kFootNavBar = 44;
constexpr double kFootBarWidth = 320;
constexpr double kFootToggleX = 2;
constexpr double kFootToggleWidth = 44;
constexpr double kFootLineX = 49;
// Shared out among the menu buttons, which start at kFootLineX: 49 + 270 = 319, and the extra
// point of the last button fills the 320 of the bar.
constexpr double kFootMenuWidth = 270;
// Inside listMenu_ the toggle has tag 1 and the line tag 2, so tags from 3 up mark the account's
// buttons. refreshFooterView and menuButtons tell them apart by this alone; a new fixed subview
// must take a tag below 3.
constexpr int kFootMenuTagBase = 3;
constexpr double kFootCornerMark = 18;
constexpr double kFootModeAnimation = 0.2;
constexpr int kFootMaxLines = 3;
const ui::Color kFootBarColor = ui::Color::rgb255(34, 37, 47);
const ui::Color kFootLineColor = ui::Color::rgb255(46, 51, 67);

ui::Image footImage(std::string_view name) { return foundation::StringUtil::getImageByResName(name); }

// Both modes build their toggle here, so the two buttons share one frame and the toggle stays in
// place when the mode changes.
std::shared_ptr<ui::Button> footToggle(const char* image) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(kFootToggleX, 0, kFootToggleWidth, PSMsgDtlViewController::kFooterHeight));
  button->setImage(footImage(image));
  return button;
}

std::shared_ptr<ui::View> footLine() {
  auto line = std::make_shared<ui::View>(ui::Rect(kFootLineX, 0, 1, PSMsgDtlViewController::kFooterHeight));
  line->setBackgroundColor(kFootLineColor);
  return line;
}

}  // namespace

// The mode has no flag of its own: it is read from listMenu_'s visibility. Code that switches
// modes must therefore set that visibility before calling anything that asks for the mode. Before
// the footer is built the answer is false.
bool PSMsgDtlViewController::isMenuMode() const { return listMenu_ && !listMenu_->isHidden(); }

// Builds both modes once and leaves the bar in input mode with the menu parts hidden;
// refreshFooterView adds the account's buttons later. The text field is a child of footerView_,
// not of subfooterView_, so hiding the input strip does not hide it and each mode switch has to
// handle it separately.
void PSMsgDtlViewController::initFootView() {
  const double bottom = view()->bounds().height() - kFootNavBar;
  // The button handlers hold the controller weakly. The controller owns the buttons, so a strong
  // capture would make it keep itself alive.
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  footerView_ = std::make_shared<ui::View>(ui::Rect(0, bottom - kFooterHeight, kFootBarWidth, kFooterHeight));
  footerView_->setBackgroundColor(kFootBarColor);
  subfooterView_ = std::make_shared<ui::View>(ui::Rect(0, 0, kFootBarWidth, kFooterHeight));
  hideListMenuBtn_ = footToggle("ps_menulist_btn.png");
  hideListMenuBtn_->setTag(kTagMenuToggle);
  hideListMenuBtn_->setHidden(true);
  hideListMenuBtn_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clickOnListMenuBtn();
  });
  subfooterView_->addSubview(hideListMenuBtn_);
  sendButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(250, 8, 60, kFieldHeight));
  sendButton_->setBackgroundImage(footImage("Button_exit_ico.png"));
  sendButton_->setBackgroundImage(footImage("Button_exit_click_ico.png"), ui::kControlStateHighlighted);
  sendButton_->setTitle(foundation::StringUtil::getLocalizableString("send"));
  sendButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  sendButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->sendPSMessage();
  });
  subfooterView_->addSubview(sendButton_);
  footerView_->addSubview(subfooterView_);
  linebreakView_ = footLine();
  linebreakView_->setHidden(true);
  footerView_->addSubview(linebreakView_);

  listMenu_ = std::make_shared<ui::View>(ui::Rect(0, 0, kFootBarWidth, kFooterHeight));
  listMenu_->setBackgroundColor(kFootBarColor);
  listMenu_->setHidden(true);
  auto showInput = footToggle("ps_menulist_up_btn.png");
  showInput->setTag(1);
  showInput->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clickOnListMenuBtn();
  });
  listMenu_->addSubview(showInput);
  auto menuLine = footLine();
  menuLine->setTag(2);
  listMenu_->addSubview(menuLine);
  footerView_->addSubview(listMenu_);

  messageTextField_ = std::make_shared<chat::InputTextView>(ui::Rect(60, 8, 180, kFieldHeight));
  messageTextField_->setFont(ui::Font::systemFont(14));
  messageTextField_->setBorderWidth(1);
  messageTextField_->setBorderColor(ui::Color::grayColor());
  messageTextField_->setCornerRadius(5);
  messageTextField_->setReturnKeyType(ui::ReturnKeyType::Send);
  // No pictures pasted into an account's text.
  messageTextField_->setPastedPicture([](const ui::Image&) {});
  // Through the delegate the field reports its edits to textViewDidChange, which resizes the bar,
  // and asks shouldChangeTextInRange, which catches the Send key.
  messageTextField_->setTextViewDelegate(sharedAs<ui::TextViewDelegate>());
  footerView_->addSubview(messageTextField_);
  view()->addSubview(footerView_);
}

// Only fills menuBtns_; the buttons on screen change when refreshFooterView runs after it. A menu
// whose platformid is 0 counts as no menu, which leaves the array empty.
void PSMsgDtlViewController::getPSMenuList() {
  const ServiceMenuModel menu = PublicServiceDAO::getDatabase()->getPSMenuListByPlatformid(serviceModel.serviceId);
  menuBtns_ = menu.platformid == 0 ? platform::Array{} : menu.button;
}

// Gives the account's buttons in menu order, because the tags follow the index in menuBtns_. The
// pointers do not own the buttons: refreshFooterView takes these views out and builds new ones, so
// don't keep the result across it.
std::vector<ui::Button*> PSMsgDtlViewController::menuButtons() const {
  std::vector<ui::Button*> out;
  if (!listMenu_) return out;
  for (const auto& sub : listMenu_->subviews()) {
    if (sub->tag() >= kFootMenuTagBase) {
      if (auto* button = dynamic_cast<ui::Button*>(sub.get())) out.push_back(button);
    }
  }
  std::sort(out.begin(), out.end(), [](ui::Button* a, ui::Button* b) { return a->tag() < b->tag(); });
  return out;
}

// Rebuilds the buttons from menuBtns_ and keeps the current mode when the account has a menu.
// Without a menu the bar is forced back to input mode, since there would be no toggle left to
// leave menu mode with.
void PSMsgDtlViewController::refreshFooterView() {
  if (!footerView_) return;
  // Walks a copy of the subview list, because removeFromSuperview changes the list being walked.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(listMenu_->subviews())) {
    if (sub->tag() >= kFootMenuTagBase) sub->removeFromSuperview();
  }
  if (hasListMenu()) {
    // A hidden text field means the bar was in menu mode, so the menu is shown again; otherwise
    // the next line offers the toggle that leads to it.
    if (messageTextField_->isHidden()) listMenu_->setHidden(false);
    if (listMenu_->isHidden()) hideListMenuBtn_->setHidden(false);
    linebreakView_->setHidden(isMenuMode());
    const double n = static_cast<double>(menuBtns_.size());
    std::weak_ptr<PSMsgDtlViewController> weak =
        std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
    for (std::size_t i = 0; i < menuBtns_.size(); ++i) {
      const platform::Value& entry = menuBtns_[i];
      // Each button is one point wider than its share, so neighbours overlap and no gap shows.
      // With three entries the share is 90: the buttons start at 49, 139 and 229, each 91 wide,
      // and the last ends at 320.
      auto button = std::make_shared<ui::Button>(
          ui::ButtonType::Custom, ui::Rect(kFootLineX + static_cast<double>(i) * kFootMenuWidth / n, 0, kFootMenuWidth / n + 1, kFooterHeight));
      button->setBackgroundImage(footImage("ps_menu_btn.png"));
      button->setTitle(entry["name"].stringValue());
      button->titleLabel().setFont(ui::Font::boldSystemFont(14));
      button->setTag(static_cast<int>(i) + kFootMenuTagBase);
      // Entries with a submenu get a mark in the lower right corner. On a button 91 wide it sits
      // at x = 91 - 18 = 73.
      if (entry["sub_button"].isArray() && !entry["sub_button"].array().empty()) {
        auto mark = std::make_shared<ui::ImageView>(footImage("showMenuList.png"));
        mark->setFrame(ui::Rect(button->frame().width() - kFootCornerMark, kFooterHeight - kFootCornerMark,
                                kFootCornerMark, kFootCornerMark));
        button->addSubview(mark);
      }
      // The handler keeps the index, not the entry, so a tap reads menuBtns_ as it is at that
      // moment; clickOnMenuBtn checks the range.
      button->addAction(ui::kControlEventTouchUpInside, [weak, i](ui::Control&, ui::ControlEvent) {
        if (auto self = weak.lock()) self->clickOnMenuBtn(i);
      });
      listMenu_->addSubview(button);
    }
  } else {
    linebreakView_->setHidden(true);
    hideListMenuBtn_->setHidden(true);
    if (messageTextField_->isHidden()) {
      messageTextField_->setHidden(false);
      subfooterView_->setHidden(false);
      listMenu_->setHidden(true);
    }
  }
  // The field's frame depends on whether there is a menu, so the bar is laid out again after
  // either branch.
  setFooterView();
}

// Input mode measures the typed text again. Menu mode returns to the one-line height and keeps the
// lower edge where it is.
void PSMsgDtlViewController::setFooterView() {
  if (!footerView_) return;
  if (!isMenuMode()) {
    textViewDidChange(*messageTextField_);
    return;
  }
  const double lower = footerView_->frame().maxY();
  footerView_->setFrame(ui::Rect(0, lower - kFooterHeight, kFootBarWidth, kFooterHeight));
  // The hidden field shrinks too, because autoMovekeyBoard works out the bar's height from the
  // field's. A field still three lines high would make the menu bar just as tall.
  messageTextField_->setFrame(ui::Rect(60, 8, 180, kFieldHeight));
}

// Slides the bar down by its one-line height, swaps the mode while it is lowered, and puts it
// back. The target mode is fixed at the tap, before the animation starts.
void PSMsgDtlViewController::clickOnListMenuBtn() {
  if (!footerView_) return;
  const bool toMenu = !isMenuMode();
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  const ui::Rect start = footerView_->frame();
  ui::animate(
      kFootModeAnimation,
      [weak, start] {
        if (auto self = weak.lock()) self->footerView_->setFrame(ui::offsetBy(start, 0, kFooterHeight));
      },
      [weak, toMenu](bool) {
        auto self = weak.lock();
        if (!self) return;
        // The bar goes back up before the mode changes, because setFooterView in menu mode keeps
        // the lower edge it finds.
        self->footerView_->setFrame(ui::offsetBy(self->footerView_->frame(), 0, -kFooterHeight));
        self->showListMenu(toMenu);
      });
}

void PSMsgDtlViewController::showListMenu(bool menuMode) {
  // Set before anything else, since setFooterView below asks isMenuMode, which reads this view's
  // visibility.
  listMenu_->setHidden(!menuMode);
  subfooterView_->setHidden(menuMode);
  linebreakView_->setHidden(menuMode || !hasListMenu());
  hideListMenuBtn_->setHidden(menuMode || !hasListMenu());
  messageTextField_->setHidden(menuMode);
  if (menuMode) {
    // The order matters: the field gives up the keyboard, setFooterView brings it back to one
    // line, and then autoMovekeyBoard(0) derives the bar and table frames from that field height.
    messageTextField_->resignFirstResponder();
    setFooterView();
    autoMovekeyBoard(0);
  } else {
    // The text was kept while the menu showed, so measuring it again restores the height it needs.
    setFooterView();
  }
}

// An entry without a submenu acts at once; one with a submenu opens a drop-down whose items lead
// to pushMenuItem too. An index past the end is ignored, as the menu may have shrunk since the
// button was made.
void PSMsgDtlViewController::clickOnMenuBtn(std::size_t index) {
  if (index >= menuBtns_.size()) return;
  const platform::Value& entry = menuBtns_[index];
  const platform::Value& subs = entry["sub_button"];
  if (!subs.isArray() || subs.array().empty()) {
    pushMenuItem(entry);
    return;
  }
  std::vector<ui::DropDownMenu::Item> items;
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  for (const platform::Value& sub : subs.array()) {
    // The sub-entry is captured by value. A reference into menuBtns_ would dangle if the menu were
    // loaded again while the drop-down is open.
    items.push_back({sub["name"].stringValue(), ui::Image(), [weak, sub] {
                       if (auto self = weak.lock()) self->pushMenuItem(sub);
                     }});
  }
  // Under the pressed button's right edge, at the footer's top.
  ui::Point anchor(footerView_->frame().x() + kFootLineX +
                       (static_cast<double>(index) + 1) * kFootMenuWidth / static_cast<double>(menuBtns_.size()),
                   footerView_->frame().y());
  // With three entries, index 1 anchors at 49 + 2 * 90 = 229 from the footer's left edge.
  popup_ = ui::DropDownMenu::show(*view(), anchor, std::move(items));
}

// Null once the drop-down is gone or no longer shown. The pointer does not keep the menu alive.
ui::DropDownMenu* PSMsgDtlViewController::popupMenu() const {
  auto menu = popup_.lock();
  return menu && menu->isShown() ? menu.get() : nullptr;
}

// A "view" entry opens its address and a "click" entry sends its key to the account. Other types,
// a blank address and an empty key do nothing.
void PSMsgDtlViewController::pushMenuItem(const platform::Value& entry) {
  const std::string type = entry["type"].stringValue();
  if (type == "view") {
    const std::string url = foundation::StringUtil::trimString(entry["url"].stringValue());
    if (!url.empty()) openWebUrl(url);
  } else if (type == "click") {
    const std::string key = entry["key"].stringValue();
    if (key.empty()) return;
    // Neither stored nor shown: the account answers with a message.
    if (!sendPSMenuMsg(psMenuClickMessage(serviceModel.serviceId, key))) {
      foundation::LogUtil::debug("pushMenuItem: the menu click was not sent");
    }
  }
}

// Turns the measured text height into whole lines and gives layoutBar the height beyond the first
// line. With a line height of 17 and a measured height of 40, floor(2.35) gives 2 lines and 17
// extra points; five lines are capped at 3 and give 34. A result of 0 lines still gives 0, never a
// negative height.
void PSMsgDtlViewController::textViewDidChange(ui::TextView& field) {
  if (&field != messageTextField_.get() || !footerView_) return;
  const bool empty = field.text().empty();
  // An empty field is measured with a space in it, and the space is taken out again right after,
  // so it does not end up in a message or a draft.
  if (empty) field.setText(" ");
  // The floor of 1 keeps the division below from dividing by zero.
  const double lineHeight = std::max(1.0, field.font().lineHeight());
  const int lines = static_cast<int>(std::floor(chat::talkSessionUtil::measureHeightOfUITextView(field) / lineHeight));
  if (empty) field.setText("");
  layoutBar(std::max(0, std::min(lines, kFootMaxLines) - 1) * lineHeight);
}

// Places the bar above the keyboard height stored in keyboardH_ and makes it `extra` points
// taller, growing upwards because its lower edge is fixed. Bar and field grow by the same amount,
// so the field's margin `y` stays the same.
void PSMsgDtlViewController::layoutBar(double extra) {
  const double bottom = view()->bounds().height() - kFootNavBar;
  const double barHeight = kFooterHeight + extra;
  footerView_->setFrame(ui::Rect(0, bottom - keyboardH_ - barHeight, kFootBarWidth, barHeight));
  const double fieldHeight = kFieldHeight + extra;
  const double y = (barHeight - fieldHeight) / 2;
  // Without a menu the field also takes the toggle's space. In both cases it ends at x = 240,
  // short of the send button at 250.
  messageTextField_->setFrame(hasListMenu() ? ui::Rect(60, y, 180, fieldHeight) : ui::Rect(10, y, 230, fieldHeight));
  // The strip with the buttons moves down by `extra`, so they stay level with the last line of
  // text.
  subfooterView_->setFrame(ui::Rect(0, extra, kFootBarWidth, kFooterHeight));
  if (msgTable_) {
    ui::Rect table = msgTable_->frame();
    msgTable_->setFrame(ui::Rect(table.x(), table.y(), table.width(), bottom - keyboardH_ - barHeight));
  }
}

// The Send key arrives as a lone newline; it closes the keyboard, sends, and is refused so that it
// does not enter the text. Longer text that merely contains a newline passes.
bool PSMsgDtlViewController::shouldChangeTextInRange(ui::TextView& field, ui::TextRange, const std::string& text) {
  if (text != "\n") return true;
  field.resignFirstResponder();
  sendPSMessage();
  return false;
}

// `height` is the keyboard's height, 0 when it is hidden. It is stored because layoutBar needs it
// later, when the text grows while the keyboard is up.
void PSMsgDtlViewController::autoMovekeyBoard(double height) {
  keyboardH_ = height;
  // With the keyboard up, this button covers the table and turns a touch there into closing the
  // keyboard.
  if (tableBackGroudButton_) tableBackGroudButton_->setHidden(height <= 0);
  if (!footerView_) return;
  const double bottom = view()->bounds().height() - kFootNavBar;
  // The extra height comes from the field itself, so text of several lines keeps its height as the
  // bar moves: a field 17 points over kFieldHeight gives a bar 17 points over kFooterHeight.
  const double barHeight = kFooterHeight + messageTextField_->frame().height() - kFieldHeight;
  footerView_->setFrame(ui::Rect(0, bottom - height - barHeight, kFootBarWidth, barHeight));
  if (msgTable_) {
    const ui::Rect table = msgTable_->frame();
    msgTable_->setFrame(ui::Rect(table.x(), table.y(), table.width(), bottom - height - barHeight));
  }
  if (!msgList().empty()) scrollToEnd();
}

}  // namespace apps
