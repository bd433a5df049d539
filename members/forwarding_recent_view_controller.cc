/*
 * Lets the user pick where message records go: a recent conversation, a search hit, or a new chat
 * through the pushed people picker. setOpenArguments takes copies of the records before the screen
 * is shown; a tapped row then runs through chooseTarget, the send alert and clickedButtonAtIndex.
 * From there a target the server has no group for goes through createConv, and transferMsg stamps
 * the records, hands them to ForwardMsgUtil and closes the screen. forwardConv_ holds the chosen
 * target along that whole path. Searches run on a queue and come back to the main thread, where a
 * running number decides whether their result still counts.
 */
#include "members/forwarding_recent_view_controller.h"

#include <algorithm>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/new_group_cell.h"
#include "contacts/permission_util.h"
#include "files/cloud_file_util.h"
#include "foundation/build_switches.h"
#include "foundation/char_class.h"
#include "foundation/conn_events.h"
#include "foundation/device_util.h"
#include "foundation/emp_logo_files.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "members/choose_member_forward.h"
#include "members/create_group_util.h"
#include "members/new_choose_member_view_controller.h"
#include "message/forward_msg_util.h"
#include "chat/forwarding_screen.h"
#include "message/lauch_chat_util.h"
#include "chat/talk_session_util2.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace members {

namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

constexpr double kForwardNewChatLabelX = 10;
constexpr double kForwardNewChatLabelWidth = 250;
constexpr double kForwardHeaderLabelX = 7;
constexpr double kForwardHeaderLabelY = 20;
constexpr double kForwardHeaderLabelHeight = 20;
constexpr int kForwardNewChatLabelTag = 201;

void forwardLog(const std::string& line) { foundation::LogUtil::debug("ForwardingRecentViewController " + line); }

// Search and group creation show and hide their progress through this accessor. The callbacks
// fetch the indicator again instead of keeping the pointer they showed it with.
std::shared_ptr<foundation::KVRLoadingView> forwardLoading() { return foundation::KVRLoadingView::currentIndicator(); }

// A copy the screen may stamp: the caller's own record (a row of its list,
// often handed over const) keeps its conversation. What the forward reads:
// the message, its file and its sender.
std::shared_ptr<store::ConvRecord> forwardCopyOf(const std::shared_ptr<const store::ConvRecord>& record) {
  // Null in gives null out, so setOpenArguments can pass on the result of a lookup unchecked and
  // test the copy instead.
  if (!record) return nullptr;
  const store::ConvRecord& r = *record;
  // The copy is made field by field: a field of ConvRecord that is not listed keeps its default.
  // If the forward comes to need another one, it has to be added here or it is silently lost.
  auto copy = std::make_shared<store::ConvRecord>();
  copy->msgId = r.msgId;
  copy->conv_id = r.conv_id;
  copy->emp_id = r.emp_id;
  copy->msg_type = r.msg_type;
  copy->msg_body = r.msg_body;
  copy->msg_time = r.msg_time;
  copy->read_flag = r.read_flag;
  copy->msg_flag = r.msg_flag;
  copy->send_flag = r.send_flag;
  copy->file_name = r.file_name;
  copy->file_size = r.file_size;
  copy->origin_msg_id = r.origin_msg_id;
  copy->localSrcMsgId = r.localSrcMsgId;
  copy->receiptMsgFlag = r.receiptMsgFlag;
  copy->conv_type = r.conv_type;
  copy->conv_title = r.conv_title;
  copy->emp_code = r.emp_code;
  copy->setEmp_name(r.emp_name());
  copy->download_flag = r.download_flag;
  copy->isFileExists = r.isFileExists;
  copy->realMsgType = r.realMsgType;
  copy->robotModel = r.robotModel;
  copy->locationModel = r.locationModel;
  copy->cloudFileModel = r.cloudFileModel;
  copy->videoSeconds = r.videoSeconds;
  return copy;
}

}  // namespace

ForwardingRecentViewController::ForwardingRecentViewController() = default;

