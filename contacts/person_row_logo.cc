/*
 * Puts an employee's portrait into a list row and lets a tap on it report whose it is. build must
 * come first, because sizing, moving and both show calls dereference the views it creates. A show
 * call converts the record for the shared portrait drawing, then stores the id as label text,
 * which is where the tap gets it from.
 */
#include "contacts/person_row_logo.h"

#include <utility>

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

foundation::LogoPerson personRowLogoPerson(const store::Emp& emp) {
  foundation::LogoPerson p = settings::logoPersonOf(emp);
  // The stamp makes the rules look for the person's photo file (else the
  // row always shows the default picture).
  p.empLogo = emp.emp_logo();
  // A record without a permission object counts as not hidden.
  p.hidden = emp.permission && emp.permission->hideState();
  return p;
}

}  // namespace

void PersonRowLogo::build(ui::View& parent, ui::Point origin) {
  logo_ = foundation::UserDisplayUtil::getUserLogoView();
  logo_->setTag(kLogoTag);
  logo_->setContentMode(ui::ContentMode::ScaleToFill);
  logo_->setUserInteractionEnabled(true);
  moveTo(origin);
  empId_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 0, 0));
  empId_->setTag(kEmpIdTag);
  empId_->setHidden(true);
  logo_->addSubview(empId_);
  parent.addSubview(logo_);
}

double PersonRowLogo::width() const { return logo_->frame().width(); }
double PersonRowLogo::height() const { return logo_->frame().height(); }

void PersonRowLogo::moveTo(ui::Point origin) {
  ui::Rect f = logo_->frame();
  f.origin = origin;
  logo_->setFrame(f);
}

void PersonRowLogo::showWithStatus(const store::Emp& emp, bool displayCurUserStatus) {
  foundation::UserDisplayUtil::setUserLogoView(*logo_, personRowLogoPerson(emp), displayCurUserStatus);
  setEmpId(emp);
}

void PersonRowLogo::showOnline(const store::Emp& emp) {
  foundation::UserDisplayUtil::setOnlineUserLogoView(*logo_, personRowLogoPerson(emp));
  setEmpId(emp);
}

void PersonRowLogo::setEmpId(const store::Emp& emp) { empId_->setText(std::to_string(emp.emp_id)); }

std::string PersonRowLogo::empIdText() const { return empId_ ? empId_->text() : ""; }

// Looks at direct subviews only. One that has the tag but is not a label is passed over and the
// search goes on.
std::string PersonRowLogo::empIdOfLogoView(const ui::View& logo) {
  for (const auto& sub : logo.subviews()) {
    if (sub->tag() != kEmpIdTag) continue;
    if (const auto* label = dynamic_cast<const ui::Label*>(sub.get())) return label->text();
  }
  return "";
}

// The recogniser is added once, with the first non-null action; later calls only swap the function
// behind tap_, so taps never run two actions. A null then leaves the recogniser in place with an
// empty function, which the tap checks for. The recogniser holds tap_ weakly, so a logo view that
// outlives this object ignores taps.
void PersonRowLogo::setTapAction(std::function<void(const std::string& empId)> action) {
  if (!tap_) {
    if (!action) return;
    tap_ = std::make_shared<std::function<void(const std::string&)>>();
    std::weak_ptr<std::function<void(const std::string&)>> weakTap = tap_;
    // The recogniser reads the label at tap time, so a reused row answers
    // the person it shows now.
    logo_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakTap](ui::GestureRecognizer& r) {
      auto tap = weakTap.lock();
      if (tap && *tap && r.view()) (*tap)(empIdOfLogoView(*r.view()));
    }));
  }
  *tap_ = std::move(action);
}

}  // namespace contacts
