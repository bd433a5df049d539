/*
 * Builds a person row once and refills it whenever a table shows it again, either for the
 * directory tree or for search results. The constructor makes the logo, the name label and the
 * detail label; the two fill methods then set the texts and work out the label frames from the
 * logo's right edge, so the logo has to be placed before the labels. The detail label holds the
 * signature in the tree and the department path in search. A table gets its cells through dequeue,
 * which also ties the logo tap to a new one.
 */
#include "contacts/new_emp_cell.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/emp.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr double kNewEmpSecondLineY = 30;
constexpr double kNewEmpSecondLineHeight = 25;
constexpr double kNewEmpCentreY = 35;
constexpr double kNewEmpPathNameY = 7.5;
constexpr double kNewEmpSearchLogoX = 10;

ui::Color newEmpNameColour() {
  return foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0, 1)
                                               : ui::Color::blackColor();
}

}  // namespace

NewEmpCell::NewEmpCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  logo_.build(contentView(), ui::Point(0, 0));
  // The y depends on the logo's own height, so build must come first: a 50-point logo would lie at
  // (70 − 50) / 2 = 10.
  logo_.moveTo(ui::Point(OrgSizeUtil::getLeftScrollViewWidth() + 15, (kRowHeight - logo_.height()) / 2));

  const ui::Rect logo = logo_.view().frame();
  name_ = std::make_shared<ui::Label>(ui::Rect(logo.maxX() + 5, logo.y(), 220, logo.height() / 2));
  name_->setTag(kNameTag);
  name_->setBackgroundColor(ui::Color::clearColor());
  name_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  name_->setFont(ui::Font::systemFont(16.5));
  name_->setTextColor(newEmpNameColour());
  contentView().addSubview(name_);

  // The height stays 0 until a fill method sets the real frame.
  detail_ = std::make_shared<ui::Label>(ui::Rect(name_->frame().x(), 0, 220, 0));
  detail_->setTag(kDetailTag);
  detail_->setBackgroundColor(ui::Color::clearColor());
  detail_->setTextColor(ui::Color::rgba(155 / 255.0, 155 / 255.0, 155 / 255.0, 1));
  detail_->setFont(ui::Font::systemFont(14));
  detail_->setContentMode(ui::ContentMode::Top);
  detail_->setNumberOfLines(foundation::UIAdapterUtil::isPLAHUApp() ? 2 : 1);
  detail_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(detail_);
}

void NewEmpCell::configureCell(const store::Emp& emp, bool displayStatus) {
  if (displayStatus) {
    logo_.showWithStatus(emp, true);
  } else {
    logo_.showOnline(emp);
  }
  logo_.moveTo(ui::Point(OrgSizeUtil::getLeftScrollViewWidth() + OrgSizeUtil::getSpaceBetweenDeptNavAndContent(),
                         (kRowHeight - logo_.height()) / 2));
  name_->setText(emp.emp_name().value_or(""));
  const ui::Rect logo = logo_.view().frame();
  const double x = logo.maxX() + 10;
  // Clamped at 0, so that a narrow table cannot give a negative width. With a content width of 375
  // and a logo ending at 150, x is 160 and the width 375 − 160 − 30 = 185.
  const double width = std::max(0.0, foundation::UIAdapterUtil::getTableCellContentWidth() - x - 30);
  name_->setFrame(ui::Rect(x, logo.y(), width, logo.height() / 2));

  const std::string signature = emp.signature.get();
  detail_->setText(signature);
  detail_->setHidden(signature.empty());
  detail_->setFrame(ui::Rect(x, kNewEmpSecondLineY, width, kNewEmpSecondLineHeight));
  if (signature.empty()) {
    // Moves the lone name to the middle of the 70-point row; the setFrame above puts it back when
    // the cell is reused for someone with a signature.
    name_->setCenter(ui::Point(name_->center().x, kNewEmpCentreY));
  } else {
    // Comes after setFrame, which would otherwise overwrite the fitted size.
    detail_->sizeToFit();
  }
}

void NewEmpCell::configureWithDeptCell(const store::Emp& emp) {
  logo_.showWithStatus(emp, true);
  // Only x changes; y is taken over from the logo's present frame.
  logo_.moveTo(ui::Point(kNewEmpSearchLogoX, logo_.view().frame().y()));
  const std::string name = emp.emp_name().value_or("");
  if (foundation::uVarloConfig::getConfig().dspUserCodeWhenSearchOrg()) {
    name_->setText(name + "(" + emp.empCode.get() + ")");
  } else {
    name_->setText(name);
  }
  const ui::Rect logo = logo_.view().frame();
  const double x = logo.maxX() + 10;
  const double width = std::max(0.0, foundation::UIAdapterUtil::getTableCellContentWidth() - x - 30);
  name_->setFrame(ui::Rect(x, logo.y(), width, logo.height() / 2));

  const std::string path = emp.parent_dept_list.get();
  detail_->setText(path);
  detail_->setHidden(path.empty());
  detail_->setFrame(ui::Rect(x, kNewEmpSecondLineY, width, kNewEmpSecondLineHeight));
  if (path.empty()) return;
  ui::Rect nameFrame = name_->frame();
  // Only a name with a path under it moves up; without a path the method has returned and the name
  // keeps the logo's y.
  nameFrame.origin.y = kNewEmpPathNameY;
  name_->setFrame(nameFrame);
  if (!foundation::UIAdapterUtil::isPLAHUApp()) return;
  // Two lines of path under a shorter name line.
  const double needed = detail_->sizeThatFits(ui::Size(width, std::numeric_limits<double>::max())).height;
  if (needed <= kNewEmpSecondLineHeight) return;
  // The path grows upwards and its bottom edge stays put. If 34 points are needed, the excess is
  // 9: the name loses 9 points of height, the path starts at 30 − 9 = 21 and is 25 + 9 = 34 high,
  // so it still ends at 55.
  const double excess = needed - kNewEmpSecondLineHeight;
  nameFrame.size.height = std::max(0.0, nameFrame.size.height - excess);
  name_->setFrame(nameFrame);
  ui::Rect pathFrame = detail_->frame();
  pathFrame.origin.y -= excess;
  pathFrame.size.height += excess;
  detail_->setFrame(pathFrame);
}

std::shared_ptr<NewEmpCell> NewEmpCell::dequeue(ui::TableView& table, const std::string& reuseIdentifier,
                                                std::function<void(const std::string& empId)> onLogoTap) {
  // A queued cell keeps the tap action it was made with and onLogoTap is ignored, so callers that
  // share an identifier in one table must want the same action.
  if (auto cell = std::dynamic_pointer_cast<NewEmpCell>(table.dequeueReusableCell(reuseIdentifier))) return cell;
  auto cell = std::make_shared<NewEmpCell>(reuseIdentifier);
  if (onLogoTap) cell->setLogoTapAction(std::move(onLogoTap));
  return cell;
}

}  // namespace contacts
