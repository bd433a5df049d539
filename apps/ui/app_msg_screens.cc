#include "apps/ui/app_msg_screens.h"

#include <algorithm>
#include <map>

#include "apps/app_push.h"
#include "conversations/query_result_cell.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "settings/mail/vesk_web_view_controller_arc.h"
#include "store/row_models.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr char kAppMsgCellId[] = "cellID";
constexpr char kViewDetailText[] = "查 看";
constexpr double kCardSideInset = 25;  // the texts are measured 50 narrower than the screen
constexpr double kTitleFontSize = 21;
constexpr double kMessageFontSize = 17;

std::map<std::string, AppModuleFactory, std::less<>>& appModuleFactories() {
  static std::map<std::string, AppModuleFactory, std::less<>> factories;
  return factories;
}

// Height of a card text for the screen width less 50, with the cards' kern.
double cardTextHeight(const std::string& text, double fontSize) {
  if (text.empty()) return 0;
  ui::TextAttributes attributes;
  attributes.kern = 1;
  attributes.paragraphStyle = ui::ParagraphStyle{};
  ui::AttributedString styled(text, attributes);
  ui::TextLayoutOptions options;
  options.maxWidth = ui::Screen::bounds().width() - 2 * kCardSideInset;
  return ui::textMeasurer()->measure(styled, ui::Font::systemFont(fontSize), options).height;
}

std::shared_ptr<ui::Label> reminderCardLabel(double fontSize, ui::Color colour, int lines) {
  auto label = std::make_shared<ui::Label>(ui::Rect());
  label->setFont(ui::Font::systemFont(fontSize));
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(lines);
  return label;
}

std::string extText(const platform::Value& ext) {
  if (ext.isString()) return ext.stringValue();
  if (ext.isNull() || ext.isAbsent()) return {};
  auto written = platform::writeJson(ext, platform::JsonWriteOptions{.allowFragments = true});
  return written.ok() ? *written : std::string();
}

}  // namespace

void registerAppModule(const std::string& apppage1, AppModuleFactory factory) {
  if (factory) {
    appModuleFactories()[apppage1] = std::move(factory);
  } else {
    appModuleFactories().erase(apppage1);
  }
}

std::shared_ptr<ui::ViewController> makeAppModule(const std::string& apppage1, const std::string& ext) {
  auto& factories = appModuleFactories();
  auto found = factories.find(apppage1);
  if (found == factories.end()) return nullptr;
  return found->second(ext);
}

std::vector<AppMsgModel> getAppModelWithArr(const std::vector<platform::Dictionary>& rows) {
  std::vector<AppMsgModel> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    AppMsgModel m;
    m.msgID = row["msg_id"].stringValue();
    m.appMsgTitle = row["asz_titile"].stringValue();
    m.appMsgContent = row["asz_message"].stringValue();
    m.appMsgTime = platform::intValueOf(row["sendtime"].stringValue());
    // Malformed escapes read as U+FFFD instead of failing the whole text.
    if (auto parsed = platform::parseJson(m.appMsgContent); parsed.ok() && parsed->isDictionary()) {
      const platform::Dictionary& body = parsed->dictionary();
      m.veskAppMsgModel = VESKAppMsgModel{body["MsgContent"].stringValue(), extText(body["Ext"])};
    }
    out.push_back(std::move(m));
  }
  return out;
}

// ---- VESKNotificationCell ----

