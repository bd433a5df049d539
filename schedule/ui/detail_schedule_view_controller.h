// DetailScheduleViewController: one stored schedule: title, times, creator,
// text (collapsed past 160 points), the user's reminder with its chooser,
// and the participants. Anyone changes the local reminder (the store and
// the one pending reminder follow), opens a participant and starts the
// group chat; the creator alone modifies and deletes (a two-segment bar
// control). A delete the connection cannot send alerts and keeps the
// schedule. The schedule is read again at each appearance.
//
// Main thread, except participant logo fetches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/emp.h"
#include "store/helper_schedule_store.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class SegmentedControl;
class TextView;
}  // namespace platform::ui

namespace schedule {

namespace ui = platform::ui;

class DetailScheduleViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate,
                                     public ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "DetailScheduleViewController";
  const char* className() const override { return kClassName; }
  // Tags the shell taps by.
  static constexpr int kGroupButtonTag = 4201;
  static constexpr int kRingLineTag = 4202;
  static constexpr int kExpandTag = 4203;

  DetailScheduleViewController();
  ~DetailScheduleViewController() override;

  void setHelper_id(std::string id) { helper_id_ = std::move(id); }
  const std::string& helper_id() const { return helper_id_; }
  // The shell's "open": helper_id.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- state (tests, the shell) ----
  const std::optional<store::helperObject>& hobject() const { return hobject_; }
  const std::vector<std::shared_ptr<store::Emp>>& dataArray() const { return dataArray_; }
  ui::SegmentedControl* creatorControl() const { return creatorControl_.get(); }
  ui::Button* groupButton() const { return groupButton_.get(); }
  ui::Label* ringLable() const { return ringLable_.get(); }
  ui::View* selectLabel() const { return selectLabel_.get(); }
  ui::TextView* detailField() const { return detailField_.get(); }
  ui::Button* expandButton() const { return expandButton_.get(); }
  ui::ScrollView* memberScroll() const { return memberScroll_.get(); }
  ui::AlertView* deleteAlert() const { return deleteAlert_.get(); }
  ui::TableView* tableView() const { return tableView_.get(); }

  // ---- actions ----
  void doActionForAdimi(int segment);
  void addAction();
  void ringAction();
  void selectActionForSelect(const std::string& text);
  void externDoAction();
  void iconbuttonAction(int index);
  void backButtonPressed();
  void showMemberScrollow();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  // AlertViewDelegate: the delete confirmation.
  void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

 private:
  void readSchedule();
  void refreshViews();
  bool isCreator() const;

  std::string helper_id_;
  std::optional<store::helperObject> hobject_;
  std::vector<std::shared_ptr<store::Emp>> dataArray_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> titleview_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> creatorLabel_;
  std::shared_ptr<ui::Button> groupButton_;
  std::shared_ptr<ui::View> detailview_;
  std::shared_ptr<ui::TextView> detailField_;
  std::shared_ptr<ui::Button> expandButton_;
  std::shared_ptr<ui::ImageView> expandimageview_;
  std::shared_ptr<ui::View> warningview_;
  std::shared_ptr<ui::Label> ringLable_;
  std::shared_ptr<ui::View> selectLabel_;
  std::shared_ptr<ui::View> memberview_;
  std::shared_ptr<ui::ScrollView> memberScroll_;
  std::shared_ptr<ui::SegmentedControl> creatorControl_;
  std::shared_ptr<ui::AlertView> deleteAlert_;
};

}  // namespace schedule
