/*
 * Draws the three parts of the examination page: a header with position and rank, a score row that
 * opens and closes, and a graph of the scores with a bubble on the personal one. Each view builds
 * its subviews in its constructor; the header places them by frames, the row by constraints, and
 * the constraints that depend on the open state are remade in updateConstraints. The row's texts
 * and its open state are set by separate calls, and neither changes the other. The graph turns the
 * sorted scores into points and the points into one outline, which serves both as the drawn line
 * and as the mask of the gradient.
 */
#include "subapps/business/evaluation/exam/exam_views.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::Label> label(const std::string& hex, double size) { return KTWUtilities::labelWithFont(size, hex); }

double screenWidth() { return ui::Screen::bounds().width(); }

// The number a score text holds ("85.9", 80); nothing for one that holds
// none.
std::optional<double> number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars reads the longest numeric prefix and accepts no leading blank or plus sign, so
  // "85.9分" gives 85.9, while "" and " 80" give nothing. A value out of a double's range also
  // comes back through ec as nothing.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr == text.data()) return std::nullopt;
  return value;
}

}  // namespace

// ---- Header ----

KTWExamineMainTableHeaderView::KTWExamineMainTableHeaderView(const ui::Rect& frame, const KTWExamineModel* model)
    : View(frame) {
  examineMainTableHeaderViewUIConfigWithData(model);
  examineMainTableHeaderViewLayout();
}

// Runs once, from the constructor. A null model leaves the avatar in an otherwise empty box; with
// a model the position is set first, so it shows even when the rank has no usable form.
void KTWExamineMainTableHeaderView::examineMainTableHeaderViewUIConfigWithData(const KTWExamineModel* model) {
  setBackgroundColor(ui::Color::whiteColor());
  examineGrayBg_ = KTWUtilities::viewWithBgColor("f9f9f9", 5);
  // The avatar is a subview of the box but reaches above its top edge; clipping here would cut it
  // off.
  examineGrayBg_->setClipsToBounds(false);
  addSubview(examineGrayBg_);
  examineAvatar_ = std::make_shared<ui::ImageView>(subAppImage("ExamineAvatar"));
  // Half of the 46 side that layoutSubviews gives the avatar, which makes it a circle; the two
  // numbers must change together.
  examineAvatar_->setCornerRadius(scaled(23));
  examineAvatar_->setClipsToBounds(true);
  examineGrayBg_->addSubview(examineAvatar_);
  examinePositionLabel_ = label("333333", 14);
  examinePositionLabel_->setTextAlignment(ui::TextAlignment::Center);
  examineGrayBg_->addSubview(examinePositionLabel_);
  examineRankLabel_ = label("999999", 31);
  examineGrayBg_->addSubview(examineRankLabel_);
  examineOtherLabel_ = KTWUtilities::labelWithText("名", 16, "999999");
  // Stays hidden until a rank with a "/" is found, since both early returns below leave before the
  // line that shows it.
  examineOtherLabel_->setHidden(true);
  examineGrayBg_->addSubview(examineOtherLabel_);

  if (!model) {
    examineRankLabel_->setHidden(true);
    return;
  }
  examinePositionLabel_->setText(model->position);
  const std::string& rank = model->rank;
  const auto slash = rank.find('/');
  if (slash == std::string::npos) return;  // empty or without "/": nothing shown
  // The place before the first "/" in yellow bold, the rest grey.
  const std::u16string place = ui::utf8ToUtf16Lenient(rank.substr(0, slash));
  // The range counts UTF-16 units, hence the converted copy of the place: its byte length would be
  // too long as soon as it held a non-ASCII character. For "3/20" slash is 1 and the range {0, 1}
  // colours the "3".
  examineRankLabel_->setAttributedText(setColorWithStr(rank, "ecc02b", 31, true,
                                                       ui::TextRange{0, place.size()}));
  examineOtherLabel_->setHidden(false);
}

void KTWExamineMainTableHeaderView::examineMainTableHeaderViewLayout() { setNeedsLayout(); }

