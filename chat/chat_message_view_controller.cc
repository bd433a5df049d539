/*
 * Drives the details screen of one conversation, single or group: a grouped table under a header
 * that holds the member grid and, when configured, an entrance row and the group's name.
 * prepareSettingItems turns the conversation's state into settingArray and the table callbacks
 * read their rows from it, so a change of rows goes through loadData. Requests to quit, mute or
 * mark a common contact are sent from the controls, and their answers come back as notifications
 * to handleCmd and processSetRcvMsgFlag. Observers are registered in viewWillAppear and dropped in
 * viewWillDisappear. Results for the opening screen pass through predelegete, which may be null.
 */
#include "chat/chat_message_view_controller.h"
#include "chat/display_pic_view_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/group_notices.h"
#include "connection/pending_request.h"
#include "connection/status_conn.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/timer.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/chat_background_util.h"
#include "store/emp.h"
#include "store/merged_logo_store.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"
#include "store/vir_group_store.h"

namespace chat {

namespace ui = platform::ui;
using foundation::StringUtil::getAppLocalizableString;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr ui::Color kDetailsBackground = ui::Color::rgb255(237, 237, 237);
constexpr ui::Color kDetailsVeskQuitColor = ui::Color::rgb255(2, 139, 230);
constexpr double kDetailsGroupNameX = 150;
constexpr double kDetailsEntranceFont = 12;
constexpr double kDetailsNameCellGap = 20;

// The entrance row's screens and the rows' pushed screens, by class name.
constexpr const char* kDetailsPicturesScreen = "DisplayPicViewController";
constexpr const char* kDetailsFilesScreen = "FileAssistantViewController";
constexpr const char* kDetailsRecordsScreen = "ChatHistorySearchView";
constexpr const char* kDetailsRenameScreen = "modifyGroupNameViewController";
constexpr const char* kDetailsBackgroundScreen = "chatBackgroudViewController";
constexpr const char* kDetailsReceiptListScreen = "ReceiptMsgViewController";  // read-confirmation list entry

// `text` with its first "%@" replaced by `value`.
std::string detailsFillPlaceholder(std::string text, const std::string& value) {
  // Only the first placeholder is replaced, and the inserted value is not scanned again, so a
  // title that itself contains "%@" stays as typed. Text without a placeholder comes back
  // unchanged.
  const auto at = text.find("%@");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The stored name stands in only when emp_name() has no value; a present but empty name is
// returned as it is.
std::string detailsEmpName(const store::Emp& emp) {
  auto name = emp.emp_name();
  return name ? *name : emp.storedEmpName();
}

void detailsLog(const std::string& line) { foundation::LogUtil::debug("chatMessageViewController " + line); }

// The chat screen as the opener: its shared fields, and its back button.
class ChatScreenDetailsOpener final : public ChatDetailsOpener {
 public:
  // Held weakly, so the details screen does not keep the chat screen alive. Each call locks the
  // pointer and does nothing once the chat screen is gone.
  explicit ChatScreenDetailsOpener(std::weak_ptr<talkSessionViewController> chat) : chat_(std::move(chat)) {}
  void setTitleStr(const std::string& title) override {
    if (auto chat = chat_.lock()) chat->titleStr = title;
  }
  void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& emps) override {
    if (auto chat = chat_.lock()) chat->convEmps = emps;
  }
  // The tag collapses to a bool here: 0 clears needUpdateTag and any other number sets it.
  void setNeedUpdateTag(int tag) override {
    if (auto chat = chat_.lock()) chat->needUpdateTag = tag != 0;
  }
  void closeFromDetails() override {
    auto chat = chat_.lock();
    if (!chat) return;
    auto* nav = chat->navigationController();
    // The chat's own back action runs only when the chat is on top of its stack, that is, after
    // the details screen has been popped. closeBothScreens pops first for this reason.
    if (nav && nav->topViewController() == chat.get()) chat->backButtonPressed();
  }

 private:
  std::weak_ptr<talkSessionViewController> chat_;
};

}  // namespace

std::shared_ptr<ChatDetailsOpener> chatScreenDetailsOpener(std::weak_ptr<talkSessionViewController> chat) {
  return std::make_shared<ChatScreenDetailsOpener>(std::move(chat));
}

// ---- entrance buttons ----

FunctionEntranceButton::FunctionEntranceButton() : ui::Button(ui::ButtonType::Custom) {}

// The icon spans the full width and 60% of the height, starting 8 points down. A content height of
// 80 gives an icon 48 high, and a title 30 high that starts at y 51.
ui::Rect FunctionEntranceButton::imageRectForContentRect(const ui::Rect& content) {
  return ui::Rect(0, 8, content.size.width, content.size.height * 0.6);
}

ui::Rect FunctionEntranceButton::titleRectForContentRect(const ui::Rect& content) {
  const double h = content.size.height;
  return ui::Rect(0, h * 0.6 + 3, content.size.width, h - (h * 0.6 + 2));
}

// The base layout runs first and both frames are then set again, so the icon-above-title
// arrangement is the one that remains.
void FunctionEntranceButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Rect content = bounds();
  imageView().setFrame(imageRectForContentRect(content));
  titleLabel().setFrame(titleRectForContentRect(content));
}

// ---- presence ----

// What the presence poller asks of this screen: the people of its
// conversation.
class chatMessageViewController::PresenceScreen final : public connection::StatusScreen {
 public:
  // Holds copies of the type and id rather than a pointer to the screen, so the poller can keep
  // this object without keeping the screen. viewWillAppear makes a new one on each appearance.
  PresenceScreen(int talkType, std::string convId) : talkType_(talkType), convId_(std::move(convId)) {}
  connection::StatusScreenKind statusScreenKind() const override { return connection::StatusScreenKind::ChatDetails; }
  int talkType() const override { return talkType_; }
  std::string convId() const override { return convId_; }

 private:
  int talkType_;
  std::string convId_;
};

// ---- construction ----

chatMessageViewController::chatMessageViewController() = default;

