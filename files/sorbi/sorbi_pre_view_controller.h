// SorbiPreViewController: the photos of one upload event full screen, one
// page per photo, swiped sideways, with a page indicator. The history screen
// sets the photo files' full paths and pushes it. Portrait only. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class PageControl;
}  // namespace platform::ui

namespace files {

class SorbiPreViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr const char* kClassName = "SorbiPreViewController";
  static constexpr int kScrollTag = 400;

  SorbiPreViewController();
  ~SorbiPreViewController() override;
  const char* className() const override { return kClassName; }

  // The photo files in page order; set before the screen is shown.
  void setDataArray(std::vector<std::string> paths) { dataArray_ = std::move(paths); }
  const std::vector<std::string>& dataArray() const { return dataArray_; }

  platform::ui::ScrollView* scrollview() const { return scrollview_.get(); }
  platform::ui::PageControl* pageControl() const { return pageControl_.get(); }
  // The page views, in order (a file that cannot be read shows nothing).
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& pages() const { return pages_; }

  void backButtonPressed();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  unsigned supportedInterfaceOrientations() const override { return platform::ui::kOrientationMaskPortrait; }
  // The page a resting swipe shows: the content offset over the view's width.
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  void showScrollview();
  // Frames from the view's laid-out size.
  void layoutPages();

  std::vector<std::string> dataArray_;
  std::shared_ptr<platform::ui::ScrollView> scrollview_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> pages_;
  platform::ui::Size laidOutSize_;
};

}  // namespace files
