// The evaluations made and obtained:
// - KTWEvaluationPagedListViewController: the two lists' shared paging:
//   the first page at each appearance (with the loading indicator), again
//   on a pull down, the page from `begin` on a pull up; a short first page
//   or an empty next one shows "已显示全部" (KTWEvaluationNoMoreDataView),
//   an empty first page tips "暂无数据"; `begin` moves by the entries the
//   server sent;
// - KTWEvaluationMadeEvaluationViewController ("我做出的评价", "eval363")
//   and KTWEvaluationMadeResultViewController ("评价结果", "eval369"), whose
//   own back (after a commit) returns past the answering screen;
// - KTWEvaluationObtainedEvaluationViewController ("我得到的评价",
//   "eval360") and KTWEvaluationObtainedEvaluationDetailViewController
//   ("eval361": the score with stars, one question at a time with its
//   description on request, and the radar choosing the question).
// Sizes × W / 375. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/pull_refresh_header.h"
#include "platform/ui/table_view.h"
#include "subapps/business/evaluation/records/evaluation_records.h"
#include "subapps/business/evaluation/review/radar.h"
#include "subapps/business/evaluation/review/star_views.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

// The height is a public constant so that code placing the view can reserve room for it without
// having an instance. The frame comes from the creator, and no member declared here changes it
// later.
class KTWEvaluationNoMoreDataView : public platform::ui::View {
 public:
  static constexpr double kHeight = 30;
  explicit KTWEvaluationNoMoreDataView(const platform::ui::Rect& frame);
  const char* className() const override { return "KTWEvaluationNoMoreDataView"; }
};

// A task or a made evaluation: caption and start, name, and the badge.
class KTWEvaluationMadeEvaluationTableViewCell : public platform::ui::TableViewCell {
 public:
  // The same string has to be used when the cell is registered and when it is dequeued, so callers
  // should take it from here and not retype it. As a static constexpr member it is inline in C++17
  // and needs no definition elsewhere, even when passed as a pointer.
  static constexpr char kReuseIdentifier[] = "ktwEvaluationMadeEvaluationCell";
  KTWEvaluationMadeEvaluationTableViewCell();
  const char* className() const override { return "KTWEvaluationMadeEvaluationTableViewCell"; }
  // setMade and setTask fill the same labels from two different models. Cells are reused while
  // scrolling, so a filler has to set the badge and each text it is responsible for, also when the
  // model's value is empty; otherwise the previous row's content stays visible.
  void setMade(const KTWEvaluationMadeModel& model);
  void setTask(const KTWEvaluationTaskListModel& task);
  // These accessors dereference without a check, so the constructor has to create the views before
  // anyone asks. The const covers the cell's pointer and not the label behind it, which callers
  // can still change.
  platform::ui::Label& evaluationTimeLabel() const { return *evaluationTimeLabel_; }
  platform::ui::Label& evaluationContentLabel() const { return *evaluationContentLabel_; }
  platform::ui::Label& evaluationEndTimeLabel() const { return *evaluationEndTimeLabel_; }
  platform::ui::View& evaluationEndTimeBg() const { return *evaluationEndTimeBg_; }

 private:
  std::shared_ptr<platform::ui::Label> evaluationTimeTextLabel_, evaluationTimeLabel_, evaluationContentLabel_,
      evaluationEndTimeLabel_;
  std::shared_ptr<platform::ui::View> evaluationEndTimeBg_;
};

// One cell shows one row of the result screen, with the score in both a label and stars. The two
// are set through separate views, so a reused cell needs both refreshed together or the number and
// the stars disagree.
class KTWEvaluationMadeResultTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ktwEvaluationMadeResultCell";
  KTWEvaluationMadeResultTableViewCell();
  const char* className() const override { return "KTWEvaluationMadeResultTableViewCell"; }
  void setRow(const KTWEvaluationMadeDetailProcessModel& row);
  // The count is a whole number, so a fraction can't pass through: a score such as 4.5 has to be
  // turned into a count before the call.
  void setStarNumWith(std::int64_t n);
  platform::ui::Label& scoreLabel() const { return *evaluationMadeResultScoreLabel_; }
  platform::ui::Label& tinyScoreLabel() const { return *evaluationMadeResultTinyScoreLabel_; }
  KTWShowStar& star() const { return *evaluationMadeResultStar_; }

 private:
  std::shared_ptr<platform::ui::ImageView> evaluationMadeResuleAvatar_;
  std::shared_ptr<platform::ui::Label> evaluationMadeResultNameLabel_, evaluationMadeResultNumberLabel_,
      evaluationMadeResultPositionLabel_, evaluationMadeResultTinyScoreLabel_, evaluationMadeResultScoreLabel_,
      evaluationMadeResultContentLabel_;
  std::shared_ptr<KTWShowStar> evaluationMadeResultStar_;
  std::shared_ptr<platform::ui::View> strip_;
};

class KTWEvaluationObtainedEvaluationTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ktwEvaluationObtainedEvaluationCell";
  KTWEvaluationObtainedEvaluationTableViewCell();
  const char* className() const override { return "KTWEvaluationObtainedEvaluationTableViewCell"; }
  // Refills a cell that may still hold another evaluation, so the person, time, content and score
  // all have to be replaced.
  void setObtained(const KTWEvaluationObtainedModel& model);
  platform::ui::Label& evaluationContentLabel() const { return *evaluationContentLabel_; }
  platform::ui::Label& evaluationScoreLabel() const { return *evaluationScoreLabel_; }
  platform::ui::Label& evaluationTimeLabel() const { return *evaluationTimeLabel_; }
  platform::ui::Label& evaluationPersonLabel() const { return *evaluationPersonLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> evaluationTimeTextLabel_, evaluationTimeLabel_, evaluationPersonTextLabel_,
      evaluationPersonLabel_, evaluationContentLabel_, evaluationScoreLabel_;
};

// The two lists' paging. Load kinds: 0 the first page (appearance), 1 the
// next page, 2 a pull down.
class KTWEvaluationPagedListViewController : public KTWRootViewController,
                                             public platform::ui::TableViewDataSource,
                                             public platform::ui::TableViewDelegate,
                                             public platform::ui::PullRefreshHeaderDelegate {
 public:
  // Decides when a first page is short. With 7 entries the list is known to be complete at once;
  // with exactly 10 it looks unfinished, and the end is found when the next page comes back empty.
  static constexpr std::size_t kPageSize = 10;
  // Coming back from a pushed screen also lands here, so the entries are replaced by the first
  // page and those gained by earlier pull ups are dropped until pulled again.
  void viewWillAppear(bool animated) override;

  std::int64_t begin() const { return begin_; }
  // The table, header and footer pointers start null, so these three accessors are valid only
  // after listUIConfig has set the list up.
  platform::ui::TableView& table() const { return *table_; }
  platform::ui::PullRefreshHeader& header() const { return *header_; }
  platform::ui::LoadMoreFooter& footer() const { return *footer_; }
  // This class keeps no flag of its own for the answer, so it is worked out from other state when
  // asked.
  bool showsNoMoreData() const;
  // The kind and the offset are independent arguments, so the caller has to keep them consistent:
  // 0 as the offset for kinds 0 and 2, which start over, and begin_ for kind 1.
  void requestWithType(int kind, std::int64_t begin);

  // Neither list overrides this, so a change here alters the row height of both.
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void pullRefreshHeaderDidTriggerRefresh(platform::ui::PullRefreshHeader& header) override;
  // The header asks here whether a load is running. refreshing_ therefore has to fall back to
  // false after a failure as well as a success, or the header would go on seeing a load in
  // progress.
  bool pullRefreshHeaderIsLoading(platform::ui::PullRefreshHeader& header) override { return refreshing_; }

 protected:
  // One page from `begin`: (entries kept, entries the server sent), or the
  // error.
  using PageHandler = std::function<void(std::optional<std::pair<std::size_t, std::size_t>>,
                                         std::optional<StaffApiError>)>;
  // Meant for the subclass's viewDidLoad, which runs before viewWillAppear asks for the first page
  // and needs the table. The identifier and the factory have to belong to the cell class that the
  // subclass's cellForRow expects.
  void listUIConfig(const std::string& title, const char* reuseIdentifier,
                    std::function<std::shared_ptr<platform::ui::TableViewCell>()> cell);
  // Asks for the page; the subclass keeps its entries (kind 1 appends,
  // others replace) and answers the counts.
  virtual void requestPage(int kind, std::int64_t begin, PageHandler done) = 0;

 private:
  // The footer sits below the rows, so its position depends on the content height and has to be
  // worked out again after a load changes the number of rows.
  void placeFooter();
  // The kind is needed because the loads show their progress in different places: the indicator
  // for 0, the footer for 1 and the header for 2. An error has to end here too.
  void endRefreshing(int kind);

  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::PullRefreshHeader> header_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;
  // Counts entries sent, not entries kept. If a page sends 10 and the subclass keeps 8, this goes
  // from 0 to 10; moving by 8 would ask for the last two again.
  std::int64_t begin_ = 0;
  bool refreshing_ = false;
};

class KTWEvaluationMadeEvaluationViewController : public KTWEvaluationPagedListViewController {
 public:
  static constexpr char kClassName[] = "KTWEvaluationMadeEvaluationViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  const std::vector<KTWEvaluationMadeModel>& entries() const { return entries_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  // entries_ has to be updated before done is called, because the shared paging then works with
  // the new rows. With 10 held, kind 1 bringing 5 leaves 15, while kind 2 bringing 10 leaves 10.
  // An error must also reach done, so that the load can end.
  void requestPage(int kind, std::int64_t begin, PageHandler done) override;

 private:
  // The table's row numbers index this vector, so a next page goes at the end to keep the rows
  // already shown in place.
  std::vector<KTWEvaluationMadeModel> entries_;
};

