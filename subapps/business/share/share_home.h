// KTWShareMainViewController: the shared-service centre's home (module
// "125"). A segmented title switches between "我的单据" (the bills area laid
// over the to-do list: three status buttons with a slide line over a pager
// of three bill lists, unfinished, completed and all) and "待办任务" (the
// to-do list under it, uncovered). The red badge on the control's corner
// shows the to-do count; the status buttons take the bill counts. The
// search button opens the bill search; a bill's "流程跟踪" its flow. Its
// four lists load when it is built, so opening sends four requests at once;
// switching sends nothing. The lists are not child screens: they ask this
// screen to push. Main thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/share/share_lists.h"

namespace business::share {

class KTWShareMainViewController : public platform::ui::ViewController,
                                   public MyTaskViewDelegate,
                                   public MyFormsViewDelegate,
                                   public platform::ui::ScrollViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWShareMainViewController";
  static constexpr char kModuleId[] = "125";
  static constexpr int kFirstButtonTag = 100;
  static constexpr double kSlideSeconds = 0.3;
  static constexpr std::array<const char*, 3> kCaptions{"未完成", "已完成", "全部"};

  KTWShareMainViewController() = default;
  ~KTWShareMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void createViews();
  void onSegmentSelected(int index);
  void onSearchButtonClick();
  void onButtonClick(int tag);
  void setSlideLinePosition(int page);
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  void updateMyTaskRowCount(std::size_t count) override;
  void updateMyFormRowCount(const std::array<std::string, 3>& counts) override;
  void toProgressViewWithFormId(const std::string& billNumber) override;

  const std::shared_ptr<MyTaskViewController>& taskViewController() const { return taskViewController_; }
  const std::vector<std::shared_ptr<MyFormsViewController>>& viewControlls() const { return viewControlls_; }
  platform::ui::View& formContentView() const { return *formContentView_; }
  platform::ui::ScrollView& scrollview() const { return *scrollview_; }
  platform::ui::View& slideLine() const { return *slideLine_; }
  platform::ui::View& numberBackView() const { return *numberBackView_; }
  platform::ui::Label& myTaskNumberLabel() const { return *myTaskNumberLabel_; }
  platform::ui::SegmentedControl& segment() const { return *segment_; }
  platform::ui::Button& statusButton(std::size_t page) const { return *buttons_.at(page); }
  platform::ui::Button& searchButton() const { return *searchButton_; }

 private:
  void createTitleView();

  std::shared_ptr<MyTaskViewController> taskViewController_;
  std::vector<std::shared_ptr<MyFormsViewController>> viewControlls_;
  std::shared_ptr<platform::ui::View> formContentView_;
  std::shared_ptr<platform::ui::ScrollView> scrollview_;
  std::shared_ptr<platform::ui::View> slideLine_;
  std::shared_ptr<platform::ui::LayoutConstraint> slideCentre_;
  std::shared_ptr<platform::ui::View> numberBackView_;
  std::shared_ptr<platform::ui::Label> myTaskNumberLabel_;
  std::shared_ptr<platform::ui::SegmentedControl> segment_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
  std::shared_ptr<platform::ui::Button> searchButton_;
  bool entered_ = false;
};

}  // namespace business::share
