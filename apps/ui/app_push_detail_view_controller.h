// APPPushDetailViewController: the pushes of one app (the conversation
// list's type-4 row; open argument "conv_id", the app id) as cards, oldest
// first, the newest 10 at first and 10 older ones per pull past the top
// (0.5 s later, the rows on screen staying where they were); a time header
// above a push more than 180 s after the last push that had one. A tap
// marks a push read and opens its page (none for an empty address); a long
// press offers its deletion; the back button says how many other messages
// are unread and marks all the app's pushes read. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class ActivityIndicatorView;
class Button;
struct Point;
}  // namespace platform::ui

namespace apps {

class APPPushDetailViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "APPPushDetailViewController";
  static constexpr std::int32_t kPageSize = 10;
  static constexpr double kLoadingRowHeight = 40;
  static constexpr double kPushRowHeight = 120;
  static constexpr double kHeaderHeight = 30;
  static constexpr std::int32_t kHeaderGapSeconds = 180;
  static constexpr double kLoadDelay = 0.5;

  APPPushDetailViewController();
  explicit APPPushDetailViewController(store::Conversation conv);
  ~APPPushDetailViewController() override;
  const char* className() const override { return kClassName; }

  // {"conv_id": the app id}; the title is the stored app's name.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;
  bool canPerformAction(std::string_view action) const override;
  bool performAction(std::string_view action) override;

  void getAppNotiList();
  void getHistoryRecord();
  void setTimeDisplay(std::size_t index);
  // The nearest position at or below `index` whose push shows a header, or -1.
  int getLastDisplayTimeMsg(std::size_t index) const;
  void setLeftBtn();
  void backButtonPressed();
  // Long press at a point of the table: the delete menu over that push.
  void prepareToShowCopyMenu(const platform::ui::Point& point);
  // The menu's delete: the push of the row whose menu was open.
  void deletePush();

  const store::Conversation& conv() const { return conv_; }
  const std::vector<APPPushNotification>& appPushArr() const { return appPushArr_; }
  std::int32_t offset() const { return offset_; }
  bool isLoading() const { return isLoading_; }
  platform::ui::TableView* tableView() const { return tableView_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 private:
  void handleCmd(const platform::Notification& n);
  void scrollToEnd();
  void hideLoadingCell();

  store::Conversation conv_;
  std::vector<APPPushNotification> appPushArr_;
  std::int32_t totalCount_ = 0;
  std::int32_t loadCount_ = 0;
  std::int32_t limit_ = 0;
  std::int32_t offset_ = 0;
  bool isLoading_ = false;
  std::optional<platform::ui::IndexPath> editIndexPath_;
  // The pressed push itself: a reload while the menu shows moves the rows.
  std::int32_t editMsgId_ = 0;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndic_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::Button> backButton_;
};

}  // namespace apps
