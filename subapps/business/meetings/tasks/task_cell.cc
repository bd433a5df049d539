/*
 * Builds a card in a table cell and predicts its height before the cell exists. The constructor
 * creates the subviews with their x positions and widths, setData stores a row and requests
 * layout, and layoutSubviews then writes the texts and stacks the parts downwards. The static
 * height and the layout share one text measure and one width, and kFixedHeight stands for the rest
 * of the stack. A changed gap, label height or start position in the layout therefore needs the
 * same change in kFixedHeight, or the rows no longer fit their cards.
 */
#include "subapps/business/meetings/tasks/task_cell.h"

#include "platform/ui/font.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/tasks/task_rows.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;

namespace {

// One font for both measuring and drawing; a label given another font would wrap differently from
// the height computed for it.
const ui::Font& cardFont() {
  static const ui::Font font = ui::Font::systemFont(14);
  return font;
}

double cardWidth() { return ui::Screen::bounds().width(); }
// The 30 is a margin of 15 on each side: values start at 15 + caption width and end 15 short of
// the screen's right edge.
double valueWidth() { return cardWidth() - MyTaskCell1::captionWidth() - 30; }

// The parent shares ownership of the label through addSubview, so callers may drop the returned
// pointer, as the constructor does with the number's caption. Captions are right-aligned so that
// their colons line up in front of the values.
std::shared_ptr<ui::Label> cardLabel(ui::View& parent, const ui::Rect& frame, bool caption) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(cardFont());
  label->setTextColor(caption ? ui::Color::grey(0.5) : ui::Color::blackColor());
  if (caption) label->setTextAlignment(ui::TextAlignment::Right);
  parent.addSubview(label);
  return label;
}

}  // namespace

double MyTaskCell1::captionWidth() { return ui::textMeasurer()->measure("任务编号：", cardFont()).width; }

// The one measure of a name or description, for the height and the layout.
static double taskCardTextHeight(const std::string& text, double width) {
  // Without maxWidth the text would not be measured as wrapped at the value column, and long names
  // would get too little height.
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  return ui::textMeasurer()->measure(text, cardFont(), options).height + 2;
}

double MyTaskCell1::textHeight(const std::string& text) { return taskCardTextHeight(text, valueWidth()); }

// Needs no cell, so a table can ask for it before creating one. The 35 of the report button is
// always included; a list of cards without the button has to take kReportRowHeight off itself.
double MyTaskCell1::height(Dictionary& row) {
  replaceNulls(row);
  const double width = valueWidth();
  return taskCardTextHeight(taskText(row["taskName"]), width) + taskCardTextHeight(taskText(row["taskDescription"]), width) + kFixedHeight;
}