// Derives from the root controller and not from the paged list, so it has no offset or pull
// controls and is its own table's data source and delegate.
class KTWEvaluationMadeResultViewController : public KTWRootViewController,
                                              public platform::ui::TableViewDataSource,
                                              public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEvaluationMadeResultViewController";
  // The ID is fixed at construction because viewDidLoad and viewWillAppear take no arguments
  // through which it could arrive later.
  KTWEvaluationMadeResultViewController(std::string evaluateID, std::string needBack = "");
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::string& evaluateID() const { return evaluateID_; }
  const std::vector<KTWEvaluationMadeDetailProcessModel>& rows() const { return rows_; }
  platform::ui::TableView& table() const { return *table_; }
  // Two screens down, past the one that pushed this; one when there are
  // not two below.
  void back();

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // Works as a pair with viewForHeader: this reserves the space and the other fills it, so a
  // change in the header's layout belongs in both.
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

 private:
  std::string evaluateID_, needBack_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::vector<KTWEvaluationMadeDetailProcessModel> rows_;
};

class KTWEvaluationObtainedEvaluationViewController : public KTWEvaluationPagedListViewController {
 public:
  static constexpr char kClassName[] = "KTWEvaluationObtainedEvaluationViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  const std::vector<KTWEvaluationObtainedModel>& entries() const { return entries_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  // Follows the same contract as in the made list, but keeps its own model type; the base sees
  // nothing but the two counts or the error.
  void requestPage(int kind, std::int64_t begin, PageHandler done) override;

 private:
  std::vector<KTWEvaluationObtainedModel> entries_;
};

// The loaded questions, the chosen position and the description switch together determine what is
// shown. A click on the radar comes back through the delegate call and changes the question
// without a new object being passed: the index is enough to find it in radarDataArray_.
class KTWEvaluationObtainedEvaluationDetailViewController : public KTWRootViewController,
                                                            public KTWEvaluationRadarDelegate {
 public:
  static constexpr char kClassName[] = "KTWEvaluationObtainedEvaluationDetailViewController";
  // The title and the score are handed in, so they are available before the detail request has
  // answered.
  KTWEvaluationObtainedEvaluationDetailViewController(std::string navigationTitle, std::string evaluateId,
                                                      std::string evaluateScore);
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Can run many times, for instance after a size change, so it should only position views and not
  // create them.
  void viewDidLayoutSubviews() override;

  const std::vector<KTWEvaluationObtainedDetailModel>& radarDataArray() const { return radarDataArray_; }
  std::int64_t buttonTag() const { return buttonTag_; }
  bool showDetail() const { return showDetail_; }
  // Returns a pointer, unlike its neighbours, because there is no radar until
  // createRadarViewWithArray has run; callers have to check for null.
  KTWEvaluationRadar* radar() const { return radar_.get(); }
  platform::ui::Label& tinyScoreLabel() const { return *tinyScoreLabel_; }
  platform::ui::Label& bigScoreLabel() const { return *bigScoreLabel_; }
  KTWShowStar& star() const { return *star_; }
  platform::ui::Label& questionContentLabel() const { return *questionContentLabel_; }
  platform::ui::Label& mediumScoreLabel() const { return *mediumScoreLabel_; }
  platform::ui::Label& questionContentDescriptionLabel() const { return *questionContentDescriptionLabel_; }
  platform::ui::Button& showQuestionContentDescriptionBtn() const { return *showQuestionContentDescriptionBtn_; }

  // The index is signed and selects an entry of radarDataArray_, so it has to be within the array
  // before use.
  void radarButtonClick(std::int64_t index) override;
  // Takes no argument, so the wanted state follows from showDetail_: a first request opens the
  // description and the next one closes it.
  void showQuestionDescription();

 private:
  void createTopView();
  void createMiddleView();
  void createQuestionDescripteView();
  void requestForObtainedEvaluationDetail();
  // Reads radarDataArray_ and not a parameter, so the response has to be stored first. On a
  // repeated call the old radar also has to leave its parent view, since replacing radar_ releases
  // just this reference.
  void createRadarViewWithArray();
  void showQuestionContentDescriptionView(bool show);
  // The description's height varies with its text and with showDetail_, so the positions have to
  // be worked out again after either changes.
  void layoutDetail();

  std::string navigationTitle_, evaluateId_, evaluateScore_;
  std::shared_ptr<platform::ui::View> topView_, middleView_, questionDescriptionBgView_;
  std::shared_ptr<platform::ui::Label> tinyScoreLabel_, bigScoreLabel_, questionNumberLabel_, questionContentLabel_,
      mediumScoreLabel_, questionContentDescriptionLabel_;
  std::shared_ptr<KTWShowStar> star_;
  std::shared_ptr<platform::ui::Button> showQuestionContentDescriptionBtn_;
  std::shared_ptr<KTWEvaluationRadar> radar_;
  std::vector<KTWEvaluationObtainedDetailModel> radarDataArray_;
  // Position of the question on show. The initial 0 is a valid index only once the array has an
  // entry, so an empty response needs its own handling.
  std::int64_t buttonTag_ = 0;
  bool showDetail_ = false;
};

}  // namespace business
