// The chat screen's frame: the steps of opening a conversation (observers,
// read marking, the group settled, records, title), the navigation bar
// (back button with the unread total, details and phone buttons, a muted
// group's mark), the receipt-mode bar, the background and what leaving
// the screen ends.
#include <algorithm>
#include <cctype>

#include "apps/ps_back_button_util.h"
#include "broadcast/pin_bar.h"
#include "broadcast/receipt_dao.h"
#include "chat/chat_transfers.h"
#include "chat/chat_events.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_modes.h"
#include "chat/chat_pictures.h"
#include "chat/chat_message_view_controller.h"
#include "chat/chat_seams.h"
#include "chat/chat_voice.h"
#include "chat/listen_mode_mark.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/group_features.h"
#include "connection/status_conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/phone_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/phone_menu.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "chat/talk_session_util2.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "settings/chat_background_util.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;
using foundation::LogUtil::debug;

namespace {

constexpr double kFrameButtonSide = 44;
constexpr double kReceiptBarHeight = 40;
constexpr int kKnowledgeArrowTag = 501;
constexpr const char* kAutoSelectConversation = "AUTO_SELECT_CONVERSATION_NOTIFICATION";

std::string frameText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

bool frameIdHasBar(const std::string& convId) { return convId.find('|') != std::string::npos; }

bool frameIsPrivateId(const std::string& convId) { return convId.rfind("m_", 0) == 0; }

bool frameEqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Single, group and type-8 chats keep pinned messages, read marking and
// receipt modes.
bool frameIsPersonChat(std::int32_t talkType) {
  return talkType == kTalkTypeSingle || talkType == kTalkTypeGroup || talkType == kTalkTypeMassMessage;
}

}  // namespace

// The presence poll reads what the chat shows; it runs on its own queue, so
// it gets a copy taken when the chat appears.
class talkSessionViewController::FramePresence : public connection::StatusScreen {
 public:
  FramePresence(int type, std::string id) : type_(type), id_(std::move(id)) {}
  connection::StatusScreenKind statusScreenKind() const override { return connection::StatusScreenKind::Chat; }
  int talkType() const override { return type_; }
  std::string convId() const override { return id_; }

 private:
  const int type_;
  const std::string id_;
};

class talkSessionViewController::FramePinHost : public broadcast::PinBarHost {
 public:
  explicit FramePinHost(talkSessionViewController& screen) : screen_(screen) {}
  std::shared_ptr<ui::View> view() override { return screen_.view(); }
  std::string convId() override { return screen_.convId; }
  std::int64_t getArrayIndexByMsgId(std::int32_t msgId) override { return screen_.getArrayIndexByMsgId(msgId); }
  ui::IndexPath getIndexPathByIndex(std::int64_t index) override {
    return screen_.getIndexPathByIndex(static_cast<std::int32_t>(index));
  }
  std::shared_ptr<ui::TableView> chatTableView() override { return screen_.chatTableView; }

 private:
  talkSessionViewController& screen_;
};

void talkSessionViewController::startPresenceQuery() {
  presence_ = std::make_shared<FramePresence>(talkType, convId);
  connection::StatusConn::getConn().setCurViewController(presence_);
  platform::makeSerialQueue("get conv status")->async([] { connection::StatusConn::getConn().getStatus(); });
}

void talkSessionViewController::stopPresenceQuery() {
  connection::StatusConn::getConn().clearCurViewController(presence_.get());
}

bool talkSessionViewController::isTalkWithiRobot() const {
  if (talkType != kTalkTypeSingle || convEmps.empty() || !convEmps.front()) return false;
  return frameEqualsIgnoringCase(convEmps.front()->empCode.get(), "iRobot");
}

