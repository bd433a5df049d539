/*
 * Runs the command menu in the chat screen's footer, from building the switch key and the bar to
 * acting on a chosen entry. The state lives in the screen: firstMenuArray, subMenuArray and
 * allUpDatas run in parallel, so one index means the same bottom entry in all three. loadMenuView
 * comes first, as it fills them through loadServiceMenu and makes this object the bar's delegate.
 * A choice then arrives as an index and ends in menuActionBySelected, which opens a web page or
 * sends a click message.
 */
#include "chat/chat_menu_bar.h"

#include "apps/ps_conn.h"
#include "apps/public_service_dao.h"
#include "apps/service_message.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_seams.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"

namespace chat {

namespace ui = platform::ui;

namespace {

constexpr double kMenuBarX = 40;
constexpr double kMenuBarHeight = 50;
// The input line's layout while the switch key shows.
constexpr double kMenuRecordX = 45;
constexpr double kMenuMessageParseX = 40;

// Anything but an array gives an empty list, which upMenuItemsAtBottomIndex passes on as an entry
// without a submenu.
std::vector<std::string> menuBarTitles(const platform::Value& names) {
  std::vector<std::string> titles;
  if (!names.isArray()) return titles;
  for (const platform::Value& name : names.array()) titles.push_back(name.stringValue());
  return titles;
}

}  // namespace

// One bar for the whole run, bound to the talk session that exists at the first call, which must
// not be null. It has to be owned by a shared_ptr, since loadMenuView calls weak_from_this.
std::shared_ptr<ChatMenuBar> ChatMenuBar::shared() {
  static const auto bar = std::make_shared<ChatMenuBar>(*talkSessionViewController::getTalkSession());
  return bar;
}

ChatMenuBar::ChatMenuBar(talkSessionViewController& screen) : screen_(screen) {}

ChatMenuBar::~ChatMenuBar() = default;

// Null when the screen has no menu view or one of another type; loadMenuView then makes a new one.
IM_MenuView* ChatMenuBar::menuView() const { return dynamic_cast<IM_MenuView*>(screen_.menuView.get()); }

// May run again for each chat: views are made when missing and attached again when they are not in
// the present footer, while titles and entries are always filled anew.
void ChatMenuBar::loadMenuView() {
  auto& s = screen_;
  if (!s.subfooterView) return;
  ui::View& footer = *s.subfooterView;
  if (!s.muneButton) {
    auto key = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 7, 39, 30));
    key->setTag(kTagMenuSwitchKey);
    key->imageView().setContentMode(ui::ContentMode::Center);
    key->setImage(foundation::StringUtil::getImageByResName(kMenuSwitchKeyImage));
    key->setImage(foundation::StringUtil::getImageByResName(kMenuSwitchKeySelectedImage), ui::kControlStateSelected);
    key->setSelected(false);
    // The handler keeps a reference, not a copy, so the input bar has to outlive the key.
    ChatInputBar& input = s.inputBar();
    key->addAction(ui::kControlEventTouchUpInside, [&input](ui::Control&, ui::ControlEvent) { input.menuAction(); });
    s.muneButton = key;
  }
  if (s.muneButton->superview() != &footer) footer.addSubview(s.muneButton);
  // The search by tag can return the footer itself when it bears this tag; that does not count as
  // the line being there.
  if (!footer.viewWithTag(kTagMenuBarSlot) || footer.viewWithTag(kTagMenuBarSlot) == &footer) {
    auto line = std::make_shared<ui::ImageView>(ui::Rect(40, 0, 0.5, 50));
    line->setBackgroundColor(ui::Color::rgb255(202, 202, 202));
    line->setTag(kTagMenuBarSlot);
    footer.addSubview(line);
  }
  if (!menuView()) {
    const double width = s.view()->bounds().width();
    // The bar takes the width right of the key: on a view 375 wide it starts at 40 and is 335
    // wide.
    auto bar = std::make_shared<IM_MenuView>(ui::Rect(kMenuBarX, 0, width - kMenuBarX, kMenuBarHeight));
    bar->setBackgroundColor(ui::Color::clearColor());
    bar->setDisplayView(s.view());
    bar->setHidden(true);
    bar->setAutoresizingMask(ui::kFlexibleWidth);
    s.menuView = bar;
  }
  IM_MenuView& bar = *menuView();
  if (bar.superview() != &footer) footer.addSubview(s.menuView);
  if (bar.itemTableShown()) bar.hiddenItemTable();
  // The menu may have been shown when the last chat was left: the key's
  // state decides what the input line shows.
  const bool menuShown = s.muneButton->isSelected();
  bar.setHidden(!menuShown);
  if (menuShown) {
    for (const auto& view : {s.talkButton, s.iconButton, s.picButton, s.pressButton}) {
      if (view) view->setHidden(true);
    }
    if (s.textView) s.textView->setHidden(true);
  }

  if (s.isTalkWithiRobot() && !s.robotMenuArray.empty()) {
    if (auto fill = chatRobotHooks().fillMenuBar) {
      fill(bar);
    } else {
      foundation::LogUtil::debug("loadMenuView: the robot display is not installed; the bar stays empty");
      // Emptied explicitly, so the titles of an earlier chat do not stay in the bar.
      bar.setBottomItems({});
    }
  } else {
    bar.setMenuDelegate(weak_from_this());
    // Has to come before the titles are collected, because it rebuilds firstMenuArray and
    // allUpDatas for the present service.
    loadServiceMenu();
    std::vector<std::string> titles;
    for (const platform::Value& entry : s.firstMenuArray) titles.push_back(entry["name"].stringValue());
    bar.setBottomItems(std::move(titles));
    // Only entries with a list keep the list icon.
    for (std::size_t i = 0; i < s.allUpDatas.size(); ++i) {
      if (s.allUpDatas[i].isArray() && !s.allUpDatas[i].array().empty()) continue;
      if (ui::Button* button = bar.itemButton(i)) button->setImage(ui::Image());
    }
  }
  s.record_x = kMenuRecordX;
  s.messageParsex = kMenuMessageParseX;
}

