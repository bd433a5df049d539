#include "apps/ps/ps_msg_dtl_view_controller.h"

#include <algorithm>
#include <mutex>
#include <variant>

#include "apps/ps/ps_msg_dsp_util.h"
#include "apps/ps/ps_msg_util.h"
#include "apps/ps/ps_screens.h"
#include "apps/ps_back_button_util.h"
#include "apps/ps_conn.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/input_text_view.h"
#include "chat/render/msg_cells.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "connection/conn.h"
#include "connection/new_msg_notice.h"
#include "contacts/organizational_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

namespace {

constexpr double kDtlLoadingRowHeight = 40;
// The cmdId that says an account's messages were marked read.
constexpr int kPsRead = 38;
constexpr double kDtlNewsCoverHeight = 180;
constexpr double kDtlNewsRowHeight = 60;
constexpr double kDtlNewsHeaderHeight = 30;
constexpr double kDtlNavBar = 44;
constexpr double kDtlPullDelay = 0.5;
constexpr double kDtlKeyboardDelay = 0.2;
constexpr int kDtlTagHead = 200;
constexpr int kDtlTagName = 202;
constexpr int kDtlTagBubble = 204;
constexpr int kDtlTagBubbleOther = 205;
constexpr int kDtlTagSending = 302;
constexpr std::int32_t kDtlSending = 0;
constexpr std::int32_t kDtlUploading = 2;
constexpr std::int32_t kDtlSent = 1;
constexpr std::int32_t kDtlSendFailed = 3;
constexpr double kDtlPressedGrey = 0.9137;
constexpr double kDtlReleasedGrey = 0.9686;
constexpr char kDtlCopyAction[] = "copyAction";
constexpr char kDtlDeleteAction[] = "deleteAction";

ServiceMessage* dtlNews(PSMsgItem& item) { return std::get_if<ServiceMessage>(&item); }
RecordPtr dtlRecord(const PSMsgItem& item) {
  const auto* r = std::get_if<RecordPtr>(&item);
  return r ? *r : nullptr;
}

void dtlSpin(ui::View* view, bool on) {
  if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(view)) {
    if (on) {
      indicator->setHidden(false);
      indicator->startAnimating();
    } else {
      indicator->stopAnimating();
    }
  }
}

std::string dtlText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

// The anchor of the long-press menu: answers the chain for its two items.
class DtlMenuAnchor : public ui::View {
 public:
  explicit DtlMenuAnchor(std::weak_ptr<PSMsgDtlViewController> screen)
      : ui::View(ui::Rect(0, 0, 1, 1)), screen_(std::move(screen)) {}
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override {
    auto s = screen_.lock();
    return s && s->canPerformAction(std::string(action));
  }
  bool performAction(std::string_view action) override {
    auto s = screen_.lock();
    if (!s) return false;
    if (action == kDtlCopyAction) {
      s->copyMsg();
    } else if (action == kDtlDeleteAction) {
      s->deleteMsg();
    } else {
      return false;
    }
    s->menuHide();
    return true;
  }

 private:
  std::weak_ptr<PSMsgDtlViewController> screen_;
};

}  // namespace

// ---- the instance ----

std::shared_ptr<PSMsgDtlViewController> PSMsgDtlViewController::getPSMsgDtlViewController() {
  static std::once_flag once;
  static std::shared_ptr<PSMsgDtlViewController> instance;
  std::call_once(once, [] { instance = std::shared_ptr<PSMsgDtlViewController>(new PSMsgDtlViewController()); });
  return instance;
}

PSMsgDtlViewController::~PSMsgDtlViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

platform::Status PSMsgDtlViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("account");
  if (id.empty()) return platform::Status::invalidArgument("account names the service account");
  auto service = PublicServiceDAO::getDatabase()->getServiceByServiceId(platform::Value(id).intValue());
  if (!service || service->serviceId < 0) return platform::Status::notFound("no service account " + id);
  serviceModel = *service;
  needRefresh = true;
  return platform::Status::ok();
}

void PSMsgDtlViewController::resetForTesting() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  observingMessages_ = false;
  msgList_.clear();
  totalCount_ = loadCount_ = limit_ = offset_ = 0;
  isLoading_ = false;
  editIndexPath_.reset();
  needRefresh = false;
  serviceModel = ServiceModel{};
  keyboardH_ = 0;
  if (messageTextField_) messageTextField_->setText("");
  if (listMenu_ && !listMenu_->isHidden()) showListMenu(false);
}

void PSMsgDtlViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect bounds = view()->bounds();
  msgTable_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - kDtlNavBar),
                                              ui::TableViewStyle::Grouped);
  msgTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  msgTable_->setBackgroundColor(ui::Color::rgb255(215, 215, 215));
  auto background = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("ChatBackground.jpg"));
  msgTable_->setBackgroundView(background);
  msgTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  msgTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    if (!self || g.state() != ui::GestureState::Began || !self->msgTable_) return;
    if (auto path = self->msgTable_->indexPathForRowAtPoint(g.locationInView(self->msgTable_.get()));
        path && path->section > 0) {
      self->showMenu(*path);
    }
  });
  msgTable_->addGestureRecognizer(press);
  view()->addSubview(msgTable_);
  tableBackGroudButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, msgTable_->frame());
  tableBackGroudButton_->setHidden(true);
  tableBackGroudButton_->addAction(ui::kControlEventTouchDown, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) {
      self->tableBackGroudButton_->setHidden(true);
      if (self->messageTextField_) self->messageTextField_->resignFirstResponder();
    }
  });
  view()->addSubview(tableBackGroudButton_);
  loadingIndic_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  loadingIndic_->setHidden(true);
  initFootView();
  foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "SingleMember.png", [weak] {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto detail = std::make_shared<PSDetailViewController>();
    detail->serviceId = self->serviceModel.serviceId;
    self->navigationController()->pushViewController(detail, true);
  });
  backButton_ = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
}

void PSMsgDtlViewController::backButtonPressed() {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  observingMessages_ = false;
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void PSMsgDtlViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  auto& centre = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  centre.removeObserver(this, platform::UIMenuControllerWillHideMenuNotification);
  centre.addObserver(this, platform::UIMenuControllerWillHideMenuNotification, platform::Value(),
                     [weak](const platform::Notification&) {
                       auto self = weak.lock();
                       if (!self) return;
                       // The chosen item runs after the menu hides: release the row a turn
                       // later, unless another row's menu was opened meanwhile.
                       std::weak_ptr<ui::View> hidden = self->menuAnchor_;
                       platform::mainQueue().async([weak, hidden] {
                         auto shown = weak.lock();
                         if (!shown || ui::EditMenu::sharedMenuController().isMenuVisible()) return;
                         if (shown->menuAnchor_ && shown->menuAnchor_ == hidden.lock()) shown->menuHide();
                       });
                     });
  centre.removeObserver(this, chat::OPEN_WEB_NOTIFICATION);
  centre.addObserver(this, chat::OPEN_WEB_NOTIFICATION, platform::Value(), [weak](const platform::Notification& n) {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto web = std::make_shared<openWebViewController>();
    web->setTitle(self->serviceModel.serviceName);
    web->setUrlstr(n.object.stringValue());
    web->fromtype = 1;
    self->navigationController()->pushViewController(web, true);
  });
  for (const char* name : {platform::UIKeyboardWillShowNotification, platform::UIKeyboardWillHideNotification}) {
    centre.removeObserver(this, name);
  }
  centre.addObserver(this, platform::UIKeyboardWillShowNotification, platform::Value(),
                     [weak](const platform::Notification& n) {
                       const double h =
                           n.userInfo[platform::UIKeyboardFrameEndUserInfoKey].dictionary()["height"].doubleValue();
                       platform::mainQueue().after(kDtlKeyboardDelay, [weak, h] {
                         if (auto self = weak.lock()) self->autoMovekeyBoard(h);
                       });
                     });
  centre.addObserver(this, platform::UIKeyboardWillHideNotification, platform::Value(),
                     [weak](const platform::Notification&) {
                       if (auto self = weak.lock()) self->autoMovekeyBoard(0);
                     });
  if (!needRefresh) return;
  // Observed from the opening until the back button, once however often
  // the screen is opened.
  if (!observingMessages_) {
    observingMessages_ = true;
    centre.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                       [weak](const platform::Notification& n) {
                         if (auto self = weak.lock()) self->handleCmd(n);
                       });
  }
  needRefresh = false;
  setTitle(serviceModel.serviceName);
  getPSMenuList();
  refreshFooterView();
  if (messageTextField_) {
    messageTextField_->setText(serviceModel.lastInputMsg);
    textViewDidChange(*messageTextField_);
  }
  auto store = PublicServiceDAO::getDatabase();
  if (store->getUnreadMsgCountOfPS(serviceModel.serviceId) > 0) {
    store->updateReadFlagOfPSMsg(serviceModel.serviceId);
    foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONVERSATION_NOTIFICATION,
                                                                     foundation::uVarloNotification::make(kPsRead));
  }
  getPsMsgDtl();
  msgTable_->reloadData();
  scrollToEnd();
  refreshBackButton();
}

