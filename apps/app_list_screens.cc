#include "apps/app_list_screens.h"

#include <algorithm>

#include "apps/app_intro_view_controller.h"
#include "apps/app_util.h"
#include "apps/new_app_tag_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr char kAppRowCellId[] = "Cell";
constexpr char kLightAppPageClass[] = "APPListDetailViewController";
const ui::Color kAppListLineGrey = ui::Color::rgb255(193, 193, 193);
const ui::Color kHiddenAppNameGrey = ui::Color::rgb255(144, 144, 144);
constexpr double kAppNameX = 60;
constexpr double kAppNameFontSize = 16;

void pushAppScreen(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
}

std::shared_ptr<ui::View> appListLine(double y, double width) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 1));
  line->setBackgroundColor(kAppListLineGrey);
  line->setAutoresizingMask(ui::kFlexibleWidth);
  return line;
}

std::string backTitleOr(std::string_view title) {
  return title.empty() ? foundation::StringUtil::getLocalizableString("back") : std::string(title);
}

double boldFourteenWidth(const std::string& text) {
  return ui::textMeasurer()->singleLineSize(text, ui::Font::boldSystemFont(14)).width;
}

}  // namespace

void openLightAppPage(ui::ViewController& from, const std::string& appid, const std::string& title,
                      const std::string& url) {
  auto page = ui::makeScreen(kLightAppPageClass);
  if (!page) return;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    receiver->setOpenArguments(platform::Dictionary{{"appid", appid}, {"customTitle", title}, {"urlstr", url}});
  }
  pushAppScreen(from, std::move(page));
}

void openLightAppPage(ui::ViewController& from, const APPListModel& app) {
  openLightAppPage(from, std::to_string(app.appid), app.appname, app.serverurl);
}

void clearAppNewDefault() { platform::UserDefaults::standard()->removeObjectForKey(kAppNewDefault); }

bool openOutsideAppURL(const std::string& url) {
  if (!platform::hasWebScheme(url)) {
    foundation::LogUtil::debug("openOutsideAppURL 地址不是http或https，不打开");
    return false;
  }
  return platform::Application::shared().openURL(url);
}

// ---- APPBackButtonUtil ----

namespace APPBackButtonUtil {

std::shared_ptr<ui::Button> initBackButton(std::string_view title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(5, 7.5, kWidth, 30));
  button->setTitle(backTitleOr(title));
  const ui::EdgeInsets caps{0, 25, 0, 25};
  const ui::Image normal = foundation::StringUtil::getImageByResName("Return_botton.png");
  const ui::Image pressed = foundation::StringUtil::getImageByResName("Return_Click_botton.png");
  button->setBackgroundImage(normal.isNull() ? normal : normal.resizable(caps), ui::kControlStateNormal);
  const ui::Image pressedStretched = pressed.isNull() ? pressed : pressed.resizable(caps);
  button->setBackgroundImage(pressedStretched, ui::kControlStateHighlighted);
  button->setBackgroundImage(pressedStretched, ui::kControlStateSelected);
  button->titleLabel().setFont(ui::Font::boldSystemFont(14));
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  return button;
}

void showNoReadNum(ui::Button& button, std::string_view title) {
  const std::int32_t n = store::uVarloDAO::getDatabase().getAllNumNotReadedMessge();
  const std::string t = backTitleOr(title);
  ui::Rect frame = button.frame();
  if (n != 0) {
    const std::string shown = t + "(" + std::to_string(n) + ")";
    button.setTitle(shown);
    frame.size.width = kWidth + boldFourteenWidth(shown) - boldFourteenWidth(t);
  } else {
    button.setTitle(t);
    frame.size.width = kWidth;
  }
  button.setFrame(frame);
}

}  // namespace APPBackButtonUtil

// ---- APPListTableViewCell ----

