/*
 * Builds the picker rows in two stages: a constructor creates or looks up the subviews once, and
 * the configure methods rewrite texts, frames and pictures for each record, so a reused row drops
 * what it showed before. Within a configure, the logo and name are placed first, because later
 * frames are computed from theirs. The select box comes last, through placeSelectBox, which does
 * nothing for a hidden box. Its visibility therefore has to be settled before the row is
 * configured. Widths are clamped at zero, since deep indentation on a narrow screen could
 * otherwise make them negative.
 */
#include "contacts/select_cells.h"

#include <algorithm>
#include <limits>

#include "contacts/dept_cell.h"
#include "contacts/group_cell.h"
#include "contacts/new_dept_cell.h"
#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/row_models.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

// Person rows use the small side, department and group rows the large one. The name widths below
// subtract the same constants, so changing a side moves the box and shortens the name together.
constexpr double kSmallBoxSide = 30;
constexpr double kLargeBoxSide = 40;
constexpr double kSelectSecondLineHeight = 25;
constexpr double kSelectNameCentreY = 30;

double selectScreenWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

// The main picker's strip and the gap after it.
double selectStripEdge() {
  return OrgSizeUtil::getLeftScrollViewWidth() + OrgSizeUtil::getSpaceBetweenDeptNavAndContent();
}

// The box starts at the origin with the "off" picture; its owner gives it a position later. With
// `interactive` false the button takes no touches itself, so a tap on it counts as a tap on the
// row.
std::shared_ptr<ui::Button> makeSelectBox(int tag, double side, bool interactive) {
  auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, side, side));
  box->setTag(tag);
  box->setUserInteractionEnabled(interactive);
  EmpSelectCell::selectBtn(*box, false);
  return box;
}

// A visible box takes the record's state at `x, y`; a hidden one keeps its
// frame and picture.
void placeSelectBox(ui::Button& box, double x, std::optional<double> y, bool selected) {
  // Because of this return, a box shown only after the configure still carries the previous
  // record's position and picture until the row is configured again.
  if (box.isHidden()) return;
  ui::Rect f = box.frame();
  f.origin.x = x;
  // Without a `y` the box stays at the height it already has; DeptSelectCell relies on this and
  // sets the height once, in its constructor.
  if (y) f.origin.y = *y;
  box.setFrame(f);
  EmpSelectCell::selectBtn(box, selected);
}

ui::Color stripRowNameColour() {
  return foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgba(0.4, 0.4, 0.4, 1) : ui::Color::blackColor();
}

// Gives null when no view has the tag or the view is not a label. The configure methods use the
// stored pointer without a check, so the shared view builders must put a label under the tag asked
// for here.
ui::Label* selectLabelWithTag(ui::TableViewCell& cell, int tag) {
  return dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(tag));
}

void styleSelectSecondLine(ui::Label& line, const ui::Color& colour, double fontSize, int lines) {
  line.setBackgroundColor(ui::Color::clearColor());
  line.setTextColor(colour);
  line.setFont(ui::Font::systemFont(fontSize));
  line.setContentMode(ui::ContentMode::Top);
  line.setNumberOfLines(lines);
  line.setLineBreakMode(ui::LineBreakMode::TruncateTail);
}

}  // namespace

// ---- EmpSelectCell ---------------------------------------------------------------

EmpSelectCell::EmpSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  logo_.build(contentView(), ui::Point(0, 0));
  // The logo is built first and moved afterwards, because its height is needed to centre it: a
  // 40-point logo in the 60-point row goes to y 10.
  logo_.moveTo(ui::Point(10, (kRowHeight - logo_.height()) / 2));
  const ui::Rect text(logo_.view().frame().maxX() + 5, 0, 210, kRowHeight);
  name_ = std::make_shared<ui::Label>(text);
  name_->setTag(kNameTag);
  name_->setBackgroundColor(ui::Color::clearColor());
  name_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(name_);
  detail_ = std::make_shared<ui::Label>(text);
  detail_->setTag(kDetailTag);
  styleSelectSecondLine(*detail_, ui::Color::grayColor(), 12, 2);
  // Only configureWithDeptCell shows the second line; configureCell hides it again, so a reused
  // row does not keep an old path.
  detail_->setHidden(true);
  contentView().addSubview(detail_);
  select_ = makeSelectBox(kSelectTag, kSmallBoxSide, false);
  contentView().addSubview(select_);
}

void EmpSelectCell::selectBtn(ui::Button& button, bool selected) {
  const ui::Image picture =
      foundation::StringUtil::getImageByResName(selected ? kSelectBoxOnPicture : kSelectBoxOffPicture);
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateDisabled}) {
    button.setImage(picture, state);
  }
}

