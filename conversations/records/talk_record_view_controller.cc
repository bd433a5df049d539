/*
 * Lists the stored conversations a page at a time, and lets the user open one, see who is behind
 * it, or delete one or all. Each appearance recounts the conversations, clamps the page number and
 * loads that page into itemArray_, which the table callbacks, row taps and deletions then index by
 * row. A row tap fills the shared detail pager and shows it; an icon tap opens a group's people or
 * a person's card, sometimes after waiting for a details answer. Deletions go through an alert, so
 * what was asked about is remembered in fields until clickedButtonAtIndex runs.
 */
#include "conversations/records/talk_record_view_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "connection/conn.h"
#include "contacts/permission_util.h"
#include "conversations/records/person_group_view_controller.h"
#include "conversations/records/record_screen_parts.h"
#include "conversations/records/talk_record_detail_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;

namespace {

constexpr double kBrowserTableWidth = 320;
constexpr double kBrowserTableHeight = 360;
constexpr double kBrowserTallTableHeight = 448;
// Five keys of this width stand at x = 20, 80, 140, 200 and 260: steps of 60 leave gaps of 20, and
// the last key ends at 300, 20 short of the 320-wide bar. A change of width means new x values in
// viewDidLoad.
constexpr double kBrowserPagerButtonSide = 40;
constexpr double kBrowserPagerButtonY = 5;

// Exact match on 640 × 1136 pixels; a screen of any other size, larger ones included, gets the
// 360-point table. Asked once, when viewDidLoad builds the table.
bool browserTallScreen() {
  const ui::Size pixels = ui::Screen::pixelSize();
  return pixels.width == 640 && pixels.height == 1136;
}

// A single chat's partner as stored, or at least by id.
std::shared_ptr<store::Emp> browserPartnerOf(const store::Conversation& conv) {
  // Null means the conversation carries no person at all, and iconAction then does nothing.
  // Otherwise the database entry wins over the conversation's own copy, so info_flag is read from
  // the stored details when there are some.
  if (!conv.emp) return nullptr;
  auto stored = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(conv.emp->emp_id));
  return stored ? stored : conv.emp;
}

}  // namespace

// ---- Page arithmetic -----------------------------------------------------------

RecordBrowserPage RecordBrowserPage::recount(std::int32_t curPage, std::int32_t count) {
  // Rounds the page count up and pulls the current page back into range. With a page size of 20,
  // 41 conversations give (41 + 19) / 20 = 3 pages, and 40 give 2, so a reader on page 3 lands on
  // page 2. With no conversations both numbers become 0.
  RecordBrowserPage page;
  // 0 is what an earlier empty count leaves behind; turning it into 1 brings the list back to its
  // first page once conversations exist again.
  page.curPage = curPage == 0 ? 1 : curPage;
  const std::int32_t size = talkRecordViewController::kPageSize;
  page.totalPage = count <= 0 ? 0 : (count + size - 1) / size;
  if (page.curPage > page.totalPage) page.curPage = page.totalPage;
  return page;
}

// An empty list reads "聊天记录[0/0]", since recount sets both numbers to 0.
std::string RecordBrowserPage::title() const {
  return "聊天记录[" + std::to_string(curPage) + "/" + std::to_string(totalPage) + "]";
}

// ---- Rows ------------------------------------------------------------------------

std::string talkRecordViewController::iconNameOf(const store::Conversation& conv) {
  // The order matters: a group is settled first, so the person is looked at for single chats
  // alone. A missing person or a status other than 0 gives the offline picture, and sex decides
  // just between the remaining two.
  if (conv.conv_type != store::kConvTypeSingle) return "Group_ios.png";
  if (!conv.emp || conv.emp->emp_status() != 0) return "Offline_ios.png";
  return conv.emp->emp_sex != 0 ? "Male_ios.png" : "Female_ios_40.png";
}

// The remark wins over the title. openRow passes the same text on as convName, so the row and the
// detail pager name the conversation alike.
std::string talkRecordViewController::titleOf(const store::Conversation& conv) {
  return conv.conv_remark.empty() ? conv.conv_title : conv.conv_remark;
}

// ---- Life --------------------------------------------------------------------------

