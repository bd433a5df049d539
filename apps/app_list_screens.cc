#include "apps/app_list_screens.h"

#include "apps/app_intro_view_controller.h"
#include "apps/app_item_cell.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/ui/navigation_controller.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr char kAppListCellId[] = "appCell";
constexpr char kPushCardCellId[] = "Cell";

void pushScreen(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
}

void addBackButton(ui::ViewController& screen) {
  std::weak_ptr<ui::ViewController> weak = screen.shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

}  // namespace

void openLightAppPage(ui::ViewController& from, const APPListModel& app) {
  auto page = ui::makeScreen("APPListDetailViewController");
  if (!page) return;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    receiver->setOpenArguments(platform::Dictionary{
        {"appid", std::to_string(app.appid)}, {"customTitle", app.appname}, {"urlstr", app.serverurl}});
  }
  pushScreen(from, std::move(page));
}

// ---- APPListViewController ----

void APPListViewController::viewDidLoad() {
  setTitle("应用");
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  addBackButton(*this);
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
}

void APPListViewController::viewWillAppear(bool) {
  auto& store = APPPlatformDOA::getDatabase();
  apps_ = store.getAPPList();
  for (auto& app : apps_) app.unread = store.getAllNewPushNotiCountWithAppid(std::to_string(app.appid));
  tableView_->reloadData();
}

std::size_t APPListViewController::numberOfRows(ui::TableView&, std::size_t) { return apps_.size(); }

std::shared_ptr<ui::TableViewCell> APPListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<AppItemCell>(table.dequeueReusableCell(kAppListCellId));
  if (!cell) cell = std::make_shared<AppItemCell>(kAppListCellId);
  if (indexPath.row < apps_.size()) cell->configCell(apps_[indexPath.row]);
  return cell;
}

double APPListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return AppItemCell::kRowHeight; }

void APPListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= apps_.size()) return;
  // Read again: the app may have been entered since the list was read.
  const APPListModel app = APPPlatformDOA::getDatabase().getAPPModelByAppid(apps_[indexPath.row].appid);
  if (app.downloadFlag != 1) {
    pushScreen(*this, std::make_shared<APPIntroViewController>(app.appid));
  } else {
    openLightAppPage(*this, app);
  }
}

// ---- APPPushDetailViewController ----

platform::Status APPPushDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("conv_id");
  if (id.empty()) return platform::Status::invalidArgument("conv_id names the app");
  appid_ = id;
  return platform::Status::ok();
}

void APPPushDetailViewController::viewDidLoad() {
  setTitle(APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appid_)).appname);
  view()->setBackgroundColor(ui::Color::rgb255(235, 235, 241));
  addBackButton(*this);
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
}

void APPPushDetailViewController::viewWillAppear(bool) {
  auto& store = APPPlatformDOA::getDatabase();
  pushes_ = store.getAPPPushNotificationWithAppid(appid_);
  tableView_->reloadData();
  // The cards keep the state they were read with; the next visit shows them read.
  store.updateReadFlagOfAPPNoti(appid_);
}

std::size_t APPPushDetailViewController::numberOfSections(ui::TableView&) { return pushes_.size() + 1; }

std::size_t APPPushDetailViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section == 0 ? 0 : 1;
}

std::shared_ptr<ui::TableViewCell> APPPushDetailViewController::cellForRow(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<APPPushListTableViewCell>(table.dequeueReusableCell(kPushCardCellId));
  if (!cell) cell = std::make_shared<APPPushListTableViewCell>(kPushCardCellId);
  if (indexPath.section >= 1 && indexPath.section <= pushes_.size()) {
    cell->configureCellWith(pushes_[indexPath.section - 1]);
  }
  return cell;
}

double APPPushDetailViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kCardRowHeight; }

void installAppScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(APPIntroViewController::kClassName,
                                             [] { return std::make_shared<APPIntroViewController>(); });
  registry.registerClass<ui::ViewController>(APPListViewController::kClassName,
                                             [] { return std::make_shared<APPListViewController>(); });
  registry.registerClass<ui::ViewController>(APPPushDetailViewController::kClassName,
                                             [] { return std::make_shared<APPPushDetailViewController>(); });
}

}  // namespace apps
