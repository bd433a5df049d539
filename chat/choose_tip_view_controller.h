// chooseTipViewController: the mention picker. "@" typed in a group chat
// (not after a letter or digit) pushes it with the members that can be
// mentioned; choosing one writes the member's name and a blank right after
// the "@" in the chat's input and goes back; "cancel" goes back leaving the
// text as it is. Made anew for each "@"; it does not keep the chat screen.
// Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/view_controller.h"

namespace store {
class Emp;
}

namespace chat {

class talkSessionViewController;

inline constexpr double kChooseTipRowHeight = 55;
// The row's views.
inline constexpr int kChooseTipLogoTag = 1;
inline constexpr int kChooseTipNameTag = 2;

// `text` with "<name> " inserted after the "@" typed at `range` (UTF-16):
// at range.location + 1 when the text reaches that far (the "@" is in it),
// else at range.location.
std::u16string chooseTipInsertName(const std::u16string& text, platform::ui::TextRange range, const std::string& name);

class chooseTipViewController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kClassName = "chooseTipViewController";
  chooseTipViewController();
  const char* className() const override { return kClassName; }

  // Pushes a new picker over the chat for an "@" at `range` (without
  // animation; nothing when a picker is already on top).
  static void open(talkSessionViewController& screen, std::vector<std::shared_ptr<store::Emp>> members,
                   platform::ui::TextRange range);

  void setPredelegate(std::weak_ptr<talkSessionViewController> screen) { predelegate_ = std::move(screen); }
  void setDataArray(std::vector<std::shared_ptr<store::Emp>> members) { dataArray_ = std::move(members); }
  void setRange(platform::ui::TextRange range) { range_ = range; }
  const std::vector<std::shared_ptr<store::Emp>>& dataArray() const { return dataArray_; }
  platform::ui::TextRange range() const { return range_; }
  platform::ui::TableView* personGroupTable() const { return table_.get(); }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  // "cancel": back, the text unchanged.
  void backButtonPressed();
  // The member of row r written after the "@"; back; the input focused.
  void chooseRow(std::size_t row);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::weak_ptr<talkSessionViewController> predelegate_;
  std::vector<std::shared_ptr<store::Emp>> dataArray_;
  platform::ui::TextRange range_;
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace chat