// The reuse identifier decides the variant: only an exact kWithReport shows the button, and any
// other identifier hides it. Widths come from the screen here, and the layout later changes only
// heights and y positions.
MyTaskCell1::MyTaskCell1(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), withReport_(reuseIdentifier == kWithReport) {
  const double w = cardWidth();
  const double cw = captionWidth();
  const double vx = 15 + cw;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = contentView();
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 30));
  topView_->setBackgroundColor(ui::Color::rgb255(41, 127, 249));
  content.addSubview(topView_);
  dateLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 0, 250, 30));
  dateLabel_->setFont(ui::Font::systemFont(15));
  dateLabel_->setTextColor(ui::Color::whiteColor());
  dateLabel_->setBackgroundColor(ui::Color::clearColor());
  topView_->addSubview(dateLabel_);

  auto codeCaption = cardLabel(content, ui::Rect(15, 40, cw, 16), true);
  codeCaption->setText("任务编号：");
  taskCodeLabel_ = cardLabel(content, ui::Rect(vx, 40, valueWidth(), 16), false);
  nameCaption_ = cardLabel(content, ui::Rect(15, 66, cw, 16), true);
  nameCaption_->setText("任务名称：");
  taskNameLabel_ = cardLabel(content, ui::Rect(vx, 66, valueWidth(), 16), false);
  // From here on a y of 0 is provisional, because the position depends on how tall the name and
  // description turn out; layoutSubviews sets the real one.
  describeCaption_ = cardLabel(content, ui::Rect(15, 0, cw, 16), true);
  describeCaption_->setText("任务描述：");
  taskDescribeLabel_ = cardLabel(content, ui::Rect(vx, 0, valueWidth(), 16), false);
  for (auto* label : {taskNameLabel_.get(), taskDescribeLabel_.get()}) {
    // Zero lines means no limit, which the measured height relies on: a capped label would leave
    // part of its space blank.
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  }
  giverCaption_ = cardLabel(content, ui::Rect(15, 0, cw, 16), true);
  giverCaption_->setText("下达人：");
  publisher_ = cardLabel(content, ui::Rect(vx, 0, 100, 16), false);
  receiveLabel_ = cardLabel(content, ui::Rect(w - 150, 0, 80, 16), true);
  receiveLabel_->setText("承接人：");
  recive_ = cardLabel(content, ui::Rect(w - 70, 0, 70, 16), false);
  createTimeLabel_ = cardLabel(content, ui::Rect(15, 0, cw, 16), true);
  createTimeLabel_->setText("产生时间：");
  createTime_ = cardLabel(content, ui::Rect(vx, 0, valueWidth(), 16), false);
  progressLabel_ = std::make_shared<ui::Label>(ui::Rect(w - 150, 0, 110, 15));
  progressLabel_->setFont(ui::Font::systemFont(15));
  progressLabel_->setTextColor(ui::Color::redColor());
  progressLabel_->setTextAlignment(ui::TextAlignment::Right);
  content.addSubview(progressLabel_);

  commitBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(15, 0, w - 30, 30));
  commitBtn_->setBackgroundImage(business::imageWithSize({w - 30, 30}, ui::Color::rgb255(106, 187, 249)));
  commitBtn_->setTitle("提报");
  commitBtn_->setTitleColor(ui::Color::whiteColor());
  commitBtn_->titleLabel().setFont(ui::Font::systemFont(15));
  // The button exists in both variants, so commitBtn() can be dereferenced either way and the
  // layout can position it without a check.
  commitBtn_->setHidden(!withReport_);
  content.addSubview(commitBtn_);
  seporateLine_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 0.5));
  seporateLine_->setBackgroundColor(ui::Color::grayColor());
  content.addSubview(seporateLine_);
}

void MyTaskCell1::setData(Dictionary& row) {
  // Nulls are replaced before the copy, so data_ holds the same cleaned values as the caller's
  // row.
  replaceNulls(row);
  data_ = row;
  // The labels are not touched here; they keep their former texts until layoutSubviews runs.
  setNeedsLayout();
}

void MyTaskCell1::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  dateLabel_->setText("完成时限：" + taskText(data_["completeTime"]));
  taskCodeLabel_->setText(taskText(data_["taskNo"]));
  taskNameLabel_->setText(taskText(data_["taskName"]));
  taskDescribeLabel_->setText(taskText(data_["taskDescription"]));
  publisher_->setText(taskText(data_["taskGiverName"]));
  recive_->setText(taskText(data_["taskRecipientName"]));
  createTime_->setText(taskText(data_["createTime"]));
  progressLabel_->setText("进度：" + taskText(data_["process"]));

  // Heights come first, since everything below is placed from the bottom of the label above it.
  // With a name 18 high and a description 36 high, the description starts at 66 + 18 + 10 = 94,
  // the giver's line at 140 and the creation time at 166.
  business::setHeight(*taskNameLabel_, textHeight(taskNameLabel_->text()));
  business::setHeight(*taskDescribeLabel_, textHeight(taskDescribeLabel_->text()));
  double y = business::bottom(*taskNameLabel_) + 10;
  business::setY(*describeCaption_, y);
  business::setY(*taskDescribeLabel_, y);
  y = business::bottom(*taskDescribeLabel_) + 10;
  for (auto* label : {giverCaption_.get(), publisher_.get(), receiveLabel_.get(), recive_.get()}) business::setY(*label, y);
  y += 16 + 10;
  for (auto* label : {createTimeLabel_.get(), createTime_.get(), progressLabel_.get()}) business::setY(*label, y);
  // Continuing that example, the progress label ends at 181, the button spans 191 to 221 and the
  // separator lies at 226, which is 18 + 36 + 172. Without the button the separator goes 5 below
  // the creation time, at 187.
  business::setY(*commitBtn_, business::bottom(*progressLabel_) + 10);
  business::setY(*seporateLine_, withReport_ ? business::bottom(*commitBtn_) + 5 : business::bottom(*createTime_) + 5);
}

// Without the button the card keeps the gap below the progress label that
// the button would have followed.
double MyTaskCell1::laidOutBottom() const {
  // In the same example this gives 226 with the button and 191 without it, the difference being
  // kReportRowHeight.
  return withReport_ ? business::y(*seporateLine_) : business::bottom(*progressLabel_) + 10;
}

}  // namespace meetings