VESKNotificationCell::VESKNotificationCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clearColor());
  contentView().setBackgroundColor(ui::Color::clearColor());
  whiteView_ = std::make_shared<ui::View>(ui::Rect());
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  whiteView_->setCornerRadius(5);
  whiteView_->setClipsToBounds(true);
  whiteView_->setBorderWidth(1);
  whiteView_->setBorderColor(ui::Color::grey(0.92));
  contentView().addSubview(whiteView_);

  titleLabel_ = reminderCardLabel(kTitleFontSize, ui::Color::blackColor(), 0);
  timeImage_ = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("imTime"));
  timeLabel_ = reminderCardLabel(13, ui::Color::grey(0.6), 1);
  messageLabel_ = reminderCardLabel(kMessageFontSize, ui::Color::grey(0.4), 0);
  imageTapView_ = std::make_shared<ui::View>(ui::Rect());
  imageTapView_->setBackgroundColor(ui::Color::clearColor());
  auto line = std::make_shared<ui::View>(ui::Rect());
  line->setTag(1);
  line->setBackgroundColor(ui::Color::grey(0.92));
  viewDetailLabel_ = reminderCardLabel(15, ui::Color::rgb255(2, 139, 230), 1);
  viewDetailLabel_->setText(kViewDetailText);
  viewDetailLabel_->setUserInteractionEnabled(true);
  arrowImage_ = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("blue_left_arrow"));
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{titleLabel_, timeImage_, timeLabel_, messageLabel_, line,
                                                              viewDetailLabel_, arrowImage_, imageTapView_}) {
    whiteView_->addSubview(v);
  }
  auto tapDetail = [this](ui::GestureRecognizer&) { viewDetails(); };
  viewDetailLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tapDetail));
  imageTapView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(tapDetail));
  contentView().addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Began) longPress();
  }));
  platform::NotificationCenter::defaultCenter().addObserver(this, platform::UIMenuControllerWillHideMenuNotification,
                                                            platform::Value(),
                                                            [this](const platform::Notification&) { menuWillHide(); });
}

VESKNotificationCell::~VESKNotificationCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void VESKNotificationCell::setAppMsgModel(const AppMsgModel& model) {
  appMsgModel_ = model;
  titleLabel_->setText(model.appMsgTitle);
  messageLabel_->setText(model.veskAppMsgModel ? model.veskAppMsgModel->msgContent : std::string());
  timeLabel_->setText(foundation::StringUtil::getDisplayTime_day(std::to_string(model.appMsgTime)));
  setNeedsLayout();
}

void VESKNotificationCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView().bounds().width();
  const double cardWidth = width - 20;
  const double textWidth = width - 2 * kCardSideInset;
  const double titleHeight = cardTextHeight(appMsgModel_.appMsgTitle, kTitleFontSize);
  const std::string message = appMsgModel_.veskAppMsgModel ? appMsgModel_.veskAppMsgModel->msgContent : std::string();
  const double messageHeight = cardTextHeight(message, kMessageFontSize);
  whiteView_->setFrame(ui::Rect(10, 10, cardWidth, contentView().bounds().height() - 20));
  const double x = kCardSideInset - 10;
  titleLabel_->setFrame(ui::Rect(x, 20, textWidth, titleHeight));
  double y = 20 + titleHeight + 12;
  timeImage_->setFrame(ui::Rect(x, y + 3, 14, 14));
  timeLabel_->setFrame(ui::Rect(x + 20, y, textWidth - 20, 20));
  y += 20 + 12;
  messageLabel_->setFrame(ui::Rect(x, y, textWidth, messageHeight));
  const double bottom = whiteView_->frame().height();
  if (ui::View* line = whiteView_->viewWithTag(1)) line->setFrame(ui::Rect(0, bottom - 50, cardWidth, 1));
  viewDetailLabel_->setFrame(ui::Rect(x, bottom - 49, 120, 48));
  arrowImage_->setFrame(ui::Rect(cardWidth - 25, bottom - 31.5, 8, 13));
  imageTapView_->setFrame(ui::Rect(cardWidth - 60, bottom - 49, 60, 48));
  if (grayView_) grayView_->setFrame(whiteView_->frame());
}

bool VESKNotificationCell::canPerformAction(std::string_view action) const { return action == kDeleteAction; }

bool VESKNotificationCell::performAction(std::string_view action) {
  if (action != kDeleteAction) return ui::TableViewCell::performAction(action);
  deleteAction();
  return true;
}

void VESKNotificationCell::longPress() {
  whiteView_->setBackgroundColor(ui::Color::grey(0.87));
  if (grayView_) grayView_->removeFromSuperview();
  grayView_ = std::make_shared<ui::View>(whiteView_->frame());
  grayView_->setBackgroundColor(ui::Color::clearColor());
  grayView_->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { removeGrayView(); }));
  grayView_->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Began) removeGrayView();
  }));
  contentView().addSubview(grayView_);
  becomeFirstResponder();
  auto& menu = ui::EditMenu::sharedMenuController();
  menu.setMenuItems({ui::MenuItem{foundation::StringUtil::getLocalizableString("delete"), kDeleteAction}});
  menu.setTargetRect(whiteView_->bounds(), whiteView_.get());
  menu.setMenuVisible(true, true);
}