// The notification center knows this screen by its raw address, so the entry has to go before the
// object does.
chatMessageViewController::~chatMessageViewController() {
  if (timeoutTimer) timeoutTimer->invalidate();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Closures stored in rows, buttons, timers and observers take this handle weakly and lock it when
// they run, so they neither keep the screen alive nor touch it after it is gone.
std::shared_ptr<chatMessageViewController> chatMessageViewController::self() {
  return sharedAs<chatMessageViewController>();
}

namespace {

// What an opener reads from the store: for a group its members and
// creator, for a single chat the partner and the user.
void detailsFillFromStore(chatMessageViewController& details, std::vector<std::shared_ptr<store::Emp>> shown) {
  // Reads talkType and convId from the screen, so both must be set before the call. The `shown`
  // list matters only for a single chat.
  auto& dao = store::uVarloDAO::getDatabase();
  if (details.talkType == kTalkTypeGroup) {
    details.dataArray = dao.getAllConvEmpBy(details.convId);
    details.create_emp_id = dao.getConvCreateEmpIdByConvId(details.convId);
    return;
  }
  details.dataArray.clear();
  // A single chat's convId is also the partner's employee id, which is why it can be used for the
  // lookup when the opener passed nobody. The partner is pushed first because viewDidLoad takes
  // the front entry as emp.
  std::shared_ptr<store::Emp> partner = shown.empty() ? nullptr : shown.front();
  if (!partner) partner = dao.getEmployeeById(details.convId);
  if (partner) details.dataArray.push_back(partner);
  const std::string own = connection::conn::getConn().userId.get();
  // The user is added second, but not when the chat is with oneself: with userId "17" and convId
  // "17" the list keeps one entry instead of showing the same person twice.
  if (own.empty() || own == details.convId) return;
  if (auto me = dao.getEmployeeById(own)) details.dataArray.push_back(me);
}

}  // namespace

std::shared_ptr<chatMessageViewController> chatMessageViewController::forChatScreen(talkSessionViewController& chat) {
  auto details = std::make_shared<chatMessageViewController>();
  details->talkType = chat.talkType;
  details->titleStr = chat.titleStr;
  details->convId = chat.convId;
  // Carried over because a group whose last_msg_id is kGroupNotCreated is quit locally, without a
  // request to the server.
  details->last_msg_id = chat.last_msg_id;
  details->predelegete = chatScreenDetailsOpener(chat.sharedAs<talkSessionViewController>());
  detailsFillFromStore(*details, chat.convEmps);
  return details;
}

// All checks come before the first assignment, so a refused call leaves the screen's fields as
// they were. A screen opened this way has no predelegete, hence the null checks wherever it is
// used.
platform::Status chatMessageViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "convId" && key != "talkType" && key != "titleStr" && key != "last_msg_id") {
      return platform::Status::invalidArgument("unknown argument " + key + " (convId, talkType, titleStr, last_msg_id)");
    }
  }
  const std::string conv = arguments.stringForKey("convId");
  if (conv.empty()) return platform::Status::invalidArgument("convId is needed");
  // A missing talkType counts as "0", a single chat. A present one must be exactly "0" or "1".
  const std::string type = arguments.contains("talkType") ? arguments.stringForKey("talkType") : "0";
  if (type != "0" && type != "1") return platform::Status::invalidArgument("talkType is 0 or 1");
  convId = conv;
  talkType = type == "1" ? kTalkTypeGroup : kTalkTypeSingle;
  titleStr = arguments.stringForKey("titleStr");
  // Text that does not start with a number becomes 0, since atoi reports no error.
  if (arguments.contains("last_msg_id")) last_msg_id = std::atoi(arguments.stringForKey("last_msg_id").c_str());
  // Without a title the stored conversation's is used; if there is no such conversation the title
  // stays empty.
  if (titleStr.empty()) {
    if (auto conversation = store::uVarloDAO::getDatabase().getConversationByConvId(convId)) {
      titleStr = conversation->conv_title;
    }
  }
  // Comes last because the fill depends on convId and talkType. The empty list makes a single chat
  // look its partner up by convId.
  detailsFillFromStore(*this, {});
  return platform::Status();
}

// ---- life cycle ----

void chatMessageViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setMemberViewLayout();
  isFresh = false;
  start_Delete = false;
  view()->setBackgroundColor(kDetailsBackground);
  refreshTitle();
  // emp is set here for single chats only. In a group it stays null, and the common-contact code
  // returns early on that.
  if (talkType != kTalkTypeGroup && !dataArray.empty()) emp = dataArray.front();

  std::weak_ptr<chatMessageViewController> weak = self();
  // Passing true marks a press of the back button, which makes backButtonPressed also refresh the
  // merged logo and announce the conversation.
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto me = weak.lock()) me->backButtonPressed(true);
  });

  const double width = view()->bounds().size.width;
  const double height = ui::Screen::bounds().size.height - ui::Screen::statusBarHeight() - 44;
  actionTable = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, height), ui::TableViewStyle::Grouped);
  foundation::UIAdapterUtil::setPropertyOfTableView(*actionTable);
  actionTable->setBackgroundView(nullptr);
  actionTable->setBackgroundColor(ui::Color::clearColor());
  actionTable->setDataSource(sharedAs<ui::TableViewDataSource>());
  actionTable->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(actionTable);

  // The grid comes before the header is chosen. Both branches below use memberParentView, and the
  // entrance branch ends in reCalculateTableHeaderViewFrame, which returns without setting a
  // header while that view or actionTable is null.
  addGroupMemberView();
  if (foundation::uVarloConfig::getConfig().chatMessageDisplayPicMsgEntrance()) {
    buildFunctionEntrance();
  } else {
    actionTable->setTableHeaderView(memberParentView);
  }
  showMemberScrollow();

  // Built for every conversation but not attached here: viewWillAppear makes it the table footer
  // only for a group that is not a system group.
  exitButtonView = std::make_shared<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
  exitButtonView->setBackgroundColor(ui::Color::clearColor());
  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  deleteButton = foundation::UIAdapterUtil::setNewButton(
      getLocalizableString("chatmessage_delete_exit"),
      vesk ? ui::Image() : foundation::StringUtil::getImageByResName("exit_button.png"));
  deleteButton->setFrame(ui::Rect(10, 5, width - 20, 45));
  // This variant gets no button image, so colour and rounded corners are drawn on the button
  // itself; clipping keeps its content inside the corners.
  if (vesk) {
    deleteButton->setCornerRadius(5);
    deleteButton->setClipsToBounds(true);
    deleteButton->setBackgroundColor(kDetailsVeskQuitColor);
  }
  deleteButton->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto me = weak.lock()) me->deleteAndExitGroup();
  });
  exitButtonView->addSubview(deleteButton);
}

