/*
 * Builds the views the special-task screens draw: a name-and-number row, a task row with badges, a
 * caption-and-value row and a status panel. Constructors create the subviews once and tie them
 * together with constraints in scaled points; data then changes only texts, colours, images and
 * visibility. The task and caption rows are filled after construction, through setCellWithModel
 * and setRow, while the panel takes its model in the constructor and has no later refresh here.
 * Task row and panel both derive what they show from the status text and the due-date checks, but
 * by different rules.
 */
#include "subapps/business/special/special_rows.h"

#include <initializer_list>

#include "platform/ui/layout_constraints.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/special/special_status.h"

namespace business {

namespace ui = platform::ui;

namespace {

using Attr = ui::LayoutAttribute;

// Adds the views in list order. The callers here run it before making constraints, so views
// already share a parent when they are related to each other.
void addAll(ui::View& parent, std::initializer_list<std::shared_ptr<ui::View>> views) {
  for (const auto& v : views) parent.addSubview(v);
}

// A badge's label inside its box, `pad` on every side.
void padInside(ui::View& box, ui::View& label, double pad) {
  // Offsets count rightwards and downwards, so the bottom and right edges need a minus to move
  // inwards. With all four edges tied and no size given, the box takes its size from the label's
  // text: a pad of 5 makes it 10 wider and 10 taller than the label.
  ui::constrain(label).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(box).offset(pad);
    m.bottom().equalTo(box).offset(-pad);
    m.left().equalTo(box).offset(pad);
    m.right().equalTo(box).offset(-pad);
  });
}

// to_string yields a std::string, so both plus signs join text rather than move a pointer:
// withDecimal("已超期", 3, "天") gives "已超期3天".
std::string withDecimal(const char* before, std::int64_t n, const char* after) {
  return before + std::to_string(n) + after;
}

}  // namespace

// ---- KTWSpecialMainTableViewCell ----

KTWSpecialMainTableViewCell::KTWSpecialMainTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  ui::View& content = contentView();
  specialNameLabel_ = KTWUtilities::labelWithFont(15, "666666");
  specialNumLabel_ = KTWUtilities::labelWithFont(15, "028be6");
  specialArrowImage_ = std::make_shared<ui::ImageView>(subAppImage("SpecialArrow"));
  addAll(content, {specialNameLabel_, specialNumLabel_, specialArrowImage_});
  ui::constrain(*specialNameLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(30));
    m.centerY().equalTo(content);
  });
  ui::constrain(*specialArrowImage_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(10));
    m.centerY().equalTo(content);
    m.width().equalTo(scaled(9));
    m.height().equalTo(scaled(16));
  });
  // Placed from the right edge inwards: on a 375-point-wide row the arrow spans 356 to 365, so the
  // number ends at 336 and grows leftwards as it gets longer.
  ui::constrain(*specialNumLabel_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*specialArrowImage_, Attr::Left).offset(-scaled(20));
    m.centerY().equalTo(content);
  });
}

// ---- KTWSpecialTaskTableViewCell ----

KTWSpecialTaskTableViewCell::KTWSpecialTaskTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  // Views first, constraints second: specialTaskCellLayout dereferences the pointers
  // specialTaskCellUIConfig fills.
  specialTaskCellUIConfig();
  specialTaskCellLayout();
  // The stamp reaches above the row.
  setClipsToBounds(true);
  contentView().setClipsToBounds(true);
}

