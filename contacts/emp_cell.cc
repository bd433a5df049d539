#include "contacts/emp_cell.h"

#include <algorithm>
#include <utility>

#include "connection/conn.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr double kEmpCellLogoX = 10;
constexpr double kEmpCellTextX = 60;

foundation::LogoPerson logoPersonOfRow(const store::Emp& emp) {
  foundation::LogoPerson p = settings::logoPersonOf(emp);
  // The stamp makes the rules look for the person's photo file (else the
  // row always shows the default picture).
  p.empLogo = emp.emp_logo();
  p.hidden = emp.permission && emp.permission->hideState();
  return p;
}

}  // namespace

EmpCell::EmpCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  logo_ = foundation::UserDisplayUtil::getUserLogoView();
  logo_->setTag(kLogoTag);
  contentView().addSubview(logo_);

  name_ = std::make_shared<ui::Label>(ui::Rect(kEmpCellTextX, 10, 200, 22));
  name_->setFont(ui::Font::systemFont(16));
  name_->setTextColor(ui::Color::blackColor());
  name_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(name_);

  detail_ = std::make_shared<ui::Label>(ui::Rect(kEmpCellTextX, 32, 200, 18));
  detail_->setFont(ui::Font::systemFont(12));
  detail_->setTextColor(ui::Color::grayColor());
  detail_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(detail_);

  empId_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 0, 0));
  empId_->setTag(kEmpIdTag);
  empId_->setHidden(true);
  contentView().addSubview(empId_);
}

void EmpCell::configureCell(const store::Emp& emp) { fill(emp, emp.signature.get()); }

void EmpCell::configureWithDeptCell(const store::Emp& emp) { fill(emp, emp.deptName.get()); }

void EmpCell::fill(const store::Emp& emp, const std::string& line) {
  const foundation::LogoPerson person = logoPersonOfRow(emp);
  foundation::UserDisplayUtil::setUserLogoView(*logo_, person);
  name_->setText(emp.emp_name().value_or(""));
  foundation::UserDisplayUtil::setNameColor(*name_, person);
  detail_->setText(line);
  detail_->setHidden(line.empty());
  empId_->setText(std::to_string(emp.emp_id));
  setNeedsLayout();
}

std::string EmpCell::empIdText() const { return empId_->text(); }

std::string EmpCell::presencePictureName(const store::Emp& emp) {
  if (connection::conn::getConn().userStatus.load() != 0) return "Offline_ios_35.png";
  const bool male = emp.emp_sex != 0;
  switch (emp.emp_status()) {
    case 0: return male ? "Male_ios_40.png" : "Female_ios_40.png";
    case 1: return male ? "Male_ios_leave.png" : "Female_ios_leave.png";
    default: return "Offline_ios_35.png";
  }
}

std::string EmpCell::empIdOfLogoView(const ui::View& logo) {
  for (const ui::View* v = logo.superview(); v; v = v->superview()) {
    if (const auto* cell = dynamic_cast<const EmpCell*>(v)) return cell->empIdText();
  }
  return "";
}

void EmpCell::setLogoTapAction(std::function<void(const std::string& empId)> action) {
  logoTap_ = std::move(action);
  if (logoTapInstalled_ || !logoTap_) return;
  logoTapInstalled_ = true;
  logo_->setUserInteractionEnabled(true);
  // The cell owns the logo that owns the recogniser: a plain pointer back.
  logo_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
    if (logoTap_) logoTap_(empIdText());
  }));
}

std::shared_ptr<EmpCell> EmpCell::dequeue(ui::TableView& table, const std::string& reuseIdentifier,
                                          std::function<void(const std::string& empId)> onLogoTap) {
  if (auto cell = std::dynamic_pointer_cast<EmpCell>(table.dequeueReusableCell(reuseIdentifier))) return cell;
  auto cell = std::make_shared<EmpCell>(reuseIdentifier);
  if (onLogoTap) cell->setLogoTapAction(std::move(onLogoTap));
  return cell;
}

void EmpCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double height = contentView().bounds().size.height;
  const double width = contentView().bounds().size.width;
  ui::Rect logo = logo_->frame();
  logo.origin = ui::Point(kEmpCellLogoX, (height - logo.size.height) / 2);
  logo_->setFrame(logo);
  const double textX = std::max(kEmpCellTextX, logo.origin.x + logo.size.width + 10);
  const double textWidth = std::max(0.0, width - textX - 10);
  if (detail_->isHidden()) {
    name_->setFrame(ui::Rect(textX, (height - 22) / 2, textWidth, 22));
  } else {
    name_->setFrame(ui::Rect(textX, height / 2 - 20, textWidth, 22));
    detail_->setFrame(ui::Rect(textX, height / 2 + 2, textWidth, 18));
  }
}

}  // namespace contacts
