/*
 * Lays out and draws the rows of a meeting notice, from plain strings for the caption-and-value
 * sections and from an array of records for the topics. A section's static shape feeds both its
 * height calculator and its constructor, and both lead to sectionLayout, so a height can be asked
 * for before the cell exists. setValues stores the texts and requests layout, and layoutSubviews
 * then computes the frames from the stored copy. The topics row instead rebuilds its labels with
 * their frames already set, and the header is complete once constructed. Widths come from the
 * screen, not from a cell's own bounds.
 */
#include "subapps/business/meetings/meeting_notice_cells.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/window.h"
#include "platform/ui/text_measurer.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

constexpr double kFontSize = 13;
constexpr double kFirstTop = 13.5;
// kBandHeight plus the 13.5 of kFirstTop, so the first caption keeps the same gap below the band;
// change them together.
constexpr double kBandedFirstTop = 28.5;
// Twice kLineGap, which puts a separator's top midway between one value's bottom and the next
// caption's top.
constexpr double kRowGap = 27;
constexpr double kLineGap = 13.5;
constexpr double kBandHeight = 15;
constexpr double kOneLine = 13;
// Compared with a height that already includes the 2 points wrappedHeight adds, so text measuring
// up to 16 still counts as one line.
constexpr double kTallAbove = 18;
constexpr double kFixedHeight = 47;
// Sizes the topics' time and person columns.
constexpr char kFourCharacters[] = "会议时间";

// The static calculators have no cell to ask for its bounds, so cells must take their width from
// here too; otherwise text could wrap differently in the height and in the frame.
double cellsWidth() { return ui::Screen::bounds().width(); }
ui::Font cellsFont() { return ui::Font::systemFont(kFontSize); }

double oneLineWidth(const std::string& text) {
  // The result passes through float, so it carries single precision. Caption widths, the value
  // columns beside them and the topic columns all derive from it.
  return static_cast<float>(ui::textMeasurer()->singleLineSize(text, cellsFont()).width);
}

// The text wrapped at `width`, plus 2 points (the sub-app's label height).
double wrappedHeight(const std::string& text, double width, ui::LineBreakMode mode = ui::LineBreakMode::WordWrap) {
  // Returns before the 2 points are added, so empty text is exactly 0: a section row then falls
  // back to its minimum height, and an empty topic column adds nothing to its row.
  if (text.empty()) return 0;
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  options.lineBreakMode = mode;
  return static_cast<float>(ui::textMeasurer()->measure(text, cellsFont(), options).height) + 2;
}

std::shared_ptr<ui::ImageView> picture(const char* name, const ui::Rect& frame) {
  auto view = std::make_shared<ui::ImageView>(business::subAppImage(name));
  view->setFrame(frame);
  return view;
}

// Starts with an empty frame because the caller places the label afterwards. Zero lines means no
// line limit, which lets a value fill the wrapped height measured for it; captions override this
// with 1.
std::shared_ptr<ui::Label> columnLabel(const std::string& text, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 0, 0));
  label->setText(text);
  label->setFont(cellsFont());
  label->setTextColor(colour);
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  return label;
}

}  // namespace

