#include "subapps/business/web/web_share.h"

#include <cctype>

#include "platform/json.h"
#include "platform/ui/window.h"
#include "subapps/news/fair/share_sheet.h"

namespace business {

namespace ui = platform::ui;

namespace {

struct TargetLook {
  const char* title;
  const char* image;
};

TargetLook lookOf(ui::SharePlatform target) {
  switch (target) {
    case ui::SharePlatform::WeChatSession:
      return {"微信好友", "wechat"};
    case ui::SharePlatform::WeChatTimeline:
      return {"朋友圈", "wechatquan"};
    case ui::SharePlatform::Sms:
      return {"短信", "share_sms"};
    case ui::SharePlatform::Email:
      return {"邮件", "share_email"};
    default:
      return {"分享", "wechat"};
  }
}

}  // namespace

bool isWebAddress(std::string_view address) {
  std::string scheme;
  for (char c : address.substr(0, address.find(':'))) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return address.find("://") != std::string_view::npos && (scheme == "http" || scheme == "https");
}

void showSharePanel(ui::ViewController& screen, const std::vector<ui::SharePlatform>& targets,
                    std::function<void(ui::SharePlatform)> chosen, std::function<void()> closed) {
  std::vector<std::string> titles;
  std::vector<std::string> images;
  for (ui::SharePlatform t : targets) {
    titles.push_back(lookOf(t).title);
    images.push_back(lookOf(t).image);
  }
  auto sheet = fair::ActionSheetView::initWithShareHeadOprationWith(titles, images, "分享", 0);
  sheet->btnClick = [targets, chosen = std::move(chosen)](int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < targets.size() && chosen) chosen(targets[index]);
  };
  sheet->dismissed = std::move(closed);
  ui::Window* window = screen.isViewLoaded() && screen.view()->window() ? screen.view()->window() : ui::Window::keyWindow();
  if (window) window->addSubview(sheet);
}

std::shared_ptr<platform::HttpTask> fetchShareThumbnail(const std::string& address,
                                                        std::function<void(ui::Image)> done) {
  if (!isWebAddress(address)) {
    done(ui::Image());
    return nullptr;
  }
  platform::HttpRequest request;
  request.url = address;
  request.timeoutSeconds = kThumbnailSeconds;
  request.maxBodyBytes = 8 << 20;
  auto once = std::make_shared<std::function<void(ui::Image)>>(std::move(done));
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [once](const platform::HttpResponse& response) {
    ui::Image image;
    if (response.status == 200) {
      auto decoded = ui::Image::decode(std::string_view(reinterpret_cast<const char*>(response.body.data()),
                                                        response.body.size()));
      if (decoded.ok()) image = *decoded;
    }
    (*once)(image);
  };
  callbacks.onFailure = [once](const platform::HttpResponse&) { (*once)(ui::Image()); };
  return platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

}  // namespace business
