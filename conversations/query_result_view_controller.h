// QueryResultViewController: every text message of one conversation that
// contains the search text, newest first, under a header that says how many
// there are; a tap opens the chat screen at that message. The conversation
// list's search pushes it when a conversation has more than one hit.
//
// Main thread; the query runs when the screen appears.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace conversations {

namespace ui = platform::ui;

// Opens the one chat screen from `from`'s navigation stack: talk type, id,
// update flag, title and members of `conv`; `fromConv` (whose last_record
// is the message to show, or null) and `fromType`. The tab bar is hidden
// before the push.
void pushChatScreen(ui::ViewController& from, const store::Conversation& conv,
                    std::shared_ptr<store::Conversation> fromConv, std::int32_t fromType);

// The section header: one label (tag 101) on a light blue-grey background.
class QueryResultHeaderCell : public ui::TableViewCell {
 public:
  static constexpr int kLabelTag = 101;
  QueryResultHeaderCell();
  void configCell(const std::string& text);
  ui::Label& label() const { return *label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
};

class QueryResultViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::OpenArgumentsReceiver {
 public:
  static constexpr double kRowHeight = 74;
  static constexpr double kHeaderHeight = 40;
  static constexpr const char* kCellId = "cellID";

  using Query = std::function<std::optional<std::vector<std::shared_ptr<store::Conversation>>>(
      const store::Conversation&, const std::string&)>;

  QueryResultViewController();
  const char* className() const override { return "QueryResultViewController"; }

  // Set by the opener before the push.
  std::string searchStr;
  std::shared_ptr<store::Conversation> conv;
  // One copy of conv per hit, its last_record the hit.
  std::vector<std::shared_ptr<store::Conversation>> itemArray;

  // Opened by name: "convId" (a stored conversation, required) and
  // "searchStr".
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The store's search (tests replace it; the default is QueryDAO's).
  void setQuery(Query query) { query_ = std::move(query); }
  ui::TableView* tableView() const { return tableView_.get(); }
  ui::Button* backButton() const { return back_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

  std::size_t numberOfRows(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(ui::TableView& table, std::size_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::size_t section) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> back_;
  Query query_;
};

}  // namespace conversations