talkRecordViewController::~talkRecordViewController() {
  // Covers a screen destroyed while still observing, when viewWillDisappear has not taken the
  // observer off; the center would otherwise keep a callback holding a dead pointer.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void talkRecordViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  Adapter::processController(*this);
  // A first title from the initial numbers; viewWillAppear counts the conversations and loadPage
  // sets it again.
  setTitle(RecordBrowserPage{curPage_, totalPage_}.title());
  records::setReturnBarButton(*this, [this] { backButtonPressed(); });

  personTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, kBrowserTableWidth, browserTallScreen() ? kBrowserTallTableHeight : kBrowserTableHeight),
      ui::TableViewStyle::Plain);
  personTable_->setBackgroundColor(ui::Color::clearColor());
  personTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  personTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(personTable_);

  pagerBar_ = std::make_shared<ui::View>(ui::Rect(0, 0, kBrowserTableWidth, kPagerHeight));
  pagerBar_->setBackgroundColor(ui::Color::grey(25.0 / 255));
  using foundation::StringUtil::getImageByResName;
  pagerBar_->addSubview(
      pagerButton(20, getImageByResName("fastpre.png"), kFastPreTag, &talkRecordViewController::fastpreAction));
  pagerBar_->addSubview(pagerButton(80, getImageByResName("pre.png"), kPreTag, &talkRecordViewController::preAction));
  pagerBar_->addSubview(
      pagerButton(140, getImageByResName("next.png"), kNextTag, &talkRecordViewController::nextAction));
  pagerBar_->addSubview(
      pagerButton(200, getImageByResName("fastnext.png"), kFastNextTag, &talkRecordViewController::fastnextAction));
  pagerBar_->addSubview(
      pagerButton(260, records::pagerDeleteAllImage(), kDeleteTag, &talkRecordViewController::deleteAction));
  view()->addSubview(pagerBar_);
  // The bar was created at y = 0, over the top of the table. This call moves it to the foot at
  // once instead of waiting for the first layout pass; it has to come after pagerBar_ is set,
  // because the method returns early without it.
  viewWillLayoutSubviews();

  records::observeDismissals(*this, [this] { dismissSelf(); });
}

// Builds one pager key; the member pointer lets the five keys share this code and differ in place,
// picture, tag and action.
std::shared_ptr<ui::Button> talkRecordViewController::pagerButton(double x, const ui::Image& image, int tag,
                                                                 void (talkRecordViewController::*action)()) {
  auto button = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect(x, kBrowserPagerButtonY, kBrowserPagerButtonSide, kBrowserPagerButtonSide));
  // As the background, so the picture fills the 40-point key whatever its size.
  button->setBackgroundImage(image);
  button->setTag(tag);
  // A weak reference, because the screen owns the bar and a strong one held by a key's action
  // would keep the screen alive through its own view. The screen must already be owned by a
  // shared_ptr here, or the lock fails and the key does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  button->addAction(ui::kControlEventTouchUpInside, [this, weak, action](ui::Control&, ui::ControlEvent) {
    if (weak.lock()) (this->*action)();
  });
  return button;
}

void talkRecordViewController::viewWillLayoutSubviews() {
  // The bar closes the screen at its foot: on the phone its place is worked
  // out from the application frame at load (height − 60 − the 44-point
  // navigation bar), which is where the laid-out view ends.
  if (!pagerBar_) return;
  // Dropping the fraction puts the bar on a whole point.
  const double y = std::trunc(view()->bounds().height() - kPagerHeight);
  pagerBar_->setFrame(ui::Rect(0, y, kBrowserTableWidth, kPagerHeight));
}

unsigned talkRecordViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void talkRecordViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  Adapter::hideTabBar(*this);
  // Counted afresh on each appearance, since conversations may have come or gone while another
  // screen was in front. The order is fixed: count, then clamp the page, then load, as loadPage
  // reads both curPage_ and totalPage_.
  totalCount_ = store::uVarloDAO::getDatabase().getAllConvCount();
  const auto page = RecordBrowserPage::recount(curPage_, totalCount_);
  curPage_ = page.curPage;
  totalPage_ = page.totalPage;
  loadPage();
  observeUserInfo(true);
}

void talkRecordViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  observeUserInfo(false);
  // An answer that comes after the screen went is not waited for.
  if (awaitedEmpId_) {
    awaitedEmpId_.reset();
    foundation::UserTipsUtil::hideLoadingView();
  }
}

void talkRecordViewController::observeUserInfo(bool on) {
  // The flag makes repeated calls harmless: two appearances in a row still leave one observer, so
  // an answer is handled once.
  if (on == observingUserInfo_) return;
  observingUserInfo_ = on;
  auto& center = platform::NotificationCenter::defaultCenter();
  if (!on) {
    center.removeObserver(this, foundation::GETUSERINFO_NOTIFICATION);
    return;
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, foundation::GETUSERINFO_NOTIFICATION, {}, [this, weak](const platform::Notification& n) {
    // The screen may have gone by the time a notification arrives; the lock is tested before this
    // is used. A notification that is not a uVarloNotification is dropped on the next line.
    if (!weak.lock()) return;
    if (auto note = foundation::uVarloNotification::of(n)) handleCmd(*note);
  });
}

// ---- Pages -------------------------------------------------------------------------

void talkRecordViewController::loadPage() {
  // Replaces the whole page, so row numbers taken before this call may now mean other
  // conversations. That is why a pending deletion is matched by id.
  itemArray_ = store::uVarloDAO::getDatabase().getConvsOfPage(curPage_, totalPage_);
  setTitle(RecordBrowserPage{curPage_, totalPage_}.title());
  ++reloads_;
  if (personTable_) personTable_->reloadData();
}

void talkRecordViewController::showPage(std::int32_t page) {
  curPage_ = page;
  loadPage();
}

void talkRecordViewController::fastpreAction() {
  // Also covers the empty list, where curPage_ is 0: no page is loaded. The forward keys stop
  // there too, as 0 >= 0.
  if (curPage_ <= 1) return;
  showPage(1);
}

void talkRecordViewController::preAction() {
  if (curPage_ <= 1) return;
  showPage(curPage_ - 1);
}

void talkRecordViewController::nextAction() {
  if (curPage_ >= totalPage_) return;
  showPage(curPage_ + 1);
}

void talkRecordViewController::fastnextAction() {
  if (curPage_ >= totalPage_) return;
  showPage(totalPage_);
}

// ---- Table -------------------------------------------------------------------------

std::size_t talkRecordViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double talkRecordViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> talkRecordViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Subviews and the tap handler are made once per cell and found again by tag; what differs by
  // row is filled in below, for new and reused cells alike.
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setBackgroundColor(ui::Color::clearColor());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto icon = records::makeRowIconButton([this, weak](std::size_t row) {
      if (weak.lock()) iconAction(row);
    });
    icon->setTag(kIconTag);
    cell->contentView().addSubview(icon);
    auto title = std::make_shared<ui::Label>(ui::Rect(60, 20, 105, 20));
    title->setTag(kTitleTag);
    title->setFont(ui::Font::systemFont(17));
    title->setTextColor(ui::Color::blackColor());
    title->setBackgroundColor(ui::Color::clearColor());
    cell->contentView().addSubview(title);
    // Starts where the title ends, 60 + 105 = 165, and runs to 315. Widening either label means
    // moving the other.
    auto time = std::make_shared<ui::Label>(ui::Rect(165, 20, 150, 20));
    time->setTag(kTimeTag);
    time->setFont(ui::Font::systemFont(11));
    time->setTextColor(ui::Color::grayColor());
    time->setBackgroundColor(ui::Color::clearColor());
    cell->contentView().addSubview(time);
  }
  // A row past the loaded page gets its cell back unfilled rather than reading beyond the array.
  if (indexPath.row >= itemArray_.size()) return cell;
  const store::Conversation& conv = *itemArray_[indexPath.row];
  if (auto* icon = dynamic_cast<ui::Button*>(cell->contentView().viewWithTag(kIconTag))) {
    // The tap handler was attached when the cell was created, so the button must be told its
    // present row; without this a reused cell would act on the row it showed before.
    records::setRowOfIconButton(*icon, indexPath.row);
    icon->setImage(foundation::StringUtil::getImageByResName(iconNameOf(conv)));
  }
  if (auto* title = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kTitleTag))) title->setText(titleOf(conv));
  if (auto* time = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kTimeTag))) {
    // Without a last record the text is set to empty, not left alone, so a reused cell does not
    // show another conversation's time.
    time->setText(conv.last_record ? foundation::StringUtil::getDisplayTime(conv.last_record->msg_time) : "");
  }
  return cell;
}