void chatMessageViewController::viewWillAppear(bool) {
  auto& status = connection::StatusConn::getConn();
  presence_ = std::make_shared<PresenceScreen>(talkType, convId);
  // Set before getStatus so that this conversation is the current screen when the status is asked
  // for.
  status.setCurViewController(presence_);
  status.getStatus();

  // The footer is taken off first and put back only for an ordinary group, so a group found to be
  // a system group on a later appearance loses its quit button.
  attachFooter(false);
  if (talkType == kTalkTypeGroup) {
    refreshTitle();
    // Must be known before loadData runs, because prepareSettingItems picks the name, reminder and
    // common-group rows by it.
    isSystemGroup = store::UserDataDAO::getDatabase().isSystemGroup(convId);
    // titleStr can change through setTitleStr while another screen is on top, so the opener is
    // given the current value on each appearance.
    if (predelegete) predelegete->setTitleStr(titleStr);
    detailsLog("viewWillAppear self.titleStr is " + titleStr + " dataarray count is " +
               std::to_string(dataArray.size()));
    if (!isSystemGroup) {
      showMutedIcon();
      attachFooter(true);
    }
  }
  addObservers();
  if (functionEntranceParentView) reCalculateTableHeaderViewFrame();
  // Rows are rebuilt on each appearance, so the switches show what the store holds now rather than
  // what it held when the screen was first opened.
  loadData();
  showMemberScrollow();
}

void chatMessageViewController::viewWillDisappear(bool) {
  connection::StatusConn::getConn().clearCurViewController(presence_.get());
  removeObservers();
  // The icon sits in the navigation bar, which belongs to the whole stack. Left there, it would
  // show over the next screen.
  if (rcvFlagView) rcvFlagView->removeFromSuperview();
}

void chatMessageViewController::viewWillLayoutSubviews() {
  if (!actionTable) return;
  const double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  // Equal widths end the work here. Setting the table's frame below can cause another layout pass,
  // and that pass then returns at this line instead of looping.
  if (actionTable->frame().size.width == width) return;
  ui::Rect frame = actionTable->frame();
  frame.size.width = width;
  actionTable->setFrame(frame);
  if (deleteButton) deleteButton->setFrame(ui::Rect(10, 5, width - 20, 45));
  if (exitButtonView) exitButtonView->setFrame(ui::Rect(0, 0, width, kFooterHeight));
  // The buttons' frames are computed from the view's width when they are built, so the row is
  // built anew rather than stretched.
  if (functionEntranceParentView) buildFunctionEntrance();
  // The grid's container, strip and toggle follow the width in the redraw.
  setMemberViewLayout();
  showMemberScrollow();
  // settingArray is still valid; only the cells are remade, since the name label and the switch
  // positions were worked out for the old width.
  actionTable->reloadData();
  detailsLog("table width follows the screen: " + std::to_string(static_cast<int>(width)));
}

// A group's title carries the size of dataArray, for example "(12)" after the base text for twelve
// members; a single chat shows the base text alone.
void chatMessageViewController::refreshTitle() {
  const std::string base = getLocalizableString("chatmessage_chat_messages");
  if (talkType == kTalkTypeGroup) {
    setTitle(base + "(" + std::to_string(dataArray.size()) + ")");
  } else {
    setTitle(base);
  }
}

void chatMessageViewController::attachFooter(bool attach) {
  // Detaching does not destroy the footer: exitButtonView keeps it, so it can be attached again on
  // the next appearance.
  if (actionTable) actionTable->setTableFooterView(attach ? exitButtonView : nullptr);
}

void chatMessageViewController::showMutedIcon() {
  auto* nav = navigationController();
  if (!nav) return;
  const ui::Image icon = foundation::ImageUtil::getNoAlarmImage(1);
  const ui::Size size = icon.size();
  // One image view is made and reused. viewWillDisappear only takes it out of the bar, and the
  // last line here adds it again.
  if (!rcvFlagView) rcvFlagView = std::make_shared<ui::ImageView>(icon);
  // Right-aligned with a 10 point margin and centred in a height of 44. A 20 by 20 icon on a view
  // 375 wide lands at x 345, y 12.
  rcvFlagView->setFrame(ui::Rect(view()->bounds().size.width - size.width - 10, (44 - size.height) / 2, size.width,
                                 size.height));
  // A set flag means the conversation is muted, so the icon shows when the flag is set and hides
  // when it is clear.
  rcvFlagView->setHidden(!store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(convId));
  nav->navigationBar().addSubview(rcvFlagView);
}

// ---- observers ----

void chatMessageViewController::addObservers() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Clearing first keeps one registration per name however often the screen appears. A second one
  // would run handleCmd twice per answer, and a common contact would be added and removed again at
  // once.
  center.removeObserver(this);
  std::weak_ptr<chatMessageViewController> weak = self();
  auto toHandleCmd = [weak](const platform::Notification& n) {
    if (auto me = weak.lock()) me->handleCmd(n);
  };
  // These notifications share one handler because handleCmd tells them apart by command id. The
  // two registered below have handlers of their own.
  for (const char* name : {foundation::TIMEOUT_NOTIFICATION, foundation::CONVERSATION_NOTIFICATION,
                           foundation::MODIFYMEBER_NOTIFICATION, foundation::QUIT_GROUP_NOTIFICATION,
                           foundation::UPDATE_USER_DATA_NOTIFICATION}) {
    center.addObserver(this, name, {}, toHandleCmd);
  }
  center.addObserver(this, foundation::SET_CONV_RCV_MSG_FLAG_NOTIFICATION, {},
                     [weak](const platform::Notification& n) {
                       if (auto me = weak.lock()) me->processSetRcvMsgFlag(n);
                     });
  center.addObserver(this, foundation::EMP_STATUS_CHANGE_NOTIFICATION, {}, [weak](const platform::Notification& n) {
    if (auto me = weak.lock()) me->empStatusChange(n);
  });
}

void chatMessageViewController::removeObservers() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- settings ----

void chatMessageViewController::loadData() {
  // The items are prepared first because the reload asks the data source for counts and cells
  // straight from settingArray.
  prepareSettingItems();
  if (actionTable) actionTable->reloadData();
}