void PSMsgDtlViewController::viewWillDisappear(bool) {
  if (auto menu = popup_.lock()) menu->dismiss();
  view()->endEditing(true);
  const std::string draft = messageTextField_ ? messageTextField_->text() : std::string();
  serviceModel.lastInputMsg = draft;
  PublicServiceDAO::getDatabase()->saveLastInputMsgOfService(serviceModel.serviceId, draft);
  auto& centre = platform::NotificationCenter::defaultCenter();
  for (const char* name : {platform::UIKeyboardWillShowNotification, platform::UIKeyboardWillHideNotification,
                           platform::UIMenuControllerWillHideMenuNotification, chat::OPEN_WEB_NOTIFICATION}) {
    centre.removeObserver(this, name);
  }
}

void PSMsgDtlViewController::refreshBackButton() {
  if (backButton_) PSBackButtonUtil::showNoReadNum(*backButton_);
}

// ---- pages ----

void PSMsgDtlViewController::prepareRecord(std::size_t index) {
  if (auto record = dtlRecord(msgList_[index])) {
    chat::talkSessionUtil::setPropertyOfConvRecord(*record);
    PSMsgDspUtil::setTimeDisplay(*record, static_cast<std::int32_t>(index), msgList_);
  }
}

void PSMsgDtlViewController::getPsMsgDtl() {
  auto store = PublicServiceDAO::getDatabase();
  totalCount_ = store->getServiceMsgCountByServiceId(serviceModel.serviceId);
  limit_ = std::min(totalCount_, kPageSize);
  offset_ = totalCount_ - limit_;
  msgList_.clear();
  if (limit_ > 0) msgList_ = store->getServiceMessageByServiceId(serviceModel.serviceId, limit_, offset_);
  for (std::size_t i = 0; i < msgList_.size(); ++i) prepareRecord(i);
}

void PSMsgDtlViewController::getHistoryRecord() {
  auto store = PublicServiceDAO::getDatabase();
  totalCount_ = store->getServiceMsgCountByServiceId(serviceModel.serviceId);
  loadCount_ = static_cast<std::int32_t>(msgList_.size());
  if (loadCount_ + kPageSize < totalCount_) {
    limit_ = kPageSize;
    offset_ = totalCount_ - loadCount_ - kPageSize;
  } else {
    limit_ = std::max(0, totalCount_ - loadCount_);
    offset_ = 0;
  }
  std::vector<PSMsgItem> page;
  if (limit_ > 0) page = store->getServiceMessageByServiceId(serviceModel.serviceId, limit_, offset_);
  msgList_.insert(msgList_.begin(), page.begin(), page.end());
  for (std::size_t i = 0; i < page.size(); ++i) prepareRecord(i);
  const double before = msgTable_ ? msgTable_->contentSize().height : 0;
  if (msgTable_) msgTable_->reloadData();
  dtlSpin(loadingIndic_.get(), false);
  loadingIndic_->setHidden(true);
  isLoading_ = false;
  if (msgTable_) {
    // The message that was first stays in view.
    msgTable_->setContentOffset(ui::Point(0, msgTable_->contentSize().height - before - 20));
  }
}

void PSMsgDtlViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != msgTable_.get() || scrollView.contentOffset().y >= 0 || offset_ == 0 || isLoading_) return;
  isLoading_ = true;
  dtlSpin(loadingIndic_.get(), true);
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  platform::mainQueue().after(kDtlPullDelay, [weak] {
    if (auto self = weak.lock()) self->getHistoryRecord();
  });
}