void VESKNotificationCell::removeGrayView() { ui::EditMenu::sharedMenuController().setMenuVisible(false, true); }

void VESKNotificationCell::menuWillHide() {
  whiteView_->setBackgroundColor(ui::Color::whiteColor());
  if (grayView_) {
    grayView_->removeFromSuperview();
    grayView_.reset();
  }
  if (isFirstResponder()) resignFirstResponder();
}

void VESKNotificationCell::deleteAction() {
  if (auto delegate = deleteDelegate_.lock()) delegate->deleteWithIndex(static_cast<std::size_t>(std::max(tag(), 0)));
}

void VESKNotificationCell::viewDetails() {
  if (auto delegate = deleteDelegate_.lock()) delegate->viewDetail(*this);
}

// ---- VESKAppMsgListViewController ----

VESKAppMsgListViewController::VESKAppMsgListViewController() = default;

VESKAppMsgListViewController::~VESKAppMsgListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

double VESKAppMsgListViewController::tableHeight() const {
  return ui::Screen::bounds().height() - ui::Screen::statusBarHeight() - 44;
}

void VESKAppMsgListViewController::viewDidLoad() {
  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.addObserver(this, new_remind_notification, platform::Value(),
                     [this](const platform::Notification& n) { processNewRemind(n); });
  centre.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { processNewConvNotification(n); });
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, ui::Screen::bounds().width(), tableHeight()),
                                               ui::TableViewStyle::Plain);
  foundation::UIAdapterUtil::setPropertyOfTableView(*tableView_);
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
  std::weak_ptr<VESKAppMsgListViewController> weak = sharedAs<VESKAppMsgListViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  setTitle(foundation::StringUtil::getAppLocalizableString("app_msg"));
  sortDataArray(APPPlatformDOA::getDatabase().getVESKAppMsgList());
  tableView_->reloadData();
}

void VESKAppMsgListViewController::viewWillLayoutSubviews() {
  if (!tableView_) return;
  const double width = ui::Screen::bounds().width();
  if (tableView_->frame().width() == width) return;
  tableView_->setFrame(ui::Rect(0, 0, width, tableHeight()));
  tableView_->reloadData();
}

void VESKAppMsgListViewController::backButtonPressed() {
  if (tableView_) tableView_->setEditing(false, false);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VESKAppMsgListViewController::sortDataArray(std::vector<std::shared_ptr<store::Conversation>> list) {
  std::stable_sort(list.begin(), list.end(), store::Conversation::listOrder);
  itemArray_ = std::move(list);
}

void VESKAppMsgListViewController::processNewRemind(const platform::Notification& n) {
  auto remind = n.userInfo[kNewRemindKey].object<store::RemindModel>();
  if (!remind) return;
  auto conv = APPPlatformDOA::getDatabase().getLastAppMsg(remind->fromSystem.value_or(""));
  if (!conv) return;
  auto same = std::find_if(itemArray_.begin(), itemArray_.end(),
                           [&](const auto& row) { return row->conv_id == conv->conv_id; });
  if (same != itemArray_.end()) {
    *same = conv;
    sortDataArray(itemArray_);
  } else {
    itemArray_.insert(itemArray_.begin(), conv);
  }
  if (tableView_) tableView_->reloadData();
}

void VESKAppMsgListViewController::processNewConvNotification(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event || (event->cmdId() != 19 && event->cmdId() != 20) || !event->info()) return;
  const platform::Value& id = (*event->info())["app_id"];
  if (id.isAbsent()) return;
  const std::string appid = id.stringValue();
  auto conv = APPPlatformDOA::getDatabase().getLastAppMsg(appid);
  auto row = std::find_if(itemArray_.begin(), itemArray_.end(),
                          [&](const auto& item) { return item->conv_id == appid; });
  if (row == itemArray_.end()) return;
  if (conv && conv->last_record) {
    *row = conv;
  } else {
    itemArray_.erase(row);
  }
  if (tableView_) tableView_->reloadData();
}

