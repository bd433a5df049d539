// The answering screen's last page: EvaluationTextView, one comment row
// (KTWEvaluationTextTableViewCell) per colleague of the last question and
// the button "提  交", which ends any editing (so the comment being typed
// is kept) and posts "Commit". A row's comment is written, in its sent form
// ("#" and "@" full-width), into the colleague's copy and to the page's
// comment writer when its editing ends. The top hint hides with the first
// typed character and shows again when that first character is deleted;
// the bottom hint hides from the ninth UTF-16 unit and stays as it is while
// a simplified-Chinese composition is pending. The page shortens its table
// by the keyboard's height and scrolls the edited row to the top. Sizes ×
// W / 375. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "subapps/business/evaluation/review/evaluation_pages.h"
#include "subapps/business/evaluation/review/question_views.h"

namespace business {

// Where a finished comment goes: (colleague number, text).
using EvaluationCommentWriter = std::function<void(const std::string& empNo, const std::string& text)>;

class KTWEvaluationTextTableViewCell : public platform::ui::TableViewCell, public platform::ui::TextViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "EvaluationTextView";
  static constexpr std::size_t kHintLength = 8;
  KTWEvaluationTextTableViewCell();
  ~KTWEvaluationTextTableViewCell() override;
  const char* className() const override { return "KTWEvaluationTextTableViewCell"; }

  void setCellWith(EvaluationPage page, std::size_t index, EvaluationCommentWriter writer);
  void setIsFamiliar(const std::string& state);
  void unKnownBtnClick();

  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;
  void textViewDidEndEditing(platform::ui::TextView& view) override;
  void touchesBegan(const platform::ui::TouchList& touches) override;

  ByEmpLists* model() const;
  const std::string& isFamiliar() const { return isFamiliar_; }
  const EvaluationColleagueHead& head() const { return head_; }
  platform::ui::TextView& describeTextView() const { return *describeTextView_; }
  platform::ui::TextView& placeHoldTopTextView() const { return *placeHoldTopTextView_; }
  platform::ui::TextView& placeHoldBottomView() const { return *placeHoldBottomView_; }

 private:
  void textViewDidChangeText();

  EvaluationColleagueHead head_;
  std::shared_ptr<platform::ui::View> describeTextBgView_;
  std::shared_ptr<platform::ui::TextView> describeTextView_;
  std::shared_ptr<platform::ui::TextView> placeHoldTopTextView_;
  std::shared_ptr<platform::ui::TextView> placeHoldBottomView_;
  std::shared_ptr<platform::ui::View> lineViewBottom_;
  EvaluationPage page_;
  std::size_t index_ = 0;
  std::string isFamiliar_;
  EvaluationCommentWriter writer_;
  bool observing_ = false;
};

class EvaluationTextView : public platform::ui::View,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  static constexpr double kEstimatedRowHeight = 200;
  static constexpr double kButtonArea = 65;
  static std::shared_ptr<EvaluationTextView> create(EvaluationPage page, EvaluationCommentWriter writer);
  ~EvaluationTextView() override;
  const char* className() const override { return "EvaluationTextView"; }

  void reloadWithModel(EvaluationPage page);
  const EvaluationPage& model() const { return model_; }
  platform::ui::TableView& taskTextTableView() const { return *taskTextTableView_; }
  platform::ui::Button& commitButton() const { return *commitButton_; }
  void commitButtonClick();

  void layoutSubviews() override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  EvaluationTextView() = default;
  void evaluationTaskDescribeViewUIConfig();
  void resetViewFrame(const platform::Notification& notification, bool isKeyboardShow);

  EvaluationPage model_;
  EvaluationCommentWriter writer_;
  std::shared_ptr<platform::ui::TableView> taskTextTableView_;
  std::shared_ptr<platform::ui::Button> commitButton_;
  double keyboardHeight_ = 0;  // while shown
};

}  // namespace business