ForwardingRecentViewController::~ForwardingRecentViewController() {
  // The observers are registered under this address and their handlers capture it, so they must go
  // before the object does. A screen whose view was never loaded has registered nothing and skips
  // the call.
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Must run before the screen is shown. The check for an empty forward comes before the first
// assignment, so a refused call leaves the fields as they were.
platform::Status ForwardingRecentViewController::setOpenArguments(const platform::Dictionary& arguments) {
  RecordPtr one = forwardCopyOf(arguments.get(message::kForwardArgConvRecord).object<store::ConvRecord>());
  std::vector<RecordPtr> many;
  for (const auto& v : arguments.arrayForKey("forwardRecordsArray")) {
    if (auto r = forwardCopyOf(v.object<store::ConvRecord>())) many.push_back(std::move(r));
  }
  // Refused here rather than after the user picked a target: an empty
  // forward would otherwise close as if it had been sent.
  if (!one && many.empty()) return platform::Status::invalidArgument("nothing to forward");
  forwardRecord = one;
  // With a single record and no list, the list becomes that one record. With both given, say one
  // record and a list of three, the list keeps its three, but recordsToSend still answers the
  // single record alone.
  forwardRecordsArray = one && many.empty() ? std::vector<RecordPtr>{one} : std::move(many);
  // The type, the origin and the delegate are taken over only when the arguments carry them;
  // otherwise the fields keep their present values.
  if (arguments.contains(message::kForwardArgFromType)) fromType = arguments.intForKey(message::kForwardArgFromType);
  if (arguments.contains(message::kForwardArgFromWhere))
    fromWhere = arguments.stringForKey(message::kForwardArgFromWhere);
  isComeFromFileAssistant = arguments.boolForKey("isComeFromFileAssistant");
  isComeFromChatHistory = arguments.boolForKey("isComeFromChatHistory");
  if (auto ref = arguments.get(message::kForwardArgDelegate).object<message::ForwardingDelegateRef>()) {
    forwardingDelegate = ref->delegate;
  }
  return platform::Status::ok();
}

// Opens the screen for one document. The answer is false, with nothing presented, when the screen
// made by name takes no open arguments or refuses these.
bool ForwardingRecentViewController::presentForDocument(const store::ConvRecord& record) {
  auto picker = ui::makeScreen(kClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get());
  if (!receiver) return false;
  // The inner pointer has no owner: it only points at the caller's record, so releasing it deletes
  // nothing. forwardCopyOf reads through it at once, which means the record has to live only for
  // the duration of this call.
  const platform::Dictionary arguments{
      {"forwardRecordsArray",
       platform::Array{platform::Value::object(forwardCopyOf(std::shared_ptr<const store::ConvRecord>(
           std::shared_ptr<const store::ConvRecord>(), &record)))}},
      {"isComeFromFileAssistant", true}};
  // The arguments go in before the screen is presented, because the first load of the table
  // already asks for the records to decide which fixed rows it has.
  if (!receiver->setOpenArguments(arguments).isOk()) return false;
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(ui::Color::blackColor());
  foundation::UIAdapterUtil::presentVC(nav);
  return true;
}

std::optional<std::string> ForwardingRecentViewController::getForwardFilesTotalSize(
    const std::vector<RecordPtr>& records) {
  return forwardFilesTotalSize(records);
}

// The single source for what is sent, described in the alert and tested for the cloud row.
// forwardRecord wins over the list, so code that changes the list while forwardRecord is set has
// no effect on the forward.
std::vector<ForwardingRecentViewController::RecordPtr> ForwardingRecentViewController::recordsToSend() const {
  if (forwardRecord) return {forwardRecord};
  return forwardRecordsArray;
}

// ---- Screen ----

void ForwardingRecentViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  setTitle(getLocalizableString("forward"));
  // The button's closure is kept by the screen's own navigation item. A strong pointer in it would
  // make the screen keep itself alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"), [weak] {
    if (auto self = std::dynamic_pointer_cast<ForwardingRecentViewController>(weak.lock())) self->backButtonPressed();
  });

  const double width = view()->bounds().width();
  searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect(0, 0, width, kSearchBarHeight));
  searchBar_->setAutoresizingMask(ui::kFlexibleWidth);
  searchBar_->setPlaceholder(getLocalizableString("chats_search"));
  foundation::UIAdapterUtil::removeBorderOfSearchBar(*searchBar_);
  view()->addSubview(searchBar_);
  searchDisplay_ = ui::SearchDisplayController::create(searchBar_, *this);
  searchDisplay_->setDelegate(sharedAs<ui::SearchDisplayDelegate>());
  searchDisplay_->setSearchBarDelegate(sharedAs<ui::SearchBarDelegate>());
  searchDisplay_->setSearchResultsDataSource(sharedAs<ui::TableViewDataSource>());
  searchDisplay_->setSearchResultsDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setPropertyOfTableView(searchDisplay_->searchResultsTableView());

  // The subtraction is clamped at zero so that a very low view cannot give the table a negative
  // height.
  const double height = std::max(0.0, view()->bounds().height() - 64 - kSearchBarHeight);
  personTable_ = std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, width, height), ui::TableViewStyle::Plain);
  personTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  personTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  personTable_->setBackgroundColor(ui::Color::clearColor());
  foundation::UIAdapterUtil::setPropertyOfTableView(*personTable_);
  foundation::UIAdapterUtil::setExtraCellLineHidden(*personTable_);
  view()->addSubview(personTable_);

  // Over the list while the search field is edited: a tap ends editing.
  backgroundButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  // The button has to cover exactly the table, so whoever moves the table must move the button
  // too, as layoutForWidth does.
  backgroundButton_->setFrame(personTable_->frame());
  backgroundButton_->setBackgroundColor(ui::Color::clearColor());
  backgroundButton_->setHidden(true);
  backgroundButton_->addTarget(this, ui::kControlEventTouchUpInside,
                               [this](ui::Control&, ui::ControlEvent) { endSearchEditing(); });
  view()->addSubview(backgroundButton_);

  refreshData();
  // Tells the destructor that there are observers to remove; set together with the registrations
  // below.
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kForwardToExistGroup, platform::Value(),
                     [this](const platform::Notification& n) { forwardToExistGroup(n); });
  center.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { processNewConvNotification(n); });
  center.addObserver(this, message::kDismissNotification, platform::Value(),
                     [this](const platform::Notification& n) { pickerForwarded(n); });
}