void KTWSpecialTaskTableViewCell::specialTaskCellUIConfig() {
  taskTimeImage_ = std::make_shared<ui::ImageView>(subAppImage("SpecialTimeStamp"));
  taskTimeLabel_ = KTWUtilities::labelWithFont(11, "999999");
  taskSymbolImage_ = std::make_shared<ui::ImageView>(subAppImage("SpecialTask"));
  taskTitleLabel_ = KTWUtilities::labelWithFont(17, "000000");
  taskContentLabel_ = KTWUtilities::labelWithFont(14, "999999");
  // One line with a cut tail, so a long description does not make the row taller.
  taskContentLabel_->setNumberOfLines(1);
  taskContentLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  taskStatusLabel_ = KTWUtilities::labelWithFont(14, "333333");
  taskOtherLabel_ = KTWUtilities::labelWithFont(14, "333333");
  taskFinishImage_ = std::make_shared<ui::ImageView>(subAppImage("SpecialFinished"));
  deadDateBgView_ = KTWUtilities::viewWithBgColor("ffcdcb", 6);
  deadDateLabel_ = KTWUtilities::labelWithFont(14, "eb4646");
  criticismBgView_ = KTWUtilities::viewWithBgColor("cee7f8", 6);
  criticismLabel_ = KTWUtilities::labelWithFont(14, "028be6");
  approvalBgView_ = KTWUtilities::viewWithBgColor("fadfc7", 6);
  approvalLabel_ = KTWUtilities::labelWithFont(14, "e66d02");
  lineView_ = KTWUtilities::viewWithBgColor("f9f9f9");
  // Badges start hidden, and setCellWithModel decides which of them appear. Each label sits inside
  // its box, so hiding the box hides the text with it.
  for (ui::View* badge : {deadDateBgView_.get(), criticismBgView_.get(), approvalBgView_.get()}) badge->setHidden(true);
  deadDateBgView_->addSubview(deadDateLabel_);
  criticismBgView_->addSubview(criticismLabel_);
  approvalBgView_->addSubview(approvalLabel_);
  addAll(contentView(), {taskTimeImage_, taskTimeLabel_, taskSymbolImage_, taskTitleLabel_, taskContentLabel_,
                         taskStatusLabel_, taskOtherLabel_, taskFinishImage_, deadDateBgView_, criticismBgView_,
                         approvalBgView_, lineView_});
}

// The vertical ties run unbroken from the top edge to the bottom: the time label 20 down, then
// title, description and status, each 10 below the one before, then 20 to the grey strip on the
// bottom edge. The row's height can therefore follow from its content; dropping one link leaves it
// undetermined.
void KTWSpecialTaskTableViewCell::specialTaskCellLayout() {
  ui::View& content = contentView();
  // Image and label refer to each other, but on different axes: the image takes its vertical
  // centre from the label, the label its left edge from the image, so the ties form no circle.
  ui::constrain(*taskTimeImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.centerY().equalTo(*taskTimeLabel_);
    m.width().equalTo(scaled(9));
    m.height().equalTo(scaled(9));
  });
  ui::constrain(*taskTimeLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskTimeImage_, Attr::Right).offset(scaled(5));
    m.top().equalTo(content).offset(scaled(20));
  });
  ui::constrain(*taskSymbolImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.centerY().equalTo(*taskTitleLabel_);
    m.width().equalTo(scaled(16));
    m.height().equalTo(scaled(16));
  });
  ui::constrain(*taskTitleLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskSymbolImage_, Attr::Right).offset(scaled(5));
    m.top().equalTo(*taskTimeLabel_, Attr::Bottom).offset(scaled(10));
  });
  ui::constrain(*taskContentLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskTitleLabel_);
    // The right limit is what makes the tail truncation take effect; without it the label could
    // grow as wide as its text.
    m.right().equalTo(content).offset(-scaled(40));
    m.top().equalTo(*taskTitleLabel_, Attr::Bottom).offset(scaled(10));
  });
  ui::constrain(*taskStatusLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskTitleLabel_);
    m.top().equalTo(*taskContentLabel_, Attr::Bottom).offset(scaled(10));
  });
  ui::constrain(*taskOtherLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*taskStatusLabel_, Attr::Right).offset(scaled(40));
    m.centerY().equalTo(*taskStatusLabel_);
    // This label shares its centre with the status label, so tying its bottom to the strip also
    // settles the gap below the status line.
    m.bottom().equalTo(*lineView_, Attr::Top).offset(-scaled(20));
  });
  // The stamp hangs from the row's top edge, whatever the row's height: its bottom is 78 down and
  // it is 96 high, so its top lies at 78 - 96 = -18, and those 18 points are clipped away.
  ui::constrain(*taskFinishImage_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(10));
    m.bottom().equalTo(content, Attr::Top).offset(scaled(78));
    m.width().equalTo(scaled(95));
    m.height().equalTo(scaled(96));
  });
  // The overdue and approval boxes share the same place at the right edge, which works because
  // setCellWithModel never shows both. The criticism box stands 10 to the left of the overdue box
  // and appears only together with it.
  for (const auto& [box, label] : {std::pair{deadDateBgView_.get(), deadDateLabel_.get()},
                                   std::pair{criticismBgView_.get(), criticismLabel_.get()},
                                   std::pair{approvalBgView_.get(), approvalLabel_.get()}}) {
    padInside(*box, *label, scaled(5));
    ui::constrain(*box).make([&](ui::ConstraintMaker& m) {
      if (box == criticismBgView_.get()) {
        m.right().equalTo(*deadDateBgView_, Attr::Left).offset(-scaled(10));
      } else {
        m.right().equalTo(content).offset(-scaled(10));
      }
      m.centerY().equalTo(*taskTimeLabel_);
    });
  }
  ui::constrain(*lineView_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content);
    m.right().equalTo(content);
    m.bottom().equalTo(content);
    m.height().equalTo(scaled(10));
  });
}

