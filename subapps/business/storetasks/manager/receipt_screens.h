// The manager's receipts for the clerks' shortage reports:
// - VeskBusiness_FeedbackViewController ("我的缺货回执"): the reports sent to
//   the user in two tabs, "未回执" and "已回执". The first load, a pull down,
//   a tab tap and a search ask from the start and replace the rows (what
//   was still on its way is stopped); a pull up asks for the rows after
//   those shown, of the list or the search shown, and appends them. "搜索"
//   opens the search pop-up over the list; a tab tap or a pull down goes
//   back to the plain list. A row opens its detail, whose receipt takes the
//   row out.
// - VeskBusiness_FeedbackSearchView: the search conditions (answered or not,
//   store and goods codes and names, a start and an end day).
// - VeskBusiness_FeedbackDetailViewController ("回执详情"): the report's ten
//   rows; unanswered, an entry and "提交" (confirmed in an alert) send the
//   receipt; answered, the receipt's text under "回执结果". The table moves
//   up with the keyboard while it shows; the return key and a tap outside
//   the entry end editing.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

class VeskBusiness_FeedbackSearchView : public platform::ui::View {
 public:
  static constexpr int kDatePopupTag = 400;
  explicit VeskBusiness_FeedbackSearchView(const platform::ui::Rect& frame);
  const char* className() const override { return "VeskBusiness_FeedbackSearchView"; }

  void setSureBtnBlock(std::function<void(const platform::Dictionary&)> block) { sureBtnBlock_ = std::move(block); }
  const std::string& startTime() const { return startTime_; }
  const std::string& endTime() const { return endTime_; }
  const std::string& replyState() const { return replyState_; }
  platform::ui::TextField& field(int tag) { return *fields_[tag - 200]; }
  platform::ui::SegmentedControl& replySelector() { return *selector_; }

  // "选择" (tag 300 the start, 301 the end): a day picker on the window.
  void chooseDate(int tag);
  // The conditions to the owner, then hidden.
  void getData();
  void cancel();

 private:
  std::string replyState_ = "0";
  std::string startTime_, endTime_;
  std::shared_ptr<platform::ui::SegmentedControl> selector_;
  std::shared_ptr<platform::ui::TextField> fields_[6];
  std::function<void(const platform::Dictionary&)> sureBtnBlock_;
};

class VeskBusiness_FeedbackViewController : public RefreshTableViewController, public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_FeedbackViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::string& isReturn() const { return isReturn_; }
  platform::ui::Button& tabButton(int tag) { return *tabs_[tag - 100]; }
  bool isSearching() const { return search_.has_value(); }
  VeskBusiness_FeedbackSearchView* searchView() const { return searchView_.get(); }
  void readbtnClick(int tag);
  void openSearch();
  // The search's first page, from the pop-up's conditions.
  void secondRequestWithDic(const platform::Dictionary& conditions);
  // The plain list from the start.
  void listFromStart();
  // The rows after those shown.
  void loadMore();

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  std::string hasReturn() const { return isReturn_ == "未回执" ? "0" : "1"; }
  void send(const StoreTaskCall& call, bool replace);

  std::string isReturn_ = "未回执";
  std::shared_ptr<platform::ui::Button> tabs_[2];
  std::optional<platform::Dictionary> search_;
  std::shared_ptr<VeskBusiness_FeedbackSearchView> searchView_;
  bool replacing_ = false;
};

class VeskBusiness_FeedbackDetailViewController : public platform::ui::ViewController,
                                                  public platform::ui::TableViewDataSource,
                                                  public platform::ui::TableViewDelegate,
                                                  public platform::ui::TextViewDelegate,
                                                  public VeskBusinessRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskBusiness_FeedbackDetailViewController";
  ~VeskBusiness_FeedbackDetailViewController() override;
  const char* className() const override { return kClassName; }
  void setDetailInfo(platform::Dictionary info) { detailInfo_ = std::move(info); }
  const platform::Dictionary& detailInfo() const { return detailInfo_; }
  void setIsReturn(std::string tab) { isReturn_ = std::move(tab); }
  void setCommitSuccessBlock(std::function<void(const platform::Dictionary&)> block) {
    commitSuccessBlock_ = std::move(block);
  }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  const std::string& feedbackContent() const { return feedbackContent_; }
  platform::ui::TableView& detailTable() { return *table_; }
  platform::ui::TextView* entry() const { return entry_.get(); }
  const std::vector<ReportRow>& rows() const { return rows_; }
  // "提交": the confirming alert.
  void submitClick();
  void getFeedBackRecord();
  void insertFeedBackRecordsRequestWithContent(const std::string& content, const std::string& feedbackId);

  void VeskBusinessRequestFinished(VeskBusinessRequest& request) override;
  void VeskBusinessRequestFailed(VeskBusinessRequest& request) override;
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  // The return key ends editing instead of breaking the line.
  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;

 private:
  void send(const StoreTaskCall& call);

  platform::Dictionary detailInfo_;
  std::string isReturn_;
  std::function<void(const platform::Dictionary&)> commitSuccessBlock_;
  std::string feedbackContent_;
  std::vector<ReportRow> rows_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::TextView> entry_;
  std::shared_ptr<platform::ui::Button> submit_;
  std::vector<std::shared_ptr<VeskBusinessRequest>> requestArray_;
};

}  // namespace business