// The part common to both configures. It does no layout, so each caller has to set the name's
// frame afterwards. A missing name becomes empty text, which also wipes the previous person's
// name.
void EmpSelectCell::fillNameAndLogo(const store::Emp& emp) {
  logo_.showOnline(emp);
  foundation::UserDisplayUtil::setNameColor(*name_, emp.emp_status());
  name_->setText(emp.emp_name().value_or(""));
}

void EmpSelectCell::configureCell(const store::Emp& emp) {
  fillNameAndLogo(emp);
  // The content view is shifted by the indentation, so the depth is taken off the width. With a
  // 320-point screen, level 2 at 10 points each and a 40-point logo, the name gets 320 - 20 - 40 -
  // 15 - 30 - 10 = 205 points.
  const double width =
      selectScreenWidth() - emp.emp_level * indentationWidth() - logo_.width() - 15 - kSmallBoxSide - 10;
  name_->setFrame(ui::Rect(name_->frame().x(), 0, std::max(0.0, width), kRowHeight));
  detail_->setHidden(true);
  const ui::Rect name = name_->frame();
  // The box begins where the name ends and is centred in the row: (60 - 30) / 2 = 15.
  placeSelectBox(*select_, name.maxX(), (name.height() - kSmallBoxSide) / 2, emp.isSelected);
}

void EmpSelectCell::configureWithDeptCell(const store::Emp& emp) {
  fillNameAndLogo(emp);
  const ui::Rect logo = logo_.view().frame();
  const double width = selectScreenWidth() - emp.emp_level * indentationWidth() - logo.width() - 25 - kSmallBoxSide;
  // The name takes the upper half of the logo's height and the path starts right below it. For a
  // 40-point logo at y 10, the name covers 10 to 30 and the path starts at 30.
  name_->setFrame(ui::Rect(name_->frame().x(), logo.y(), std::max(0.0, width), logo.height() / 2));
  const ui::Rect name = name_->frame();
  detail_->setFrame(ui::Rect(name.x(), name.maxY(), name.width(), kSelectSecondLineHeight));
  detail_->setHidden(false);
  detail_->setText(emp.parent_dept_list.get());
  // Fitting comes after the text is set, so that the new path is measured and not the one from the
  // row's last use.
  detail_->sizeToFit();
  placeSelectBox(*select_, name.maxX(), 15.0, emp.isSelected);
}

void EmpSelectCell::layoutSubviews() { ui::TableViewCell::layoutSubviews(); }

// ---- DeptSelectCell --------------------------------------------------------------

DeptSelectCell::DeptSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The shared builder has to run before the lookups below, which find the arrow and the name by
  // the tags it sets.
  DeptCell::addCommonView(*this);
  arrow_ = dynamic_cast<ui::ImageView*>(contentView().viewWithTag(kArrowTag));
  name_ = selectLabelWithTag(*this, kNameTag);
  select_ = makeSelectBox(kSelectTag, kLargeBoxSide, true);
  const ui::Rect row = frame();
  // The y chosen here lasts, because configCell passes no y to placeSelectBox. Only x is computed
  // anew for each department.
  select_->setFrame(ui::Rect(row.width() - kLargeBoxSide - 10, (row.height() - kLargeBoxSide) / 2, kLargeBoxSide,
                             kLargeBoxSide));
  contentView().addSubview(select_);
}

// Returns the size of the picture just set, so that configCell can centre the arrow without
// knowing either picture's dimensions.
ui::Size DeptSelectCell::setImageView(ui::ImageView& arrow, bool isExtend) {
  arrow.setImage(foundation::StringUtil::getImageByResName(isExtend ? "arrow_down.png" : "arrow_right.png"));
  return arrow.image().size();
}

void DeptSelectCell::configCell(const store::Dept& dept, bool search) {
  const double h = search ? kSearchRowHeight : kRowHeight;
  ui::ImageView& arrow = *arrow_;
  const ui::Size picture = setImageView(arrow, dept.isExtended);
  ui::Rect a = arrow.frame();
  // Only y changes here; x stays as the shared builder set it. A 15-point picture in a 45-point
  // row lands at y 15.
  a.origin.y = (h - picture.height) / 2;
  arrow.setFrame(a);

  ui::Label& name = *name_;
  name.setText(dept.dept_name);
  ui::Rect n = name.frame();
  // Example: a 320-point row at level 1 with 10-point indentation gives 320 - 30 - 40 - 10 = 240,
  // and 230 in search results. The box then starts at the name's right end.
  n.size.width = frame().width() - 30 - kLargeBoxSide - dept.dept_level * indentationWidth() - (search ? 10 : 0);
  n.size.width = std::max(0.0, n.size.width);
  n.size.height = h;
  name.setFrame(n);
  placeSelectBox(*select_, n.maxX(), std::nullopt, dept.isChecked);
}