// Closes this screen after the pushed picker has forwarded. It needs a notification without an
// object while the picker still exists. This screen posts the same notification itself in
// backButtonPressed and transferMsg, but with itself as the object, so its own posts do not come
// through here.
void ForwardingRecentViewController::pickerForwarded(const platform::Notification& notification) {
  // The picker's own Cancel names itself and only leaves the picker.
  if (!notification.object.isAbsent() || pushedPicker_.expired()) return;
  pushedPicker_.reset();
  close();
}

void ForwardingRecentViewController::viewWillLayoutSubviews() {
  const double width = ui::Screen::bounds().width();
  // Layout passes come often, and the relayout reloads the table, which can cause another pass.
  // Comparing widths ends that: a turn from 375 to 667 points lays out once, and the next pass
  // finds 667 on both sides and does nothing.
  if (personTable_ && personTable_->frame().width() != width) layoutForWidth(width);
}

void ForwardingRecentViewController::layoutForWidth(double width) {
  const double height = std::max(0.0, ui::Screen::bounds().height() - foundation::StringUtil::getStatusBarHeight() - 44 -
                                          kSearchBarHeight);
  // The table gets its frame first, since the button below copies it.
  personTable_->setFrame(ui::Rect(0, kSearchBarHeight, width, height));
  personTable_->reloadData();
  backgroundButton_->setFrame(personTable_->frame());
}

void ForwardingRecentViewController::viewWillDisappear(bool) {
  // The address another application opened us with is used up.
  foundation::UserDefaults::setWhereStartFrom(platform::Value());
}

void ForwardingRecentViewController::refreshData() {
  itemArray_ = store::uVarloDAO::getDatabase().getRecentConvForTransMsg();
  if (personTable_) personTable_->reloadData();
}

void ForwardingRecentViewController::backButtonPressed() {
  if (fromWhere == kFromMapScreen) {
    platform::NotificationCenter::defaultCenter().post(message::kDismissNotification,
                                                       platform::Value::object(sharedAs<ui::ViewController>()));
  }
  close();
}

void ForwardingRecentViewController::close() { dismissViewController(true); }

// ---- Tables ----

bool ForwardingRecentViewController::isResultsTable(const ui::TableView& table) const {
  // Both tables have this object as data source and delegate, and the address tells them apart.
  // Before viewDidLoad has made the search display, every table counts as the main one.
  return searchDisplay_ && &table == &searchDisplay_->searchResultsTableView();
}

std::size_t ForwardingRecentViewController::numberOfSections(ui::TableView& table) {
  // In the main table section 0 holds the fixed rows and section 1 the recent conversations; the
  // results table has its hits in section 0. An index path therefore means nothing without the
  // table it belongs to.
  return isResultsTable(table) ? 1 : 2;
}

