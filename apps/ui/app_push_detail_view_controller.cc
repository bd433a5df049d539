#include "apps/ui/app_push_detail_view_controller.h"

#include <algorithm>

#include "apps/app_item_cell.h"
#include "apps/app_list_screens.h"
#include "chat/render/date_cell.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/bundle.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr char kPushCardCellId[] = "Cell";
constexpr char kPushLoadingCellId[] = "loadingCell";
constexpr char kPushDeleteAction[] = "delete";

// The edit menu's delete on the pressed card, answered by the screen.
class PushCardMenuCell : public APPPushListTableViewCell {
 public:
  using APPPushListTableViewCell::APPPushListTableViewCell;
  bool canBecomeFirstResponder() const override { return true; }
};

}  // namespace

APPPushDetailViewController::APPPushDetailViewController() { conv_.conv_type = 4; }

APPPushDetailViewController::APPPushDetailViewController(store::Conversation conv) : conv_(std::move(conv)) {}

APPPushDetailViewController::~APPPushDetailViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Status APPPushDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("conv_id");
  if (id.empty()) return platform::Status::invalidArgument("conv_id names the app");
  conv_.conv_id = id;
  conv_.conv_type = 4;
  conv_.conv_title = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(id)).appname;
  return platform::Status::ok();
}

void APPPushDetailViewController::viewDidLoad() {
  setTitle(conv_.conv_title);
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  if (auto path = platform::Bundle::main()->pathForResource("ChatBackground", "jpg")) {
    if (auto picture = ui::Image::load(*path)) tableView_->setBackgroundView(std::make_shared<ui::ImageView>(*picture));
  }
  tableView_->setBackgroundColor(ui::Color::rgb255(244, 244, 244));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
  setLeftBtn();

  loadingIndic_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  loadingIndic_->setFrame(ui::Rect(0, 0, 30, 30));
  loadingIndic_->setHidden(true);

  std::weak_ptr<APPPushDetailViewController> weak = sharedAs<APPPushDetailViewController>();
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    if (!self || g.state() != ui::GestureState::Began || !self->tableView_) return;
    self->prepareToShowCopyMenu(g.locationInView(self->tableView_.get()));
  });
  press->setMinimumPressDuration(0.5);
  tableView_->addGestureRecognizer(press);

  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  centre.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { handleCmd(n); });
}

void APPPushDetailViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  getAppNotiList();
}

void APPPushDetailViewController::didMoveToParentViewController(ui::ViewController* parent) {
  // A screen covered by another keeps its rows current; one taken off the
  // stack stops listening.
  if (!parent) platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
}

void APPPushDetailViewController::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (event && event->cmdId() == foundation::kNewMessage) {
    auto notice = n.userInfo["msg_notice"].object<connection::NewMsgNotice>();
    if (notice && notice->msgType == connection::NewMsgNotice::kAppPush && notice->appid == conv_.conv_id) {
      getAppNotiList();
    }
  }
  setLeftBtn();
}

void APPPushDetailViewController::getAppNotiList() {
  auto& store = APPPlatformDOA::getDatabase();
  totalCount_ = store.getMsgCountByAppId(conv_.conv_id);
  if (totalCount_ <= kPageSize) {
    limit_ = totalCount_;
    offset_ = 0;
  } else {
    limit_ = kPageSize;
    offset_ = totalCount_ - kPageSize;
  }
  appPushArr_ = limit_ > 0 ? store.getAPPPushNotificationWithAppid(conv_.conv_id, limit_, offset_)
                           : std::vector<APPPushNotification>{};
  for (std::size_t i = 0; i < appPushArr_.size(); ++i) setTimeDisplay(i);
  if (!tableView_) return;
  tableView_->reloadData();
  scrollToEnd();
}

void APPPushDetailViewController::setTimeDisplay(std::size_t index) {
  if (index >= appPushArr_.size()) return;
  APPPushNotification& push = appPushArr_[index];
  push.needDisplayTime = false;
  if (index == 0) {
    push.needDisplayTime = true;
    return;
  }
  const int last = getLastDisplayTimeMsg(index);
  if (last < 0) {
    push.needDisplayTime = true;
    return;
  }
  const std::int64_t gap = static_cast<std::int64_t>(push.notitime) - appPushArr_[static_cast<std::size_t>(last)].notitime;
  push.needDisplayTime = gap > kHeaderGapSeconds;
}