void talkSessionViewController::buildFrameViews() {
  if (backButton) return;
  auto& root = *view();
  chatBackgroundView = std::make_shared<ui::ImageView>(root.bounds());
  chatBackgroundView->setContentMode(ui::ContentMode::ScaleAspectFill);
  chatBackgroundView->setClipsToBounds(true);
  chatBackgroundView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root.insertSubview(chatBackgroundView, 0);

  std::weak_ptr<talkSessionViewController> self =
      std::static_pointer_cast<talkSessionViewController>(shared_from_this());
  backButton = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getAppLocalizableString("main_chats"), [self] {
        if (auto screen = self.lock()) screen->backButtonPressed();
      });
  backButton->setTag(kTagBackButton);
  addButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  addButton->setFrame({0, 0, kFrameButtonSide, kFrameButtonSide});
  addButton->setTag(kTagDetailsButton);
  addButton->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto screen = self.lock()) screen->chatMessageAction();
  });
  telButton = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  telButton->setFrame({0, 0, kFrameButtonSide, kFrameButtonSide});
  telButton->setTag(kTagTelButton);
  telButton->setImage(foundation::StringUtil::getImageByResName("tel.png"));
  telButton->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto screen = self.lock()) screen->getContactInformation();
  });

  receiptModeBar = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  receiptModeBar->setFrame({0, 0, root.bounds().width(), kReceiptBarHeight});
  receiptModeBar->setAutoresizingMask(ui::kFlexibleWidth);
  receiptModeBar->titleLabel().setFont(ui::Font::systemFont(14));
  receiptModeBar->setTitleColor(ui::Color::whiteColor());
  receiptModeBar->setBackgroundColor(talkSessionUtil::getBgColorOfReceiptModelColor());
  receiptModeBar->setHidden(true);
  receiptModeBar->setTag(kTagReceiptModeBar);
  receiptModeBar->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto screen = self.lock()) screen->changeConvStatusAction();
  });
  root.addSubview(receiptModeBar);

  pinHost_ = std::make_shared<FramePinHost>(*this);
  broadcast::ReceiptMsgUtil::getUtil().setHost(pinHost_);
}

void talkSessionViewController::initObserver() {
  events_->observeWhileShown();
  modes_->observeWhileShown();
  if (!isHaveBeingHere) {
    events_->observeConversation();
    isHaveBeingHere = true;
  }
  // The opener may have handed the shown chat another conversation.
  events_->noteConvInView();
}

void talkSessionViewController::initRcvFlagView() {
  if (noAlarmView) noAlarmView->removeFromSuperview();
  noAlarmView = nullptr;
  if (talkType != kTalkTypeGroup || convId.empty()) return;
  if (!store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(convId)) return;
  auto* nav = navigationController();
  if (!nav) return;
  const ui::Image mark = foundation::ImageUtil::getNoAlarmImage(1);
  const ui::Size size = mark.size();
  noAlarmView = std::make_shared<ui::ImageView>(mark);
  noAlarmView->setFrame({view()->bounds().width() - kFrameButtonSide - size.width - 5,
                         (kFrameButtonSide - size.height) / 2, size.width, size.height});
  noAlarmView->setAutoresizingMask(ui::kFlexibleLeftMargin);
  nav->navigationBar().addSubview(noAlarmView);
}

void talkSessionViewController::initBar() {
  if (frameIsPersonChat(talkType)) {
    auto& pins = broadcast::ReceiptMsgUtil::getUtil();
    // The bar is made at the first opening with the switch on (the switch
    // can change after the screen was built); later calls only hide it.
    pins.setHost(pinHost_);
    pins.addPinMsgButton();
    pins.getNewPinMsgs();
    pins.displayRecentPinMsg();
    unReadMsgCount = store::uVarloDAO::getDatabase().updateTextMessageToReadState(convId);
  } else {
    // The bar belongs to the chat it was loaded for.
    broadcast::ReceiptMsgUtil::getUtil().hidePinMsgButton();
    if (talkType == kTalkTypeServiceAccount) {
      // ---- service accounts ----
      if (auto display = serviceAccountDisplay()) display->makeReadIfExistUnread();
    }
  }
  showNoReadNum();
}