std::size_t ForwardingRecentViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (isResultsTable(table)) return searchResults_.size();
  // With the cloud row, row 0 is the cloud disk and row 1 the new chat; without it, row 0 is the
  // new chat. cellForRow and didSelectRow repeat the same test, and all three have to agree or a
  // tap would start the wrong action.
  if (section == 0) return offersCloudDisk() ? 2 : 1;
  return itemArray_.size();
}

double ForwardingRecentViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> ForwardingRecentViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  // The same condition as in viewForHeader: a section without a header view must not reserve
  // height for one.
  if (isResultsTable(table) || section == 0) return 0.0;
  return kRecentHeaderHeight;
}

std::shared_ptr<ui::View> ForwardingRecentViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (isResultsTable(table) || section == 0) return nullptr;
  const double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kRecentHeaderHeight));
  header->setBackgroundColor(view()->backgroundColor());
  auto label = std::make_shared<ui::Label>(
      ui::Rect(kForwardHeaderLabelX, kForwardHeaderLabelY, width - 10, kForwardHeaderLabelHeight));
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(ui::Color::grayColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(getLocalizableString("specialChoose_recent_contact"));
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> ForwardingRecentViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath indexPath) {
  if (!isResultsTable(table) && indexPath.section == 0) {
    // Made anew instead of dequeued: the label is added as a subview, and a reused cell would
    // collect a second one on top of the first.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    auto label = std::make_shared<ui::Label>(
        ui::Rect(kForwardNewChatLabelX, 0, kForwardNewChatLabelWidth, kRowHeight));
    label->setTag(kForwardNewChatLabelTag);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    const bool cloudRow = indexPath.row == 0 && offersCloudDisk();
    label->setText(getLocalizableString(cloudRow ? "saved_to_the_cloud_disk" : "chats_new_chat"));
    cell->contentView().addSubview(label);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  const auto& list = isResultsTable(table) ? searchResults_ : itemArray_;
  std::shared_ptr<contacts::NewGroupCell> cell =
      std::dynamic_pointer_cast<contacts::NewGroupCell>(table.dequeueReusableCell(kGroupCellId));
  if (!cell) cell = contacts::NewGroupCell::makeForTransfer(kGroupCellId);
  // Guards against a table that still asks for a row after the list has become shorter; the cell
  // is then returned without being configured.
  if (indexPath.row < list.size()) cell->configCell(*list[indexPath.row]);
  return cell;
}

void ForwardingRecentViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (isResultsTable(table)) {
    if (indexPath.row < searchResults_.size()) chooseTarget(searchResults_[indexPath.row]);
    return;
  }
  if (indexPath.section == 0) {
    if (indexPath.row == 0 && offersCloudDisk()) {
      externalSavedTocloud();
    } else {
      newChooseMembe();
    }
    return;
  }
  if (indexPath.row < itemArray_.size()) chooseTarget(itemArray_[indexPath.row]);
}

// The cloud row needs the right app build and exactly one record whose body, type and flag all
// match; two files forwarded together do not get it. The three fields must stay in forwardCopyOf,
// because the test reads the copy. Stamping a target changes none of them, so the answer holds
// while the screen is up.
bool ForwardingRecentViewController::offersCloudDisk() const {
  if (!foundation::UIAdapterUtil::isBelSarApp()) return false;
  const std::vector<RecordPtr> records = recordsToSend();
  if (records.size() != 1 || !records[0]) return false;
  const store::ConvRecord& r = *records[0];
  return r.msg_body == files::kCloudFromOtherAppBody && r.msg_type == store::kMsgTypeFile && r.send_flag == 6;
}

void ForwardingRecentViewController::externalSavedTocloud() {
  // The test also guarantees that there is exactly one record, which front() below depends on.
  if (!offersCloudDisk()) return;
  files::CloudFileUtil::savedTocloud(recordsToSend().front(), files::CloudFileUtil::pageOpenerOn(shared_from_this()));
}

void ForwardingRecentViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (&scrollView == personTable_.get()) endSearchEditing();
}

// ---- Choosing the target ----