int APPPushDetailViewController::getLastDisplayTimeMsg(std::size_t index) const {
  if (appPushArr_.empty()) return -1;
  for (std::size_t i = std::min(index, appPushArr_.size() - 1) + 1; i-- > 0;) {
    if (appPushArr_[i].needDisplayTime) return static_cast<int>(i);
  }
  return -1;
}

void APPPushDetailViewController::scrollToEnd() {
  if (!tableView_ || appPushArr_.empty()) return;
  tableView_->layoutIfNeeded();
  tableView_->scrollToRow(ui::IndexPath{appPushArr_.size(), 0}, ui::TableViewScrollPosition::Bottom, false);
}

void APPPushDetailViewController::hideLoadingCell() {
  if (loadingIndic_) {
    loadingIndic_->stopAnimating();
    loadingIndic_->setHidden(true);
  }
  isLoading_ = false;
}

void APPPushDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (offset_ == 0 || isLoading_ || scrollView.contentOffset().y >= 0) return;
  isLoading_ = true;
  if (loadingIndic_) {
    loadingIndic_->setHidden(false);
    loadingIndic_->startAnimating();
  }
  std::weak_ptr<APPPushDetailViewController> weak = sharedAs<APPPushDetailViewController>();
  platform::mainQueue().after(kLoadDelay, [weak] {
    if (auto self = weak.lock()) self->getHistoryRecord();
  });
}

void APPPushDetailViewController::getHistoryRecord() {
  auto& store = APPPlatformDOA::getDatabase();
  totalCount_ = store.getMsgCountByAppId(conv_.conv_id);
  loadCount_ = static_cast<std::int32_t>(appPushArr_.size());
  if (loadCount_ + kPageSize < totalCount_) {
    limit_ = kPageSize;
    offset_ = totalCount_ - loadCount_ - kPageSize;
  } else {
    limit_ = std::max(totalCount_ - loadCount_, 0);
    offset_ = 0;
  }
  std::vector<APPPushNotification> older =
      limit_ > 0 ? store.getAPPPushNotificationWithAppid(conv_.conv_id, limit_, offset_)
                 : std::vector<APPPushNotification>{};
  appPushArr_.insert(appPushArr_.begin(), older.begin(), older.end());
  // Only the inserted block gets its headers; those on screen keep theirs.
  for (std::size_t i = 0; i < older.size(); ++i) setTimeDisplay(i);
  if (!tableView_) {
    hideLoadingCell();
    return;
  }
  const double before = tableView_->contentSize().height;
  tableView_->reloadData();
  tableView_->layoutIfNeeded();
  hideLoadingCell();
  const double after = tableView_->contentSize().height;
  tableView_->setContentOffset(ui::Point{tableView_->contentOffset().x, after - before - 20});
}

void APPPushDetailViewController::setLeftBtn() {
  // The message total never holds app pushes, so it is all unread elsewhere:
  // taking this app's pushes off it would count others' messages as read.
  const std::int32_t elsewhere = store::uVarloDAO::getDatabase().getAllNumNotReadedMessge();
  std::string title;
  if (elsewhere > 0) {
    title = foundation::StringUtil::getLocalizableString("back") + "(" + std::to_string(elsewhere) + ")";
  }
  std::weak_ptr<APPPushDetailViewController> weak = sharedAs<APPPushDetailViewController>();
  backButton_ = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), title, [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
}