void talkSessionViewController::initConversation() {
  if (talkType != kTalkTypeGroup && talkType != kTalkTypeMassChat) return;
  auto& dao = store::uVarloDAO::getDatabase();
  auto& c = connection::conn::getConn();
  if (!convId.empty()) {
    if (talkType != kTalkTypeGroup || last_msg_id != kGroupNotCreated) return;
    platform::Array members;
    for (const auto& emp : convEmps) {
      if (emp) members.push_back(platform::Dictionary{{"conv_id", convId}, {"emp_id", emp->emp_id}});
    }
    const platform::Dictionary added = dao.addConvEmp(members);
    std::string names;
    for (const auto& emp : convEmps) {
      if (emp && added.contains(std::to_string(emp->emp_id))) names += emp->emp_name().value_or("") + ",";
    }
    if (names.size() < 2) return;
    names.pop_back();
    const std::string text = platform::format(frameText("group_notify_you_invite_x_join_group"), {names});
    connection::installGroupFeatures(c).notices().saveGroupNotifyMsg(convId, text, c.getSCurrentTime());
    return;
  }
  if (talkType == kTalkTypeGroup) {
    if (auto found = dao.searchConvsationByConvEmps(convEmps)) {
      titleStr = found->conv_title;
      convId = found->conv_id;
      last_msg_id = found->last_msg_id;
      needUpdateTag = true;
      return;
    }
  }
  const std::string now = c.getSCurrentTime();
  titleStr = message::talkSessionUtil2::getDefaultTitle(talkType, convEmps);
  convId = message::talkSessionUtil2::getNewConvIdByNowTime(now);
  if (talkType == kTalkTypeMassChat && !massMembers.empty()) {
    // Stored with the conversation, the sender reads them from there.
    message::talkSessionUtil2::createConversation(talkType, convId, titleStr, now, massMembers, massTotalEmpCount);
    massMembers.clear();
  } else {
    message::talkSessionUtil2::createConversation(talkType, convId, titleStr, now, convEmps, massTotalEmpCount);
  }
  firstMsgStr = titleStr;
  firstMsgType = 0;
  last_msg_id = kGroupNotCreated;
  needUpdateTag = true;
}

void talkSessionViewController::initData() {
  // The file assistant's batch, and a copy a member picker stored.
  ChatTransfers::shared().prepareForwards();
  if (needUpdateTag) isEditingConvRecord = false;
  // The table empties itself for a new conversation and reads its first
  // page (or the records around a search hit) right after.
  table_->refresh();
  maxSendFileSize = static_cast<float>(foundation::UserDefaults::getMaxSendFileSize());
}

void talkSessionViewController::initTitle() {
  navigationItem().setTitleView(nullptr);
  groupTitleLabel = nullptr;
  double titleWidth = 0;
  if (talkType == kTalkTypeGroup) {
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 120, 44));
    groupTitleLabel = std::make_shared<ui::Label>(ui::Rect(-13, 0, 160, 44));
    const std::int32_t members = store::uVarloDAO::getDatabase().getAllConvEmpNumByConvId(convId);
    groupTitleLabel->setText(platform::format("%@(%d)", {titleStr, members}));
    groupTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    groupTitleLabel->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    groupTitleLabel->setBackgroundColor(ui::Color::clearColor());
    if (auto* nav = navigationController()) {
      groupTitleLabel->setFont(nav->navigationBar().titleFont());
      groupTitleLabel->setTextColor(nav->navigationBar().titleColor());
    } else {
      groupTitleLabel->setFont(ui::Font::boldSystemFont(17));
    }
    holder->addSubview(groupTitleLabel);
    navigationItem().setTitleView(holder);
    setTitle(groupTitleLabel->text());
    titleWidth = groupTitleLabel->frame().width();
  } else if (talkType == kTalkTypeServiceAccount) {
    setTitle(serviceModel ? serviceModel->serviceName : titleStr);
    return;
  } else {
    setTitle(titleStr);
    titleWidth = ui::textMeasurer()->singleLineSize(titleStr, ui::Font::boldSystemFont(17)).width;
  }
  auto* nav = navigationController();
  if (!nav || nav->topViewController() != this) return;
  if (!listenModeView) listenModeView = addListenModeView(*this);
  setListenModeViewFrame(dynamic_cast<ui::ImageView*>(listenModeView.get()), titleWidth);
}

void talkSessionViewController::showNoReadNum() {
  if (!backButton) return;
  if (frameIsPersonChat(talkType)) {
    for (std::int32_t id : store::uVarloDAO::getDatabase().getNotReadMsgId(convId)) {
      events_->displayMsg(std::to_string(id));
    }
    const std::string title = fromType == kFromChatRecordList
                                  ? frameText("back")
                                  : foundation::StringUtil::getAppLocalizableString("main_chats");
    apps::PSBackButtonUtil::showNoReadNum(*backButton, title);
  } else if (talkType == kTalkTypeServiceAccount) {
    apps::PSBackButtonUtil::showNoReadNum(*backButton, frameText("back"));
  }
}

