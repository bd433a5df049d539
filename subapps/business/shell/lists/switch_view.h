// JXSwitchViewController: a horizontally paged container showing one child
// screen per page on a collection view; a subclass supplies the pages
// through the JXSwitchViewControllerDelegate operations it overrides (the
// base's answers stand for the rest). JXSwitchCell hosts one page's child.
//
// Stops are reported (switchViewControllerDidStopAtIndex) after a drag that
// ends without deceleration, after deceleration ends, after a scrolling
// animation ends and by setShowingIndex; a drag ending past the first
// page's left edge or the last page's right edge reports a left or right
// drag. Every scroll reports its offset. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/collection_view.h"
#include "platform/ui/view_controller.h"

namespace business {

class JXSwitchViewControllerDelegate {
 public:
  virtual ~JXSwitchViewControllerDelegate() = default;
  virtual std::size_t numberOfSwitchViewController() { return 0; }
  virtual std::shared_ptr<platform::ui::ViewController> switchViewControllerDidGetViewControllerAtIndex(
      std::size_t /*index*/) {
    return nullptr;
  }
  // The child's view by default.
  virtual std::shared_ptr<platform::ui::View> viewWithSwithViewController(platform::ui::ViewController& child);
  // (0, 0, screen width, screen height − 64) by default.
  virtual platform::ui::Rect rectOfView();
  virtual void switchViewControllerDidDragRight() {}
  virtual void switchViewControllerDidDragLeft() {}
  virtual void switchViewControllerDidStopAtIndex(std::int64_t /*index*/) {}
  virtual void switchViewControllerDidscoll(platform::ui::Point /*contentOffset*/) {}
};

class JXSwitchCell : public platform::ui::CollectionViewCell {
 public:
  const char* className() const override { return "JXSwitchCell"; }
  std::weak_ptr<platform::ui::ViewController> thisViewController;
};

class JXSwitchViewController : public platform::ui::ViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate,
                               public JXSwitchViewControllerDelegate {
 public:
  static constexpr char kCellIdentifier[] = "cell";

  const char* className() const override { return "JXSwitchViewController"; }
  void viewDidLoad() override;

  // For the subclass's child screens.
  std::vector<std::shared_ptr<platform::ui::ViewController>>& viewControllers() { return viewControllers_; }
  // Made, and added to the view, on first access.
  platform::ui::CollectionView& switchBackgroundView();
  // The page under the screen's centre; −1 when there is none.
  std::int64_t showingIndex();
  // Scrolls the page into place (aligned at its right edge) and reports a
  // stop at once: with animation, at the page showing before the scroll
  // (the animation's end reports the new one).
  void setShowingIndex(std::size_t index, bool animate);
  void setShowingIndex(std::size_t index) { setShowingIndex(index, false); }

  std::size_t numberOfItems(platform::ui::CollectionView& view, std::size_t section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& view,
                                                                platform::ui::IndexPath indexPath) override;
  std::optional<platform::ui::Size> sizeForItem(platform::ui::CollectionView& view,
                                                platform::ui::IndexPath indexPath) override;

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) override;

 private:
  std::vector<std::shared_ptr<platform::ui::ViewController>> viewControllers_;
  std::shared_ptr<platform::ui::CollectionView> switchBackgroundView_;
};

}  // namespace business
