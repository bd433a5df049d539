// An image view whose picture comes from an http(s) address through the
// process-wide HTTP memory cache: the placeholder shows at once, the
// picture replaces it when it arrives. An address the cache holds is shown
// at once and asks nothing of the network. A view given another address
// (a reused row) drops the earlier answer, and a released view takes none.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"

namespace platform {
class HttpClient;
class HttpTask;
}  // namespace platform

namespace platform::ui {

class URLImageView : public ImageView {
 public:
  static constexpr double kTimeoutSeconds = 30;

  URLImageView();
  explicit URLImageView(const Rect& frame);
  ~URLImageView() override;

  // `url` empty or not http(s): the placeholder stays and nothing is asked.
  void setImageWithURL(const std::string& url, Image placeholder);
  const std::string& imageURL() const { return url_; }
  // Drops the answer on its way (the placeholder or picture stays).
  void cancelImageLoad();
  bool isLoadingImage() const { return task_ != nullptr; }

  // The client that fetches (null: HttpClient::shared()).
  static void setHttpClient(HttpClient* client);

 private:
  std::string url_;
  std::shared_ptr<HttpTask> task_;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace platform::ui