bool ForwardingRecentViewController::mayForwardTo(const store::Conversation& conv) const {
  // A group is allowed only while the local member table lists the user in it. Each refusal in
  // this method shows its own message, so callers just stop on false.
  if (conv.conv_type == store::kConvTypeGroup) {
    if (!store::uVarloDAO::getDatabase().userExistInConvEmp(conv.conv_id)) {
      foundation::UserTipsUtil::sendMsgForbidden();
      return false;
    }
    return true;
  }
  // Any type other than a group is treated as a chat with one person. The conversation may come
  // without its person, who is then looked up by the conversation id, since a single chat's id is
  // the person's id. Only a person who is found and may not be written to is refused; when nobody
  // is found the answer is yes.
  std::shared_ptr<store::Emp> partner = conv.emp;
  if (!partner) partner = store::uVarloDAO::getDatabase().getEmpInfo(conv.conv_id);
  if (partner && !contacts::PermissionUtil::mayOpenChat(*partner)) {
    contacts::PermissionUtil::showAlertWhenCanNotSendMsg(*partner);
    return false;
  }
  return true;
}

// The common way in for recent rows, search hits and groups chosen in the picker. A refused target
// leaves forwardConv_ as it was and shows no send alert.
void ForwardingRecentViewController::chooseTarget(const ConvPtr& conv) {
  if (!conv || !mayForwardTo(*conv)) return;
  forwardConv_ = conv;
  showSendAlert();
}

void ForwardingRecentViewController::forwardToExistGroup(const platform::Notification& notification) {
  // The object is copied below instead of kept: forwardConv_ outlives the notification, and
  // createConv writes last_msg_id into it.
  auto conv = notification.object.object<store::Conversation>();
  if (!conv) return;
  // The picker's group rows pass the same membership test as the list's.
  chooseTarget(std::make_shared<store::Conversation>(*conv));
}

void ForwardingRecentViewController::showSendAlert() {
  // One alert serves every choice, and clickedButtonAtIndex recognises it by its address. Its text
  // is therefore rewritten before each show: after cancelling group A and tapping group B it has
  // to name B.
  if (!sendAlert_) {
    sendAlert_ = std::make_shared<ui::AlertView>(getLocalizableString("group_sure_sendTo"), "",
                                                 sharedAs<ui::AlertViewDelegate>(), getLocalizableString("cancel"),
                                                 std::vector<std::string>{getLocalizableString("confirm")});
  }
  setAlertViewTitleAndMessage();
  sendAlert_->show();
}

void ForwardingRecentViewController::setAlertViewTitleAndMessage() {
  if (!sendAlert_ || !forwardConv_) return;
  const ForwardAlertText text =
      forwardAlertText(forwardConv_->conv_title, recordsToSend(), isComeFromFileAssistant, forwardOnMobileData());
  sendAlert_->setTitle(text.title);
  sendAlert_->setMessage(text.message);
}

void ForwardingRecentViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Index 0 is cancel and 1 is confirm, the only other button. Cancelling keeps the screen open,
  // so another target can be chosen.
  if (&alert != sendAlert_.get() || index != 1 || !forwardConv_) return;
  // The membership or right may have gone while the alert was up.
  if (!mayForwardTo(*forwardConv_)) return;
  // A single target may be a search hit that searchConv built in memory from a person, so the
  // conversation is requested by id and title before any record is sent to it.
  if (forwardConv_->conv_type == store::kConvTypeSingle) {
    message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(forwardConv_->conv_id,
                                                                             forwardConv_->conv_title);
  }
  // A value of -1 sends the target through createConv first. Once the server accepts, that method
  // sets it to 0, so confirming the same conversation again goes straight to transferMsg.
  if (forwardConv_->last_msg_id == -1) {
    createConv();
  } else {
    transferMsg();
  }
}