// Walks down the rows with `top` as the cursor, each row starting 27 below the previous value's
// bottom. Two one-line rows without a top band: the first spans 13.5 to 26.5, the separator is at
// 40, the second spans 53.5 to 66.5, the closing band starts at 80 and the height is 95.
SectionLayout sectionLayout(const SectionShape& shape, const std::vector<std::string>& values, double width) {
  SectionLayout out;
  double top = shape.topBand ? kBandedFirstTop : kFirstTop;
  if (shape.topBand) out.topBandTop = 0;
  for (std::size_t i = 0; i < shape.captions.size(); ++i) {
    const double captionWidth = oneLineWidth(shape.captions[i]);
    const double valueX = 20 + captionWidth + 6;
    // The value starts at caption width + 26, so whatever the caption's width its right edge falls
    // at width − 14. With width 375 and a caption of 65 it starts at 91, is 270 wide and ends at
    // 361.
    const double valueWidth = width - captionWidth - 40;
    out.captions.push_back(ui::Rect(20, top, captionWidth, kOneLine));
    // A short `values` still yields a row for each caption, so the frame lists stay as long as the
    // label lists; layoutSubviews indexes them without checking.
    const std::string text = i < values.size() ? values[i] : "";
    ui::Rect value;
    // Tested before the character-wrap row and measured with word wrap, so fixedRow and
    // charWrapRow must name different rows; the label of a row named by both would wrap in another
    // mode than its height assumes. The default of -1 matches no row.
    if (static_cast<int>(i) == shape.fixedRow) {
      // Start and end on two lines with a blank one between: at least 47,
      // more when the font needs it, so the times are never cut.
      value = ui::Rect(valueX, top - 2, valueWidth, std::max(kFixedHeight, wrappedHeight(text, valueWidth)));
    } else {
      const auto mode = static_cast<int>(i) == shape.charWrapRow ? ui::LineBreakMode::CharWrap : ui::LineBreakMode::WordWrap;
      const double m = wrappedHeight(text, valueWidth, mode);
      // The comparison is strict: a height of 18 is still one line and gets 13, while 18.5 is used
      // as measured.
      const bool tall = m > kTallAbove;
      // Only the top moves, not the height, so a raised value also ends 2 higher and pulls up what
      // follows. A value 34 high at top 53.5 ends at 85.5 when raised and at 87.5 otherwise.
      value = ui::Rect(valueX, tall && shape.raiseTall ? top - 2 : top, valueWidth, tall ? m : kOneLine);
    }
    out.values.push_back(value);
    const double bottom = value.maxY();
    if (i + 1 < shape.captions.size()) {
      // Added for each row but the last, giving one separator fewer than captions, the same count
      // the cell's constructor creates.
      out.separatorTops.push_back(bottom + kLineGap);
      top = bottom + kRowGap;
    } else {
      out.closingBandTop = bottom + kLineGap;
    }
  }
  // With no captions the loop never runs, closingBandTop stays 0 and the height is just the band's
  // 15.
  out.height = out.closingBandTop + kBandHeight;
  return out;
}

// ---- the section cells ----

MeetingNotificationSectionCell::MeetingNotificationSectionCell(SectionShape shape, const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), shape_(std::move(shape)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = cellsWidth();
  // The band sits at the top whatever the values are, so layoutSubviews does not move it; without
  // a top band lineBegin_ stays null.
  if (shape_.topBand) {
    lineBegin_ = picture("blueBreak", ui::Rect(0, 0, w, kBandHeight));
    contentView().addSubview(lineBegin_);
  }
  for (std::size_t i = 0; i < shape_.captions.size(); ++i) {
    auto caption = columnLabel(shape_.captions[i], business::colorWithHexString("#323232"));
    // The caption's frame is exactly its one-line width, so a second line would have no room.
    caption->setNumberOfLines(1);
    auto value = columnLabel("", business::colorWithHexString(shape_.valueColour));
    // Must match the mode sectionLayout measures this row with, or the label could break into more
    // lines than its frame holds.
    if (static_cast<int>(i) == shape_.charWrapRow) value->setLineBreakMode(ui::LineBreakMode::CharWrap);
    contentView().addSubview(caption);
    contentView().addSubview(value);
    captions_.push_back(caption);
    valueLabels_.push_back(value);
    if (i + 1 < shape_.captions.size()) {
      // The y of 0 is a placeholder; the real position depends on the values and is set in
      // layoutSubviews.
      separators_.push_back(picture("lineBreak", ui::Rect(20, 0, w - 40, 1)));
      contentView().addSubview(separators_.back());
    }
  }
  lineEnd_ = picture("blueBreak", ui::Rect(0, 0, w, kBandHeight));
  contentView().addSubview(lineEnd_);
  // Gives the labels usable frames before any values arrive: values_ is empty here, so ordinary
  // rows are 13 high and a fixed row 47. It has to come after the label, separator and lineEnd_
  // setup, since it dereferences them.
  layoutSubviews();
}