void chatMessageViewController::prepareSettingItems() {
  // The index paths and the header's name item belong to one particular set of rows. They are
  // dropped together with the rows, since an old path could point at a different switch.
  settingArray.clear();
  setCommonEmpIndexPath.reset();
  setRcvMsgFlagIndexPath.reset();
  groupNameItem.reset();
  const bool group = talkType == kTalkTypeGroup;
  const bool ordinaryGroup = group && !isSystemGroup;
  // Whether the entrance row is in use is read from the view's existence, so buildFunctionEntrance
  // has to run before the first call, as it does in viewDidLoad.
  const bool entrance = functionEntranceParentView != nullptr;
  std::weak_ptr<chatMessageViewController> weak = self();

  // A switch in the row showing the stored state as the cell is made (a
  // reloaded row shows it again), placed and wired to `changed`.
  auto switchRow = [weak](std::string name, std::function<bool()> stored, int tag,
                          std::function<void(ui::Switch&)> changed) {
    settings::SettingItem item;
    item.itemName = std::move(name);
    // Runs each time a cell is filled, so it makes a new switch and reads the store again.
    // Reloading a row is therefore enough to undo a flip that was not accepted.
    item.customCellSelector = [stored = std::move(stored), tag, changed = std::move(changed),
                               weak](ui::TableViewCell& cell) {
      auto control = std::make_shared<ui::Switch>();
      control->setOn(stored());
      control->setTag(tag);
      foundation::UIAdapterUtil::positionSwitch(*control, cell);
      control->addTarget(weak, ui::kControlEventValueChanged, [changed](ui::Control& c, ui::ControlEvent) {
        changed(static_cast<ui::Switch&>(c));
      });
      cell.contentView().addSubview(control);
    };
    return item;
  };

  // The name section.
  if (ordinaryGroup) {
    // The rename row. It hands this screen over as "delegete" beside the conversation's id, old
    // name and last_msg_id.
    settings::SettingItem item;
    item.itemName = getLocalizableString("chatmessage_groupname");
    item.clickSelector = [weak] {
      auto me = weak.lock();
      if (!me) return;
      platform::Dictionary arguments{{"convId", me->convId},
                                     {"oldGroupName", me->titleStr},
                                     {"last_msg_id", std::to_string(me->last_msg_id)}};
      arguments.set("delegete", platform::Value::object(me));
      me->pushScreen(kDetailsRenameScreen, arguments, true);
    };
    item.customCellSelector = [weak](ui::TableViewCell& cell) {
      auto me = weak.lock();
      if (!me) return;
      const double width = me->view()->bounds().size.width;
      // The label starts at 150 and is 200 narrower than the view, which leaves 50 points on the
      // right for the disclosure arrow. On a width of 375 it covers 150 to 325.
      auto label = std::make_shared<ui::Label>(ui::Rect(kDetailsGroupNameX, 0, width - 200, kRowHeight));
      label->setTextColor(ui::Color::grayColor());
      label->setTextAlignment(ui::TextAlignment::Right);
      label->setFont(cell.textLabel().font());
      label->setText(me->titleStr);
      cell.contentView().addSubview(label);
    };
    item.accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    item.selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    // With an entrance row the name goes into the header and takes no table section; otherwise it
    // is section 0 and pushes the flags to section 1.
    if (entrance) {
      groupNameItem = item;
    } else {
      settingArray.push_back({item});
    }
  }

  // The flags section.
  std::vector<settings::SettingItem> flags;
  // Captured by value, so the switches that only touch the store work without reaching back to the
  // screen.
  const std::string conv = convId;
  flags.push_back(switchRow(getAppLocalizableString("chatmessage_chat_set_top"),
                            [conv] { return store::uVarloDAO::getDatabase().isSetTopWithConvId(conv); }, 0,
                            [conv](ui::Switch&) {
                              // Flips what the store holds and ignores the switch's own position.
                              // This is a local setting: no request is sent and no answer is
                              // awaited.
                              auto& store = store::uVarloDAO::getDatabase();
                              store.SetTopFlag(store.isSetTopWithConvId(conv) ? 0 : 1, conv);
                            }));
  if (!group) {
    // With no partner known the id is empty, and the row then shows as off.
    const std::string partner = emp ? std::to_string(emp->emp_id) : "";
    const auto common = [partner] {
      return !partner.empty() && store::UserDataDAO::getDatabase().isCommonEmp(partner);
    };
    // Both sizes are read before the pushes, so they are the places this row is about to get. In a
    // single chat settingArray is still empty and flags holds the set-top row, which gives section
    // 0, row 1.
    setCommonEmpIndexPath = ui::IndexPath{settingArray.size(), flags.size()};
    flags.push_back(switchRow(getLocalizableString("chatmessage_set_common_emp"), common, 0, [weak](ui::Switch& s) {
      if (auto me = weak.lock()) me->setCommonEmp(s);
    }));
  }
  // A system group gets neither of these rows, so its flags section holds just the set-top switch.
  if (ordinaryGroup) {
    // Worked out like the path above. An ordinary group without the entrance row already has its
    // name section, so this becomes section 1, row 1; with the entrance row it is section 0, row
    // 1.
    setRcvMsgFlagIndexPath = ui::IndexPath{settingArray.size(), flags.size()};
    flags.push_back(switchRow(getLocalizableString("chatmessage_new_message_remind"),
                              [conv] { return !store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(conv); },
                              kRcvFlagSwitchTag, [weak](ui::Switch& s) {
                                if (auto me = weak.lock()) me->setConvRcvFlag(s);
                              }));
    flags.push_back(switchRow(getAppLocalizableString("chatmessage_set_common_group"),
                              [conv] { return store::UserDataDAO::getDatabase().isCommonGroup(conv); }, 0,
                              [conv](ui::Switch& s) {
                                auto& groups = store::UserDataDAO::getDatabase();
                                // Saved straight to the local store, unlike the common contact,
                                // which waits for the server's answer before the store changes.
                                s.isOn() ? groups.addOneCommonGroup(conv) : groups.removeOneCommonGroup(conv);
                              }));
  }
  settingArray.push_back(std::move(flags));

  // The records section.
  std::vector<settings::SettingItem> records;
  if (!foundation::UIAdapterUtil::isVESKApp()) {
    records.push_back(settings::SettingItem::opening(getLocalizableString("chatmessage_set_current_background"), [weak] {
      auto me = weak.lock();
      if (!me) return;
      // The background's name is looked up on the tap, not when the row is built, so a choice made
      // since then is passed on.
      me->pushScreen(kDetailsBackgroundScreen,
                     {{"one_chat_imagename", settings::ChatBackgroundUtil::getCustomBackgroundNameOfConv(me->convId)}},
                     true);
    }));
  }
  // With the entrance row, searching the records is its third button, so the table leaves this row
  // out.
  if (!entrance) {
    records.push_back(settings::SettingItem::opening(getLocalizableString("chatmessage_view_chat_record"), [weak] {
      if (auto me = weak.lock()) me->openChatRecords();
    }));
  }
  // ---- read-confirmation list entry ----
  if (foundation::uVarloConfig::getConfig().chatMessageDisplayReceiptMsgEntrance()) {
    records.push_back(settings::SettingItem::opening(getLocalizableString("chatmessage_receipt_msg_list"), [weak] {
      if (auto me = weak.lock()) me->pushScreen(kDetailsReceiptListScreen, {{"convId", me->convId}}, true);
    }));
  }
  // ---- end of read-confirmation list entry ----
  records.push_back(settings::SettingItem::opening(getLocalizableString("chatmessage_empty_chat_record"), [weak] {
    if (auto me = weak.lock()) me->emptyChatRecord();
  }));
  settingArray.push_back(std::move(records));

  // Runs after groupNameItem has been settled, and also when it is empty, so that a name cell from
  // an earlier pass is removed from the header.
  if (entrance) rebuildGroupNameCell();
}

