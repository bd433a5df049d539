// SearchViewController ("搜索"): the shared-service bill search. The type
// buttons choose my bills (1) or the to-do tasks (2); the conditions are a
// bill number, an expense-type code typed by hand and a date range picked
// on the meeting widgets' date sheet ("yyyy-MM-dd"). "搜索" checks them
// (one date alone, begin after end, nothing at all: a message, nothing
// pushed) and pushes the list of the type in search mode with the
// conditions; "清空" empties the fields and keeps the type. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "subapps/business/share/expense_records.h"

namespace business::share {

class SearchViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "SearchViewController";
  static constexpr char kTitle[] = "搜索";
  static constexpr char kNoBegin[] = "请设置开始时间";
  static constexpr char kNoEnd[] = "请设置结束时间";
  static constexpr char kBeginAfterEnd[] = "开始时间不能再结束时间";
  static constexpr char kNothing[] = "请输入搜索条件";
  static constexpr double kMessageOffset = -70;

  SearchViewController() = default;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  // 1 my bills, 2 to-do tasks.
  int currentType() const { return currentType_; }

  void onFormTypeButtonClick(platform::ui::Button& button);
  // Tag 0 the begin date, any other the end date.
  void onDateSelectButtonClick(platform::ui::Button& button);
  void onClearBtnClick();
  void onSearchBtnClick();
  void onViewTap();

  // The message the conditions call for, or none when the search may go.
  static std::optional<std::string> checkConditions(const SearchInfo& info);
  SearchInfo conditions() const;

  platform::ui::Button& searchTypeBtn1() const { return *searchTypeBtn1_; }
  platform::ui::Button& searchTypeBtn2() const { return *searchTypeBtn2_; }
  platform::ui::TextField& formCode() const { return *formCode_; }
  platform::ui::TextField& feeDetail() const { return *feeDetail_; }
  platform::ui::TextField& startTime() const { return *startTime_; }
  platform::ui::TextField& endTime() const { return *endTime_; }
  platform::ui::Button& startButton() const { return *startButton_; }
  platform::ui::Button& endButton() const { return *endButton_; }
  platform::ui::Button& searchButton() const { return *searchButton_; }
  platform::ui::Button& clearButton() const { return *clearButton_; }

 private:
  void createViews();
  void paintTypes();

  int currentType_ = 1;
  std::shared_ptr<platform::ui::Button> searchTypeBtn1_, searchTypeBtn2_;
  std::shared_ptr<platform::ui::TextField> formCode_, feeDetail_, startTime_, endTime_;
  std::shared_ptr<platform::ui::Button> startButton_, endButton_, searchButton_, clearButton_;
};

}  // namespace business::share
