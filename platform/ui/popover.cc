#include "platform/ui/popover.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/log.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

PopoverController* gVisiblePopover = nullptr;

// The clear layer over the window: a touch that reaches it (outside the box)
// asks to dismiss.
class PopoverDimmingView : public View {
 public:
  explicit PopoverDimmingView(std::function<void()> touched) : touched_(std::move(touched)) {}
  const char* className() const override { return "UIDimmingView"; }
  void touchesEnded(const TouchList&) override {
    // The dismissal removes this layer; it lives until the call is done.
    auto keep = shared_from_this();
    if (touched_) touched_();
  }

 private:
  std::function<void()> touched_;
};

class PopoverBoxView : public View {
 public:
  using View::View;
  const char* className() const override { return "UIPopoverView"; }
};

constexpr double kPopoverMargin = 8;

}  // namespace

void PopoverControllerDelegate::presentedNewPopover(PopoverController&, PopoverController& visible) {
  visible.dismissPopoverAnimated(true);
}

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

PopoverController::~PopoverController() {
  if (gVisiblePopover == this) gVisiblePopover = nullptr;
  if (layer_) layer_->removeFromSuperview();
}

PopoverController* PopoverController::visiblePopover() { return gVisiblePopover; }

void PopoverController::presentFromRect(const Rect& rect, View& inView, unsigned arrowDirections, bool) {
  Window* window = inView.window();
  if (!window || !content_) {
    debugLog(window ? "popover: no content to show" : "popover: the anchor view is in no window");
    return;
  }
  if (gVisiblePopover && gVisiblePopover != this) {
    PopoverController* visible = gVisiblePopover;
    if (auto d = visible->delegate_.lock()) {
      d->presentedNewPopover(*this, *visible);
    } else {
      visible->dismissPopoverAnimated(true);
    }
    if (gVisiblePopover == visible) visible->dismissPopoverAnimated(false);
  }
  if (layer_) dismissPopoverAnimated(false);
  arrows_ = arrowDirections;

  const Rect anchor = inView.convertRectToView(rect, nullptr);
  const Rect bounds = window->bounds();
  auto contentView = content_->view();
  Size size = contentSize_;
  if (size.width <= 0 || size.height <= 0) size = contentView->frame().size;
  size.width = std::min(size.width, bounds.width() - 2 * kPopoverMargin);
  const double x = std::clamp(anchor.midX() - size.width / 2, kPopoverMargin,
                              std::max(kPopoverMargin, bounds.width() - kPopoverMargin - size.width));
  double y = anchor.maxY() + kPopoverMargin;
  if (y + size.height > bounds.height()) {
    const double above = anchor.minY() - kPopoverMargin - size.height;
    // Neither side has room: the box stays on screen, over the anchor.
    y = above >= 0 ? above : std::max(0.0, bounds.height() - size.height);
  }

  // The layer never outlives the popover (its destructor removes it).
  auto layer = std::make_shared<PopoverDimmingView>([this] { dismiss(true); });
  layer->setFrame(bounds);
  layer->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  auto box = std::make_shared<PopoverBoxView>(Rect(x, y, size.width, size.height));
  box->setBackgroundColor(Color::whiteColor());
  box->setCornerRadius(8);
  box->setClipsToBounds(true);
  box->setBorderWidth(1);
  box->setBorderColor(Color::rgba(0, 0, 0, 0.2));
  contentView->setFrame(Rect(0, 0, size.width, size.height));
  box->addSubview(contentView);
  layer->addSubview(box);
  window->addSubview(layer);
  layer_ = std::move(layer);
  box_ = std::move(box);
  gVisiblePopover = this;
}

void PopoverController::dismissPopoverAnimated(bool) {
  if (!layer_) return;
  if (content_ && content_->isViewLoaded()) content_->view()->removeFromSuperview();
  layer_->removeFromSuperview();
  layer_ = nullptr;
  box_ = nullptr;
  if (gVisiblePopover == this) gVisiblePopover = nullptr;
}

void PopoverController::dismiss(bool byTouch) {
  auto d = delegate_.lock();
  if (byTouch && d && !d->popoverControllerShouldDismissPopover(*this)) return;
  dismissPopoverAnimated(true);
  if (byTouch && d) d->popoverControllerDidDismissPopover(*this);
}

}  // namespace platform::ui
