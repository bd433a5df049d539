#include "apps/app_intro_view_controller.h"

#include "apps/app_list_screens.h"
#include "apps/app_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr double kIntroHeaderHeight = 75;
constexpr double kIntroSummaryExtra = 350;
constexpr double kIntroSummaryWidth = 288;
const ui::Color kIntroBackground = ui::Color::rgba(0.9216, 0.9216, 0.9608);
const ui::Color kIntroTextGrey = ui::Color::grey(0.3098);
constexpr std::size_t kShortestPictureAddress = 5;  // an address of 4 characters or less gets no picture

std::shared_ptr<ui::Label> summaryLabel(const std::string& text, double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect(16, 0, width, 0));
  label->setFont(ui::Font::systemFont(14));
  label->setTextColor(kIntroTextGrey);
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text);
  return label;
}

}  // namespace

void APPIntroViewController::initWithAppID(std::int32_t appid) {
  appid_ = std::to_string(appid);
  appModel_ = APPPlatformDOA::getDatabase().getAPPModelByAppid(appid);
}

platform::Status APPIntroViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("appid");
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
    return platform::Status::invalidArgument("appid must be an app's number");
  }
  initWithAppID(platform::intValueOf(id));
  return platform::Status::ok();
}

void APPIntroViewController::viewDidLoad() {
  setTitle("详情");
  view()->setBackgroundColor(kIntroBackground);
  foundation::UIAdapterUtil::processController(*this);
  std::weak_ptr<APPIntroViewController> weak = sharedAs<APPIntroViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(kIntroBackground);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
}

std::size_t APPIntroViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

double APPIntroViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row == 0 ? kIntroHeaderHeight : getSummaryHeigh() + kIntroSummaryExtra;
}

std::optional<ui::IndexPath> APPIntroViewController::willSelectRow(ui::TableView&, ui::IndexPath) {
  return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> APPIntroViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row == 0 ? headerCell() : summaryCell();
}

std::shared_ptr<ui::TableViewCell> APPIntroViewController::headerCell() {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "introHeader");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = ui::Screen::bounds().size.width;
  auto icon = std::make_shared<ui::ImageView>(ui::Rect(16, 16, 40, 40));
  if (auto logo = APPUtil::getAPPLogo(appModel_)) icon->setImage(*logo);
  cell->contentView().addSubview(icon);
  auto name = std::make_shared<ui::Label>(ui::Rect(66, 16, width - 66 - 77 - 26, 40));
  name->setFont(ui::Font::systemFont(16));
  name->setBackgroundColor(ui::Color::clearColor());
  name->setText(appModel_.appname);
  cell->contentView().addSubview(name);
  enterButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 77 - 16, 22, 77, 31));
  enterButton_->setTag(kEnterButtonTag);
  enterButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("app_download_btn.png"));
  enterButton_->setTitleColor(ui::Color::whiteColor());
  enterButton_->titleLabel().setFont(ui::Font::systemFont(15));
  if (appModel_.apptype == 1) enterButton_->setTitle("进入应用");
  if (appModel_.apptype == 2) enterButton_->setTitle("下载应用");
  std::weak_ptr<APPIntroViewController> weak = sharedAs<APPIntroViewController>();
  enterButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->enterAppAction();
  });
  cell->contentView().addSubview(enterButton_);
  return cell;
}