void MeetingNotificationSectionCell::setValues(std::vector<std::string> values) {
  values_ = std::move(values);
  // Goes through all labels rather than all values, so a shorter list clears the text left from an
  // earlier use of the cell, and surplus values are kept in values_ but not shown.
  for (std::size_t i = 0; i < valueLabels_.size(); ++i) valueLabels_[i]->setText(i < values_.size() ? values_[i] : "");
  // Frames change only at the next layout pass; until then the new texts sit in the old frames.
  setNeedsLayout();
}

void MeetingNotificationSectionCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = cellsWidth();
  // Recomputed from values_ at each pass instead of being cached, so the result follows both the
  // latest texts and the current screen width.
  const SectionLayout layout = sectionLayout(shape_, values_, w);
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    captions_[i]->setFrame(layout.captions[i]);
    valueLabels_[i]->setFrame(layout.values[i]);
  }
  for (std::size_t i = 0; i < separators_.size(); ++i) separators_[i]->setFrame(ui::Rect(20, layout.separatorTops[i], w - 40, 1));
  lineEnd_->setFrame(ui::Rect(0, layout.closingBandTop, w, kBandHeight));
}

const SectionShape& MeetingNotificationSecOneCell::shape() {
  // Built on the first call and shared afterwards. Being static, it can be passed to the base
  // constructor, which keeps its own copy in shape_. The value order in setDataWithIssuer and
  // heightWithIssuer must follow these captions.
  static const SectionShape s{{" 签 发 人：", "签发时间：", "会议名称：", "组织部门：", " 主 持 人："}};
  return s;
}
MeetingNotificationSecOneCell::MeetingNotificationSecOneCell() : MeetingNotificationSectionCell(shape(), kReuseIdentifier) {}
void MeetingNotificationSecOneCell::setDataWithIssuer(const std::string& issuer, const std::string& issuingData,
                                                      const std::string& meetingName,
                                                      const std::string& organizationDepartment,
                                                      const std::string& compere) {
  setValues({issuer, issuingData, meetingName, organizationDepartment, compere});
}
double MeetingNotificationSecOneCell::heightWithIssuer(const std::string& issuer, const std::string& issuingData,
                                                       const std::string& meetingName,
                                                       const std::string& organizationDepartment,
                                                       const std::string& compere) {
  // Passes the same texts in the same order as setDataWithIssuer; a different order would measure
  // them beside other captions. With five one-line values the result is 215.
  return sectionLayout(shape(), {issuer, issuingData, meetingName, organizationDepartment, compere}, cellsWidth()).height;
}

const SectionShape& MeetingNotificationSecTwoCell::shape() {
  // The positional fields are topBand, raiseTall, fixedRow and charWrapRow: the meeting time is
  // the fixed row 0 and the participants in row 2 wrap at any character. Reordering the captions
  // means updating both indices.
  static const SectionShape s{{"会议时间：", "会议地址：", "参会人员：", "列席人员："}, false, false, 0, 2};
  return s;
}
MeetingNotificationSecTwoCell::MeetingNotificationSecTwoCell() : MeetingNotificationSectionCell(shape(), kReuseIdentifier) {}
void MeetingNotificationSecTwoCell::setDataWithMeetingTime(const std::string& meetingTime,
                                                           const std::string& meetingAddress,
                                                           const std::string& participants,
                                                           const std::string& attendStaff) {
  setValues({meetingTime, meetingAddress, participants, attendStaff});
}
double MeetingNotificationSecTwoCell::heightWithMeetingTime(const std::string& meetingTime,
                                                            const std::string& meetingAddress,
                                                            const std::string& participants,
                                                            const std::string& attendStaff) {
  // The fixed first row makes this taller than four plain rows: it spans 11.5 to 58.5, so the
  // second caption starts at 85.5 instead of 53.5.
  return sectionLayout(shape(), {meetingTime, meetingAddress, participants, attendStaff}, cellsWidth()).height;
}

