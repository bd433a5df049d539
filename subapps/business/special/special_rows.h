// The special tasks' rows and panel, laid out by constraints (design sizes
// × W / 375) and sized by their content:
// - KTWSpecialMainTableViewCell: a deadline state's name, count and arrow;
// - KTWSpecialTaskTableViewCell: a task's span, name, one-line description,
//   status and score or progress, with the finished stamp or the overdue,
//   criticism and approval badges its variant calls for;
// - KTWSpecialDetailTableViewCell: a caption and its wrapping value;
// - KTWSpecialDetailStatusView: the detail's head, read once from the task.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "subapps/business/special/records/special_records.h"

namespace business {

class KTWSpecialMainTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ktwSpecialMainTableView";
  KTWSpecialMainTableViewCell();
  const char* className() const override { return "KTWSpecialMainTableViewCell"; }
  platform::ui::Label& specialNameLabel() const { return *specialNameLabel_; }
  platform::ui::Label& specialNumLabel() const { return *specialNumLabel_; }
  platform::ui::ImageView& specialArrowImage() const { return *specialArrowImage_; }

 private:
  std::shared_ptr<platform::ui::Label> specialNameLabel_, specialNumLabel_;
  std::shared_ptr<platform::ui::ImageView> specialArrowImage_;
};

class KTWSpecialTaskTableViewCell : public platform::ui::TableViewCell {
 public:
  explicit KTWSpecialTaskTableViewCell(const std::string& reuseIdentifier);
  const char* className() const override { return "KTWSpecialTaskTableViewCell"; }
  // Fills every line and shows exactly the stamp and badges of the task's
  // variant, whatever an earlier task showed.
  void setCellWithModel(const KTWSpecialModel& model);

  platform::ui::Label& taskTimeLabel() const { return *taskTimeLabel_; }
  platform::ui::Label& taskTitleLabel() const { return *taskTitleLabel_; }
  platform::ui::Label& taskContentLabel() const { return *taskContentLabel_; }
  platform::ui::Label& taskStatusLabel() const { return *taskStatusLabel_; }
  platform::ui::Label& taskOtherLabel() const { return *taskOtherLabel_; }
  platform::ui::ImageView& taskFinishImage() const { return *taskFinishImage_; }
  platform::ui::View& deadDateBgView() const { return *deadDateBgView_; }
  platform::ui::Label& deadDateLabel() const { return *deadDateLabel_; }
  platform::ui::View& criticismBgView() const { return *criticismBgView_; }
  platform::ui::Label& criticismLabel() const { return *criticismLabel_; }
  platform::ui::View& approvalBgView() const { return *approvalBgView_; }
  platform::ui::Label& approvalLabel() const { return *approvalLabel_; }
  platform::ui::View& lineView() const { return *lineView_; }

 private:
  void specialTaskCellUIConfig();
  void specialTaskCellLayout();

  std::shared_ptr<platform::ui::ImageView> taskTimeImage_, taskSymbolImage_, taskFinishImage_;
  std::shared_ptr<platform::ui::Label> taskTimeLabel_, taskTitleLabel_, taskContentLabel_, taskStatusLabel_,
      taskOtherLabel_, deadDateLabel_, criticismLabel_, approvalLabel_;
  std::shared_ptr<platform::ui::View> deadDateBgView_, criticismBgView_, approvalBgView_, lineView_;
};

class KTWSpecialDetailTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "ktwSpecialDetailTableView";
  KTWSpecialDetailTableViewCell();
  const char* className() const override { return "KTWSpecialDetailTableViewCell"; }
  // The first row shows the task symbol and black texts; the others grey.
  void setRow(const std::string& caption, const std::string& value, bool first);

  platform::ui::ImageView& specailDetailImage() const { return *specailDetailImage_; }
  platform::ui::Label& specailDetailTitleLabel() const { return *specailDetailTitleLabel_; }
  platform::ui::Label& specailDetailContentLabel() const { return *specailDetailContentLabel_; }
  platform::ui::Button& specailCheckAttachBtn() const { return *specailCheckAttachBtn_; }
  // The attachment button's action: attachments are not listed, so nothing.
  void attachBtnClick() {}

 private:
  void ktwSpecialDetailCellUIConfig();
  void ktwSpecialDetailCellLayout();

  std::shared_ptr<platform::ui::ImageView> specailDetailImage_;
  std::shared_ptr<platform::ui::Label> specailDetailTitleLabel_, specailDetailContentLabel_;
  std::shared_ptr<platform::ui::Button> specailCheckAttachBtn_;
};

class KTWSpecialDetailStatusView : public platform::ui::View {
 public:
  KTWSpecialDetailStatusView(const platform::ui::Rect& frame, const KTWSpecialModel& model);
  const char* className() const override { return "KTWSpecialDetailStatusView"; }
  // Lays the body out at the panel's size whatever pass reaches the panel.
  void layoutSubviews() override;

  platform::ui::ImageView& specialDetailStatusImage() const { return *specialDetailStatusImage_; }
  // The icon's name ("SpecialOverdue" or "SpecialNormal").
  const std::string& statusImageName() const { return statusImageName_; }
  platform::ui::Label& specialDetailStatusLabel() const { return *specialDetailStatusLabel_; }
  platform::ui::Label& specialDetailProgressLabel() const { return *specialDetailProgressLabel_; }
  platform::ui::Label& specialDetailDueTimeLabel() const { return *specialDetailDueTimeLabel_; }
  platform::ui::View& specialDetailPunishView() const { return *specialDetailPunishView_; }
  platform::ui::Label& specialDetailPunishLabel() const { return *specialDetailPunishLabel_; }

 private:
  void ktwSpecialDetailStatusViewUIConfigWithModel(const KTWSpecialModel& model);
  void setWidgetStatusWithModel(const KTWSpecialModel& model);
  void ktwSpecialDetailStatusViewLayout();

  std::string statusImageName_;
  std::shared_ptr<platform::ui::ImageView> specialDetailStatusImage_;
  std::shared_ptr<platform::ui::Label> specialDetailStatusLabel_, specialDetailProgressLabel_,
      specialDetailDueTimeLabel_, specialDetailPunishLabel_;
  std::shared_ptr<platform::ui::View> body_, specialDetailPunishView_, lineView_;
};

}  // namespace business
