// One question page of the answering screen: EvaluationTaskQuestionView, a
// table of the question (KTWEvaluationTaskQuestionHeaderTableViewCell), its
// graded options highest first (KTWEvaluationTaskQuestionTableViewCell)
// and one scoring row per colleague (KTWEvaluationTaskPeopleTableViewCell)
// under "为 N 人打分". Rows size themselves by their constraints. A tapped
// star is written into the colleague's copy and marks it edited; the tap
// that makes every colleague of the page edited posts "Pass" (once: later
// changes on the same page stay). Sizes × W / 375. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "subapps/business/evaluation/review/evaluation_pages.h"
#include "subapps/business/evaluation/review/star_views.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

class KTWEvaluationTaskPeopleTableViewCellDelegate {
 public:
  virtual ~KTWEvaluationTaskPeopleTableViewCellDelegate() = default;
  virtual void passStarView(KTWGradeStarView& starView, std::int64_t score) = 0;
};

// The head every colleague row shows: avatar, name, number, job and the
// not-familiar tick with its caption, then a separator.
struct EvaluationColleagueHead {
  std::shared_ptr<platform::ui::ImageView> taskDetailAvatar;
  std::shared_ptr<platform::ui::Label> taskDetailPersonNameLabel;
  std::shared_ptr<platform::ui::Label> taksDetailPersonNumberLabel;
  std::shared_ptr<platform::ui::Label> taskDetailPersonPositionLabel;
  std::shared_ptr<platform::ui::Button> taskDetailUnknowBtn;
  std::shared_ptr<platform::ui::Label> unKnownLabel;
  std::shared_ptr<platform::ui::View> lineView;

  // Builds the parts into `content` and lays them out; the separator is
  // `lineHeight` high.
  void build(platform::ui::View& content, double lineHeight, TapAction unknown);
  void show(const ByEmpLists& colleague);
};

class KTWEvaluationTaskPeopleTableViewCell : public platform::ui::TableViewCell, public KTWGradeStarViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEvaluationTaskPeopleTableViewCell";
  KTWEvaluationTaskPeopleTableViewCell();
  ~KTWEvaluationTaskPeopleTableViewCell() override;
  const char* className() const override { return "KTWEvaluationTaskPeopleTableViewCell"; }

  // Shows the colleague copy `index` of the page (and edits it).
  void setWithModel(EvaluationPage page, std::size_t index);
  void setDelegate(std::weak_ptr<KTWEvaluationTaskPeopleTableViewCellDelegate> d) { delegate_ = std::move(d); }
  // "0" not familiar (stars cleared and locked), anything else familiar.
  void setIsFamiliar(const std::string& state);
  void unKnownBtnClick();
  void getGradeScore(std::int64_t star, std::int64_t style) override;

  const std::string& isFamiliar() const { return isFamiliar_; }
  ByEmpLists* model() const;
  KTWGradeStarView& gradeStarView() const { return *gradeStarView_; }
  const EvaluationColleagueHead& head() const { return head_; }
  platform::ui::Label& taskDetailForPersonLabel() const { return *taskDetailForPersonLabel_; }

 private:
  EvaluationColleagueHead head_;
  std::shared_ptr<platform::ui::Label> taskDetailForPersonLabel_;
  std::shared_ptr<KTWGradeStarView> gradeStarView_;
  std::shared_ptr<platform::ui::View> lineViewBottom_;
  EvaluationPage page_;
  std::size_t index_ = 0;
  std::string isFamiliar_;
  std::weak_ptr<KTWEvaluationTaskPeopleTableViewCellDelegate> delegate_;
};

class KTWEvaluationTaskQuestionHeaderTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEvaluationTaskQuestionHeaderTableViewCell";
  KTWEvaluationTaskQuestionHeaderTableViewCell();
  const char* className() const override { return "KTWEvaluationTaskQuestionHeaderTableViewCell"; }
  void setWithModel(const KTWEvaluationTaskProcessModel& page);
  platform::ui::Label& questionTitle() const { return *questionTitle_; }
  platform::ui::Label& questionDescription() const { return *questionDescription_; }

 private:
  std::shared_ptr<platform::ui::Label> questionTitle_;
  std::shared_ptr<platform::ui::Label> questionDescription_;
};

class KTWEvaluationTaskQuestionTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEvaluationTaskQuestionTableViewCell";
  KTWEvaluationTaskQuestionTableViewCell();
  const char* className() const override { return "KTWEvaluationTaskQuestionTableViewCell"; }
  void setWithModel(const Conductanswerss& option);
  platform::ui::Label& questionNum() const { return *questionNum_; }
  KTWShowStar& questionStar() const { return *questionStar_; }
  platform::ui::Label& questionDescription() const { return *questionDescription_; }

 private:
  std::shared_ptr<platform::ui::Label> questionNum_;
  std::shared_ptr<KTWShowStar> questionStar_;
  std::shared_ptr<platform::ui::Label> questionDescription_;
};

class EvaluationTaskQuestionView : public platform::ui::View,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public KTWEvaluationTaskPeopleTableViewCellDelegate {
 public:
  static constexpr double kEstimatedRowHeight = 170;
  static std::shared_ptr<EvaluationTaskQuestionView> create(EvaluationPage page);
  const char* className() const override { return "EvaluationTaskQuestionView"; }

  const EvaluationPage& model() const { return model_; }
  void reloadWithNewModel(EvaluationPage page);
  platform::ui::TableView& taskQuestionTableView() const { return *taskQuestionTableView_; }

  std::size_t numberOfSections(platform::ui::TableView& table) override { return 3; }
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void passStarView(KTWGradeStarView& starView, std::int64_t score) override;

 private:
  EvaluationTaskQuestionView() = default;
  EvaluationPage model_;
  std::shared_ptr<platform::ui::TableView> taskQuestionTableView_;
};

}  // namespace business
