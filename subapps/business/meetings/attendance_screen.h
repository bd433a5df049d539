// KaoQinViewController, "会议考勤": every participant of one meeting with the
// planned and the actual attendance circles, and the statistics line under
// the list (recomputed from the rows after every change). A planned circle
// showing 请假 or 代参 fetches that participant's leave record into a card.
// The administrator (`from` 1, role "1") changes an actual state through a
// box of four circles; the box lies over the key window and goes with the
// screen. A row without "participatorNo" offers no change. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace meetings {

class KaoQinCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "kaoqinCell";
  static constexpr double kRowHeight = 80;
  KaoQinCell();
  const char* className() const override { return "KaoQinCell"; }

  platform::ui::Label& indexLabel() const { return *indexLabel_; }
  platform::ui::Label& departmentLabel() const { return *departmentLabel_; }
  platform::ui::Label& positionLabel() const { return *positionLabel_; }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  platform::ui::Button& planStateBtn() const { return *planStateBtn_; }
  platform::ui::Button& actrueStateBtn() const { return *actrueStateBtn_; }

 private:
  std::shared_ptr<platform::ui::Label> indexLabel_, departmentLabel_, positionLabel_, nameLabel_;
  std::shared_ptr<platform::ui::Button> planStateBtn_, actrueStateBtn_;
};

class KaoQinViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "KaoQinViewController";
  static constexpr double kToastOffset = -64;
  static constexpr int kFirstStatisticsTag = 101;
  static constexpr char kSameStateText[] = "当前状态已符合您的操作";
  // The box's circles: 参会, 请假, 代参, 未到.
  static constexpr std::array<const char*, 4> kBoxCodes{"1", "2", "4", "3"};

  KaoQinViewController() = default;
  ~KaoQinViewController() override;
  const char* className() const override { return kClassName; }

  std::string confId;
  int from = 0;
  std::string userRole;

  // confId (required), from, userRole.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  void onPlanStateTap(std::size_t row);
  void onActualStateTap(std::size_t row);
  // A circle of the box (0–3).
  void onBoxButton(int index);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  const std::vector<platform::Dictionary>& datas() const { return datas_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::View* moreSelectionView() const { return moreSelectionView_.get(); }
  std::size_t currentSelectedIndex() const { return currentSelectedIndex_; }
  // The statistics line's four texts as shown.
  std::array<std::string, 4> statisticsTexts() const;

 private:
  void loadList();
  void updateStatistics();
  void buildSelectionView();
  void toast(const std::string& text);

  std::vector<platform::Dictionary> datas_;
  std::size_t currentSelectedIndex_ = 0;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::View> moreSelectionView_;
  std::shared_ptr<platform::ui::View> box_;
  std::array<std::shared_ptr<platform::ui::Label>, 4> statistics_;
};

}  // namespace meetings