void PSMsgDtlViewController::scrollToEnd() {
  if (msgList_.empty() || !msgTable_) return;
  std::size_t row = 0;
  if (const auto* news = dtlNews(msgList_.back())) {
    if (news->detail.empty()) return;
    row = news->detail.size() - 1;
  }
  msgTable_->scrollToRow(ui::IndexPath::forRow(row, msgList_.size()), ui::TableViewScrollPosition::Bottom, false);
}

// ---- arrivals ----

void PSMsgDtlViewController::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event || event->cmdId() != foundation::kNewMessage) return;
  auto notice = n.userInfo["msg_notice"].object<connection::NewMsgNotice>();
  if (notice && notice->msgType == connection::NewMsgNotice::kServiceAccount &&
      notice->serviceId == serviceModel.serviceId) {
    auto store = PublicServiceDAO::getDatabase();
    const ServiceMessage message = store->getMessageByServiceMsgId(notice->serviceMsgId);
    if (message.msgId != 0) {
      appendMessage(message);
      store->updateReadFlagByServiceMsgId(notice->serviceMsgId);
      if (msgTable_) {
        msgTable_->reloadData();
        const double y = msgTable_->contentOffset().y;
        const double h = msgTable_->contentSize().height;
        foundation::LogUtil::debug("handleCmd," + std::to_string(static_cast<long long>(y)) + "," +
                                   std::to_string(static_cast<long long>(h)));
        if (y >= h - kFollowDistance) scrollToEnd();
      }
    }
  }
  refreshBackButton();
}

void PSMsgDtlViewController::appendMessage(const ServiceMessage& message) {
  if (message.msgType == kPSMsgNews) {
    msgList_.emplace_back(message);
    return;
  }
  auto record = std::make_shared<store::ConvRecord>();
  PublicServiceDAO::convertServiceMessage(message, *record);
  msgList_.emplace_back(record);
  prepareRecord(msgList_.size() - 1);
}

// ---- sending ----

bool PSMsgDtlViewController::sendPSMessage() {
  if (!messageTextField_) return false;
  const std::string text = foundation::StringUtil::trimString(messageTextField_->text());
  if (text.empty()) return false;
  if (!PSMsgDspUtil::fitsOneRequest(text, serviceModel.serviceId)) {
    // Refused before storing: the input keeps the text.
    foundation::UserTipsUtil::showAlert("输入超长！");
    return false;
  }
  ServiceMessage message;
  message.msgBody = text;
  message.msgFlag = 0;
  message.msgTime = connection::conn::getConn().getCurrentTime();
  message.msgType = kPSMsgText;
  message.serviceId = serviceModel.serviceId;
  message.sendFlag = kDtlSending;
  auto store = PublicServiceDAO::getDatabase();
  if (!store->saveServiceMessage(message)) return false;
  appendMessage(message);
  const RecordPtr record = dtlRecord(msgList_.back());
  if (msgTable_) msgTable_->reloadData();
  scrollToEnd();
  message.sendFlag = sendPSMsg(message) ? kDtlSent : kDtlSendFailed;
  if (record) record->send_flag = message.sendFlag;
  store->updateSendFlagOfServiceMessage(message);
  if (msgTable_) msgTable_->reloadData();
  messageTextField_->setText("");
  textViewDidChange(*messageTextField_);
  return true;
}

void PSMsgDtlViewController::openWebUrl(const std::string& url) {
  auto* nav = navigationController();
  if (!nav) return;
  auto web = std::make_shared<openWebViewController>();
  web->customTitle = serviceModel.serviceName;
  web->setUrlstr(url);
  web->fromtype = 1;
  // The page gets the user's information only from an allowed origin.
  web->needUserInfo = true;
  nav->pushViewController(web, true);
}

// ---- table ----

std::size_t PSMsgDtlViewController::numberOfSections(ui::TableView&) { return msgList_.size() + 1; }

std::size_t PSMsgDtlViewController::numberOfRows(ui::TableView&, std::size_t section) {
  if (section == 0) return 1;
  if (section > msgList_.size()) return 0;
  if (const auto* news = dtlNews(msgList_[section - 1])) return news->detail.size();
  return 1;
}

double PSMsgDtlViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) return kDtlLoadingRowHeight;
  if (indexPath.section > msgList_.size()) return 0;
  PSMsgItem& item = msgList_[indexPath.section - 1];
  if (auto* news = dtlNews(item)) {
    if (news->detail.size() == 1) return PSMsgUtil::getSinglePsMsgHeight(*news);
    return indexPath.row == 0 ? kDtlNewsCoverHeight : kDtlNewsRowHeight;
  }
  return chat::talkSessionUtil::getMsgBodyHeight(*dtlRecord(item));
}