// The order matters: each label is placed from the frame of the one above it, and 名 from the
// rank's finished frame.
void KTWExamineMainTableHeaderView::layoutSubviews() {
  // By frames: the avatar stands out above the box it lies in.
  const ui::Rect b = bounds();
  examineGrayBg_->setFrame(ui::Rect(scaled(20), scaled(35), b.width() - scaled(40), b.height() - scaled(35) - scaled(17.5)));
  const double boxWidth = examineGrayBg_->bounds().width();
  const double avatar = scaled(46);
  // In the box's coordinates the top is 15 - 35 = -20, so 20 of the avatar's 46 units stand above
  // the box and 26 lie inside. The position label then starts at 26 + 12 = 38.
  examineAvatar_->setFrame(ui::Rect((boxWidth - avatar) / 2, scaled(15) - scaled(35), avatar, avatar));
  auto centred = [&](ui::Label& label, double top) {
    const ui::Size size = label.sizeThatFits({boxWidth, 0});
    label.setFrame(ui::Rect((boxWidth - size.width) / 2, top, size.width, size.height));
  };
  centred(*examinePositionLabel_, examineAvatar_->frame().maxY() + scaled(12));
  centred(*examineRankLabel_, examinePositionLabel_->frame().maxY() + scaled(7));
  const ui::Size name = examineOtherLabel_->sizeThatFits({boxWidth, 0});
  const ui::Rect rank = examineRankLabel_->frame();
  // Aligned by the bottom edges, 5 units above the rank's, because the two fonts differ in size
  // (16 against 31) and equal tops would leave 名 hanging high beside the digits.
  examineOtherLabel_->setFrame(
      ui::Rect(rank.maxX() + scaled(3), rank.maxY() - scaled(5) - name.height, name.width, name.height));
}

// ---- Score row ----

KTWExamineMainTableViewCell::KTWExamineMainTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  ktwExamineMainCellUIConfig();
  ktwExamineMainCellLayout();
  setNeedsUpdateConstraints();
}

void KTWExamineMainTableViewCell::ktwExamineMainCellUIConfig() {
  ui::View& content = contentView();
  examineCellImage_ = std::make_shared<ui::ImageView>(subAppImage("ExaminePerformance"));
  examineCellImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
  examineCellTopLabel_ = label("333333", 15);
  examineCellfoldImage_ = std::make_shared<ui::ImageView>();
  examineCellGrayView_ = KTWUtilities::viewWithBgColor("f9f9f9", 2);
  // When the row is closed the box shrinks to nothing, and this clipping is what makes the
  // describe label inside it disappear.
  examineCellGrayView_->setClipsToBounds(true);
  examineCellDescribeLabel_ = label("333333", 15);
  examineCellTaskLabel_ = label("666666", 15);
  examineCellTaskLabel_->setHidden(true);
  examineCellRealCompleteLabel_ = label("666666", 15);
  examineCellRealCompleteLabel_->setHidden(true);
  examineCellScoreLabel_ = label("333333", 15);
  examineCellWeightLabel_ = label("333333", 15);
  examineCellRankLabel_ = label("333333", 15);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           examineCellImage_, examineCellTopLabel_, examineCellfoldImage_, examineCellGrayView_,
           examineCellScoreLabel_, examineCellWeightLabel_, examineCellRankLabel_}) {
    content.addSubview(v);
  }
  examineCellGrayView_->addSubview(examineCellDescribeLabel_);
  // The task and actual-value texts line up with the score line's weight and
  // rank, outside the box's own subviews' reach: they stay in the row.
  content.addSubview(examineCellTaskLabel_);
  content.addSubview(examineCellRealCompleteLabel_);
}