APPListTableViewCell::APPListTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  // Laid out on the cell's own width; the table resizes it.
  const double width = contentView().bounds().width();
  contentView().addSubview(appListLine(0, width));
  logoView_ = std::make_shared<ui::ImageView>(ui::Rect(10, (kRowHeight - 40) / 2, 40, 40));
  logoView_->setTag(kLogoTag);
  foundation::NewMsgNumberUtil::addNewMsgNumberView(*logoView_);
  contentView().addSubview(logoView_);
  appName_ = std::make_shared<ui::Label>(ui::Rect(kAppNameX, 0, kShownNameMaxWidth, kRowHeight));
  appName_->setTag(kNameTag);
  appName_->setFont(ui::Font::systemFont(kAppNameFontSize));
  appName_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(appName_);
  appNewTag_ = std::make_shared<NewAppTagView>(ui::Rect(kAppNameX + kShownNameMaxWidth, 0, 60, kRowHeight));
  appNewTag_->setHidden(true);
  contentView().addSubview(appNewTag_);
  detailButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(width - 48, (kRowHeight - 48) / 2, 48, 48));
  detailButton_->setTag(kDetailButtonTag);
  detailButton_->setAutoresizingMask(ui::kFlexibleLeftMargin);
  contentView().addSubview(detailButton_);
}

void APPListTableViewCell::configureCellWith(const APPListModel& app) {
  logoView_->setImage(APPUtil::getAPPLogo(app).value_or(foundation::StringUtil::getImageByResName("app_default_icon.png")));
  const bool hidden = app.appShowFlag > 0;
  const double textWidth = ui::textMeasurer()->singleLineSize(app.appname, ui::Font::systemFont(kAppNameFontSize)).width;
  const double nameWidth = std::min(textWidth, hidden ? kHiddenNameMaxWidth : kShownNameMaxWidth);
  appName_->setText(app.appname);
  appName_->setFrame(ui::Rect(kAppNameX, 0, nameWidth, kRowHeight));
  if (hidden) {
    foundation::NewMsgNumberUtil::displayNewMsgNumber(*logoView_, 0);
    detailButton_->setImage(foundation::StringUtil::getImageByResName("app_remove_btn.png"));
    appName_->setTextColor(kHiddenAppNameGrey);
    appNewTag_->setHidden(true);
  } else {
    const std::int32_t unread =
        APPPlatformDOA::getDatabase().getAllNewPushNotiCountWithAppid(std::to_string(app.appid));
    foundation::NewMsgNumberUtil::displayNewMsgNumber(*logoView_, unread);
    foundation::NewMsgNumberUtil::setUnreadViewFrame(*logoView_);
    detailButton_->setImage(foundation::StringUtil::getImageByResName("app_add_btn.png"));
    appName_->setTextColor(ui::Color::blackColor());
    ui::Rect tag = appNewTag_->frame();
    tag.origin.x = kAppNameX + nameWidth;
    appNewTag_->setFrame(tag);
    appNewTag_->setHidden(app.isnew <= 0);
  }
}

// ---- APPListViewController ----

void APPListViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("application_plaform"));
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
  // A sync or a logo that ends while the list shows changes its rows; the
  // logo queue posts from its own thread, so the refill goes to main.
  std::weak_ptr<APPListViewController> weakList = sharedAs<APPListViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weakList), APPLIST_UPDATE_NOTIFICATION, platform::Value(),
      [weakList](const platform::Notification&) {
        platform::dispatchAsyncMain([weakList] {
          if (auto self = weakList.lock()) self->getPsList();
        });
      });
}

void APPListViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  clearAppNewDefault();
  getPsList();
}

void APPListViewController::getPsList() {
  appsList_.clear();
  appsAddList_.clear();
  for (auto& section : APPPlatformDOA::getDatabase().getAPPListWithAppShowflag()) {
    for (auto& app : section) (app.appShowFlag == kAppShown ? appsList_ : appsAddList_).push_back(std::move(app));
  }
  if (tableView_) tableView_->reloadData();
}