// ---- entrance row and composite header ----

std::vector<FunctionEntranceModel> chatMessageViewController::getFunctionArray() {
  std::weak_ptr<chatMessageViewController> weak = self();
  std::vector<FunctionEntranceModel> entries(3);
  entries[0].title = getLocalizableString("chatmessage_function_entrance_pic_msg");
  entries[0].normalImageName = "tupian.png";
  entries[0].clickSelector = [weak] {
    if (auto me = weak.lock()) me->pushScreen(kDetailsPicturesScreen, {{"convId", me->convId}}, true);
  };
  entries[1].title = getLocalizableString("chatmessage_function_entrance_file_msg");
  entries[1].normalImageName = "wenjian.png";
  entries[1].clickSelector = [weak] {
    if (auto me = weak.lock()) me->pushScreen(kDetailsFilesScreen, {{"convId", me->convId}, {"fileDisplayType", "1"}}, true);
  };
  entries[2].title = getLocalizableString("chatmessage_function_entrance_search_msg");
  entries[2].normalImageName = "sousuo.png";
  entries[2].clickSelector = [weak] {
    if (auto me = weak.lock()) me->openChatRecords();
  };
  return entries;
}

std::shared_ptr<FunctionEntranceButton> chatMessageViewController::createButtonWithModel(
    const FunctionEntranceModel& model) {
  auto button = std::make_shared<FunctionEntranceButton>();
  button->setFrame(model.frame);
  button->setImage(foundation::StringUtil::getImageByResName(model.normalImageName));
  button->setTitle(model.title);
  button->setTitleColor(foundation::UIAdapterUtil::getCustomGrayFontColor());
  button->titleLabel().setFont(ui::Font::systemFont(kDetailsEntranceFont));
  button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
  button->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
  // Fires on touch down, so the screen opens when the finger lands rather than when it lifts. The
  // click is copied into the closure because the model is gone after the row is built.
  button->addAction(ui::kControlEventTouchDown, [click = model.clickSelector](ui::Control&, ui::ControlEvent) {
    if (click) click();
  });
  return button;
}

void chatMessageViewController::buildFunctionEntrance() {
  auto entries = getFunctionArray();
  const auto profile = platform::deviceProfile();
  // A phone whose longer side is exactly 736 fits five columns; every other device gets four.
  const bool wide = profile.idiom == platform::UserInterfaceIdiom::Phone && profile.longerSide() == 736;
  const std::size_t columns = wide ? 5 : 4;
  // Division rounded up: 3 entries in 4 columns give (3 + 3) / 4 = 1 row, and 5 entries would give
  // 8 / 4 = 2.
  const std::size_t rows = (entries.size() + columns - 1) / columns;
  const double width = view()->bounds().size.width;
  // A single row shares the whole width among its entries, so 3 entries on 375 points get 125
  // each. With several rows each entry gets one column's width, 93.75 for four columns, so that
  // the rows line up.
  const double one = rows == 1 ? width / static_cast<double>(entries.size()) : width / static_cast<double>(columns);
  // The row is also rebuilt on a width change; the old view has to leave the header first or both
  // would be shown.
  if (functionEntranceParentView) functionEntranceParentView->removeFromSuperview();
  functionEntranceParentView =
      std::make_shared<ui::View>(ui::Rect(0, 0, width, static_cast<double>(rows) * kEntranceRowHeight));
  functionEntranceParentView->setBackgroundColor(ui::Color::whiteColor());
  entranceButtons_.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The remainder gives the column and the quotient the row: with four columns, entry 5 would
    // sit in column 1 of row 1, counting from 0.
    entries[i].frame = ui::Rect(static_cast<double>(i % columns) * one,
                                static_cast<double>(i / columns) * kEntranceRowHeight, one, kEntranceRowHeight);
    auto button = createButtonWithModel(entries[i]);
    functionEntranceParentView->addSubview(button);
    entranceButtons_.push_back(std::move(button));
  }
  // The outer header view is kept across rebuilds because it also holds the name cell and the
  // member grid.
  if (!tableHeaderParentView) tableHeaderParentView = std::make_shared<ui::View>();
  tableHeaderParentView->addSubview(functionEntranceParentView);
  reCalculateTableHeaderViewFrame();
}

