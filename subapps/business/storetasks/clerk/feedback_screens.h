// The clerk's shortage reports and their replies:
// - VeskStore_FeedbackViewController ("我的缺货反馈"): the reports in two tabs,
//   "未答复" and "已答复", 20 a page. Each tab keeps its own rows; a page
//   goes to the tab it was asked for, one page request per tab runs at a
//   time, a pull down reloads the tab from the start, a pull up and a tab
//   tap ask for the rows after those held. A row opens its detail.
// - VeskStore_FeedbackDetailViewController: a report's ten rows, the
//   "答复人" badge on an answered report, its first four replies and a
//   footer that says there is none or opens all loaded ones; a pull up asks
//   for the next 20 (one request at a time).
// - VeskFeedbackXXXViewController ("回复详情"): the loaded replies.
// - VeskStore_FeedbackCountViewController ("回复详情"): the replies of all
//   reports, paged like the detail's; no screen opens it.
// Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/lists/refresh_table.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

class VeskStore_FeedbackViewController : public VeskStore_RefreshTableViewController, public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_FeedbackViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  const std::string& hasReturn() const { return hasReturn_; }
  const platform::Array& dHasReturnArray() const { return dHasReturnArray_; }
  const platform::Array& hasReturnArray() const { return hasReturnArray_; }
  platform::ui::Button& tabButton(int tag) { return *tabs_[tag - 100]; }
  // The first page again (the first load and the pull down).
  void findFeedBacksRequest();
  // The rows after those held (the tabs and the pull up).
  void repeatRequest();
  void readbtnClick(int tag);
  void returnBack();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  struct Page {
    std::string tab;
    bool replace = false;
  };
  platform::Array& rowsOf(const std::string& tab) { return tab == "0" ? dHasReturnArray_ : hasReturnArray_; }
  void request(bool fromStart);
  // The page asked by the request, forgotten.
  std::optional<Page> takePage(VeskRequest& request);
  void reloadSoon();

  std::string hasReturn_ = "0";
  platform::Array dHasReturnArray_;
  platform::Array hasReturnArray_;
  std::shared_ptr<platform::ui::Button> tabs_[2];
  std::map<const VeskRequest*, Page> pages_;
};

// A reply's row: name, date and text.
class VeskStore_FeedBackCustomCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "VeskStore_FeedbackCountTableViewCell";
  VeskStore_FeedBackCustomCell();
  const char* className() const override { return "VeskStore_FeedBackCustomCell"; }
  platform::ui::Label& nameLabel() { return *nameLabel_; }
  platform::ui::Label& timeLabel() { return *timeLabel_; }
  platform::ui::Label& contentLabel() { return *contentLabel_; }
  void fill(const platform::Dictionary& reply);

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_, timeLabel_, contentLabel_;
};

class VeskStore_FeedbackDetailViewController : public platform::ui::ViewController,
                                               public platform::ui::TableViewDataSource,
                                               public platform::ui::TableViewDelegate,
                                               public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_FeedbackDetailViewController";
  static constexpr std::size_t kReportRows = 10;
  const char* className() const override { return kClassName; }
  void setDetailInfo(platform::Dictionary info) { detailInfo_ = std::move(info); }
  const platform::Dictionary& detailInfo() const { return detailInfo_; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  platform::ui::TableView& feedbackDetailTableView() { return *feedbackDetailTableView_; }
  const std::vector<ReportRow>& feedbackDetailDataArray() const { return feedbackDetailDataArray_; }
  const platform::Array& dataArray() const { return dataArray_; }
  platform::ui::ImageView* badge() const { return badge_.get(); }
  void repeatCountRequest();
  void detailBtnClick();
  void returnBack();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForFooter(platform::ui::TableView& table, std::size_t section) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  platform::Dictionary detailInfo_;
  std::shared_ptr<platform::ui::TableView> feedbackDetailTableView_;
  std::vector<ReportRow> feedbackDetailDataArray_;
  platform::Array dataArray_;
  std::shared_ptr<platform::ui::ImageView> badge_;
  std::shared_ptr<VeskStoreRequest> running_;
};

// A grouped list of replies with the badge; what the two reply screens share.
class FeedbackRepliesScreen : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  platform::ui::TableView& repliesTable() { return *table_; }
  virtual const platform::Array& replies() const = 0;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  explicit FeedbackRepliesScreen(double badgeY) : badgeY_(badgeY) {}

 private:
  double badgeY_;
  std::shared_ptr<platform::ui::TableView> table_;
};

class VeskFeedbackXXXViewController : public FeedbackRepliesScreen {
 public:
  static constexpr char kClassName[] = "VeskFeedbackXXXViewController";
  VeskFeedbackXXXViewController() : FeedbackRepliesScreen(30) {}
  const char* className() const override { return kClassName; }
  void setXxxdataArray(platform::Array replies) { xxxdataArray_ = std::move(replies); }
  const platform::Array& replies() const override { return xxxdataArray_; }

 private:
  platform::Array xxxdataArray_;
};

class VeskStore_FeedbackCountViewController : public FeedbackRepliesScreen, public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_FeedbackCountViewController";
  VeskStore_FeedbackCountViewController() : FeedbackRepliesScreen(0) {}
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  const platform::Array& replies() const override { return dataArray_; }
  void repeatCountRequest();

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  platform::Array dataArray_;
  std::shared_ptr<VeskStoreRequest> running_;
};

}  // namespace business