std::size_t VESKAppMsgListViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

std::shared_ptr<ui::TableViewCell> VESKAppMsgListViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<conversations::QueryResultCell>(table.dequeueReusableCell(kAppMsgCellId));
  if (!cell) {
    cell = std::make_shared<conversations::QueryResultCell>(kAppMsgCellId);
    cell->cellWidth = foundation::UIAdapterUtil::getTableCellContentWidth();
    cell->initSubView();
  }
  if (indexPath.row >= itemArray_.size()) return cell;
  store::Conversation& conv = *itemArray_[indexPath.row];
  conv.displayTime = true;
  conv.displayRcvMsgFlag = false;
  cell->configCell(conv);
  cell->configAppLogo(conv);
  return cell;
}

double VESKAppMsgListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

void VESKAppMsgListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  auto* nav = navigationController();
  // A second tap while a screen is being pushed finds this list covered.
  if (!nav || nav->topViewController() != this || indexPath.row >= itemArray_.size()) return;
  const store::Conversation& conv = *itemArray_[indexPath.row];
  if (conv.conv_id == std::to_string(kMailboxAppId)) {
    auto mail = std::make_shared<settings::VESKWebViewControllerArc>();
    mail->setUrlStr(settings::webMailAddress());
    nav->pushViewController(mail, true);
    return;
  }
  APPListModel app;
  if (auto stored = conv.appModel.object<APPListModel>()) {
    app = *stored;
  } else {
    app = APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(conv.conv_id));
  }
  nav->pushViewController(std::make_shared<VESKNotiDetailViewController>(std::move(app)), true);
}

bool VESKAppMsgListViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size();
}

void VESKAppMsgListViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= itemArray_.size()) return;
  const std::string appid = itemArray_[indexPath.row]->conv_id;
  APPPlatformDOA::getDatabase().deleteAllMsgOfApp(appid);
  // The store's own announcement may already have taken the row out.
  auto row = std::find_if(itemArray_.begin(), itemArray_.end(), [&](const auto& c) { return c->conv_id == appid; });
  if (row != itemArray_.end()) itemArray_.erase(row);
  table.reloadData();
}

// ---- VESKNotiDetailViewController ----

VESKNotiDetailViewController::VESKNotiDetailViewController(APPListModel appModel) : appModel_(std::move(appModel)) {}

VESKNotiDetailViewController::~VESKNotiDetailViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VESKNotiDetailViewController::viewDidLoad() {
  setTitle(appModel_.appname);
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, ui::Screen::bounds().width(), bounds.height()),
                                               ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(ui::kFlexibleHeight);
  tableView_->setBackgroundColor(ui::Color::rgb255(249, 249, 249));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  footer_ = std::make_shared<ui::LoadMoreFooter>(tableView_->frame().width());
  tableView_->setTableFooterView(footer_);
  view()->addSubview(tableView_);
  std::weak_ptr<VESKNotiDetailViewController> weak = sharedAs<VESKNotiDetailViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
  platform::NotificationCenter::defaultCenter().addObserver(
      this, new_remind_notification, platform::Value(),
      [this](const platform::Notification& n) { processNewRemind(n); });
}

void VESKNotiDetailViewController::viewWillDisappear(bool) {
  APPPlatformDOA::getDatabase().setAppMsgReadOfApp(std::to_string(appModel_.appid));
}

std::vector<AppMsgModel> VESKNotiDetailViewController::fetchPage(std::size_t start) const {
  return getAppModelWithArr(store::uVarloDAO::getDatabase().getBroadcastList(
      kAppReminderBroadcastType, std::to_string(appModel_.appid), static_cast<std::int64_t>(start)));
}

std::vector<AppMsgModel>& VESKNotiDetailViewController::broadcastArr() {
  if (!loaded_) {
    loaded_ = true;
    broadcastArr_ = fetchPage(0);
  }
  return broadcastArr_;
}

void VESKNotiDetailViewController::setNoMoreData() {
  noMoreData_ = true;
  if (!footer_) return;
  footer_->endLoading();
  footer_->setTitle(foundation::StringUtil::getLocalizableString("app_msg_no_more_records"));
}