void ChatMenuBar::loadServiceMenu() {
  auto& s = screen_;
  // Cleared before the service is looked up, so a chat without a service ends with no entries
  // rather than those of the last one.
  s.firstMenuArray.clear();
  s.subMenuArray.clear();
  s.allUpDatas.clear();
  apps::ServiceMenuModel menu;
  if (s.serviceModel) {
    if (auto dao = apps::PublicServiceDAO::getDatabase()) menu = dao->getPSMenuListByPlatformid(s.serviceModel->serviceId);
  }
  for (const platform::Value& entry : menu.button) {
    // A malformed entry is skipped in all three arrays, which keeps their indexes in step.
    if (!entry.isDictionary()) continue;
    s.firstMenuArray.push_back(entry);
    platform::Array subs;
    platform::Array names;
    if (entry["sub_button"].isArray()) {
      for (const platform::Value& sub : entry["sub_button"].array()) {
        subs.push_back(sub);
        names.push_back(platform::Value(sub["name"].stringValue()));
      }
    }
    // Pushed even when empty. For a first entry with two subentries and a second with none, the
    // lists have sizes 2 and 0, and index 1 still means the second entry.
    s.subMenuArray.push_back(platform::Value(std::move(subs)));
    s.allUpDatas.push_back(platform::Value(std::move(names)));
  }
}

void ChatMenuBar::clickOrKeyAction(int index) {
  const auto& entries = screen_.firstMenuArray;
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return;
  menuActionBySelected(entries[static_cast<std::size_t>(index)]);
}

// An index outside the menu gives nullopt; a plain command gives an empty list.
std::optional<std::vector<std::string>> ChatMenuBar::upMenuItemsAtBottomIndex(int index) {
  const auto& lists = screen_.allUpDatas;
  if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) return std::nullopt;
  std::vector<std::string> titles = menuBarTitles(lists[static_cast<std::size_t>(index)]);
  // A plain command opens nothing the table's touch would have to close.
  if (!titles.empty()) displayTableBackGroudButtonForHiddenSubMenu();
  return titles;
}

void ChatMenuBar::selectedUpMenuItemAtIndex(int index, int bottomIndex) {
  const auto& lists = screen_.subMenuArray;
  // Hidden before the indexes are checked, so a choice that leads nowhere does not leave the
  // button over the table.
  if (screen_.tableBackGroudButtonForHiddenSubMenu) screen_.tableBackGroudButtonForHiddenSubMenu->setHidden(true);
  if (bottomIndex < 0 || static_cast<std::size_t>(bottomIndex) >= lists.size()) return;
  const platform::Value& subs = lists[static_cast<std::size_t>(bottomIndex)];
  if (!subs.isArray() || index < 0 || static_cast<std::size_t>(index) >= subs.array().size()) return;
  menuActionBySelected(subs.array()[static_cast<std::size_t>(index)]);
}

// The type decides: "view" opens the trimmed address unless it is blank, "click" sends the key to
// the service, and other types do nothing.
void ChatMenuBar::menuActionBySelected(const platform::Value& entry) {
  if (!entry.isDictionary()) return;
  const std::string type = entry["type"].stringValue();
  if (type == "view") {
    const std::string address = foundation::StringUtil::trimString(entry["url"].stringValue());
    if (!address.empty()) openWebUrlForService(address);
    return;
  }
  if (type != "click") return;
  const std::string key = entry["key"].stringValue();
  if (key.empty() || !screen_.serviceModel) return;
  sendClickCommand(apps::psMenuClickMessage(screen_.serviceModel->serviceId, key));
}

void ChatMenuBar::openWebUrlForService(const std::string& address) {
  auto* nav = screen_.navigationController();
  if (!nav) return;
  auto page = ui::makeScreen("openWebViewController");
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get());
  // The cast gives null both for a missing screen and for one that takes no arguments, so this one
  // check covers both.
  if (!receiver) {
    foundation::LogUtil::debug("openWebUrlForService: no web page screen is installed");
    return;
  }
  platform::Dictionary arguments{{"urlstr", platform::Value(address)},
                                 {"fromtype", platform::Value("1")},
                                 {"needUserInfo", platform::Value("1")}};
  if (screen_.serviceModel) arguments.set("customTitle", platform::Value(screen_.serviceModel->serviceName));
  if (!receiver->setOpenArguments(arguments).isOk()) {
    foundation::LogUtil::debug("openWebUrlForService: the page refused the address");
    return;
  }
  // Pushed after the arguments were accepted, so a page that refused them never appears.
  nav->pushViewController(page, true);
}

bool ChatMenuBar::sendClickCommand(const apps::ServiceMessage& message) { return apps::sendPSMenuMsg(message); }

void ChatMenuBar::displayTableBackGroudButtonForHiddenSubMenu() {
  auto& button = screen_.tableBackGroudButtonForHiddenSubMenu;
  if (!button) return;
  // Under the footer and the list, which open over it.
  button->setHidden(false);
}

}  // namespace chat