const SectionShape& MeetingNotificationSecFourCell::shape() {
  // The one section here with a top band. Its first caption therefore starts at 28.5, which adds
  // 15 to the height compared with the same rows unbanded.
  static const SectionShape s{{"发文单位：", " 拟      稿：", " 审      核：", " 其      他："}, true, true};
  return s;
}
MeetingNotificationSecFourCell::MeetingNotificationSecFourCell()
    : MeetingNotificationSectionCell(shape(), kReuseIdentifier) {}
void MeetingNotificationSecFourCell::setDataWithdispatchUnit(const std::string& dispatchUnit,
                                                             const std::string& ergatoid, const std::string& check,
                                                             const std::string& other) {
  setValues({dispatchUnit, ergatoid, check, other});
}
double MeetingNotificationSecFourCell::heightWithdispatchUnit(const std::string& dispatchUnit,
                                                              const std::string& ergatoid, const std::string& check,
                                                              const std::string& other) {
  return sectionLayout(shape(), {dispatchUnit, ergatoid, check, other}, cellsWidth()).height;
}

const SectionShape& MeetingNotificationSecFiveCell::shape() {
  static const SectionShape s{{"会议联系人：", "技 术 支 持："}, false, true};
  return s;
}
MeetingNotificationSecFiveCell::MeetingNotificationSecFiveCell()
    : MeetingNotificationSectionCell(shape(), kReuseIdentifier) {}
void MeetingNotificationSecFiveCell::setDataWithcontacts(const std::string& contacts,
                                                         const std::string& technicalSupport) {
  setValues({contacts, technicalSupport});
}
double MeetingNotificationSecFiveCell::heightWithcontacts(const std::string& contacts,
                                                          const std::string& technicalSupport) {
  return sectionLayout(shape(), {contacts, technicalSupport}, cellsWidth()).height;
}

const SectionShape& MeetingNotificationSecSixCell::shape() {
  // The two -1 values repeat the defaults only because the colour comes after them in the struct.
  // The single row has no separator, and a one-line link gives a height of 55.
  static const SectionShape s{{"白板链接："}, false, true, -1, -1, "#0077ff"};
  return s;
}
MeetingNotificationSecSixCell::MeetingNotificationSecSixCell() : MeetingNotificationSectionCell(shape(), kReuseIdentifier) {}
void MeetingNotificationSecSixCell::setDataWithlinks(const std::string& links) { setValues({links}); }
double MeetingNotificationSecSixCell::heightWithlinks(const std::string& links) {
  return sectionLayout(shape(), {links}, cellsWidth()).height;
}

// ---- the topics ----

namespace {

// Carries nameText because numbering happens during layout, and the cell must show the very string
// that was measured.
struct TopicLayout {
  ui::Rect name, time, person;
  std::string nameText;
};

// The caption's frame and each topic's three columns, as both the cell and
// its calculator use them.
std::vector<TopicLayout> topicsLayout(const platform::Array& topics, ui::Rect& caption, double& height) {
  const double w = cellsWidth();
  const double captionWidth = oneLineWidth("会议议题：");
  caption = ui::Rect(20, kFirstTop, captionWidth, wrappedHeight("会议议题：", captionWidth));
  const double r4 = oneLineWidth(kFourCharacters);
  std::vector<TopicLayout> out;
  double y = 0;
  int number = 0;
  for (const platform::Value& topic : topics) {
    if (!topic.isDictionary()) continue;
    // Counts records, not array positions: with a record, a string and another record, the two
    // records are numbered 1 and 2.
    ++number;
    TopicLayout t;
    t.nameText = std::to_string(number) + "." + topic["discussionName"].stringValue();
    const double top = caption.minY() + y;
    // Columns are placed from the right edge inwards, and the name takes what is left. With a
    // width of 375, r4 of 52 and a caption of 65: person at 313, time at 251, name from 91 and 150
    // wide.
    const double personX = w - 10 - r4;
    const double timeX = personX - 10 - r4;
    const double nameX = caption.maxX() + 6;
    const double nameWidth = timeX - 10 - nameX;
    t.person = ui::Rect(personX, top, r4, wrappedHeight(topic["discussionEmp"].stringValue(), r4));
    t.time = ui::Rect(timeX, top, r4, wrappedHeight(topic["discussionTime"].stringValue(), r4));
    t.name = ui::Rect(nameX, top, nameWidth, wrappedHeight(t.nameText, nameWidth));
    // The tallest column sets the row's height. The name holds at least its number and dot, so a
    // record with empty time and person still takes up space.
    y += std::max({t.person.height(), t.time.height(), t.name.height()}) + kLineGap;
    out.push_back(std::move(t));
  }
  // Each topic leaves a 13.5 gap below it, the last included. Two topics whose tallest columns are
  // 17.5 give 13.5 + 31 + 31 = 75.5. An empty list, or one with no records, gets the fixed height
  // instead.
  height = out.empty() ? MeetingNotificationSecThreeCell::kEmptyHeight : caption.minY() + y;
  return out;
}

}  // namespace