void DeptSelectCell::layoutSubviews() { ui::TableViewCell::layoutSubviews(); }

// ---- GroupSelectCell -------------------------------------------------------------

GroupSelectCell::GroupSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  GroupCell::addCommonObject(*this);
  name_ = selectLabelWithTag(*this, kNameTag);
  // The box is created deaf to touches; configCell turns them on once it finds the box visible.
  select_ = makeSelectBox(kSelectTag, kLargeBoxSide, false);
  contentView().addSubview(select_);
}

void GroupSelectCell::configCell(const store::RecentGroup& group) {
  ui::Label& name = *name_;
  name.setText(group.type_name.value_or(""));
  ui::Rect n = name.frame();
  // Leaves room for the depth, the logo, 20 points of gaps and the box, so the box placed at the
  // name's right end still fits in the row.
  n.size.width = std::max(0.0, frame().width() - group.type_level * indentationWidth() - GroupCell::kLogoSide - 20 -
                                   kLargeBoxSide);
  name.setFrame(n);
  // The name is already laid out at this point, so a row with a hidden box is still complete. The
  // return keeps touches from being enabled for a box that is not shown.
  if (select_->isHidden()) return;
  select_->setUserInteractionEnabled(true);
  placeSelectBox(*select_, n.maxX(), (frame().height() - kLargeBoxSide) / 2, group.isChecked);
}

void GroupSelectCell::layoutSubviews() { ui::TableViewCell::layoutSubviews(); }

// ---- NewEmpSelectCell ------------------------------------------------------------

NewEmpSelectCell::NewEmpSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  logo_.build(contentView(), ui::Point(0, 0));
  // This x is provisional: both configures move the logo again, to different places.
  logo_.moveTo(ui::Point(30, (kRowHeight - logo_.height()) / 2));
  const ui::Rect text(logo_.view().frame().maxX() + 5, 0, 210, kRowHeight);
  name_ = std::make_shared<ui::Label>(text);
  name_->setTag(kNameTag);
  name_->setBackgroundColor(ui::Color::clearColor());
  name_->setTextColor(stripRowNameColour());
  name_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  name_->setFont(ui::Font::systemFont(16.5));
  contentView().addSubview(name_);
  detail_ = std::make_shared<ui::Label>(text);
  detail_->setTag(kDetailTag);
  // Two lines are allowed just where configureWithDeptCell can also enlarge the label for a longer
  // path, so the two isPLAHUApp checks belong together.
  styleSelectSecondLine(*detail_, ui::Color::rgba(155 / 255.0, 155 / 255.0, 155 / 255.0, 1), 14,
                        foundation::UIAdapterUtil::isPLAHUApp() ? 2 : 1);
  contentView().addSubview(detail_);
  select_ = makeSelectBox(kSelectTag, kSmallBoxSide, false);
  contentView().addSubview(select_);

  infoArea_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 60, 60));
  infoArea_->setTag(kInfoAreaTag);
  // Touches reach the button inside only while its parent accepts them, so interaction is switched
  // on for the image view as well.
  infoArea_->setUserInteractionEnabled(true);
  infoView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 60));
  infoArea_->addSubview(infoView_);
  addSubview(infoArea_);
}

void NewEmpSelectCell::configureCell(const store::Emp& emp) {
  logo_.showWithStatus(emp, true);
  const double strip = selectStripEdge();
  // Leaves the 30-point box and a 10-point gap after the strip. With a strip edge of 70, the box
  // covers 70 to 100 and the logo starts at 110.
  logo_.moveTo(ui::Point(strip + 30 + 10, (kRowHeight - logo_.height()) / 2));
  name_->setText(emp.emp_name().value_or(""));
  const ui::Rect logo = logo_.view().frame();
  name_->setFrame(
      ui::Rect(logo.maxX() + 5, logo.y(), std::max(0.0, selectScreenWidth() - logo.width() - logo.x() - 30),
               logo.height()));
  const ui::Rect name = name_->frame();
  detail_->setFrame(ui::Rect(name.x(), name.maxY(), name.width(), kSelectSecondLineHeight));
  // A reused row may still hold a path from configureWithDeptCell, so the text is emptied
  // explicitly.
  detail_->setText("");
  detail_->sizeToFit();
  // Puts the name in the middle of the 60-point row. Only its vertical position changes, so the
  // info area can still be placed from the name's right end below.
  name_->setCenter(ui::Point(name_->center().x, kSelectNameCentreY));
  placeSelectBox(*select_, strip, 15.0, emp.isSelected);
  infoArea_->setFrame(ui::Rect(name_->frame().maxX() - 20, 0, 60, 60));
}