// Fills the row for one task and may run again on a reused row, so every visibility is set both
// ways; setting only the visible ones would leave the previous task's badges or stamp behind.
void KTWSpecialTaskTableViewCell::setCellWithModel(const KTWSpecialModel& model) {
  taskTitleLabel_->setText(model.taskname);
  taskTimeLabel_->setText(specialDay(model.startdate) + "至" + specialDay(model.enddate));
  taskContentLabel_->setText(model.taskdesc);
  taskStatusLabel_->setText("任务状态：" + getStatusName(model.status));
  // Finished wins over late: for status "4" the due date is not even checked, and the row shows
  // the stamp and score without badges.
  const bool finished = model.status == "4";
  const bool late = !finished && specialPastDue(model);
  const bool executing = model.status == "3";
  taskFinishImage_->setHidden(!finished);
  // A late task shows either the overdue and criticism pair (status "3") or the approval badge
  // alone (any other unfinished status, an empty one included).
  deadDateBgView_->setHidden(!(late && executing));
  criticismBgView_->setHidden(!(late && executing));
  approvalBgView_->setHidden(!(late && !executing));
  if (finished) {
    taskOtherLabel_->setText("质量得分：" + model.firstreportscore + " 分");
  } else {
    // Progress is printed as received, so "60" gives "任务进度：60 %".
    taskOtherLabel_->setText("任务进度：" + model.completeprogress + " %");
  }
  // Badge texts change only for a late task; otherwise old texts may remain, unseen in their
  // hidden boxes. With 5 days overdue, an executing task reads "已超期5天" beside "通报批评1次", and one in
  // another unfinished status reads "提报审批5天".
  if (late) {
    const std::int64_t days = specialOverdueDays(model);
    deadDateLabel_->setText(withDecimal("已超期", days, "天"));
    criticismLabel_->setText("通报批评1次");
    approvalLabel_->setText(withDecimal("提报审批", days, "天"));
  }
  // New texts change label widths, and views tied to those labels must move: the progress label,
  // for one, starts 40 after the end of the status text.
  setNeedsLayout();
}

// ---- KTWSpecialDetailTableViewCell ----

KTWSpecialDetailTableViewCell::KTWSpecialDetailTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ktwSpecialDetailCellUIConfig();
}

// Creates the subviews, adds them and then calls the layout method itself, so the constructor
// needs only this one call.
void KTWSpecialDetailTableViewCell::ktwSpecialDetailCellUIConfig() {
  specailDetailImage_ = std::make_shared<ui::ImageView>(subAppImage("SpecialTask"));
  specailDetailImage_->setHidden(true);
  specailDetailTitleLabel_ = KTWUtilities::labelWithFont(15, "666666");
  specailDetailTitleLabel_->setTextAlignment(ui::TextAlignment::Right);
  specailDetailContentLabel_ = KTWUtilities::labelWithFont(15, "666666");
  // Zero lines means no limit, so a long value wraps and the row grows with it.
  specailDetailContentLabel_->setNumberOfLines(0);
  specailDetailContentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  // The lambda holds a plain this because the cell owns the button; a shared pointer to the cell
  // would make the two keep each other alive.
  specailCheckAttachBtn_ = KTWUtilities::buttonWithTitle("查看附件", 15, "028be6", "028be6", 0, [this] {
    attachBtnClick();
  });
  specailCheckAttachBtn_->setHidden(true);
  addAll(contentView(),
         {specailDetailImage_, specailDetailTitleLabel_, specailDetailContentLabel_, specailCheckAttachBtn_});
  ktwSpecialDetailCellLayout();
}

