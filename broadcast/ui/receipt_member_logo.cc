/*
 * Turns an employee record into what a receipt grid item shows; the presence picture and the
 * fallback logo both start from the same LogoPerson, so they agree on photo stamp and hidden mark.
 */
#include "broadcast/ui/receipt_member_logo.h"

#include "broadcast/ui/receipt_msg_detail_view_controller.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/user_display_util.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace broadcast {

namespace ui = platform::ui;

foundation::LogoPerson receiptLogoPersonOf(const store::Emp& emp) {
  foundation::LogoPerson p = settings::logoPersonOf(emp);
  p.empLogo = emp.emp_logo();
  // A record without a permission object counts as not hidden.
  p.hidden = emp.permission && emp.permission->hideState();
  return p;
}

ui::Image receiptLogoOf(const store::Emp& emp) {
  if (emp.logoImage && !emp.logoImage->isNull()) return *emp.logoImage;
  return foundation::ImageUtil::getEmpLogo(receiptLogoPersonOf(emp));
}

// The first match wins: a cell phone login masks status 1, and status 1 masks a PC login.
std::string receiptPresenceImageName(const store::Emp& emp) {
  const foundation::LogoPerson person = receiptLogoPersonOf(emp);
  if (foundation::UserDisplayUtil::isLoginWithCellPhone(person)) return "cell_phone";
  if (emp.emp_status() == 1) return "status_leave";
  if (foundation::UserDisplayUtil::isLoginWithPC(person)) return "pc_login";
  return "offline_icon";
}

void configReceiptMemberCell(ReceiptMsgCollectionViewCell& cell, const store::Emp& emp) {
  cell.userName->setText(emp.emp_name().value_or(""));
  if (cell.userStatus) cell.userStatus->setImage(foundation::StringUtil::getImageByResName(receiptPresenceImageName(emp)));
  const ui::Image logo = receiptLogoOf(emp);
  const ui::Size size = logo.size();
  // Width over height, so an 80 by 40 logo gives 2; a zero height gives 1 instead of dividing by
  // zero.
  cell.logoAspect = size.height > 0 ? size.width / size.height : 1;
  cell.icon->setImage(logo);
  cell.setNeedsLayout();
}

}  // namespace broadcast