// Makes only the constraints that hold in both states, once. The grey box and the score label,
// which several of these refer to, get their own in updateConstraints, so the layout is complete
// only after that has run; the constructor asks for it.
void KTWExamineMainTableViewCell::ktwExamineMainCellLayout() {
  ui::View& content = contentView();
  ui::constrain(*examineCellTopLabel_).make([&](ui::ConstraintMaker& m) {
    m.top().equalTo(content).offset(scaled(12.5));
    m.left().equalTo(*examineCellImage_, ui::LayoutAttribute::Right).offset(scaled(12));
  });
  ui::constrain(*examineCellImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(content).offset(scaled(20));
    m.width().equalTo(scaled(19));
    m.height().equalTo(scaled(24));
    m.bottom().equalTo(*examineCellTopLabel_).offset(scaled(5));
  });
  ui::constrain(*examineCellfoldImage_).make([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*examineCellTopLabel_, ui::LayoutAttribute::Right).offset(scaled(10));
    m.centerY().equalTo(*examineCellTopLabel_);
    m.width().equalTo(scaled(10));
    m.height().equalTo(scaled(6));
  });
  ui::constrain(*examineCellDescribeLabel_).make([&](ui::ConstraintMaker& m) {
    m.centerY().equalTo(*examineCellGrayView_);
    m.left().equalTo(*examineCellGrayView_).offset(scaled(5));
    // A share of the box's width: 305 * 0.3 = 91.5 units when open, 0 when closed.
    m.width().equalTo(*examineCellGrayView_).multipliedBy(0.3);
  });
  ui::constrain(*examineCellWeightLabel_).make([&](ui::ConstraintMaker& m) {
    m.centerY().equalTo(*examineCellScoreLabel_);
    m.centerX().equalTo(content).offset(-scaled(3));
  });
  ui::constrain(*examineCellRankLabel_).make([&](ui::ConstraintMaker& m) {
    m.centerY().equalTo(*examineCellScoreLabel_);
    m.left().equalTo(*examineCellWeightLabel_, ui::LayoutAttribute::Right).offset(scaled(30));
  });
  ui::constrain(*examineCellTaskLabel_).make([&](ui::ConstraintMaker& m) {
    m.centerY().equalTo(*examineCellGrayView_);
    m.left().equalTo(*examineCellWeightLabel_);
  });
  ui::constrain(*examineCellRealCompleteLabel_).make([&](ui::ConstraintMaker& m) {
    m.centerY().equalTo(*examineCellGrayView_);
    m.left().equalTo(*examineCellRankLabel_);
  });
}

// Only stores the flag and asks for a constraint pass; the arrow, the hidden labels and the box
// change when updateConstraints runs.
void KTWExamineMainTableViewCell::setShowDetail(const std::string& flag) {
  showDetail_ = flag;
  setNeedsUpdateConstraints();
}

void KTWExamineMainTableViewCell::updateConstraints() {
  const bool open = expanded();
  ui::View& content = contentView();
  examineCellfoldImage_->setImage(subAppImage(open ? "ExamineArrowUp" : "ExamineArrowDown"));
  examineCellTaskLabel_->setHidden(!open);
  examineCellRealCompleteLabel_->setHidden(!open);
  // remake drops the previous state's constraints first. With make, the open and closed heights
  // would both stay in force and conflict on the first toggle.
  ui::constrain(*examineCellGrayView_).remake([&](ui::ConstraintMaker& m) {
    m.right().equalTo(content).offset(-scaled(15));
    m.top().equalTo(*examineCellTopLabel_, ui::LayoutAttribute::Bottom).offset(open ? scaled(10) : 0);
    m.width().equalTo(open ? scaled(305) : 0);
    m.height().equalTo(open ? scaled(35) : 0);
  });
  // The score label closes the vertical chain from the content's top to its bottom, so the chain
  // sets the row's height. Apart from the two labels' heights it adds 12.5 + 12 + 12.5 = 37 units
  // closed and 12.5 + 10 + 35 + 10 + 2.5 = 70 open.
  ui::constrain(*examineCellScoreLabel_).remake([&](ui::ConstraintMaker& m) {
    m.left().equalTo(*examineCellTopLabel_);
    if (open) {
      m.top().equalTo(*examineCellGrayView_, ui::LayoutAttribute::Bottom).offset(scaled(10));
      m.bottom().equalTo(content).offset(-scaled(2.5));
    } else {
      m.top().equalTo(*examineCellTopLabel_, ui::LayoutAttribute::Bottom).offset(scaled(12));
      m.bottom().equalTo(content).offset(-scaled(12.5));
    }
  });
  TableViewCell::updateConstraints();
}