void APPPushDetailViewController::backButtonPressed() {
  APPPlatformDOA::getDatabase().updateReadFlagOfAPPNoti(conv_.conv_id);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void APPPushDetailViewController::prepareToShowCopyMenu(const ui::Point& point) {
  if (!tableView_) return;
  auto indexPath = tableView_->indexPathForRowAtPoint(point);
  if (!indexPath || indexPath->section == 0 || indexPath->section > appPushArr_.size()) return;
  ui::TableViewCell* cell = tableView_->cellForRow(*indexPath);
  if (!cell) return;
  editIndexPath_ = *indexPath;
  editMsgId_ = appPushArr_[indexPath->section - 1].msgId;
  cell->becomeFirstResponder();
  std::weak_ptr<ui::View> weakCell = cell->weak_from_this();
  const double y = point.y;
  platform::mainQueue().after(0.05, [weakCell, y] {
    auto shown = weakCell.lock();
    if (!shown) return;
    auto& menu = ui::EditMenu::sharedMenuController();
    menu.setMenuItems({});
    menu.setTargetRect(ui::Rect(160, y - shown->frame().y(), 1, 1), shown.get());
    menu.setMenuVisible(true, true);
  });
}

bool APPPushDetailViewController::canPerformAction(std::string_view action) const {
  if (action == kPushDeleteAction) return true;
  return ui::ViewController::canPerformAction(action);
}

bool APPPushDetailViewController::performAction(std::string_view action) {
  if (action != kPushDeleteAction) return ui::ViewController::performAction(action);
  deletePush();
  return true;
}

void APPPushDetailViewController::deletePush() {
  if (!editIndexPath_) return;
  editIndexPath_.reset();
  auto pressed = std::find_if(appPushArr_.begin(), appPushArr_.end(),
                              [this](const APPPushNotification& p) { return p.msgId == editMsgId_; });
  if (pressed == appPushArr_.end()) return;
  APPPlatformDOA::getDatabase().deleteAPPPushNotification(*pressed);
  appPushArr_.erase(pressed);
  if (tableView_) tableView_->reloadData();
}

std::size_t APPPushDetailViewController::numberOfSections(ui::TableView&) { return appPushArr_.size() + 1; }

std::size_t APPPushDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return 1; }

std::shared_ptr<ui::TableViewCell> APPPushDetailViewController::cellForRow(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    auto cell = table.dequeueReusableCell(kPushLoadingCellId);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kPushLoadingCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setBackgroundView(nullptr);
    if (loadingIndic_) {
      loadingIndic_->removeFromSuperview();
      loadingIndic_->setFrame(ui::Rect((table.frame().width() - 30) / 2, (kLoadingRowHeight - 30) / 2, 30, 30));
      cell->contentView().addSubview(loadingIndic_);
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<PushCardMenuCell>(table.dequeueReusableCell(kPushCardCellId));
  if (!cell) cell = std::make_shared<PushCardMenuCell>(kPushCardCellId);
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->setBackgroundView(nullptr);
  if (indexPath.section <= appPushArr_.size()) cell->configureCellWith(appPushArr_[indexPath.section - 1]);
  return cell;
}

double APPPushDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? kLoadingRowHeight : kPushRowHeight;
}

std::optional<double> APPPushDetailViewController::heightForHeader(ui::TableView&, std::size_t section) {
  if (section == 0 || section > appPushArr_.size()) return 0;
  return appPushArr_[section - 1].needDisplayTime ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> APPPushDetailViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (section == 0 || section > appPushArr_.size() || !appPushArr_[section - 1].needDisplayTime) return nullptr;
  auto cell = std::make_shared<chat::DateCell>();
  cell->setFrame(ui::Rect(0, 0, table.frame().width(), kHeaderHeight));
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->contentView().setBackgroundColor(ui::Color::clearColor());
  store::ConvRecord record;
  record.isTimeDisplay = true;
  record.msgTimeDisplay = foundation::StringUtil::getDisplayTime_day(std::to_string(appPushArr_[section - 1].notitime));
  cell->configureCell(record);
  return cell;
}

void APPPushDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == 0 || indexPath.section > appPushArr_.size()) return;
  APPPushNotification& push = appPushArr_[indexPath.section - 1];
  APPPlatformDOA::getDatabase().updateReadFlagOfAPPPushNotification(push);
  push.read_flag = 1;
  if (push.pushurl.empty()) {
    table.reloadData();
    return;
  }
  openLightAppPage(*this, conv_.conv_id, conv_.conv_title, push.pushurl);
}

}  // namespace apps
