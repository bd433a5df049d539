// GuideImageView: the VESK build's first-run overlay — pictures from the
// build's bundle laid over the window at the first launch. It closes on a
// tap on the fourth picture, 5 s after arriving on the last page, or on a
// swipe more than 90 points past it; every way of closing sets the standard
// user default "isFirstTimeLogin" to 1, so it never shows again. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class PageControl;
}

namespace session {

class GuideImageView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
 public:
  static constexpr char kFirstTimeLoginKey[] = "isFirstTimeLogin";
  static constexpr double kCloseAfterSeconds = 5;

  // A screen-sized overlay showing the bundle pictures of these names.
  static std::shared_ptr<GuideImageView> initWithImages(std::vector<std::string> images);
  // Whether the overlay is still to be shown (the key is absent).
  static bool shouldShow();

  GuideImageView();
  ~GuideImageView() override;

  void setImages(std::vector<std::string> images);
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void tapImageView(int tag);
  // The closing animation, then removal; also the timer's action.
  void removeSelfFromSuperView();

  platform::ui::ScrollView& scrollView() const { return *scrollView_; }
  int currentIndex() const { return currentIndex_; }
  bool hasCloseTimer() const;

 private:
  void stopTimer();
  void finish();

  std::vector<std::string> images_;
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  int currentIndex_ = 0;
  std::shared_ptr<platform::Timer> timer_;
  bool closing_ = false;
};

}  // namespace session