void chatMessageViewController::rebuildGroupNameCell() {
  if (groupNameCell) groupNameCell->removeFromSuperview();
  if (groupNameSeperateLine) groupNameSeperateLine->removeFromSuperview();
  groupNameCell.reset();
  groupNameSeperateLine.reset();
  // Without a name item the header is still laid out again, so the grid moves up into the space
  // the removed cell had.
  if (!groupNameItem || !tableHeaderParentView) {
    reCalculateTableHeaderViewFrame();
    return;
  }
  const double width = view()->bounds().size.width;
  groupNameCell = std::make_shared<ui::TableViewCell>();
  groupNameCell->setFrame(ui::Rect(0, 0, width, kRowHeight));
  groupNameCell->setBackgroundColor(ui::Color::whiteColor());
  // Filled by the same method as the table's cells, so the name row looks alike in the header and
  // in the table.
  fillCell(*groupNameCell, *groupNameItem);
  // This cell lies outside the table's rows, so didSelectRow is not called for it; the recognizer
  // runs the click instead, once the tap has ended.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([click = groupNameItem->clickSelector](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended && click) click();
  });
  groupNameCell->addGestureRecognizer(tap);
  groupNameSeperateLine = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
  groupNameSeperateLine->setBackgroundColor(ui::Color::whiteColor());
  // The line is inset by 10 points: the outer strip is white like the cell, and this inner one in
  // the view's colour forms the visible line.
  auto inner = std::make_shared<ui::View>(ui::Rect(10, 0, width - 10, 1));
  inner->setBackgroundColor(view()->backgroundColor());
  groupNameSeperateLine->addSubview(inner);
  tableHeaderParentView->addSubview(groupNameCell);
  tableHeaderParentView->addSubview(groupNameSeperateLine);
  reCalculateTableHeaderViewFrame();
}

void chatMessageViewController::reCalculateTableHeaderViewFrame() {
  // Callers need not check which parts exist. While any of these four views is missing nothing is
  // moved and the table keeps the header it had.
  if (!functionEntranceParentView || !tableHeaderParentView || !actionTable || !memberParentView) return;
  const double width = view()->bounds().size.width;
  const double e = functionEntranceParentView->frame().size.height;
  // The parts stack from the top: entrance row, gap, name cell, line, grid. If the entrance row
  // were 80 high and kRowHeight 44, the name would start at 100, the line at 144 and the grid at
  // 145; without a name cell the grid starts at 100.
  double gridY = e + kDetailsNameCellGap;
  if (groupNameCell) {
    groupNameCell->setFrame(ui::Rect(0, e + kDetailsNameCellGap, width, kRowHeight));
    groupNameSeperateLine->setFrame(ui::Rect(0, e + kDetailsNameCellGap + kRowHeight, width, 1));
    gridY += kRowHeight + 1;
  }
  // Only the origin changes here. The grid's size is kept as it was last drawn and decides the
  // height of the whole header below.
  ui::Rect grid = memberParentView->frame();
  grid.origin = ui::Point(0, gridY);
  memberParentView->setFrame(grid);
  if (memberParentView->superview() != tableHeaderParentView.get()) tableHeaderParentView->addSubview(memberParentView);
  tableHeaderParentView->setFrame(ui::Rect(0, 0, width, gridY + grid.size.height));
  // Assigned again on each call, even when it is the same view, so that the table takes up the
  // header's new height.
  actionTable->setTableHeaderView(tableHeaderParentView);
}

// ---- table ----

std::size_t chatMessageViewController::numberOfSections(ui::TableView&) { return settingArray.size(); }

std::size_t chatMessageViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < settingArray.size() ? settingArray[section].size() : 0;
}

void chatMessageViewController::fillCell(ui::TableViewCell& cell, const settings::SettingItem& item) {
  cell.textLabel().setText(item.itemName);
  // Despite the field's name, this colour is applied to the row's title text.
  if (item.detailValueColor) cell.textLabel().setTextColor(*item.detailValueColor);
  cell.setAccessoryType(item.accessoryType);
  cell.setSelectionStyle(item.selectionStyle);
  if (item.selectionStyle == ui::TableViewCellSelectionStyle::Gray) {
    foundation::UIAdapterUtil::customSelectBackgroundOfCell(cell);
  }
  // Runs last because a custom cell builds on what is set above; the group name label, for one,
  // copies the font of the cell's own text label.
  if (item.customCellSelector) item.customCellSelector(cell);
}

std::shared_ptr<ui::TableViewCell> chatMessageViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath indexPath) {
  // Never a reused cell: controls are added to each.
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setFrame(ui::Rect(0, 0, table.bounds().size.width, kRowHeight));
  if (indexPath.section < settingArray.size() && indexPath.row < settingArray[indexPath.section].size()) {
    fillCell(*cell, settingArray[indexPath.section][indexPath.row]);
  }
  return cell;
}

double chatMessageViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> chatMessageViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 18.0 : 9.0;
}

std::optional<double> chatMessageViewController::heightForFooter(ui::TableView&, std::size_t) { return 9.0; }

void chatMessageViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // The handler is copied out before it runs. It may lead to loadData, which clears settingArray
  // and would destroy the function in the middle of its own call.
  std::function<void()> click;
  if (indexPath.section < settingArray.size() && indexPath.row < settingArray[indexPath.section].size()) {
    click = settingArray[indexPath.section][indexPath.row].clickSelector;
  }
  if (click) click();
  table.deselectRow(indexPath, true);
}

// ---- pushed screens ----

void chatMessageViewController::pushScreen(const std::string& name, const platform::Dictionary& arguments,
                                           bool animated) {
  auto* nav = navigationController();
  if (!nav) return;
  // A name that yields no screen ends the call quietly, with nothing pushed.
  auto screen = ui::makeScreen(name);
  if (!screen) return;
  // Arguments are handed over before the push, so a screen that refuses them is logged and never
  // shown. A screen that takes no arguments is pushed without them.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    const platform::Status status = receiver->setOpenArguments(arguments);
    if (!status.isOk()) {
      detailsLog(name + " refused its arguments: " + status.message());
      return;
    }
  }
  nav->pushViewController(screen, animated);
}

void chatMessageViewController::openChatRecords() {
  pushScreen(kDetailsRecordsScreen, {{"convId", convId}, {"convName", titleStr}, {"talkType", std::to_string(talkType)}},
             false);
}

void chatMessageViewController::setTitleStr(const std::string& title) { titleStr = title; }

// ---- quitting ----

void chatMessageViewController::deleteAndExitGroup() {
  auto alert = std::make_shared<ui::AlertView>(getLocalizableString("hint"),
                                               getLocalizableString("chatmessage_long_prompt"),
                                               sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                               std::vector<std::string>{getLocalizableString("confirm")});
  // Both alerts of this screen report to the same delegate method; the tag is what tells quitting
  // from clearing there.
  alert->setTag(kQuitAlertTag);
  alert->show();
}

