// A popover: a content screen shown in a bordered box beside an anchor (a
// rectangle in a view), over a clear layer that takes the touches around it.
// One popover shows at a time: presenting another first asks the visible
// one's delegate (presentedNewPopover), which by default dismisses it. A
// touch outside the box asks the delegate whether to dismiss; a dismissal
// by touch tells the delegate afterwards, one from code does not. Main
// thread.
#pragma once

#include <memory>

#include "platform/ui/geometry.h"

namespace platform::ui {

class View;
class ViewController;
class PopoverController;

// Where the arrow may point; kept for callers, the box is placed below the
// anchor when it fits, else above.
enum PopoverArrowDirection : unsigned {
  kPopoverArrowUp = 1u << 0,
  kPopoverArrowDown = 1u << 1,
  kPopoverArrowLeft = 1u << 2,
  kPopoverArrowRight = 1u << 3,
  kPopoverArrowAny = 0xFu,
};

class PopoverControllerDelegate {
 public:
  virtual ~PopoverControllerDelegate() = default;
  virtual bool popoverControllerShouldDismissPopover(PopoverController& /*popover*/) { return true; }
  virtual void popoverControllerDidDismissPopover(PopoverController& /*popover*/) {}
  // `incoming` is about to be presented while `visible` (this delegate's)
  // shows. The default dismisses `visible`; `visible` is dismissed anyway
  // if it still shows afterwards.
  virtual void presentedNewPopover(PopoverController& incoming, PopoverController& visible);
};

class PopoverController {
 public:
  explicit PopoverController(std::shared_ptr<ViewController> content);
  ~PopoverController();
  PopoverController(const PopoverController&) = delete;
  PopoverController& operator=(const PopoverController&) = delete;

  const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
  // Zero: the content view's own size.
  Size popoverContentSize() const { return contentSize_; }
  void setPopoverContentSize(Size size) { contentSize_ = size; }
  unsigned popoverArrowDirection() const { return arrows_; }
  void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows the content beside `rect` (in `inView`'s coordinates) in
  // `inView`'s window. Refused (logged) when the view is in no window.
  void presentFromRect(const Rect& rect, View& inView, unsigned arrowDirections, bool animated);
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const { return static_cast<bool>(layer_); }
  // The box on screen while visible.
  View* popoverView() const { return box_.get(); }

  // The popover showing now, or null.
  static PopoverController* visiblePopover();

 private:
  void dismiss(bool byTouch);

  std::shared_ptr<ViewController> content_;
  std::weak_ptr<PopoverControllerDelegate> delegate_;
  Size contentSize_;
  unsigned arrows_ = kPopoverArrowAny;
  std::shared_ptr<View> layer_;
  std::shared_ptr<View> box_;
};

}  // namespace platform::ui
