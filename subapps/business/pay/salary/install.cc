#include "subapps/business/pay/salary/install.h"

#include "platform/application.h"
#include "subapps/business/pay/salary/salary_lock.h"

namespace business {

void installSalaryScreens() {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      KTWEmolumentMainViewController::kClassName, [] { return std::make_shared<KTWEmolumentMainViewController>(); });
}

}  // namespace business
