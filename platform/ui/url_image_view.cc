/*
 * Loads a picture for an image view and ignores answers that come too late. Each load first
 * cancels the one before, which raises a counter held by shared pointer. The network callbacks
 * keep a weak reference to that counter and the value they started with, and touch the view only
 * while the counter is alive and unchanged.
 */
#include "platform/ui/url_image_view.h"

#include <atomic>
#include <span>

#include "platform/http.h"
#include "platform/url.h"

namespace platform::ui {

namespace {

std::atomic<HttpClient*>& clientSlot() {
  static std::atomic<HttpClient*> slot{nullptr};
  return slot;
}

HttpClient& client() {
  HttpClient* given = clientSlot().load();
  return given ? *given : HttpClient::shared();
}

// Anything but a 200 with a body that decodes gives nullopt, and the callers then leave the
// placeholder up.
std::optional<Image> pictureOf(const HttpResponse& response) {
  if (response.status != 200 || response.body.empty()) return std::nullopt;
  auto image = Image::decode(std::span<const std::uint8_t>(response.body.data(), response.body.size()));
  if (!image.ok()) return std::nullopt;
  return *image;
}

}  // namespace

URLImageView::URLImageView() = default;
URLImageView::URLImageView(const Rect& frame) : ImageView(frame) {}

URLImageView::~URLImageView() { cancelImageLoad(); }

void URLImageView::setHttpClient(HttpClient* given) { clientSlot().store(given); }

void URLImageView::cancelImageLoad() {
  // Raised before cancel(), so a callback that ran during the cancel would already find its number
  // out of date.
  ++*generation_;
  if (task_) task_->cancel();
  task_.reset();
}

void URLImageView::setImageWithURL(const std::string& url, Image placeholder) {
  cancelImageLoad();
  url_ = url;
  setImage(std::move(placeholder));
  if (!hasWebScheme(url)) return;
  HttpRequest request;
  request.url = percentEscape(url, PercentSet::LegacyUrlKeepEscapes);
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxBodyBytes = kMaxMediaBodyBytes;
  request.cachePolicy = HttpCachePolicy::UseMemoryCache;
  if (auto cached = HttpMemoryCache::shared().cachedResponse(request)) {
    if (auto picture = pictureOf(*cached)) setImage(std::move(*picture));
    // Returns even when the cached body does not decode: the placeholder stays and no request goes
    // out.
    return;
  }
  // The view may be gone or given another address when the answer comes.
  std::weak_ptr<int> generation = generation_;
  // Read after cancelImageLoad() raised it, so this number belongs to this load alone.
  const int mine = *generation_;
  auto* self = this;
  HttpCallbacks callbacks;
  callbacks.onFinish = [generation, mine, self](const HttpResponse& response) {
    auto live = generation.lock();
    if (!live || *live != mine) return;
    self->task_.reset();
    if (auto picture = pictureOf(response)) self->setImage(std::move(*picture));
  };
  callbacks.onFailure = [generation, mine, self](const HttpResponse&) {
    auto live = generation.lock();
    if (live && *live == mine) self->task_.reset();
  };
  task_ = client().start(std::move(request), std::move(callbacks));
}

}  // namespace platform::ui
