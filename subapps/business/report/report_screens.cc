#include "subapps/business/report/report_screens.h"

#include "foundation/secrets.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/device_profile.h"
#include "platform/log.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/report/sales_addresses.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/web/install.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kReportModuleId[] = "131";
constexpr double kMenuRowHeight = 54;
constexpr double kDotSide = 8;

std::string vaxoAddress(const char* path, const std::string& userID, const std::string& userName) {
  return vaxoPayUrl(settings::buildSetting(kVaxoPayBaseUrlSetting) + path,
                    foundation::Secrets::get(web_secret::kPortraitSigningKey), userID, userName, platform::wallNow());
}

}  // namespace

// ---- SalesWebPage ----

void SalesWebPage::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  uiConfig();
}

void SalesWebPage::uiConfig() {
  addWebView(webFrame());
  webView_->setBounces(false);
  if (showsActivity()) addActivity();
  webView_->loadRequest(pageAddress());
}

void SalesWebPage::didFailLoad(ui::WebView& view, const platform::Status& error) {
  LoadingWebPage::didFailLoad(view, error);
  platform::debugLog("加载出错" + error.message());
}

// ---- SummaryController ----

std::string SummaryController::pageAddress() {
  // The container hands nothing: the page reads the employee as the menu does.
  userID = ReportViewController::menuUserID();
  userName = ReportViewController::menuUserName();
  return vaxoAddress("VaxoPay/summary?", userID, userName);
}

ui::Rect SummaryController::webFrame() const {
  const ui::Rect screen = ui::Screen::bounds();
  return ui::Rect(0, 0, screen.width(), screen.height());
}

void SummaryController::viewDidDisappear(bool animated) {
  SalesWebPage::viewDidDisappear(animated);
  if (webView_) webView_->stop();
}

// ---- VaxoPayViewController ----

void VaxoPayViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  SalesWebPage::viewDidLoad();
}

std::string VaxoPayViewController::pageAddress() { return vaxoAddress("VaxoPay/param?", userID, userName); }

ui::Rect VaxoPayViewController::webFrame() const {
  const ui::Rect screen = ui::Screen::bounds();
  return ui::Rect(0, 0, screen.width(), screen.height() - 64);
}

// ---- ScanPayViewController ----

void ScanPayViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::bounds().width(), 20));
  strip->setBackgroundColor(colorWithHexString("#028be6"));
  view()->addSubview(strip);
  uiConfig();
}

std::string ScanPayViewController::pageAddress() {
  const platform::DeviceProfile device = platform::deviceProfile();
  const std::string deviceText =
      employeeSalesDevice(device.systemVersion, DeviceName::shareDevice().modelNameString(), userID);
  return employeeSalesUrl(settings::buildSetting(kEmployeeSalesBaseUrlSetting),
                          foundation::Secrets::get(sales_secret::kEmployeeSalesAppId),
                          foundation::Secrets::get(sales_secret::kEmployeeSalesKey), deviceText,
                          EmployeeSale{saleType, userID, userName}, platform::wallNow());
}

ui::Rect ScanPayViewController::webFrame() const {
  const ui::Rect screen = ui::Screen::bounds();
  return ui::Rect(0, 20, screen.width(), screen.height() - 20 - 64);
}

void ScanPayViewController::viewWillAppear(bool animated) {
  SalesWebPage::viewWillAppear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, true);
}

void ScanPayViewController::viewWillDisappear(bool animated) {
  SalesWebPage::viewWillDisappear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

bool ScanPayViewController::shouldStartLoad(ui::WebView&, const std::string& url, ui::WebNavigationType) {
  if (url != kSalesReturnLink) return true;
  backMain();
  return false;
}

void ScanPayViewController::backMain() {
  auto* nav = navigationController();
  if (!nav) return;
  for (const auto& screen : nav->viewControllers()) {
    if (dynamic_cast<KTWVaxoReportViewController*>(screen.get())) {
      nav->popToViewController(screen.get(), true);
      return;
    }
  }
}

// ---- ReportCell ----

ReportCell::ReportCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      reportLable_(std::make_shared<ui::Label>()) {
  reportLable_->setFont(ui::Font::systemFont(16));
  reportLable_->setTextColor(colorWithHexString("#333333"));
  contentView().addSubview(reportLable_);
}

void ReportCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  reportLable_->setFrame(ui::Rect(20, 0, b.width() - 40, b.height()));
}

// ---- ReportViewController ----

void ReportViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle("员工销售报表");
  view()->setBackgroundColor(ui::Color::whiteColor());
  const ui::Rect screen = ui::Screen::bounds();
  reportTableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()), ui::TableViewStyle::Plain);
  reportTableView_->setTableFooterView(std::make_shared<ui::View>());
  reportTableView_->setBounces(false);
  reportTableView_->setShowsVerticalScrollIndicator(false);
  reportTableView_->setShowsHorizontalScrollIndicator(false);
  reportTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  reportTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(reportTableView_);
}