// Removes the conversation with its records and also its entry in the virtual groups. It cannot be
// undone, so it runs either after the server has confirmed the quit or for a group the server
// never had.
void chatMessageViewController::removeConversationLocally() {
  store::uVarloDAO::getDatabase().deleteConvAndConvRecordsBy(convId);
  store::VirGroupDAO::getVirGroupDatabase().deleteOffenGroupFromVirGroup(convId);
}

void chatMessageViewController::closeBothScreens() {
  // Held: popping lets go of this screen.
  auto keep = self();
  // Copied before the pop, so the opener can still be called whatever the pop does to this screen.
  auto opener = predelegete;
  // Popped without animation so that the chat is already the top screen when closeFromDetails
  // checks for it.
  if (auto* nav = navigationController()) nav->popViewController(false);
  if (opener) opener->closeFromDetails();
}

void chatMessageViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Cancel is handled once for both alerts; from here on the user has confirmed.
  if (index == alert.cancelButtonIndex()) return;
  if (alert.tag() == kClearAlertTag) {
    // Clearing removes the records but leaves the conversation, so only this screen closes and the
    // chat behind it is marked for an update.
    store::uVarloDAO::getDatabase().deleteConvRecordBy(convId);
    if (predelegete) predelegete->setNeedUpdateTag(1);
    if (auto* nav = navigationController()) nav->popViewController(true);
    return;
  }
  if (alert.tag() != kQuitAlertTag) return;
  if (last_msg_id == kGroupNotCreated) {
    // Never created on the server: nothing to ask it.
    removeConversationLocally();
    if (predelegete) predelegete->setNeedUpdateTag(1);
    closeBothScreens();
    return;
  }
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  // False means the request did not go out, so no answer will come and the loading view has to be
  // hidden here. Otherwise it stays up until handleCmd gets success, failure or the time-out.
  if (!connection::conn::getConn().quitGroup(convId)) {
    foundation::UserTipsUtil::hideLoadingView();
    foundation::UserTipsUtil::showAlert(getLocalizableString("chatmessage_exit_fail"));
  }
}

void chatMessageViewController::quitDone() {
  // Local data is removed only at this point, once the server has agreed, so a failed quit leaves
  // the conversation intact.
  if (talkType == kTalkTypeGroup) {
    removeConversationLocally();
    closeBothScreens();
  }
  foundation::UserTipsUtil::hideLoadingView();
}

// ---- clearing records ----

void chatMessageViewController::emptyChatRecord() {
  // The group's text is used as it stands, while the single chat's text has a place for the
  // partner's name, filled from titleStr.
  const std::string message =
      talkType == kTalkTypeGroup
          ? getLocalizableString("chatmessage_sure_to_delete_group_chatRecord")
          : detailsFillPlaceholder(getLocalizableString("chatmessage_sure_to_delete_x_chatRecord"), titleStr);
  auto alert = std::make_shared<ui::AlertView>(getAppLocalizableString("main_chats"), message,
                                               sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                               std::vector<std::string>{getLocalizableString("confirm")});
  alert->setTag(kClearAlertTag);
  alert->show();
}

// ---- new-message reminder ----

ui::Switch* chatMessageViewController::rcvFlagSwitch() {
  // Returns null when the conversation has no reminder row or the table has no cell for it, so
  // each caller needs a way to go on without the switch.
  if (!setRcvMsgFlagIndexPath || !actionTable) return nullptr;
  ui::TableViewCell* cell = actionTable->cellForRow(*setRcvMsgFlagIndexPath);
  if (!cell) return nullptr;
  return dynamic_cast<ui::Switch*>(cell->viewWithTag(kRcvFlagSwitchTag));
}

void chatMessageViewController::stopTimeoutTimer() {
  if (timeoutTimer && timeoutTimer->isValid()) timeoutTimer->invalidate();
  timeoutTimer.reset();
}

void chatMessageViewController::setConvRcvFlag(ui::Switch& control) {
  // The control has already flipped when this runs, so `on` is the wanted state and setOn(!on)
  // puts the old one back.
  const bool on = control.isOn();
  if (!foundation::UserTipsUtil::checkNetworkAndUserstatus()) {
    control.setOn(!on);
    return;
  }
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  // The server's flag means muted, so switching reminders on sends 0 and switching them off sends
  // 1. False means nothing was sent, and the flip is undone at once.
  if (!connection::conn::getConn().setRcvFlagOfConv(convId, on ? 0 : 1)) {
    foundation::UserTipsUtil::hideLoadingView();
    control.setOn(!on);
    return;
  }
  // Remembered because the row may have no cell when the answer arrives; processSetRcvMsgFlag then
  // uses this value in place of the switch.
  rcvFlagSwitchOn_ = on;
  // An earlier request's timer is stopped first, or it would fire during this request and flip the
  // switch back.
  stopTimeoutTimer();
  std::weak_ptr<chatMessageViewController> weak = self();
  timeoutTimer = platform::Timer::schedule(kRequestTimeoutSeconds, false, [weak](platform::Timer&) {
    if (auto me = weak.lock()) me->processTimeout();
  });
}

void chatMessageViewController::processSetRcvMsgFlag(const platform::Notification& n) {
  const std::string answered = n.userInfo.stringForKey(foundation::kConvIdKey);
  if (answered != convId) {
    // A late answer for another conversation leaves this one's switch alone.
    detailsLog("processSetRcvMsgFlag ignored the answer for " + answered);
    return;
  }
  // Stopped before the result is looked at, so neither success nor failure is followed by a
  // time-out message.
  stopTimeoutTimer();
  foundation::UserTipsUtil::hideLoadingView();
  ui::Switch* control = rcvFlagSwitch();
  const bool on = control ? control->isOn() : rcvFlagSwitchOn_;
  // Any result other than 0 is a failure: the switch goes back and the store is left alone.
  if (std::atoi(n.userInfo.stringForKey(foundation::kResultCodeKey).c_str()) != 0) {
    if (control) control->setOn(!on);
    foundation::UserTipsUtil::showAlert(getLocalizableString("set_conv_rcv_flag_error"));
    return;
  }
  // The store follows only a confirmed change. Reminders on writes 0 and hides the muted icon;
  // reminders off writes 1 and shows it.
  store::uVarloDAO::getDatabase().updateRcvMsgFlagOfConvByConvId(convId, on ? 0 : 1);
  if (rcvFlagView) rcvFlagView->setHidden(on);
}