void VESKNotiDetailViewController::loadMoreData() {
  if (noMoreData_) return;
  std::vector<AppMsgModel> page = fetchPage(broadcastArr().size());
  if (page.empty()) {
    setNoMoreData();
    return;
  }
  const bool full = page.size() == kPageSize;
  broadcastArr_.insert(broadcastArr_.end(), page.begin(), page.end());
  if (tableView_) tableView_->reloadData();
  if (full) {
    if (footer_) footer_->endLoading();
    return;
  }
  std::weak_ptr<VESKNotiDetailViewController> weak = sharedAs<VESKNotiDetailViewController>();
  platform::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->setNoMoreData();
  });
}

void VESKNotiDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!footer_) return;
  std::weak_ptr<VESKNotiDetailViewController> weak = sharedAs<VESKNotiDetailViewController>();
  footer_->scrollViewDidScroll(scrollView, !noMoreData_, [weak] {
    if (auto self = weak.lock()) self->loadMoreData();
  });
}

void VESKNotiDetailViewController::processNewRemind(const platform::Notification& n) {
  auto remind = n.userInfo[kNewRemindKey].object<store::RemindModel>();
  if (!remind || platform::intValueOf(remind->fromSystem.value_or("")) != appModel_.appid) return;
  auto row = store::uVarloDAO::getDatabase().getRemindDicByMsgId(remind->remindMsgId.value_or(""));
  if (!row) return;
  std::vector<AppMsgModel> converted = getAppModelWithArr({*row});
  auto& list = broadcastArr();
  list.insert(list.begin(), converted.front());
  if (tableView_) tableView_->insertRows({ui::IndexPath{0, 0}}, ui::TableViewRowAnimation::Top);
}

void VESKNotiDetailViewController::reloadTableViewData() {
  if (tableView_) tableView_->reloadData();
}

void VESKNotiDetailViewController::deleteWithIndex(std::size_t row) {
  auto& list = broadcastArr();
  if (row >= list.size()) return;
  APPPlatformDOA::getDatabase().removeOneAppMsgByMsgId(list[row].msgID);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(row));
  if (tableView_) tableView_->deleteRows({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Fade);
  // Every card gets its new row number as tag.
  std::weak_ptr<VESKNotiDetailViewController> weak = sharedAs<VESKNotiDetailViewController>();
  platform::mainQueue().after(kReloadDelay, [weak] {
    if (auto self = weak.lock()) self->reloadTableViewData();
  });
}

void VESKNotiDetailViewController::viewDetail(VESKNotificationCell& cell) {
  const auto& model = cell.appMsgModel();
  const std::string ext = model.veskAppMsgModel ? model.veskAppMsgModel->extendMsg : std::string();
  auto module = makeAppModule(appModel_.apppage1, ext);
  if (!module) {
    foundation::LogUtil::debug("viewDetail 没有注册的模块 apppage1 is " + appModel_.apppage1);
    return;
  }
  if (auto* nav = navigationController()) nav->pushViewController(module, true);
}

double VESKNotiDetailViewController::cardHeight(const AppMsgModel& model) {
  double height = kCardBaseHeight + cardTextHeight(model.appMsgTitle, kTitleFontSize);
  if (model.veskAppMsgModel && !model.veskAppMsgModel->msgContent.empty()) {
    height += cardTextHeight(model.veskAppMsgModel->msgContent, kMessageFontSize);
  }
  return height;
}

std::size_t VESKNotiDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return broadcastArr().size(); }

std::shared_ptr<ui::TableViewCell> VESKNotiDetailViewController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<VESKNotificationCell>(
      table.dequeueReusableCell(VESKNotificationCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VESKNotificationCell>();
  auto& list = broadcastArr();
  if (indexPath.row >= list.size()) return cell;
  cell->setDeleteDelegate(std::static_pointer_cast<VESKNotificationCellDelegate>(sharedAs<VESKNotiDetailViewController>()));
  cell->setTag(static_cast<int>(indexPath.row));
  cell->setAppMsgModel(list[indexPath.row]);
  return cell;
}

double VESKNotiDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto& list = broadcastArr();
  return indexPath.row < list.size() ? cardHeight(list[indexPath.row]) : kCardBaseHeight;
}

}  // namespace apps