void ForwardingRecentViewController::createConv() {
  auto loading = forwardLoading();
  loading->setCenterMessage(getLocalizableString("please_wait"));
  loading->showSpinner();
  loading->show();
  // Held apart from forwardConv_, because the user may choose another target while the request is
  // waiting.
  const ConvPtr target = forwardConv_;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  const bool sent = pending_.start(
      connection::PendingKind::CreateGroup, target->conv_id,
      [target] {
        // The members are read from the database when the request is made, not when the row was
        // tapped.
        return connection::conn::getConn().createConversation(
            target->conv_id, target->conv_title, store::uVarloDAO::getDatabase().getAllConvEmpBy(target->conv_id));
      },
      [weak, target](const connection::PendingAnswer& answer) {
        // Hidden before the check for the screen: if the screen has gone in the meantime, the
        // indicator would otherwise stay up.
        forwardLoading()->hiddenForcibly(true);
        auto self = std::dynamic_pointer_cast<ForwardingRecentViewController>(weak.lock());
        if (!self) return;
        switch (answer.outcome) {
          case connection::PendingOutcome::Accepted:
            // The group exists on the server now: the records may follow.
            target->last_msg_id = 0;
            // If another target was chosen during the wait, the new group still counts as created,
            // but the records are not sent to it.
            if (self->forwardConv_ == target) self->transferMsg();
            break;
          // After a refusal or a timeout last_msg_id is still -1 and the screen stays open with
          // its records, so confirming again sends a new request.
          case connection::PendingOutcome::Refused:
            foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString("hint"),
                                                         getLocalizableString("group_creat_group_fail"));
            break;
          case connection::PendingOutcome::TimedOut:
            foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString("hint"),
                                                         getLocalizableString("group_creat_group_timeout"));
            break;
        }
      });
  // When the request could not be sent, the indicator shown above is taken down here and the user
  // gets the same message as for a refusal.
  if (!sent) {
    loading->hiddenForcibly(true);
    foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString("hint"),
                                                 getLocalizableString("group_creat_group_fail"));
  }
}

// ---- Sending ----

void ForwardingRecentViewController::stampRecords(const std::vector<RecordPtr>& records) const {
  // forwardConv_ must be set; saveAndSendForwardMsg checks it first. The method is const, yet it
  // writes through the pointers: every holder of these records sees the new target.
  for (const auto& r : records) {
    r->conv_id = forwardConv_->conv_id;
    r->conv_type = forwardConv_->conv_type;
    r->conv_title = forwardConv_->conv_title;
  }
}

void ForwardingRecentViewController::transferMsg() {
  if (!forwardConv_) return;
  // False means that nothing went out and the screen is closing, so no tip may be shown and no
  // notification posted.
  if (!saveAndSendForwardMsg()) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (fromWhere == kFromMapScreen) {
    center.post(message::kDismissNotification, platform::Value::object(sharedAs<ui::ViewController>()));
  }
  // There are two endings. A normal forward lets the delegate, if it still exists, show its tip.
  // One from the file assistant goes on to open the target chat instead.
  if (!isComeFromFileAssistant) {
    if (auto delegate = forwardingDelegate.lock()) delegate->showTransferTips();
    return;
  }
  // The shared chat screen is filled completely before the posts below, because the last one hands
  // it to its observers as the object.
  auto talk = ::chat::talkSessionViewController::getTalkSession();
  talk->talkType = forwardConv_->conv_type;
  talk->titleStr = forwardConv_->conv_title;
  talk->setConvId(forwardConv_->conv_id);
  talk->needUpdateTag = true;
  // A conversation without a member list gives the chat screen an empty one, which replaces the
  // members of the chat it showed before.
  talk->convEmps = forwardConv_->getConvEmps().value_or(std::vector<std::shared_ptr<store::Emp>>{});
  center.post(kFileAssistantRefresh);
  center.post(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE,
              platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
}

bool ForwardingRecentViewController::saveAndSendForwardMsg() {
  const std::vector<RecordPtr> records = recordsToSend();
  // Both outcomes close the screen; the return value tells transferMsg whether there is anything
  // to follow up.
  if (records.empty() || !forwardConv_) {
    close();
    return false;
  }
  // forwardRecord too: it is what goes out when set.
  stampRecords(records);
  auto talk = ::chat::talkSessionViewController::getTalkSession();
  // If the shared chat screen already holds the target conversation, it is marked for an update;
  // for any other conversation it is left alone.
  if (talk->convId == forwardConv_->conv_id) talk->needUpdateTag = true;
  forwardLog("forwards " + std::to_string(records.size()) + " records to " + forwardConv_->conv_id);
  message::ForwardMsgUtil::getUtil().saveAndSendForwardMsgArray(records);
  close();
  return true;
}

// ---- New chat ----

void ForwardingRecentViewController::newChooseMembe() {
  auto picker = std::make_shared<NewChooseMemberViewController>();
  // Set wherever this screen itself was opened from. In transferMsg the same value makes a sent
  // forward post the dismiss notification, which is the one pickerForwarded waits for.
  picker->fromWhere = kFromMapScreen;
  if (fromType == kFromTypeOnePerson) {
    picker->typeTag = kJobForwardSingle;
    picker->isSingleSelect = true;
  } else {
    picker->typeTag = kJobForward;
  }
  ForwardInputs inputs;
  // The record pointers are shared, not copied again: the picker works on this screen's copies,
  // and the caller's own records stay out of reach.
  inputs.forwardRecord = forwardRecord;
  inputs.forwardRecordsArray = forwardRecordsArray;
  inputs.isComeFromFileAssistant = isComeFromFileAssistant;
  inputs.forwardingDelegate = forwardingDelegate;
  picker->forwardInputs = std::move(inputs);
  auto* nav = navigationController();
  if (!nav) return;
  // Held weakly, so a picker the user has left expires and a later dismiss notification no longer
  // closes this screen. It is set only once there is a navigation controller to push on.
  pushedPicker_ = picker;
  nav->pushViewController(picker, true);
}

void ForwardingRecentViewController::didFinishSelectContacts(const std::vector<std::shared_ptr<store::Emp>>& people) {
  auto& util = CreateGroupUtil::getUtil();
  // The engine is shared by the whole process and may still carry an earlier job. The reset has to
  // come first, since it would also wipe the settings made below.
  util.resetJob();
  util.typeTag = kJobForward;
  util.forwardRecordsArray = recordsToSend();
  util.forwardingDelegate = forwardingDelegate;
  util.isComeFromFileAssistant = isComeFromFileAssistant;
  util.fromWhere = fromWhere;
  // The engine outlives this screen and keeps the closure; a strong pointer would hold the screen
  // until the next reset.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  util.closeCaller = [weak](bool animated) {
    if (auto self = weak.lock()) self->dismissViewController(animated);
  };
  util.forwardRecordsToUsers(people);
}