void chatMessageViewController::processTimeout() {
  foundation::UserTipsUtil::hideLoadingView();
  // No answer counts as no change, so the switch returns to its former side. If the row has no
  // cell, nothing needs undoing, because a new cell reads the store.
  if (ui::Switch* control = rcvFlagSwitch()) control->setOn(!control->isOn());
  foundation::UserTipsUtil::showAlert(getLocalizableString("request_timeout"));
  timeoutTimer.reset();
}

// ---- common contact ----

void chatMessageViewController::setCommonEmp(ui::Switch& control) {
  // There is no partner in a group, so there is nobody to mark.
  if (!emp) return;
  std::uint8_t update = store::kUserDataAdd;
  if (!control.isOn()) {
    // Default contacts cannot be removed, so the switch goes back on before any request is made.
    if (store::UserDataDAO::getDatabase().isDefaultCommonEmp(std::to_string(emp->emp_id))) {
      foundation::UserTipsUtil::showAlert("缺省联系人，不允许删除");
      control.setOn(true);
      return;
    }
    update = store::kUserDataDelete;
  }
  const platform::Array ids{platform::Value(emp->emp_id)};
  if (store::UserDataConn::getConn().sendModiRequestWithDataType(store::kCommonEmps, update, ids)) {
    foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  } else if (actionTable && setCommonEmpIndexPath) {
    // The request was not sent. Reloading the row makes a new switch from the stored state, which
    // undoes the flip.
    actionTable->reloadRows({*setCommonEmpIndexPath});
  }
}

// ---- answers ----

void chatMessageViewController::handleCmd(const platform::Notification& n) {
  // Notifications that carry no command event are ignored.
  auto event = foundation::uVarloNotification::of(n);
  if (!event) return;
  const int cmd = event->cmdId();
  // Stays 0 when the event has no such entry; the value is only written to the log.
  int operType = 0;
  if (event->info() && event->info()->contains(foundation::kOperTypeKey)) {
    operType = std::atoi(event->info()->stringForKey(foundation::kOperTypeKey).c_str());
  }
  detailsLog("handleCmd cmd id is " + std::to_string(cmd) + " operType is " + std::to_string(operType));
  const auto reloadCommonEmpRow = [this] {
    if (actionTable && setCommonEmpIndexPath) actionTable->reloadRows({*setCommonEmpIndexPath});
  };
  switch (cmd) {
    case 5:
      // The group's members were stored anew: shown on return too.
      if (talkType != kTalkTypeGroup) return;
      // The whole list is read again rather than patched, then drawn and passed to the opener.
      // isFresh makes backButtonPressed mark the opener for an update.
      dataArray = store::uVarloDAO::getDatabase().getAllConvEmpBy(convId);
      isFresh = true;
      showMemberScrollow();
      if (predelegete) predelegete->setConvEmps(dataArray);
      return;
    case foundation::kRequestTimedOut:
    case connection::kGroupMembersChangeSucceeded:
    case connection::kGroupMembersChangeFailed:
      // A removal's answer reaches its own pending request only (the grid):
      // another request's answer or time-out shares these cmdIds.
      return;
    case connection::kQuitGroupSucceeded:
      quitDone();
      return;
    case connection::kQuitGroupFailed:
      foundation::UserTipsUtil::hideLoadingView();
      foundation::UserTipsUtil::showAlert(getLocalizableString("chatmessage_exit_fail"));
      return;
    case foundation::kQuitGroupTimedOut:
      foundation::UserTipsUtil::hideLoadingView();
      foundation::UserTipsUtil::showAlert(getLocalizableString("chatmessage_exit_timeout"));
      return;
    case store::kUserDataChanged: {
      stopTimeoutTimer();
      foundation::UserTipsUtil::hideLoadingView();
      if (!emp) return;
      auto& userData = store::UserDataDAO::getDatabase();
      const std::string id = std::to_string(emp->emp_id);
      const std::string name = detailsEmpName(*emp);
      // The direction comes from the store, not from the switch: a contact stored as common is
      // removed, any other is added. The store is therefore changed only after the server's
      // confirmation.
      if (userData.isCommonEmp(id)) {
        userData.removeCommonEmp(id);
        foundation::UserTipsUtil::showAlert(
            detailsFillPlaceholder(getLocalizableString("personinfo_remove_someone_from_common_emp"), name));
      } else {
        userData.addCommonEmp({id}, false);
        foundation::UserTipsUtil::showAlert(
            detailsFillPlaceholder(getLocalizableString("personinfo_get_add_someone_as_common_emp_success"), name));
      }
      return;
    }
    case store::kUserDataRefused:
    case foundation::kUpdateUserDataTimedOut:
      foundation::UserTipsUtil::showAlert(getLocalizableString(
          cmd == store::kUserDataRefused ? "personinfo_get_add_someone_as_common_emp_fail"
                                         : "personinfo_get_add_someone_as_common_emp_timeout"));
      foundation::UserTipsUtil::hideLoadingView();
      // The store was not changed, so the reloaded row shows the state from before the flip.
      reloadCommonEmpRow();
      return;
    default:
      return;
  }
}

// ---- leaving ----

void chatMessageViewController::backButtonPressed(bool fromBackButton) {
  // Only a press of the back button refreshes the conversation's merged logo and announces it to
  // the other observers; a call with false just hands back the results and closes.
  if (fromBackButton && !convId.empty()) {
    store::MergedLogoDAO::getMergedLogoDatabase().asynCreateMergedLogoWithConvId(convId, titleStr);
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION,
        foundation::uVarloNotification::make(35, platform::Dictionary{{foundation::kConvIdKey, convId}}));
  }
  if (predelegete) {
    // The member list goes back on each exit through here, but the update mark only when a stored
    // member change was seen, so an unchanged visit does not ask for a refresh.
    predelegete->setConvEmps(dataArray);
    if (isFresh) predelegete->setNeedUpdateTag(1);
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void installChatDetailsScreen() {
  // Lets the screen be made by its class name. An instance made this way starts empty and gets its
  // conversation from setOpenArguments, so that call must come before it is shown.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      chatMessageViewController::kClassName, [] { return std::make_shared<chatMessageViewController>(); });
  // The entrance row's picture wall (the gallery's switch opens it too).
  installPictureWall();
}

}  // namespace chat