std::optional<double> PSMsgDtlViewController::heightForHeader(ui::TableView&, std::size_t section) {
  if (section == 0 || section > msgList_.size()) return 0.0;
  return dtlNews(msgList_[section - 1]) ? kDtlNewsHeaderHeight : 0.0;
}

std::optional<double> PSMsgDtlViewController::heightForFooter(ui::TableView&, std::size_t) { return 0.0; }

std::shared_ptr<ui::View> PSMsgDtlViewController::viewForHeader(ui::TableView&, std::size_t section) {
  if (section == 0 || section > msgList_.size()) return nullptr;
  const auto* news = dtlNews(msgList_[section - 1]);
  if (!news) return nullptr;
  auto header = PSMsgUtil::headerViewWithReuseIdentifier("headerView");
  PSMsgUtil::configureHeaderView(*header, *news);
  return header->contentViewPtr();
}

std::shared_ptr<ui::TableViewCell> PSMsgDtlViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.section == 0 || indexPath.section > msgList_.size()) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    loadingIndic_->setFrame(ui::Rect(ui::Screen::bounds().size.width / 2 - 10, 10, 20, 20));
    cell->contentView().addSubview(loadingIndic_);
    foundation::UIAdapterUtil::removeBackground(*cell);
    return cell;
  }
  PSMsgItem& item = msgList_[indexPath.section - 1];
  std::shared_ptr<ui::TableViewCell> cell;
  if (auto* news = dtlNews(item)) {
    if (indexPath.row >= news->detail.size()) return std::make_shared<ui::TableViewCell>();
    ServiceMessageDetail& article = news->detail[indexPath.row];
    if (news->detail.size() == 1) {
      cell = table.dequeueReusableCell("SingleMsgCell");
      if (!cell) cell = PSMsgUtil::singlePsMsgTableViewCellWithReuseIdentifier("SingleMsgCell");
      PSMsgUtil::configureSinglePsMsgCell(*cell, *news);
    } else {
      cell = table.dequeueReusableCell("MsgCell");
      if (!cell) cell = PSMsgUtil::multiPsMsgTableViewCellWithReuseIdentifier("MsgCell");
      PSMsgUtil::configureMultiPsMsgCell(*cell, article);
    }
    ui::View* indicator = cell->viewWithTag(PSMsgUtil::kTagIndicator);
    if (article.isPicExists) {
      dtlSpin(indicator, false);
    } else if (article.isPicDownloading) {
      dtlSpin(indicator, true);
    } else {
      article.isPicDownloading = true;
      autoDownloadPic(*cell, article);
    }
    foundation::UIAdapterUtil::removeBackground(*cell);
    foundation::UIAdapterUtil::customCellBackground(table, *cell, indexPath);
    return cell;
  }
  const RecordPtr record = dtlRecord(item);
  cell = table.dequeueReusableCell("ChatCell");
  if (!cell) {
    cell = chat::talkSessionUtil::tableViewCellWithReuseIdentifier("ChatCell");
    std::weak_ptr<PSMsgDtlViewController> weak =
        std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
    std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    if (auto* head = cell->viewWithTag(kDtlTagHead)) {
      head->setUserInteractionEnabled(true);
      head->addGestureRecognizer(
          std::make_shared<ui::TapGestureRecognizer>([weak, weakTable](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            auto t = weakTable.lock();
            if (!self || !t || !self->navigationController()) return;
            auto path = t->indexPathForRowAtPoint(g.locationInView(t.get()));
            if (!path || path->section == 0 || path->section > self->msgList_.size()) return;
            const RecordPtr tapped = dtlRecord(self->msgList_[path->section - 1]);
            if (tapped && tapped->msg_flag == 0) {
              contacts::organizationalViewController::openUserInfoById(connection::conn::getConn().userId.get(),
                                                                       *self);
              return;
            }
            auto detail = std::make_shared<PSDetailViewController>();
            detail->serviceId = self->serviceModel.serviceId;
            self->navigationController()->pushViewController(detail, true);
          }));
    }
  }
  chat::talkSessionUtil::configureCell(*cell, *record);
  if (record->msg_flag == 1) {
    if (auto* head = dynamic_cast<ui::ImageView*>(cell->viewWithTag(kDtlTagHead))) {
      head->setImage(PSUtil::getServiceLogo(serviceModel));
    }
    if (auto* name = dynamic_cast<ui::Label*>(cell->viewWithTag(kDtlTagName))) name->setText(serviceModel.serviceName);
  }
  const bool sending = record->msg_flag == 0 && (record->send_flag == kDtlSending || record->send_flag == kDtlUploading);
  dtlSpin(cell->viewWithTag(kDtlTagSending), sending);
  foundation::UIAdapterUtil::removeBackground(*cell);
  return cell;
}

void PSMsgDtlViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == 0 || indexPath.section > msgList_.size()) return;
  const auto* news = dtlNews(msgList_[indexPath.section - 1]);
  if (!news || indexPath.row >= news->detail.size()) return;
  const std::string link = foundation::StringUtil::trimString(news->detail[indexPath.row].msgLink);
  if (!link.empty()) openWebUrl(link);
}

// ---- article pictures ----

void PSMsgDtlViewController::autoDownloadPic(ui::TableViewCell& cell, ServiceMessageDetail& detail) {
  ui::View* indicator = cell.viewWithTag(PSMsgUtil::kTagIndicator);
  dtlSpin(indicator, true);
  std::weak_ptr<ui::View> weakIndicator = indicator ? indicator->weak_from_this() : std::weak_ptr<ui::View>();
  std::weak_ptr<PSMsgDtlViewController> weak = std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this());
  const ServiceMessageDetail article = detail;
  const ui::Size target = article.row == 0 ? ui::Size(280, 160) : ui::Size(100, 100);
  platform::makeSerialQueue("download ps detail msg pic")->async([weak, weakIndicator, article, target] {
    std::optional<platform::Data> encoded =
        PSMsgDspUtil::fetchArticlePicture(article.msgUrl, target.width, target.height);
    platform::mainQueue().async([weak, weakIndicator, article, encoded = std::move(encoded)] {
      if (auto shown = weakIndicator.lock()) dtlSpin(shown.get(), false);
      auto self = weak.lock();
      if (!self) return;
      std::vector<ui::IndexPath> rows;
      for (std::size_t i = 0; i < self->msgList_.size(); ++i) {
        auto* news = dtlNews(self->msgList_[i]);
        if (!news || news->msgId != article.serviceMsgId) continue;
        for (auto& d : news->detail) {
          if (d.msgId == article.msgId) d.isPicDownloading = false;
        }
        rows.push_back(ui::IndexPath::forRow(static_cast<std::size_t>(std::max(0, article.row)), i + 1));
      }
      if (!encoded) return;
      const auto path = PSMsgUtil::getDtlImgPath(article);
      if (!path) return;
      const auto slash = path->rfind('/');
      if (slash != std::string::npos && slash > 0) platform::createFolder(path->substr(0, slash));
      if (!files::EncryptFileManege::saveFileWithPath(*path, encoded)) return;
      if (self->msgTable_ && !rows.empty()) self->msgTable_->reloadRows(rows, ui::TableViewRowAnimation::None);
    });
  });
}

// ---- long-press menu ----

void PSMsgDtlViewController::showMenu(ui::IndexPath indexPath) {
  if (indexPath.section == 0 || indexPath.section > msgList_.size() || !msgTable_) return;
  if (editIndexPath_) menuHide();
  ui::TableViewCell* cell = msgTable_->cellForRow(indexPath);
  if (!cell) return;
  editIndexPath_ = indexPath;
  double x = 160;
  if (const RecordPtr record = dtlRecord(msgList_[indexPath.section - 1])) {
    ui::View* bubble = cell->viewWithTag(kDtlTagBubble);
    if (!bubble || bubble->isHidden()) bubble = cell->viewWithTag(kDtlTagBubbleOther);
    if (bubble) {
      x = bubble->frame().midX() + (record->msg_flag == 1 ? 5 : -5);
      bubble->setAlpha(0.7);
    }
  } else {
    paintNewsRows(indexPath.section, kDtlPressedGrey);
  }
  if (tableBackGroudButton_) tableBackGroudButton_->setHidden(false);
  auto anchor = std::make_shared<DtlMenuAnchor>(std::static_pointer_cast<PSMsgDtlViewController>(shared_from_this()));
  anchor->setFrame(ui::Rect(x, cell->bounds().height() / 2, 1, 1));
  cell->addSubview(anchor);
  if (menuAnchor_) menuAnchor_->removeFromSuperview();
  menuAnchor_ = anchor;
  anchor->becomeFirstResponder();
  std::weak_ptr<ui::View> weakAnchor = anchor;
  platform::mainQueue().after(0.05, [weakAnchor] {
    auto shown = weakAnchor.lock();
    if (!shown) return;
    auto& menu = ui::EditMenu::sharedMenuController();
    menu.setMenuItems({ui::MenuItem{dtlText("copy"), kDtlCopyAction}, ui::MenuItem{dtlText("delete"), kDtlDeleteAction}});
    menu.setTargetRect(ui::Rect(0, 0, 1, 1), shown.get());
    menu.setMenuVisible(true, true);
  });
}