void talkSessionViewController::setRightBtn() {
  if (!addButton) return;
  std::weak_ptr<talkSessionViewController> self =
      std::static_pointer_cast<talkSessionViewController>(shared_from_this());
  const bool robot = isTalkWithiRobot();
  if (robot) {
    const std::string title = frameText("chats_talksession_right_btn_title_of_irobot");
    auto knowledge = foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), title, [self] {
      if (auto screen = self.lock()) screen->chatMessageAction();
    });
    auto arrow = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("knowledge_down52-32.png"));
    arrow->setTag(kKnowledgeArrowTag);
    arrow->setFrame({knowledge->frame().width() - 21, 13, 15, 20});
    knowledge->addSubview(arrow);
    knowledge->setTitleEdgeInsets({0, -30, 0, 0});
    return;
  }
  navigationItem().setRightBarButtonItems({ui::BarButtonItem::fixedSpace(-12), ui::BarButtonItem::withCustomView(addButton),
                                           ui::BarButtonItem::withCustomView(telButton)});
  telButton->setHidden(true);
  telButton->setEnabled(false);
  auto& dao = store::uVarloDAO::getDatabase();
  if (talkType == kTalkTypeSingle) {
    const std::string partnerId = frameIsPrivateId(convId) ? convId.substr(2) : convId;
    auto partner = dao.getEmpInfo(partnerId);
    if (partner && !partner->info_flag) dao.getUserInfoAndDownloadLogo(partnerId);
    if (partner && !frameIsPrivateId(convId)) {
      const foundation::PhoneUtil::PhoneNumbers numbers{partner->emp_tel.get(), partner->emp_mobile.get(),
                                                        partner->emp_hometel.get(), partner->emp_emergencytel.get()};
      const foundation::PhoneUtil::PhoneVisibility visibility{
          partner->permission && partner->permission->isHidden(), partner->permission && partner->permission->isHideAllInfo(),
          partner->permission && partner->permission->isHidePartInfo()};
      if (foundation::PhoneUtil::needDisplayPhoneButton(numbers, visibility)) {
        telButton->setHidden(false);
        telButton->setEnabled(true);
      }
    }
  }
  addButton->setHidden(false);
  if (frameIdHasBar(convId)) {
    addButton->setHidden(true);
  } else if (talkType == kTalkTypeGroup) {
    addButton->setImage(
        foundation::StringUtil::getImageByResName(sendMsgEnable ? "GroupMember.png" : "GroupMember_disable.png"));
    addButton->setEnabled(sendMsgEnable);
  } else if (talkType == kTalkTypeMassChat || talkType == kTalkTypeMassMessage) {
    addButton->setHidden(true);
  } else if (talkType == kTalkTypeSingle || talkType == kTalkTypeServiceAccount) {
    if (frameIsPrivateId(convId)) {
      addButton->setHidden(true);
    } else {
      addButton->setImage(foundation::StringUtil::getImageByResName("SingleMember.png"));
      addButton->setEnabled(true);
    }
  }
}

void talkSessionViewController::chatMessageAction() {
  foundation::UIAdapterUtil::dismissMenu();
  auto& c = connection::conn::getConn();
  if (c.userStatus.load() == 0 && talkType == kTalkTypeGroup && !convId.empty() &&
      !store::UserDataDAO::getDatabase().isSystemGroup(convId)) {
    c.getGroupInfo(convId);
  }
  if ((talkType == kTalkTypeSingle || talkType == kTalkTypeGroup) && isTalkWithiRobot()) {
    // ---- robot: the chat robot's display ----
    if (auto open = chatRobotHooks().openKnowledgeBase) {
      open();
    } else {
      debug("chatMessageAction: the robot's topics are not installed");
    }
    return;
    // ---- end robot ----
  }
  if (talkType == kTalkTypeSingle || talkType == kTalkTypeGroup) {
    auto details = chatMessageViewController::forChatScreen(*this);
    if (auto* nav = navigationController(); nav && details) nav->pushViewController(details, true);
    return;
  }
  if (talkType == kTalkTypeServiceAccount) {
    // ---- service accounts ----
    if (auto display = serviceAccountDisplay()) display->viewServiceInfo();
  }
}

void talkSessionViewController::getContactInformation() {
  auto partner = store::uVarloDAO::getDatabase().getEmpInfo(convId);
  if (!partner || !telButton) return;
  const foundation::PhoneUtil::PhoneNumbers numbers{partner->emp_tel.get(), partner->emp_mobile.get(),
                                                    partner->emp_hometel.get(), partner->emp_emergencytel.get()};
  foundation::PhoneUtil::showPopView(*view(), *telButton, numbers);
}