void KTWSpecialDetailTableViewCell::ktwSpecialDetailCellLayout() {
  ui::View& content = contentView();
  ui::constrain(*specailDetailImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(10));
    m.top().equalTo(content).offset(scaled(15));
    m.width().equalTo(scaled(16));
    m.height().equalTo(scaled(16));
  });
  ui::constrain(*specailDetailTitleLabel_).make([&](ui::ConstraintMaker& m) {
    // The caption's right edge and the value's left edge meet at 121, measured from the left, so
    // captions of different lengths all end where the values begin.
    m.right().equalTo(content, Attr::Left).offset(scaled(121));
    m.top().equalTo(content).offset(scaled(15));
    m.height().equalTo(scaled(18));
  });
  ui::constrain(*specailDetailContentLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(121));
    m.right().equalTo(content).offset(-scaled(15));
    m.top().equalTo(content).offset(scaled(15));
    // Tying both top and bottom lets the value set the row's height: a text 54 high gives a row of
    // 15 + 54 + 15 = 84 scaled points.
    m.bottom().equalTo(content).offset(-scaled(15));
  });
  ui::constrain(*specailCheckAttachBtn_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(15));
    m.top().equalTo(content).offset(scaled(15));
    m.height().equalTo(*specailDetailTitleLabel_);
  });
}

// Sets everything that differs between rows, so a reused row keeps nothing of its earlier content.
// The first row gets the icon and black text, the others no icon and grey text.
void KTWSpecialDetailTableViewCell::setRow(const std::string& caption, const std::string& value, bool first) {
  specailDetailImage_->setHidden(!first);
  const ui::Color colour = colorWithHexString(first ? "#000000" : "#666666");
  specailDetailTitleLabel_->setTextColor(colour);
  specailDetailContentLabel_->setTextColor(colour);
  specailDetailTitleLabel_->setText(caption);
  specailDetailContentLabel_->setText(value);
  // The attachment button is hidden on every call, so code that wants it visible must show it
  // after setRow, not before.
  specailCheckAttachBtn_->setHidden(true);
  setNeedsLayout();
}

// ---- KTWSpecialDetailStatusView ----

KTWSpecialDetailStatusView::KTWSpecialDetailStatusView(const ui::Rect& frame, const KTWSpecialModel& model)
    : ui::View(frame) {
  // The order matters: the first call creates the labels, images and body, the second writes the
  // status into them, and the third ties them to the body.
  ktwSpecialDetailStatusViewUIConfigWithModel(model);
  setWidgetStatusWithModel(model);
  ktwSpecialDetailStatusViewLayout();
  setBackgroundColor(ui::Color::whiteColor());
}

// Gives the body the panel's current bounds and lays it out at once, so the constrained subviews
// are placed within the same pass as the panel.
void KTWSpecialDetailStatusView::layoutSubviews() {
  ui::View::layoutSubviews();
  body_->setFrame(bounds());
  body_->setNeedsLayout();
  body_->layoutIfNeeded();
}

void KTWSpecialDetailStatusView::ktwSpecialDetailStatusViewUIConfigWithModel(const KTWSpecialModel& model) {
  specialDetailStatusImage_ = std::make_shared<ui::ImageView>();
  specialDetailStatusLabel_ = KTWUtilities::labelWithFont(18, "000000");
  // Replaces the regular font from the factory with a bold one. boldSystemFont gets its size
  // already scaled here, whereas labelWithFont is passed the unscaled 18.
  specialDetailStatusLabel_->setFont(ui::Font::boldSystemFont(scaled(18)));
  specialDetailProgressLabel_ = KTWUtilities::labelWithFont(14, "666666");
  specialDetailDueTimeLabel_ = KTWUtilities::labelWithFont(14, "666666");
  specialDetailDueTimeLabel_->setText("到期时间：" + specialDay(model.enddate));
  specialDetailPunishView_ = KTWUtilities::viewWithBgColor("cee7f8", 5);
  // The badge text is fixed; setWidgetStatusWithModel only shows or hides the box around it.
  specialDetailPunishLabel_ = KTWUtilities::labelWithText("通报 1 次", 14, "028be6");
  specialDetailPunishView_->addSubview(specialDetailPunishLabel_);
  lineView_ = KTWUtilities::viewWithBgColor("f9f9f9");
  // Constraints hold their views by shared ownership, which the panel has
  // not yet while it is being made: they relate to a body filling it.
  body_ = std::make_shared<ui::View>(bounds());
  body_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(body_);
  addAll(*body_, {specialDetailStatusImage_, specialDetailStatusLabel_, specialDetailProgressLabel_,
                 specialDetailDueTimeLabel_, specialDetailPunishView_, lineView_});
}