bool PSMsgDtlViewController::canPerformAction(const std::string& action) const {
  if (!editIndexPath_ || editIndexPath_->section == 0 || editIndexPath_->section > msgList_.size()) return false;
  if (action == kDtlDeleteAction) return true;
  return action == kDtlCopyAction && dtlRecord(msgList_[editIndexPath_->section - 1]);
}

void PSMsgDtlViewController::paintNewsRows(std::size_t section, double grey) {
  if (!msgTable_) return;
  for (std::size_t row = 0; row < msgTable_->numberOfRowsInSection(section); ++row) {
    if (auto* cell = msgTable_->cellForRow(ui::IndexPath::forRow(row, section))) {
      cell->setBackgroundColor(ui::Color::rgba(grey, grey, grey, 1));
    }
  }
}

void PSMsgDtlViewController::menuHide() {
  if (menuAnchor_) menuAnchor_->removeFromSuperview();
  menuAnchor_.reset();
  if (!editIndexPath_) return;
  const ui::IndexPath path = *editIndexPath_;
  editIndexPath_.reset();
  if (path.section == 0 || path.section > msgList_.size() || !msgTable_) return;
  if (dtlNews(msgList_[path.section - 1])) {
    paintNewsRows(path.section, kDtlReleasedGrey);
  } else if (auto* cell = msgTable_->cellForRow(path)) {
    for (int tag : {kDtlTagBubble, kDtlTagBubbleOther}) {
      if (auto* bubble = cell->viewWithTag(tag)) bubble->setAlpha(1);
    }
  }
}

void PSMsgDtlViewController::copyMsg() {
  if (!editIndexPath_ || editIndexPath_->section == 0 || editIndexPath_->section > msgList_.size()) return;
  const RecordPtr record = dtlRecord(msgList_[editIndexPath_->section - 1]);
  // A picture's copy leaves the pasteboard as it was.
  if (record && record->msg_type == store::kMsgTypeText) ui::Pasteboard::generalPasteboard().setString(record->msg_body);
}

void PSMsgDtlViewController::deleteMsg() {
  if (!editIndexPath_ || editIndexPath_->section == 0 || editIndexPath_->section > msgList_.size()) return;
  const std::size_t section = editIndexPath_->section;
  menuHide();
  auto store = PublicServiceDAO::getDatabase();
  PSMsgItem& item = msgList_[section - 1];
  if (auto* news = dtlNews(item)) {
    store->deleteServiceMessage(*news);
  } else if (const RecordPtr record = dtlRecord(item)) {
    ServiceMessage message;
    message.msgId = record->msgId;
    message.serviceId = platform::Value(record->conv_id).intValue();
    message.msgType = record->msg_type == store::kMsgTypePic ? kPSMsgPicture : kPSMsgText;
    store->deleteServiceMessage(message);
  }
  msgList_.erase(msgList_.begin() + static_cast<std::ptrdiff_t>(section - 1));
  if (msgTable_) msgTable_->deleteSections({section}, ui::TableViewRowAnimation::None);
  editIndexPath_.reset();
  store->refreshLastMessageOfService(serviceModel.serviceId);
}

// ---- registration ----

void installPSMsgDtlScreen() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      PSMsgDtlViewController::kClassName, [] { return PSMsgDtlViewController::getPSMsgDtlViewController(); });
}

}  // namespace apps