void talkSessionViewController::initYhby() {
  modes().loadRights();
  if (receiptModeBar) receiptModeBar->setHidden(true);
  receiptMsgFlag = kReceiptModeNormal;
  inputBar_->hideModifyGroupNameButton();
  if (!frameIsPersonChat(talkType) || convId.empty()) return;
  receiptMsgFlag = broadcast::ReceiptDAO::getDataBase().getConvStatus(convId);
  if (receiptMsgFlag == kReceiptModeYhby && receiptModeBar) {
    receiptModeBar->setTitle(frameText("change_conv_status_to_normal_0"));
    receiptModeBar->setHidden(false);
    view()->bringSubviewToFront(receiptModeBar.get());
  } else {
    inputBar_->showModifyGroupNameButton();
  }
}

void talkSessionViewController::changeConvStatusAction() {
  if (!receiptModeBar || receiptModeBar->isHidden()) return;
  receiptModeBar->setHidden(true);
  inputBar_->showModifyGroupNameButton();
  broadcast::ReceiptMsgUtil::getUtil().displayRecentPinMsg();
  receiptMsgFlag = kReceiptModeNormal;
  broadcast::ReceiptDAO::getDataBase().setConvStatus(convId, kReceiptModeNormal);
}

void talkSessionViewController::resetReceiptButton() {
  if (receiptModeBar) receiptModeBar->setBackgroundColor(talkSessionUtil::getBgColorOfReceiptModelColor());
}

void talkSessionViewController::setChatBackground() {
  if (!chatBackgroundView) return;
  if (talkType == kTalkTypeSingle || talkType == kTalkTypeGroup) {
    connection::conn::getConn().curConvId.set(convId);
    chatBackgroundView->setImage(settings::ChatBackgroundUtil::getBackgroundOfConv(convId));
    if (receiptModeBar && receiptModeBar->isHidden()) inputBar_->showModifyGroupNameButton();
  } else {
    chatBackgroundView->setImage(settings::ChatBackgroundUtil::getDefaultBackground());
  }
}

void talkSessionViewController::backButtonPressed() {
  if (talkType == kTalkTypeGroup) foundation::UserDefaults::removeModifyGroupNameFlag(convId);
  inputBar_->cancelSomeStatus();
  connection::conn::getConn().curConvId.set("");
  foundation::UIAdapterUtil::dismissMenu();
  events_->stopObservingConversation();
  inputBar_->removeLongLivedObservers();
  isHaveBeingHere = false;
  if (ChatVoice::shared().isLongAudioShown()) ChatVoice::shared().longAudioCloseAction();
  // No row of this chat shows the thumbnails still waiting for a worker.
  ChatPictures::shared()->cancelThumbnailFetches();
  auto* nav = navigationController();
  if (!nav) return;
  if (fromType == kFromChatRecordList) {
    fromType = 0;
    nav->popViewController(true);
    return;
  }
  if (talkType == kTalkTypeMassChat || fromType == 1) {
    fromType = 0;
    for (const auto& vc : nav->viewControllers()) {
      if (std::string_view(vc->className()) == "broadcastViewController") {
        nav->popToViewController(vc.get(), true);
        return;
      }
    }
    nav->popViewController(true);
    return;
  }
  auto& center = platform::NotificationCenter::defaultCenter();
  if (frameIdHasBar(convId)) {
    popToContactVC();
    center.post(kAutoSelectConversation);
    return;
  }
  if ((talkType == kTalkTypeGroup && convId.rfind('g', 0) == 0) || talkType == kTalkTypeServiceAccount) {
    nav->popViewController(true);
    return;
  }
  if (talkType != kTalkTypeSingle && talkType != kTalkTypeGroup) return;
  if (fromType == kFromConvSearchHit || fromType == kFromMsgSearchHit) {
    fromType = 0;
    nav->popViewController(true);
    return;
  }
  popToContactVC();
  center.post(kAutoSelectConversation);
}

void talkSessionViewController::popToContactVC() {
  auto* nav = navigationController();
  if (!nav) return;
  for (const auto& vc : nav->viewControllers()) {
    if (std::string_view(vc->className()) == "contactViewController") {
      nav->popToViewController(vc.get(), true);
      return;
    }
  }
  nav->popViewController(true);
}

}  // namespace chat