// Row 0 shows the performance, row 1 the important items, and later rows the red line. Each branch
// sets all the value labels and the arrow's visibility, so a reused cell keeps nothing from its
// former row. The title and the icon are not set here.
void KTWExamineMainTableViewCell::setCellWithModel(const KTWExamineDetailModel& model, std::size_t row) {
  auto fill = [this](const std::string& score, const std::string& weight, const std::string& rank,
                     const std::vector<DetailModel>& items) {
    examineCellfoldImage_->setHidden(false);
    examineCellScoreLabel_->setText("得分 " + score);
    examineCellWeightLabel_->setText("权重 " + weight);
    examineCellRankLabel_->setText("排名 " + rank);
    // Only the first item is shown. With no items a default one stands in, so front() is not
    // called on an empty vector and the labels are still overwritten.
    const DetailModel item = items.empty() ? DetailModel{} : items.front();
    examineCellDescribeLabel_->setText(item.name);
    examineCellTaskLabel_->setText("任务 " + item.bvalue);
    examineCellRealCompleteLabel_->setText("实际达成 " + item.actualvalue);
  };
  if (row == 0) {
    const PerformanceModel& p = model.performance;
    fill(p.score, p.weight, p.rank, p.detail);
  } else if (row == 1) {
    const ImportantModel& i = model.important;
    fill(i.score, i.weight, i.rank, i.branchmaker.detail);
  } else {
    examineCellfoldImage_->setHidden(true);
    examineCellScoreLabel_->setText(model.red == "0" ? "暂无" : " " + model.red);
    examineCellWeightLabel_->setText("");
    examineCellRankLabel_->setText("");
    // The red line has no detail: a row reused from 业绩 keeps none of its.
    examineCellDescribeLabel_->setText("");
    examineCellTaskLabel_->setText("");
    examineCellRealCompleteLabel_->setText("");
  }
}

// ---- Graph ----

std::vector<ui::Point> examineGraphPoints(const std::vector<double>& scores, ui::Size size, double width) {
  std::vector<double> sorted = scores;
  std::stable_sort(sorted.begin(), sorted.end());
  const double n = static_cast<double>(sorted.size());
  const double range = size.height - 31.5 * width / 375;
  std::vector<ui::Point> points;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // A single score has no spacing: it stands in the middle.
    const double x = sorted.size() == 1 ? size.width / 2 : size.width / (n - 1) * static_cast<double>(i);
    const double y = (100 - std::trunc(sorted[i])) * range / 100 + 31.5;
    points.push_back({x, y});
  }
  return points;
}

// Rounds to a whole number, so 85.9 reads "86分", whereas examineGraphPoints cuts it to 85 for the
// height. A number too long for the buffer leaves just "分"; both results end in "分", which
// addBubbleAtPoint relies on.
std::string examineBubbleText(double score) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, score, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "分";
  return std::string(text, end) + "分";
}

KTWExamineLineGraph::KTWExamineLineGraph(const ui::Rect& frame, const std::vector<std::string>& scores,
                                         const std::string& personalScore)
    : View(frame) {
  createLineGraphWithArr(scores, personalScore);
}

// Besides returning the outline, this fills points_ and adds the bubbles, so a second call on the
// same view would add a second set. The outline starts and ends on the bottom corners to enclose
// an area for the gradient; with one score it is a triangle, with none a flat line along the
// bottom.
ui::Path KTWExamineLineGraph::createPathWithArray(const std::vector<std::string>& scores,
                                                  const std::string& personalScore) {
  const ui::Rect b = bounds();
  std::vector<double> values;
  // A score that holds no number counts as 0 rather than being dropped, so every entry keeps its
  // place on the graph.
  for (const auto& s : scores) values.push_back(number(s).value_or(0));
  // Needed although examineGraphPoints sorts its own copy: the loop below pairs values[i] with
  // points_[i].
  std::stable_sort(values.begin(), values.end());
  points_ = examineGraphPoints(values, b.size, screenWidth());
  const std::optional<double> own = number(personalScore);
  ui::Path path;
  path.moveTo({0, b.height()});
  for (std::size_t i = 0; i < points_.size(); ++i) {
    path.lineTo(points_[i]);
    // The parsed numbers are compared, so "80" matches "80.0". Equal scores each get a bubble, and
    // a personal score missing from the list gets none.
    if (own && values[i] == *own) addBubbleAtPoint(points_[i], *own);
  }
  path.lineTo({b.width(), b.height()});
  path.close();
  return path;
}

