// The 360-degree evaluation's entry and tasks:
// - KTWEvaluationMainViewController ("360 评价"): 我得到的评价, 我做出的评价,
//   我的评价任务, each pushing its screen;
// - KTWEvaluationEvaluationTaskViewController ("我的评价任务"): the tasks
//   ("eval364", asked at each appearance); a tap asks whether the task is
//   open ("eval365") and opens it, or says it expired or is done;
// - KTWEvaluationEvaluationTaskDetailViewController ("开始评价"): the task's
//   questions ("eval366", loaded at each appearance) one page each, then the
//   comment page; "上一题"/"下一题", swipes and "Pass" move between pages;
//   "isFamiliar" reaches the colleague on every page; "保存" saves and
//   "Commit" commits ("eval367") once every familiar colleague is scored,
//   opening the result of the committed evaluation.
// Failures are told in the error's words (the request layer has already
// told time-outs and expired tokens). Sizes × W / 375. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "subapps/business/evaluation/records/comment_store.h"
#include "subapps/business/evaluation/review/comment_views.h"
#include "subapps/business/evaluation/review/evaluation_pages.h"
#include "subapps/business/evaluation/review/list_screens.h"
#include "subapps/business/evaluation/review/question_views.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

class KTWEvaluationMainTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEvaluationMainTableViewCell";
  KTWEvaluationMainTableViewCell();
  const char* className() const override { return "KTWEvaluationMainTableViewCell"; }
  void setRow(const std::string& title, const platform::ui::Image& icon);
  platform::ui::Label& titleLabel() const { return *title_; }

 private:
  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::ImageView> arrow_;
};

class KTWEvaluationMainViewController : public KTWRootViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEvaluationMainViewController";
  static constexpr char kModuleId[] = "124";
  ~KTWEvaluationMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;

  platform::ui::TableView& table() const { return *table_; }
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};

class KTWEvaluationEvaluationTaskViewController : public KTWRootViewController,
                                                  public platform::ui::TableViewDataSource,
                                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEvaluationEvaluationTaskViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void requestForEvaluationTask();
  void requestForEvaluationTaskStatusWithTaskID(const std::string& evaluateId, const std::string& makequeId);
  const std::vector<KTWEvaluationTaskListModel>& tasks() const { return tasks_; }
  platform::ui::TableView& table() const { return *table_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<KTWEvaluationTaskListModel> tasks_;
};

class KTWEvaluationEvaluationTaskDetailViewController : public KTWRootViewController,
                                                        public platform::ui::ScrollViewDelegate,
                                                        public platform::ui::AlertViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEvaluationEvaluationTaskDetailViewController";
  static constexpr char kIncomplete[] = "仍有未完成的评价，请完成后提交";
  KTWEvaluationEvaluationTaskDetailViewController(std::string evaluateID, std::string makequeID);
  ~KTWEvaluationEvaluationTaskDetailViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  const std::string& evaluateID() const { return evaluateID_; }
  const std::string& makequeID() const { return makequeID_; }
  const std::vector<EvaluationPage>& pages() const { return taskDetailDataArray_; }
  std::int64_t currentIndex() const { return currentIndex_; }
  std::int64_t totalCount() const { return totalCount_; }
  const std::string& questionBaseId() const { return questionBaseId_; }
  platform::ui::Label& questionNumLabel() const { return *questionNumLabel_; }
  platform::ui::Button& lastBtn() const { return *lastBtn_; }
  platform::ui::Button& nextBtn() const { return *nextBtn_; }
  platform::ui::ScrollView* taskDetailScrollView() const { return taskDetailScrollView_.get(); }
  // The page of that zero-based question, or null.
  EvaluationTaskQuestionView* questionPage(std::size_t index) const;
  EvaluationTextView* commentPage() const { return commentPage_.get(); }

  void PageNext();
  void PageLast();
  void ktwEvaluationTaskSaveContent();
  // The answer objects for every page; questionBaseId becomes the last
  // page's question set.
  platform::Array getProcessDataArrForRequest();

  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void didDismissWithButtonIndex(platform::ui::AlertView& alert, int index) override;

 private:
  void createTopView();
  void requestForEvaluationTaskDetail();
  void createScrollwViewWithDataArray();
  void layoutPages();
  void showPage();
  void isFamiliarButtonClick(const platform::Notification& notification);
  void commitData();
  void requestForEvaluationTaskSubmit(const platform::Array& answers, int type);
  EvaluationCommentStore comments() const;

  std::string evaluateID_, makequeID_;
  std::vector<EvaluationPage> taskDetailDataArray_;
  std::int64_t currentIndex_ = 0;
  std::int64_t totalCount_ = 0;
  std::string questionBaseId_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::Label> questionNumLabel_;
  std::shared_ptr<platform::ui::Button> lastBtn_, nextBtn_;
  std::shared_ptr<platform::ui::ScrollView> taskDetailScrollView_;
  std::vector<std::shared_ptr<EvaluationTaskQuestionView>> questionPages_;
  std::shared_ptr<EvaluationTextView> commentPage_;
  std::shared_ptr<platform::ui::AlertView> saveAlert_;
};

// The error's own words, unless the request layer has told it already
// (time-outs, expired tokens).
void tipEvaluationFailure(const StaffApiError& error);

}  // namespace business