bool talkRecordViewController::canEditRow(ui::TableView&, ui::IndexPath) { return true; }

void talkRecordViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                  ui::IndexPath indexPath) {
  // Swiping just asks; the row and its records go once the alert is confirmed.
  if (style == ui::TableViewCellEditingStyle::Delete) askToDeleteRow(indexPath.row);
}

void talkRecordViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  openRow(indexPath.row);
}

void talkRecordViewController::openRow(std::size_t row) {
  if (row >= itemArray_.size()) return;
  const auto conv = itemArray_[row];
  auto* nav = navigationController();
  if (!nav) return;
  // The registry answers the one shared pager, so the inputs below overwrite those of the previous
  // opener. They are set before the push or pop, so that the pager has them when it appears.
  auto screen = ui::makeScreen(talkRecordDetailViewController::kClassName);
  if (auto detail = std::dynamic_pointer_cast<talkRecordDetailViewController>(screen)) {
    detail->convId = conv->conv_id;
    detail->convName = titleOf(*conv);
    detail->convType = conv->conv_type;
    detail->conv = conv;
    // Set explicitly because the shared instance may still hold true from another opener.
    detail->isVirGroup = false;
  }
  // The pager is one instance: when it is on this stack already, go back to it.
  for (const auto& vc : nav->viewControllers()) {
    if (vc == screen) {
      nav->popToViewController(vc.get(), true);
      return;
    }
  }
  nav->pushViewController(screen, true);
}

void talkRecordViewController::iconAction(std::size_t row) {
  if (row >= itemArray_.size()) return;
  const auto conv = itemArray_[row];
  auto* nav = navigationController();
  if (!nav) return;
  // Groups need no request: the people are read from the database, and the screen is given its
  // list, title and id before it is pushed.
  if (conv->conv_type != store::kConvTypeSingle) {
    personGroup_ = std::make_shared<personGroupViewController>();
    personGroup_->dataArray = store::uVarloDAO::getDatabase().getAllConvEmpBy(conv->conv_id);
    personGroup_->titleStr = conv->conv_title;
    personGroup_->conv_id = conv->conv_id;
    nav->pushViewController(personGroup_, true);
    return;
  }
  auto partner = browserPartnerOf(*conv);
  if (!partner) return;
  // Kept for handleCmd, which runs later and falls back on this person when the request fails or
  // the database has no entry.
  pendingEmp_ = partner;
  if (partner->info_flag) {
    openPersonCard(partner);
    return;
  }
  // Details never fetched: asked for first; the card opens on the answer.
  foundation::UserTipsUtil::showLoadingView("请稍候...");
  // True means an answer is to be waited for, and the id is noted so that handleCmd can recognise
  // it. On false nothing will arrive, so the loading view is taken down and the card opens with
  // the details at hand.
  if (connection::conn::getConn().getUserInfo(partner->emp_id)) {
    awaitedEmpId_ = partner->emp_id;
    return;
  }
  foundation::UserTipsUtil::hideLoadingView();
  openPersonCard(partner);
}

void talkRecordViewController::openPersonCard(const std::shared_ptr<store::Emp>& emp) {
  // Ends the wait before the card opens, so a later answer for the same person does not open a
  // second one.
  awaitedEmpId_.reset();
  // Through the colleague gate: the own entry opens the own profile, a
  // colleague hidden from the user is refused with its alert.
  contacts::openPersonCard(emp, *this);
}