MeetingNotificationSecThreeCell::MeetingNotificationSecThreeCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Places the labels at once, and the class has no layoutSubviews of its own, so the frames stay as
// computed until the next call. discussion() is null before the first call and refers to a new
// label after each one.
void MeetingNotificationSecThreeCell::setDataWithDiscuss(const platform::Array& topics) {
  // Must come first: the labels below are new on each call, and a reused cell would otherwise show
  // them on top of the old ones.
  business::removeAllSubviews(contentView());
  ui::Rect caption;
  double height = 0;
  const auto rows = topicsLayout(topics, caption, height);
  discussion_ = columnLabel("会议议题：", business::colorWithHexString("#323232"));
  discussion_->setFrame(caption);
  contentView().addSubview(discussion_);
  std::size_t i = 0;
  for (const platform::Value& topic : topics) {
    // Has to be the same test topicsLayout applies, because `rows` holds entries for records only;
    // with a looser test here i would run past its end.
    if (!topic.isDictionary()) continue;
    const TopicLayout& t = rows[i++];
    const ui::Color colour = business::colorWithHexString("#606060");
    auto person = columnLabel(topic["discussionEmp"].stringValue(), colour);
    person->setFrame(t.person);
    auto time = columnLabel(topic["discussionTime"].stringValue(), colour);
    time->setFrame(t.time);
    auto name = columnLabel(t.nameText, colour);
    name->setFrame(t.name);
    contentView().addSubview(person);
    contentView().addSubview(time);
    contentView().addSubview(name);
  }
}

// Runs the layout only for its height and drops the frames, creating no views.
double MeetingNotificationSecThreeCell::heightWithDiscuss(const platform::Array& topics) {
  ui::Rect caption;
  double height = 0;
  topicsLayout(topics, caption, height);
  return height;
}

// ---- the header ----

MeetingNotificationSecHeaderCell::MeetingNotificationSecHeaderCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = cellsWidth();
  auto logo = picture("vesk", ui::Rect(30, 5, 40, 40));
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView().addSubview(logo);
  // Starts 10 after the logo, at 80, and ends 30 before the right edge: with a width of 375 it is
  // 265 wide and stops at 345.
  auto beside = picture("zuq", ui::Rect(logo->frame().maxX() + 10, 10, w - 40 - 70, 30));
  beside->setContentMode(ui::ContentMode::ScaleAspectFit);
  contentView().addSubview(beside);
  auto rule = business::lineWithColor(ui::Color::redColor(), ui::Rect(20, 50, w - 40, 1));
  contentView().addSubview(rule);
  auto title = std::make_shared<ui::Label>(ui::Rect(0, 50 + 6.5, w, 20));
  title->setText("会议通知");
  title->setTextColor(business::colorWithHexString("#323232"));
  title->setFont(ui::Font::systemFont(15));
  title->setTextAlignment(ui::TextAlignment::Center);
  contentView().addSubview(title);
  // Ends at 84, inside the row's kHeight of 85; the vertical positions here are constants, so
  // moving them down means raising kHeight as well.
  contentView().addSubview(picture("lineBreak", ui::Rect(0, 50 + 33, w, 1)));
}

}  // namespace meetings