void KTWExamineLineGraph::createLineGraphWithArr(const std::vector<std::string>& scores,
                                                 const std::string& personalScore) {
  const ui::Path outline = createPathWithArray(scores, personalScore);
  line_ = std::make_shared<ui::ShapeLayer>();
  line_->setFrame(bounds());
  line_->setPath(outline);
  line_->setStrokeColor(colorWithHexString("#cfabee"));
  // No fill, as the path is a closed area and the colour inside comes from the gradient layer.
  line_->setFillColor(std::nullopt);
  line_->setLineJoin(ui::LineJoin::Bevel);
  line_->setLineWidth(1);
  line_->setStrokeStart(0);
  line_->setStrokeEnd(1);
  addSublayer(line_);

  auto fill = std::make_shared<ui::GradientLayer>();
  fill->setFrame(bounds());
  fill->setColors({colorWithHexString("#fbfafd"), colorWithHexString("#efe7f7")});
  fill->setLocations({0, 0.2});
  // Runs from the bottom up: palest at the lower edge, reaching the second colour a fifth of the
  // way up and keeping it above that.
  fill->setStartPoint({0, 1});
  fill->setEndPoint({0, 0});
  auto mask = std::make_shared<ui::ShapeLayer>();
  mask->setFrame(bounds());
  mask->setPath(outline);
  // In a mask only opacity counts, so any opaque colour would show the same area; without a fill
  // the gradient would not appear.
  mask->setFillColor(colorWithHexString("#efe7f7"));
  mask->setStrokeColor(std::nullopt);
  mask->setLineJoin(ui::LineJoin::Bevel);
  mask->setLineWidth(1);
  fill->setMask(mask);
  addSublayer(fill);

  // The layer's own strokeEnd is already 1, so the line stays complete once the animation ends.
  line_->addAnimation(
      ui::basicAnimation("strokeEnd", 0.0, 1.0, kStrokeSeconds, ui::TimingFunction::EaseInEaseOut),
      kStrokeAnimationKey);
  // The bubbles were made while the outline was traced; they lie above the
  // layers.
  for (const auto& bubble : bubbles_) bringSubviewToFront(bubble.get());
}

void KTWExamineLineGraph::addBubbleAtPoint(ui::Point point, double personalScore) {
  auto bubble = std::make_shared<ui::ImageView>(subAppImage("ExamineScoreBubble"));
  // The middle of the bubble's bottom edge sits on the point. For a score of 100, at y = 31.5, its
  // top is at -31.5, above the graph's own bounds.
  bubble->setFrame(ui::Rect(point.x - 47.0 / 2, point.y - 63, 47, 63));
  const std::string text = examineBubbleText(personalScore);
  auto label = std::make_shared<ui::Label>(ui::Rect(5, 3, 47 - 10, 63 - 3 - 17));
  label->setTextColor(colorWithHexString("ffffff"));
  label->setFont(ui::Font::systemFont(scaled(15)));
  label->setTextAlignment(ui::TextAlignment::Center);
  // Cuts off the unit by its byte length, 3 in UTF-8, so that it can be appended in a smaller
  // font: "86分" has 5 bytes and keeps "86".
  ui::AttributedString attributed(text.substr(0, text.size() - std::string("分").size()),
                                  ui::TextAttributes{.font = ui::Font::systemFont(scaled(15)),
                                                     .foregroundColor = ui::Color::whiteColor()});
  attributed.append("分", ui::TextAttributes{.font = ui::Font::systemFont(11), .foregroundColor = ui::Color::whiteColor()});
  label->setAttributedText(attributed);
  bubble->addSubview(label);
  addSubview(bubble);
  bubbles_.push_back(bubble);
}

}  // namespace business
