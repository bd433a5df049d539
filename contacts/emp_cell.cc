#include "contacts/emp_cell.h"

#include <algorithm>
#include <utility>

#include "connection/conn.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/emp.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr double kEmpCellLogoX = 10;
constexpr double kEmpCellSecondLineY = 30;
constexpr double kEmpCellSecondLineHeight = 25;
constexpr double kEmpCellCentreY = 30;
constexpr double kEmpCellPathNameY = 7.5;

}  // namespace

EmpCell::EmpCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  logo_.build(contentView(), ui::Point(kEmpCellLogoX, 0));
  logo_.moveTo(ui::Point(kEmpCellLogoX, (kRowHeight - logo_.height()) / 2));

  const ui::Rect logo = logo_.view().frame();
  name_ = std::make_shared<ui::Label>(
      ui::Rect(logo.maxX() + 5, logo.y(), kNameWidth, logo.height() / 2));
  name_->setTag(kNameTag);
  name_->setFont(ui::Font::systemFont(16));
  name_->setTextColor(ui::Color::blackColor());
  name_->setBackgroundColor(ui::Color::clearColor());
  name_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(name_);

  detail_ = std::make_shared<ui::Label>(ui::Rect(name_->frame().x(), 0, kNameWidth, 0));
  detail_->setTag(kDetailTag);
  detail_->setFont(ui::Font::systemFont(12));
  detail_->setTextColor(ui::Color::grayColor());
  detail_->setBackgroundColor(ui::Color::clearColor());
  detail_->setContentMode(ui::ContentMode::Top);
  detail_->setNumberOfLines(2);
  detail_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(detail_);
}

void EmpCell::configureCell(const store::Emp& emp, bool displayStatus) {
  if (displayStatus) {
    logo_.showWithStatus(emp);
    foundation::UserDisplayUtil::setNameColor(*name_, emp.emp_status());
  } else {
    logo_.showOnline(emp);
  }
  name_->setText(emp.emp_name().value_or(""));
  const ui::Rect logo = logo_.view().frame();
  const double width = std::max(0.0, kNameWidth - emp.emp_level * indentationWidth());
  name_->setFrame(ui::Rect(logo.maxX() + 5, logo.y(), width, logo.height() / 2));
  placeSecondLine(emp.signature.get());
  if (detail_->text().empty()) name_->setCenter(ui::Point(name_->center().x, kEmpCellCentreY));
}

void EmpCell::configureWithDeptCell(const store::Emp& emp) {
  logo_.showOnline(emp);
  foundation::UserDisplayUtil::setNameColor(*name_, emp.emp_status());
  name_->setText(emp.emp_name().value_or(""));
  const ui::Rect logo = logo_.view().frame();
  name_->setFrame(ui::Rect(logo.maxX() + 5, logo.y(), kNameWidth, logo.height() / 2));
  placeSecondLine(emp.parent_dept_list.get());
  if (!detail_->text().empty()) {
    ui::Rect f = name_->frame();
    f.origin.y = kEmpCellPathNameY;
    name_->setFrame(f);
  }
}

void EmpCell::placeSecondLine(const std::string& text) {
  detail_->setText(text);
  detail_->setHidden(text.empty());
  const ui::Rect name = name_->frame();
  detail_->setFrame(ui::Rect(name.x(), kEmpCellSecondLineY, name.width(), kEmpCellSecondLineHeight));
  if (!text.empty()) detail_->sizeToFit();
}

std::string EmpCell::presencePictureName(const store::Emp& emp) {
  if (connection::conn::getConn().userStatus.load() != 0) return "Offline_ios_35.png";
  const bool male = emp.emp_sex != 0;
  switch (emp.emp_status()) {
    case 0: return male ? "Male_ios_40.png" : "Female_ios_40.png";
    case 1: return male ? "Male_ios_leave.png" : "Female_ios_leave.png";
    default: return "Offline_ios_35.png";
  }
}

std::shared_ptr<EmpCell> EmpCell::dequeue(ui::TableView& table, const std::string& reuseIdentifier,
                                          std::function<void(const std::string& empId)> onLogoTap) {
  if (auto cell = std::dynamic_pointer_cast<EmpCell>(table.dequeueReusableCell(reuseIdentifier))) return cell;
  auto cell = std::make_shared<EmpCell>(reuseIdentifier);
  if (onLogoTap) cell->setLogoTapAction(std::move(onLogoTap));
  return cell;
}

// The platform's cell already starts the content view at the indentation
// and narrows it by as much.
void EmpCell::layoutSubviews() { ui::TableViewCell::layoutSubviews(); }

}  // namespace contacts
