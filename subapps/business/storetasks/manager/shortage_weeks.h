// The assessment flow's entry ("缺断货考核"): a month (today's until another
// is picked with the day picker; only its year and month count) and six
// weeks. A week opens the assessment categories of that period, `dateFlag`
// = "yyyy-MM-" and the week's number. It sends nothing itself and does not
// follow the chain's flag. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace business {

class VeskShortageByWeeklyViewController : public platform::ui::ViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskShortageByWeeklyViewController";
  static constexpr int kPickerTag = 34;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  const std::string& dateStr() const { return dateStr_; }
  void setDateStr(std::string prefix) { dateStr_ = std::move(prefix); }
  platform::ui::Button& dateBtn() { return *dateBtn_; }
  platform::ui::Label& titleLabel() { return *titleLabel_; }
  platform::ui::TableView& talbeview() { return *table_; }
  // The month button's tap: one picker over the screen.
  void chooseMonth();
  // A picked day (milliseconds since 1970 as text).
  void monthPicked(const std::string& milliseconds);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::vector<std::string> weekArray_;
  std::string dateStr_;
  std::shared_ptr<platform::ui::Button> dateBtn_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace business