// Chooses texts, badge and image from the status. Lateness has two meanings: for status "4"
// whether the task was finished late, for the rest whether it is past due now.
void KTWSpecialDetailStatusView::setWidgetStatusWithModel(const KTWSpecialModel& model) {
  bool overdue = false;
  if (model.status == "4") {
    overdue = specialFinishedLate(model);
    // A finished task reads "任务结束" when late and "任务完成" when on time; both show the score and no
    // badge.
    specialDetailStatusLabel_->setText(overdue ? "任务流程：任务结束" : "任务流程：任务完成");
    specialDetailProgressLabel_->setText("质量得分：" + model.firstreportscore + " 分");
    specialDetailPunishView_->setHidden(true);
  } else {
    overdue = specialPastDue(model);
    // Any status other than "3" and "4", an empty one included, reads as being in approval.
    specialDetailStatusLabel_->setText(model.status == "3" ? "任务流程：正在执行" : "任务流程：审批中");
    specialDetailProgressLabel_->setText("任务进度：" + model.completeprogress + "%");
    // Unlike the task row, the badge does not depend on status "3": a past-due task in approval
    // shows it too.
    specialDetailPunishView_->setHidden(!overdue);
  }
  statusImageName_ = overdue ? "SpecialOverdue" : "SpecialNormal";
  specialDetailStatusImage_->setImage(subAppImage(statusImageName_));
}

void KTWSpecialDetailStatusView::ktwSpecialDetailStatusViewLayout() {
  // The image sets the text column: 10 margin + 46 image + 10 gap puts the status and progress
  // labels at 66 scaled points from the left.
  ui::constrain(*specialDetailStatusImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*body_).offset(scaled(10));
    m.top().equalTo(*body_).offset(scaled(15));
    m.width().equalTo(scaled(46));
    m.height().equalTo(scaled(46));
  });
  ui::constrain(*specialDetailStatusLabel_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*specialDetailStatusImage_);
    m.left().equalTo(*specialDetailStatusImage_, Attr::Right).offset(scaled(10));
  });
  ui::constrain(*specialDetailProgressLabel_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*specialDetailStatusLabel_);
    m.top().equalTo(*specialDetailStatusLabel_, Attr::Bottom).offset(scaled(10));
  });
  // Sharing the progress label's bottom keeps the due date on the same line, at the opposite edge.
  ui::constrain(*specialDetailDueTimeLabel_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*body_).offset(-scaled(15));
    m.bottom().equalTo(*specialDetailProgressLabel_);
  });
  ui::constrain(*specialDetailPunishView_).make([&](ui::ConstraintMaker& m) {
    m.right().equalTo(*body_).offset(-scaled(15));
    m.centerY().equalTo(*specialDetailStatusLabel_);
  });
  // The box has no size of its own: the label's text plus these insets makes it 14 wider and 4
  // taller than the label.
  ui::constrain(*specialDetailPunishLabel_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(*specialDetailPunishView_).offset(scaled(2));
    m.bottom().equalTo(*specialDetailPunishView_).offset(-scaled(2));
    m.left().equalTo(*specialDetailPunishView_).offset(scaled(7));
    m.right().equalTo(*specialDetailPunishView_).offset(-scaled(7));
  });
  ui::constrain(*lineView_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*body_);
    m.right().equalTo(*body_);
    m.bottom().equalTo(*body_);
    m.height().equalTo(scaled(10));
  });
}

}  // namespace business
