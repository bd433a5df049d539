/*
 * Drives the shared PictureUtil from a small screen, in one of three flows fixed at construction.
 * Open arguments fill the address list for the preview flow; the first viewDidAppear then starts
 * the flow, and ran_ keeps later appearances from starting it again. PictureUtil's results come
 * back through a Reports object that writes them into the status label.
 */
#include "chat/pictures/picture_flow_view_controller.h"

#include <sstream>
#include <utility>

#include "foundation/server_config.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;

// What PictureUtil reports while this screen is its delegate, shown on it.
class PictureFlowViewController::Reports : public PictureUtilDelegate {
 public:
  // The label is held weakly, so a report that comes after the screen has gone is dropped in
  // show().
  explicit Reports(std::weak_ptr<ui::Label> line) : line_(std::move(line)) {}
  void didSelectPicture(const std::vector<PictureItem>& imageArray) override {
    show(platform::format("已选择%d张图片", {static_cast<int>(imageArray.size())}));
  }
  void didUploadPictureFinish(const std::vector<std::string>& addresses) override {
    show(platform::format("已上传%d张图片", {static_cast<int>(addresses.size())}));
  }

 private:
  void show(const std::string& text) {
    if (auto line = line_.lock()) line->setText(text);
  }
  std::weak_ptr<ui::Label> line_;
};

namespace {

constexpr char kFlowSheetName[] = "PictureUtilSheet";
constexpr char kFlowAlbumName[] = "PictureUtilAlbum";
constexpr char kFlowPreviewName[] = "PictureUtilPreview";

// Reading with >> skips runs of whitespace, line breaks included, so " a  b " gives a and b, and
// an empty text gives an empty list.
std::vector<std::string> splitFlowUrls(const std::string& text) {
  std::vector<std::string> urls;
  std::istringstream words(text);
  for (std::string url; words >> url;) urls.push_back(url);
  return urls;
}

}  // namespace

PictureFlowViewController::PictureFlowViewController(Flow flow) : flow_(flow) {}

platform::Status PictureFlowViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    // Only the preview flow takes keys; in the sheet and album flows the first key found ends the
    // call. The fields are written after this loop, so a refusal leaves them as they were.
    if (flow_ != Flow::Preview || (key != "urls" && key != "paths" && key != "cur")) {
      return platform::Status::invalidArgument("unknown argument " + key +
                                               (flow_ == Flow::Preview ? " (urls, paths, cur)" : " (none taken)"));
    }
  }
  urls_ = splitFlowUrls(arguments.stringForKey("urls"));
  // Paths are addresses on the file server's host, whose port a script
  // cannot know beforehand.
  const auto& servers = foundation::ServerConfig::shareServerConfig();
  // The pattern adds the slashes but no colon after the protocol, so getProtocol() has to supply
  // it.
  const std::string host = platform::format(
      "%@//%@:%d", {servers.getProtocol(), servers.getFileServer().value_or(""), servers.fileServerPort()});
  // Host and path are joined as they stand: "/a.png /b.png" appends two addresses behind those
  // from urls, and a path without its leading slash would run into the port.
  for (const auto& path : splitFlowUrls(arguments.stringForKey("paths"))) urls_.push_back(host + path);
  curUrl_ = arguments.stringForKey("cur");
  // A cur that starts with a slash gets the same prefix, so it equals the entry made from the same
  // path. A full address is kept as it is.
  if (!curUrl_.empty() && curUrl_[0] == '/') curUrl_ = host + curUrl_;
  return platform::Status::ok();
}

void PictureFlowViewController::viewDidLoad() {
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  setTitle(flow_ == Flow::Preview ? "图片预览" : "图片");
  const ui::Rect screen = ui::Screen::bounds();
  status_ = std::make_shared<ui::Label>(ui::Rect(20, 20, screen.width() - 40, 30));
  status_->setText("");
  view()->addSubview(status_);
  reports_ = std::make_shared<Reports>(status_);

  auto addFlowButton = [this, &screen](const char* title, double y, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(20, y, screen.width() - 40, 40));
    button->setTitle(std::string(title));
    button->addAction(ui::kControlEventTouchUpInside, [action](ui::Control&, ui::ControlEvent) { action(); });
    view()->addSubview(button);
  };
  // The view owns the buttons and their actions; a strong pointer here would let the screen keep
  // itself alive.
  std::weak_ptr<PictureFlowViewController> weak = sharedAs<PictureFlowViewController>();
  if (flow_ != Flow::Preview) {
    addFlowButton("选择图片", 60, [weak] {
      if (auto self = weak.lock()) {
        self->ran_ = false;
        self->runFlow();
      }
    });
    addFlowButton("上传图片", 110, [] { PictureUtil::getUtil()->uploadImage(); });
    addFlowButton("下载图片", 160, [] { PictureUtil::getUtil()->downloadImage(std::nullopt); });
  }
}

void PictureFlowViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Set on every appearance, because PictureUtil is shared and its delegate may have been replaced
  // in the meantime.
  PictureUtil::getUtil()->delegate = reports_;
  if (!ran_) runFlow();
}

std::string PictureFlowViewController::statusText() const { return status_ ? status_->text() : ""; }

void PictureFlowViewController::runFlow() {
  ran_ = true;
  auto util = PictureUtil::getUtil();
  util->delegate = reports_;
  switch (flow_) {
    case Flow::Sheet:
      util->presentSheet(this);
      break;
    case Flow::Album:
      util->selectExistingPicture();
      break;
    case Flow::Preview: {
      auto gallery = util->previewImages(urls_, curUrl_);
      // Without a gallery the screen says so and pushes nothing. status_ exists by now, since
      // viewDidAppear and the button both come after viewDidLoad.
      if (!gallery) {
        status_->setText("没有图片");
        break;
      }
      if (auto* nav = navigationController()) nav->pushViewController(gallery, true);
      break;
    }
  }
}

void installPictureScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // All three names lead to the same class; the factory's Flow value is what tells the screens
  // apart.
  registry.registerClass<ui::ViewController>(
      kFlowSheetName, [] { return std::make_shared<PictureFlowViewController>(PictureFlowViewController::Flow::Sheet); });
  registry.registerClass<ui::ViewController>(
      kFlowAlbumName, [] { return std::make_shared<PictureFlowViewController>(PictureFlowViewController::Flow::Album); });
  registry.registerClass<ui::ViewController>(kFlowPreviewName, [] {
    return std::make_shared<PictureFlowViewController>(PictureFlowViewController::Flow::Preview);
  });
}

}  // namespace message