// ---- Search ----

void ForwardingRecentViewController::endSearchEditing() {
  if (searchBar_) searchBar_->resignFirstResponder();
  if (backgroundButton_) backgroundButton_->setHidden(true);
}

void ForwardingRecentViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  // The button takes the taps over the list only while the field is edited. It is brought to the
  // front so that a tap ends editing instead of choosing a target.
  backgroundButton_->setHidden(false);
  view()->bringSubviewToFront(backgroundButton_.get());
  forwardLoading()->setIgnoreKeyboardEvent(true);
}

void ForwardingRecentViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  // Typing only stores the trimmed text; the query starts with the search button. Text made of
  // spaces alone counts as empty and clears the results, while any other change leaves the old
  // hits in place.
  searchText_ = foundation::StringUtil::trimString(text);
  if (!searchText_.empty()) return;
  // A search still running shows nothing once the text is gone.
  ++searchNumber_;
  searchResults_.clear();
  if (searchDisplay_) searchDisplay_->searchResultsTableView().reloadData();
}

void ForwardingRecentViewController::searchButtonClicked(ui::SearchBar& bar) {
  const std::int32_t minLength = foundation::uVarloConfig::getConfig().searchTextMinLen().intValue();
  // The length is counted in UTF-16 units: with a minimum of 2, the letter "a" is refused, but a
  // single emoji outside the basic plane counts as 2 and passes. The cast keeps the comparison
  // signed.
  if (static_cast<std::int64_t>(ui::utf16Length(searchText_)) < minLength) {
    foundation::UserTipsUtil::showSearchTip();
    return;
  }
  bar.resignFirstResponder();
  backgroundButton_->setHidden(true);
  auto loading = forwardLoading();
  loading->setCenterMessage(getLocalizableString("searching"));
  loading->show();
  searchConv();
}