std::shared_ptr<ui::TableViewCell> APPIntroViewController::summaryCell() {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "introSummary");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(kIntroBackground);
  cell->contentView().setBackgroundColor(kIntroBackground);
  const double width = ui::Screen::bounds().size.width;
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, width, 1));
  line->setBackgroundColor(ui::Color::rgba(0.796, 0.796, 0.804));
  cell->contentView().addSubview(line);
  memberScroll_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 14, width, kStripHeight));
  memberScroll_->setShowsHorizontalScrollIndicator(false);
  memberScroll_->setShowsVerticalScrollIndicator(false);
  memberScroll_->setScrollsToTop(false);
  memberScroll_->setBackgroundColor(ui::Color::clearColor());
  cell->contentView().addSubview(memberScroll_);
  showUIScrollView(*memberScroll_);
  auto heading = std::make_shared<ui::Label>(ui::Rect(16, 14 + kStripHeight + 12, width - 32, 20));
  heading->setFont(ui::Font::boldSystemFont(16));
  heading->setTextColor(kIntroTextGrey);
  heading->setBackgroundColor(ui::Color::clearColor());
  heading->setText("内容摘要");
  cell->contentView().addSubview(heading);
  auto summary = summaryLabel(appModel_.appdesc, kIntroSummaryWidth);
  summary->setFrame(ui::Rect(16, 14 + kStripHeight + 40, kIntroSummaryWidth, getSummaryHeigh()));
  cell->contentView().addSubview(summary);
  return cell;
}

double APPIntroViewController::getSummaryHeigh() const {
  if (appModel_.appdesc.empty()) return 0;
  return summaryLabel(appModel_.appdesc, kIntroSummaryWidth)->sizeThatFits(ui::Size(kIntroSummaryWidth, 2000)).height;
}

void APPIntroViewController::showUIScrollView(ui::ScrollView& strip) {
  for (auto view : std::vector<std::shared_ptr<ui::View>>(strip.subviews())) view->removeFromSuperview();
  const auto& pics = appModel_.apppics;
  strip.setContentSize(ui::Size(static_cast<double>(pics.size()) * kPictureStride + 10, kStripHeight));
  for (std::size_t i = 0; i < pics.size(); ++i) {
    auto place = std::make_shared<ui::ImageView>(
        ui::Rect(static_cast<double>(i) * kPictureStride + 10, 0, kPictureWidth, kStripHeight));
    place->setContentMode(ui::ContentMode::ScaleToFill);
    place->setBackgroundColor(ui::Color::clearColor());
    if (pics[i].size() >= kShortestPictureAddress) {
      if (auto image = getImageWithURLStr(pics[i], appid_)) place->setImage(*image);
    }
    strip.addSubview(place);
  }
}

std::string APPIntroViewController::keyForURL(const std::string& url) { return APPUtil::keyForURL(url); }

std::string APPIntroViewController::getAppSummaryPicWithURLStr(const std::string& url, const std::string& appid) {
  return APPUtil::getAppSummaryPicWithURLStr(url, appid);
}

std::optional<ui::Image> APPIntroViewController::getImageWithURLStr(const std::string& url, const std::string& appid) {
  const std::string path = getAppSummaryPicWithURLStr(url, appid);
  if (platform::pathExists(path)) {
    if (auto image = ui::Image::load(path)) return *image;
  }
  downloadPicWithURLStr(url, appid);
  return std::nullopt;
}

void APPIntroViewController::downloadPicWithURLStr(const std::string& url, const std::string& appid) {
  const std::string path = getAppSummaryPicWithURLStr(url, appid);
  if (platform::pathExists(path)) return;
  // The screen stays alive until the download ends, also after it closed.
  auto self = sharedAs<APPIntroViewController>();
  const std::string address = APPUtil::escapedURL(url);
  platform::makeSerialQueue("download_app_logo")->async([self, address, path] {
    platform::HttpRequest request;
    request.url = address;
    request.maxBodyBytes = platform::kMaxLogoBodyBytes;
    const platform::HttpResponse answer = platform::HttpClient::shared().send(request);
    if (!answer.ok() || answer.body.empty()) return;
    if (!platform::atomicWrite(path, answer.body).isOk()) return;
    platform::mainQueue().async([self] {
      if (self->memberScroll_) self->showUIScrollView(*self->memberScroll_);
    });
  });
}

void APPIntroViewController::enterAppAction() {
  APPPlatformDOA::getDatabase().setAPPModelDownLoadFlag(platform::intValueOf(appid_));
  if (appModel_.apptype == 1) {
    openLightAppPage(*this, appModel_);
  } else if (appModel_.apptype == 2) {
    // Only web addresses leave the client for the system's opener.
    openOutsideAppURL(appModel_.serverurl);
  }
}

}  // namespace apps
