// MyTaskCell1: the task card of the meeting-task lists. A blue strip with
// the deadline, then the number, the name and the description (both of any
// number of lines), the giver and the recipient, the creation time with the
// progress, and "提报" ("myTaskCell1"; the issued tasks' "myTaskCell" hides it).
// The card's height is measured by the same function its layout uses:
// N + D + 172 with N and D the name's and the description's heights at the
// value width, 35 less without the report button.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/value.h"

namespace meetings {

class MyTaskCell1 : public platform::ui::TableViewCell {
 public:
  static constexpr char kWithReport[] = "myTaskCell1";
  static constexpr char kWithoutReport[] = "myTaskCell";
  static constexpr double kFixedHeight = 172;
  static constexpr double kReportRowHeight = 35;

  explicit MyTaskCell1(const std::string& reuseIdentifier);
  const char* className() const override { return "MyTaskCell1"; }

  // Takes the row (its nulls made "" in place) and lays it out.
  void setData(platform::Dictionary& row);
  const platform::Dictionary& data() const { return data_; }
  void layoutSubviews() override;

  // The card height of the row with the report button (nulls made "").
  static double height(platform::Dictionary& row);
  // A name's or description's height: the text at the value width in
  // system font 14, plus 2.
  static double textHeight(const std::string& text);
  static double captionWidth();

  platform::ui::Button& commitBtn() const { return *commitBtn_; }
  platform::ui::Label& dateLabel() const { return *dateLabel_; }
  platform::ui::Label& taskNameLabel() const { return *taskNameLabel_; }
  platform::ui::Label& taskDescribeLabel() const { return *taskDescribeLabel_; }
  platform::ui::Label& progressLabel() const { return *progressLabel_; }
  // Where the card's content ends: the separator's top, or without the
  // button the gap after the progress label.
  double laidOutBottom() const;

 private:
  platform::Dictionary data_;
  bool withReport_;
  std::shared_ptr<platform::ui::Button> commitBtn_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::Label> dateLabel_;
  std::shared_ptr<platform::ui::Label> nameCaption_, describeCaption_, giverCaption_, receiveLabel_, createTimeLabel_;
  std::shared_ptr<platform::ui::Label> taskCodeLabel_, taskNameLabel_, taskDescribeLabel_, publisher_, recive_,
      createTime_;
  std::shared_ptr<platform::ui::Label> progressLabel_;
  std::shared_ptr<platform::ui::View> seporateLine_;
};

}  // namespace meetings