void ForwardingRecentViewController::searchConv() {
  // searchNumber_ rises with every start and every cancellation, lastStartedSearch_ follows only
  // on a start. Say search 5 runs and the text is cleared: the numbers are 6 and 5, so result 5 is
  // dropped and takes the indicator down. If a new search had started instead, both would be 6,
  // and result 5 would leave the indicator to search 6.
  const std::uint64_t number = ++searchNumber_;
  lastStartedSearch_ = number;
  const std::string text = searchText_;
  const bool withPeople = foundation::UIAdapterUtil::isPLAHUApp() &&
                          foundation::StringUtil::getStringType(text) != foundation::StringUtil::kSearchTooShort;
  // Set here, on the main thread: the queue only reads.
  if (withPeople) store::uVarloDAO::getDatabase().setLimitWhenSearchUser(true);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto queue = platform::makeSerialQueue(kSearchQueueName);
  // The block uses copies taken on the main thread and does not lock the weak pointer here.
  // Otherwise it could hold the last reference and destroy the screen off the main thread.
  queue->async([weak, number, text, withPeople] {
    std::vector<ConvPtr> found = store::QueryDAO::getDatabase().getConversationBy(text).value_or(std::vector<ConvPtr>{});
    if (withPeople) {
      const std::int32_t kind = foundation::StringUtil::getStringType(text);
      for (auto& emp : store::uVarloDAO::getDatabase().getEmpsByNameOrPinyin(text, kind)) {
        const std::string id = std::to_string(emp->emp_id);
        // A person who already has a single chat among the hits is not listed twice: for emp_id
        // 1042 a single chat with id "1042" counts, a group with that id does not. The list grows
        // during the loop, so a person found twice is also added once.
        const bool listed = std::any_of(found.begin(), found.end(), [&](const ConvPtr& c) {
          return c->conv_type == store::kConvTypeSingle && c->conv_id == id;
        });
        if (listed) continue;
        // Exists in memory only. Its person is attached so that mayForwardTo needs no lookup and a
        // changed logo can be matched to the row.
        auto conv = std::make_shared<store::Conversation>();
        conv->conv_id = id;
        conv->conv_type = store::kConvTypeSingle;
        conv->conv_title = emp->emp_name().value_or(id);
        conv->emp = emp;
        found.push_back(std::move(conv));
      }
    }
    platform::dispatchAsyncMain([weak, number, found = std::move(found)]() mutable {
      auto self = std::dynamic_pointer_cast<ForwardingRecentViewController>(weak.lock());
      if (!self) return;
      if (self->searchNumber_ != number) {
        // Overtaken by a newer search (which hides the loading view itself)
        // or dropped with its text.
        if (self->lastStartedSearch_ == number) forwardLoading()->hiddenForcibly(true);
        return;
      }
      self->searchResults_ = std::move(found);
      if (self->searchDisplay_) self->searchDisplay_->reloadResults();
      if (self->searchResults_.empty()) {
        foundation::UIAdapterUtil::setSearchResultsTitle(getLocalizableString("no_search_result"), *self);
      }
      forwardLoading()->hiddenForcibly(true);
    });
  });
}

void ForwardingRecentViewController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController& controller) {
  // Just one of the two tables should answer the scroll-to-top gesture;
  // searchDisplayControllerDidEndSearch switches it back to the main list.
  if (personTable_) personTable_->setScrollsToTop(false);
  controller.searchResultsTableView().setScrollsToTop(true);
  foundation::UIAdapterUtil::customCancelButton(controller.searchBar());
}

void ForwardingRecentViewController::willShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) {
  foundation::UIAdapterUtil::setSearchResultsTitle("", *this);
}

void ForwardingRecentViewController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController& controller) {
  // A query still running loses its claim to the list, and its late answer only takes down the
  // indicator. The keyboard setting made when editing began is undone below.
  ++searchNumber_;
  searchResults_.clear();
  controller.searchResultsTableView().reloadData();
  forwardLoading()->setIgnoreKeyboardEvent(false);
}

void ForwardingRecentViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController& controller) {
  controller.searchResultsTableView().setScrollsToTop(false);
  if (personTable_) {
    personTable_->setScrollsToTop(true);
    // The list starts again from its first row after a search, wherever it had been scrolled to
    // before.
    personTable_->setContentOffset(ui::Point{0, 0}, false);
  }
}

void ForwardingRecentViewController::processNewConvNotification(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  // Of all the notifications under this name only a changed user logo matters here, and only while
  // search hits are on show; the recent list is not touched.
  if (!payload || payload->cmdId() != foundation::StringUtil::kUserLogoChangedCmdId || !payload->info()) return;
  if (!searchDisplay_ || !searchDisplay_->isActive() || searchResults_.empty()) return;
  const std::int32_t empId = payload->info()->intForKey("emp_id");
  for (std::size_t row = 0; row < searchResults_.size(); ++row) {
    const auto& conv = searchResults_[row];
    if (conv->conv_type != store::kConvTypeSingle || !conv->emp || conv->emp->emp_id != empId) continue;
    ui::TableView& results = searchDisplay_->searchResultsTableView();
    results.beginUpdates();
    // Only the row is redrawn and searchResults_ keeps its length, as a row update requires: the
    // row count must be the same before and after.
    results.reloadRows({ui::IndexPath::forRow(row, 0)}, ui::TableViewRowAnimation::Automatic);
    results.endUpdates();
    return;
  }
}

}  // namespace members
