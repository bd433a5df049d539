#include "session/splash.h"

#include <cmath>
#include <mutex>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "session/countdown_ring.h"

namespace session {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

namespace {

std::mutex& hostsMutex() {
  static std::mutex mu;
  return mu;
}
std::vector<std::string>& hostsValue() {
  static auto* hosts = new std::vector<std::string>();  // lives for the process
  return *hosts;
}

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

}  // namespace

void GuideImageViewController::setTokenHosts(std::vector<std::string> hosts) {
  for (auto& h : hosts) {
    for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::lock_guard<std::mutex> lock(hostsMutex());
  hostsValue() = std::move(hosts);
}

std::string GuideImageViewController::linkWithToken(const std::string& address) {
  auto url = platform::parseUrl(address);
  if (!url || (url->scheme != "https" && url->scheme != "http")) return address;
  {
    std::lock_guard<std::mutex> lock(hostsMutex());
    const auto& hosts = hostsValue();
    if (std::find(hosts.begin(), hosts.end(), url->host) == hosts.end()) return address;
  }
  const std::string token = platform::percentEscape(UD::getLoginToken(), platform::PercentSet::Component);
  const std::string account =
      platform::percentEscape(UD::getUserAccount().value_or(""), platform::PercentSet::Component);
  return address + (contains(address, "?") ? "&" : "?") + "token=" + token + "&usercode=" + account;
}

GuideImageViewController::GuideImageViewController(Leave leave, OpenLink openLink)
    : leave_(std::move(leave)), openLink_(std::move(openLink)) {}

GuideImageViewController::~GuideImageViewController() {
  if (circleCounter_) circleCounter_->stop();
}

bool GuideImageViewController::hasPageControl() const { return page_ && page_->superview(); }

void GuideImageViewController::viewDidLoad() {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  view()->setBackgroundColor(ui::Color::clearColor());
  description_ = GuideDescription::parse(UD::getGuideImageName().value_or(""));

  const platform::Array saved = UD::getUserDefaults()->arrayForKey(DownloadGuideImage::kImageNameArrayKey);
  for (const auto& v : saved) imageArr_.push_back(v.stringValue());
  const ui::Rect screen = ui::Screen::bounds();
  if (platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad) {
    const std::string want = screen.width() > screen.height() ? "_ipad." : "_ipad_portrait.";
    std::vector<std::string> kept;
    for (const auto& n : imageArr_) {
      if (contains(n, want)) kept.push_back(n);
    }
    if (!kept.empty()) imageArr_ = std::move(kept);
  }
  buildPages();

  const double w = screen.width();
  const double h = screen.height();
  page_ = std::make_shared<ui::PageControl>(ui::Rect(w / 2 - 40, h - 50, 80, 20));
  page_->setNumberOfPages(static_cast<int>(imageArr_.size()));
  page_->setCurrentPage(0);
  page_->setCurrentPageIndicatorTintColor(ui::Color::whiteColor());
  page_->setPageIndicatorTintColor(ui::Color::grayColor());
  page_->addTarget(this, ui::kControlEventValueChanged, [this](ui::Control&, ui::ControlEvent) { pageTurn(); });
  if (imageArr_.size() >= 2) view()->addSubview(page_);

  circleCounter_ = std::make_shared<CountdownRing>(ui::Rect(w - 45, 30, 35, 35));
  circleCounter_->setOnTimeUp([this] { goToRoot(); });
  circleCounter_->setRingColor(ui::Color::rgb255(255, 0, 0));
  circleCounter_->setRingBackgroundColor(ui::Color::clearColor());
  circleCounter_->setFillColor(ui::Color::grey(0, 0.5));
  circleCounter_->setRingWidth(2);
  circleCounter_->setUserInteractionEnabled(true);
  if (!circleCounter_->isRunning()) circleCounter_->startWithSeconds(description_.intervalTime);
  label_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 35, 35));
  label_->setText("跳过");
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFont(14));
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setUserInteractionEnabled(true);
  label_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { myTap(); }));
  circleCounter_->addSubview(label_);
  view()->addSubview(circleCounter_);
}

void GuideImageViewController::buildPages() {
  const ui::Rect screen = ui::Screen::bounds();
  imageScrollView_ = std::make_shared<ui::ScrollView>(screen);
  imageScrollView_->setPagingEnabled(true);
  imageScrollView_->setShowsHorizontalScrollIndicator(false);
  imageScrollView_->setShowsVerticalScrollIndicator(false);
  imageScrollView_->setBounces(false);
  imageScrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
  imageScrollView_->setContentSize({screen.width() * static_cast<double>(imageArr_.size()), screen.height()});
  const std::string folder = foundation::StringUtil::getGuideImagePath();
  for (std::size_t i = 0; i < imageArr_.size(); ++i) {
    auto page = std::make_shared<ui::ImageView>(
        ui::Rect(static_cast<double>(i) * screen.width(), 0, screen.width(), screen.height()));
    // Only a decodable picture is shown; an animated one shows its first frame.
    if (auto image = ui::Image::load(folder + "/" + imageArr_[i])) page->setImage(*image);
    page->setUserInteractionEnabled(true);
    page->setTag(static_cast<int>(i));
    page->setBackgroundColor(ui::Color::clearColor());
    const int index = static_cast<int>(i);
    page->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this, index](ui::GestureRecognizer&) { OpenImageLinks(index); }));
    imageScrollView_->addSubview(page);
  }
  view()->insertSubview(imageScrollView_, 0);
}

void GuideImageViewController::goToRoot() {
  if (left_) return;  // the countdown, skip and swipe can all fire; one leave
  left_ = true;
  if (circleCounter_) circleCounter_->stop();
  if (leave_) leave_();
}

void GuideImageViewController::myTap() { goToRoot(); }

void GuideImageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double w = scrollView.frame().width();
  if (w <= 0) return;
  const double x = scrollView.contentOffset().x;
  pages_ = static_cast<int>(std::floor(x / w));
  if (page_) page_->setCurrentPage(pages_);
  if (imageArr_.size() >= 2) {
    scrollView.setBounces(x > 0);
    if (x > static_cast<double>(imageArr_.size() - 1) * w + 50) goToRoot();
  }
}

void GuideImageViewController::pageTurn() {
  const int target = page_->currentPage();
  const double w = imageScrollView_->frame().width();
  ui::animate(0.3, [this, target, w] { imageScrollView_->setContentOffset({target * w, 0}); });
}

void GuideImageViewController::OpenImageLinks(int page) {
  if (page < 0 || page >= static_cast<int>(imageArr_.size())) return;
  std::string name = imageArr_[page];
  // Cut the device suffix and the "ios" marker to find the page's entry.
  const auto at = name.find('@');
  if (at != std::string::npos) {
    name = name.substr(0, at);
    for (auto pos = name.find("ios"); pos != std::string::npos; pos = name.find("ios")) name.erase(pos, 3);
  }
  for (const GuideLink& link : description_.links) {
    const std::string target = foundation::StringUtil::trimString(link.downloadFrom);
    if (contains(link.imageUrl, name) && !target.empty()) {
      circleCounter_->stop();
      openAgent(target);
      return;
    }
  }
}

void GuideImageViewController::openAgent(const std::string& address) {
  left_ = true;
  foundation::LogUtil::debug("GuideImageViewController::openAgent agent url is " + address);
  if (openLink_) openLink_(linkWithToken(address));
}

}  // namespace session