void NewEmpSelectCell::configureWithDeptCell(const store::Emp& emp) {
  logo_.showWithStatus(emp, true);
  // Search results ignore the strip: the box covers 10 to 40, and the logo follows after a
  // 10-point gap.
  logo_.moveTo(ui::Point(50, (kRowHeight - logo_.height()) / 2));
  const std::string shown = emp.emp_name().value_or("");
  // With the setting on, the code follows the name in parentheses without a space, as in
  // "Name(123)".
  name_->setText(foundation::uVarloConfig::getConfig().dspUserCodeWhenSearchOrg() ? shown + "(" + emp.empCode.get() + ")"
                                                                                 : shown);
  const ui::Rect logo = logo_.view().frame();
  const double width = std::max(0.0, selectScreenWidth() - logo.width() - 50 - 30);
  name_->setFrame(ui::Rect(logo.maxX() + 5, logo.y(), width, logo.height() / 2));
  const std::string path = emp.parent_dept_list.get();
  detail_->setText(path);
  detail_->setFrame(ui::Rect(logo.maxX() + 5, logo.y() + logo.height() / 2, width, kSelectSecondLineHeight));
  if (path.empty()) {
    // Without a path the name would sit alone in the upper half, so it is centred as in
    // configureCell.
    name_->setCenter(ui::Point(name_->center().x, kSelectNameCentreY));
  } else if (foundation::UIAdapterUtil::isPLAHUApp()) {
    // Measures the height the path wants at this width with no limit on height; the frame grows
    // only if that exceeds the normal 25 points.
    const double needed = detail_->sizeThatFits(ui::Size(width, std::numeric_limits<double>::max())).height;
    if (needed > kSelectSecondLineHeight) {
      // The extra height is taken from the name, so the path's bottom edge stays put. If 34 points
      // are needed, the excess is 9: a name at y 10 shrinks from 20 to 11 points high, and the
      // path moves from y 30 to 21 and grows from 25 to 34, still ending at 55.
      const double excess = needed - kSelectSecondLineHeight;
      ui::Rect n = name_->frame();
      n.size.height = std::max(0.0, n.size.height - excess);
      name_->setFrame(n);
      ui::Rect d = detail_->frame();
      d.origin.y -= excess;
      d.size.height += excess;
      detail_->setFrame(d);
    }
  }
  placeSelectBox(*select_, 10, 15.0, emp.isSelected);
  infoArea_->setFrame(ui::Rect(name_->frame().maxX() - 20, 0, 60, 60));
}

// ---- NewDeptSelectCell -----------------------------------------------------------

NewDeptSelectCell::NewDeptSelectCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  NewDeptCell::addCommonView(*this);
  name_ = selectLabelWithTag(*this, kNameTag);
  select_ = makeSelectBox(kSelectTag, kLargeBoxSide, true);
  const ui::Rect row = frame();
  // Only the size matters for long: configCell replaces both coordinates whenever the box is
  // visible.
  select_->setFrame(ui::Rect(row.width() - kLargeBoxSide - 10, (row.height() - kLargeBoxSide) / 2, kLargeBoxSide,
                             kLargeBoxSide));
  select_->setHidden(true);
  contentView().addSubview(select_);
}

void NewDeptSelectCell::configCell(const store::Dept& dept, bool search) {
  ui::Label& name = *name_;
  name.setText(dept.dept_name);
  ui::Rect n = name.frame();
  n.origin.x = search ? 14 : selectStripEdge();
  // These are the values for a hidden box. A 320-point row gives 320 - 40 - 40 = 240, or 260 in
  // search results, where the name starts further left.
  n.size.width = std::max(0.0, frame().width() - kLargeBoxSide - 40 + (search ? 20 : 0));
  n.size.height = kRowHeight;
  // A shown box stands first, where the person rows keep theirs, and the name
  // follows it: at the name's end it fell past the disclosure arrow.
  const double boxX = search ? 10 : selectStripEdge();
  if (!select_->isHidden()) {
    // The name moves right and gives up the box's width. In a 320-point search row it starts at 10
    // + 40 = 50 and is 260 - 40 = 220 points wide.
    n.origin.x = boxX + kLargeBoxSide;
    n.size.width = std::max(0.0, n.size.width - kLargeBoxSide);
  }
  name.setFrame(n);
  // Gives y 10 in a 60-point search row and 2.5 in a 45-point row.
  placeSelectBox(*select_, boxX, ((search ? 60 : kRowHeight) - kLargeBoxSide) / 2, dept.isChecked);
}

}  // namespace contacts