std::size_t ReportViewController::numberOfRows(ui::TableView&, std::size_t) { return arrTitle.size(); }

double ReportViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kMenuRowHeight; }

std::shared_ptr<ui::TableViewCell> ReportViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ReportCell>(table.dequeueReusableCell(ReportCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ReportCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row < arrTitle.size()) cell->reportLable().setText(arrTitle[indexPath.row]);
  return cell;
}

void ReportViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  switch (indexPath.row) {
    case 0:
      pushNewString("Vaxo支付");
      break;
    case 1:
      scan("扫码支付", "1");
      break;
    case 2:
      scan("分享下单", "2");
      break;
    default:
      break;
  }
}

std::string ReportViewController::menuUserID() {
  const std::string code = UserinfoUtil::getUserCodeWithoutA5();
  return code.empty() ? "用户ID" : code;
}

std::string ReportViewController::menuUserName() {
  const std::string name = UserinfoUtil::getEmpName();
  return name.empty() ? "员工" : name;
}

void ReportViewController::push(std::shared_ptr<SalesWebPage> page, const std::string& title) {
  page->setTitle(title);
  page->userID = menuUserID();
  page->userName = menuUserName();
  if (auto* nav = navigationController()) nav->pushViewController(std::move(page), true);
}

void ReportViewController::scan(const std::string& title, const std::string& saleType) {
  auto page = std::make_shared<ScanPayViewController>();
  page->saleType = saleType;
  push(page, title);
}

void ReportViewController::pushNewString(const std::string& title) {
  push(std::make_shared<VaxoPayViewController>(), title);
}

// ---- KTWVaxoReportViewController ----

KTWVaxoReportViewController::~KTWVaxoReportViewController() {
  if (entered_) trackPageLeave(kReportModuleId);
}

void KTWVaxoReportViewController::viewDidLoad() {
  // The pages are as high as the screen less the bars: they sit below them.
  foundation::UIAdapterUtil::processController(*this);
  JXSwitchViewController::viewDidLoad();
  setTitle("员工销售报表");
  setupChildViewController();
  setupTitlesView();
  trackPageEnter(kReportModuleId);
  entered_ = true;
}

void KTWVaxoReportViewController::setupChildViewController() {
  if (!viewControllers().empty()) return;
  viewControllers().push_back(std::make_shared<SummaryController>());
  viewControllers().push_back(std::make_shared<ReportViewController>());
  switchBackgroundView().reloadData();
}

void KTWVaxoReportViewController::setupTitlesView() {
  const ui::Rect screen = ui::Screen::bounds();
  titlesView_ = std::make_shared<ui::View>(ui::Rect(0, screen.height() - 64 - 44, view()->bounds().width(), 35));
  view()->addSubview(titlesView_);
  std::weak_ptr<KTWVaxoReportViewController> weak = sharedAs<KTWVaxoReportViewController>();
  for (int i = 0; i < 2; ++i) {
    auto dot = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    dot->setTag(i);
    dot->setFrame(ui::Rect(screen.width() * 0.5 - (i == 0 ? 16 : 0), 0, kDotSide, kDotSide));
    dot->setImage(subAppImage("icon_blue"));
    dot->setImage(subAppImage("icon_red"), ui::kControlStateDisabled);
    dot->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->titleClick(static_cast<ui::Button&>(c));
    });
    titlesView_->addSubview(dot);
    dots_.push_back(dot);
  }
  dots_[0]->setEnabled(false);
  selectedButton_ = dots_[0].get();
}

ui::Button* KTWVaxoReportViewController::dot(std::size_t index) const {
  return index < dots_.size() ? dots_[index].get() : nullptr;
}

std::shared_ptr<ui::ViewController> KTWVaxoReportViewController::switchViewControllerDidGetViewControllerAtIndex(
    std::size_t index) {
  return index < viewControllers().size() ? viewControllers()[index] : nullptr;
}

void KTWVaxoReportViewController::switchViewControllerDidStopAtIndex(std::int64_t index) {
  if (index < 0) return;
  if (ui::Button* d = dot(static_cast<std::size_t>(index))) buttonStateChange(*d);
}

void KTWVaxoReportViewController::titleClick(ui::Button& d) {
  buttonStateChange(d);
  setShowingIndex(static_cast<std::size_t>(d.tag()), true);
}

void KTWVaxoReportViewController::buttonStateChange(ui::Button& d) {
  if (selectedButton_) selectedButton_->setEnabled(true);
  d.setEnabled(false);
  selectedButton_ = &d;
}

void installSalesReport() {
  registerWebScreen(KTWVaxoReportViewController::kClassName, [] { return std::make_shared<KTWVaxoReportViewController>(); });
}

}  // namespace business