void APPListViewController::addAction(std::size_t tag) {
  if (tag >= appsList_.size()) return;
  const APPListModel& app = appsList_[tag];
  auto& store = APPPlatformDOA::getDatabase();
  store.updateHasAddedOfAPPModel(app.appid, kAppHidden);
  if (app.isnew > 0) store.setAPPModelRead(app.appid);
  getPsList();
}

void APPListViewController::deleteAction(std::size_t tag) {
  if (tag >= appsAddList_.size()) return;
  const APPListModel& app = appsAddList_[tag];
  auto& store = APPPlatformDOA::getDatabase();
  store.updateHasAddedOfAPPModel(app.appid, kAppShown);
  if (app.isnew > 0) store.setAPPModelRead(app.appid);
  getPsList();
}

const std::vector<APPListModel>* APPListViewController::listOf(std::size_t section) const {
  if (section == 0) return &appsList_;
  if (section == 1) return &appsAddList_;
  return nullptr;
}

std::size_t APPListViewController::numberOfSections(ui::TableView&) { return 2; }

std::size_t APPListViewController::numberOfRows(ui::TableView&, std::size_t section) {
  const auto* list = listOf(section);
  return list ? list->size() : 0;
}

std::shared_ptr<ui::TableViewCell> APPListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<APPListTableViewCell>(table.dequeueReusableCell(kAppRowCellId));
  if (!cell) cell = std::make_shared<APPListTableViewCell>(kAppRowCellId);
  const auto* list = listOf(indexPath.section);
  if (!list || indexPath.row >= list->size()) return cell;
  cell->configureCellWith((*list)[indexPath.row]);
  ui::Button& button = cell->detailButton();
  button.setTag(static_cast<int>(indexPath.row));
  button.removeTarget(nullptr, ui::kControlEventTouchUpInside);
  std::weak_ptr<APPListViewController> weak = sharedAs<APPListViewController>();
  const bool shown = indexPath.section == 0;
  button.addAction(ui::kControlEventTouchUpInside, [weak, shown](ui::Control& control, ui::ControlEvent) {
    auto self = weak.lock();
    if (!self) return;
    const auto tag = static_cast<std::size_t>(std::max(control.tag(), 0));
    if (shown) {
      self->addAction(tag);
    } else {
      self->deleteAction(tag);
    }
  });
  return cell;
}

double APPListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return APPListTableViewCell::kRowHeight; }

std::optional<double> APPListViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 1 && !appsList_.empty() && !appsAddList_.empty() ? kSectionGap : 0;
}

std::shared_ptr<ui::View> APPListViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (section != 1 || appsList_.empty() || appsAddList_.empty()) return nullptr;
  const double width = table.frame().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kSectionGap));
  header->setBackgroundColor(ui::Color::clearColor());
  header->addSubview(appListLine(kSectionGap - 1, width));
  return header;
}

void APPListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  const auto* list = listOf(indexPath.section);
  if (!list || indexPath.row >= list->size()) return;
  const APPListModel app = (*list)[indexPath.row];
  auto& store = APPPlatformDOA::getDatabase();
  if (app.isnew >= 1) store.setAPPModelRead(app.appid);
  store.updateReadFlagOfAPPNoti(std::to_string(app.appid));
  if (app.downloadFlag != 1) {
    pushAppScreen(*this, std::make_shared<APPIntroViewController>(app.appid));
  } else if (app.apptype == 1) {
    openLightAppPage(*this, app);
  } else {
    openOutsideAppURL(app.serverurl);
  }
}

void installAppScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(APPIntroViewController::kClassName,
                                             [] { return std::make_shared<APPIntroViewController>(); });
  registry.registerClass<ui::ViewController>(APPListViewController::kClassName,
                                             [] { return std::make_shared<APPListViewController>(); });
}

}  // namespace apps
