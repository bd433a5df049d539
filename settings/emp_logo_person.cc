#include "settings/emp_logo_person.h"

#include "foundation/ui/merged_group_logo.h"
#include "store/conversation.h"
#include "store/emp.h"

namespace settings {

foundation::LogoPerson logoPersonOf(const store::Emp& emp) {
  foundation::LogoPerson p;
  p.empId = emp.emp_id;
  p.empSex = emp.emp_sex;
  p.empStatus = emp.emp_status();
  p.loginType = emp.loginType();
  p.isRobot = emp.isRobot();
  return p;
}

foundation::LogoConversation logoConversationOf(const store::Conversation& conv) {
  foundation::LogoConversation c;
  c.convId = conv.conv_id;
  c.convType = conv.conv_type;
  c.recordType = conv.recordType;
  c.displayMergeLogo = conv.displayMergeLogo;
  if (conv.emp) c.emp = logoPersonOf(*conv.emp);
  if (auto logo = conv.appModel.object<platform::ui::Image>()) c.appLogo = *logo;
  return c;
}

void fillGroupLogoGrid(platform::ui::View& logoView, const store::Conversation& conv) {
  std::vector<std::shared_ptr<platform::ui::Image>> logos;
  logos.reserve(conv.groupLogoEmpArray.size());
  for (const auto& emp : conv.groupLogoEmpArray) logos.push_back(emp ? emp->logoImage : nullptr);
  // A group with a merged picture shows that picture: a grid left from the
  // row's earlier group must not cover it.
  foundation::GroupLogoGrid::fill(logoView, conv.conv_type == store::kConvTypeGroup && !conv.displayMergeLogo, logos);
}

}  // namespace settings