void talkRecordViewController::handleCmd(const foundation::uVarloNotification& note) {
  // Only the answer to this screen's own request opens a card: other
  // screens' details requests answer on the same notification.
  if (!awaitedEmpId_) return;
  switch (note.cmdId()) {
    case foundation::kUserInfoAnswered: {
      const std::string id = note.info() ? note.info()->stringForKey("EMP_ID") : "";
      // An answer without info yields an empty id, which matches no number; the screen then goes
      // on waiting.
      if (id != std::to_string(*awaitedEmpId_)) return;
      foundation::UserTipsUtil::hideLoadingView();
      // Read again because the answer's details are looked up in the database; if nothing is
      // found, the person kept by iconAction is used.
      if (auto stored = store::uVarloDAO::getDatabase().getEmpInfo(id)) pendingEmp_ = stored;
      openPersonCard(pendingEmp_);
      return;
    }
    case foundation::kUserInfoFailed:
    case foundation::kUserInfoTimedOut:
      // Failure and timeout still open the card, with what was known before the request.
      foundation::UserTipsUtil::hideLoadingView();
      openPersonCard(pendingEmp_);
      return;
    default:
      return;
  }
}

// ---- Deleting ----------------------------------------------------------------------

void talkRecordViewController::showConfirm(const std::string& message, int tag) {
  // "确定" is the button at index 0, the value clickedButtonAtIndex takes as consent; swapping the
  // two labels would turn a cancel into a deletion. The tag tells that method which question was
  // answered.
  auto alert = std::make_shared<ui::AlertView>("会话", message, sharedAs<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{"取消"});
  alert->setTag(tag);
  alert->show();
}

void talkRecordViewController::askToDeleteRow(std::size_t row) {
  if (row >= itemArray_.size()) return;
  const store::Conversation& conv = *itemArray_[row];
  // The id decides what is deleted; the row just saves a search if the page has not changed by the
  // time the alert is answered.
  deleteConvId_ = conv.conv_id;
  deleteRow_ = row;
  if (conv.conv_type != store::kConvTypeSingle) {
    showConfirm("确定删除该群聊吗？", kDeleteOneAlertTag);
    return;
  }
  // The person's own name is preferred, and the conversation title stands in when there is no
  // person or no name.
  const std::string name = conv.emp && conv.emp->emp_name() ? *conv.emp->emp_name() : conv.conv_title;
  showConfirm(platform::format("确定删除和%@的会话吗？", {name}), kDeleteOneAlertTag);
}

void talkRecordViewController::deleteAction() { showConfirm("确定要清除全部聊天记录吗？", kDeleteAllAlertTag); }

void talkRecordViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  const int tag = alert.tag();
  if (tag == kDeleteOneAlertTag) {
    // Taken and cleared in one step, before the index is looked at, so a cancelled question leaves
    // no id behind and a second answer finds it empty and deletes nothing.
    const std::string convId = std::exchange(deleteConvId_, std::string());
    if (index != 0 || convId.empty()) return;
    store::uVarloDAO::getDatabase().deleteConvAndConvRecordsBy(convId);
    // By id, not by the remembered row alone: the row is only a hint.
    auto at = deleteRow_ < itemArray_.size() && itemArray_[deleteRow_]->conv_id == convId
                  ? itemArray_.begin() + static_cast<std::ptrdiff_t>(deleteRow_)
                  : std::find_if(itemArray_.begin(), itemArray_.end(),
                                 [&](const auto& conv) { return conv->conv_id == convId; });
    // The end position means the conversation is no longer on the loaded page; its stored records
    // have been deleted all the same, and the table is simply drawn again.
    if (at != itemArray_.end()) itemArray_.erase(at);
    ++reloads_;
    if (personTable_) personTable_->reloadData();
    return;
  }
  if (tag == kDeleteAllAlertTag && index == 0) {
    store::uVarloDAO::getDatabase().deleteAllConversation();
    // The list is not reloaded, because the screen is popped straight away.
    backButtonPressed();
  }
}

// ---- Leaving -----------------------------------------------------------------------

void talkRecordViewController::dismissSelf() { dismissViewController(false); }

void talkRecordViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Both factories build a new object per call, unlike the detail pager, whose registered name
// answers one shared instance.
void installTalkRecordBrowser() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(talkRecordViewController::kClassName,
                                             [] { return std::make_shared<talkRecordViewController>(); });
  registry.registerClass<ui::ViewController>(personGroupViewController::kClassName,
                                             [] { return std::make_shared<personGroupViewController>(); });
}

}  // namespace conversations
