#include "foundation/build_switches.h"

#include <string>
#include <string_view>

#include "foundation/localized_strings.h"
#include "foundation/text_case.h"
#include "foundation/user_defaults.h"

namespace foundation::UIAdapterUtil {
namespace {

bool bundleNameIs(std::string_view name) {
  return equalsIgnoringCase(StringUtil::getAppBundleName(), name);
}

}  // namespace

bool isVESKApp() { return bundleNameIs("VESKBundle"); }
bool isPLAHUApp() { return bundleNameIs("PlaHuBundle"); }
bool isQemraApp() { return bundleNameIs("QemraBundle"); }
bool isBelSarApp() { return bundleNameIs("DasKelBundle"); }
bool isTORVELINApp() { return bundleNameIs("TORVELINBundle"); }
bool isBQKDApp() { return bundleNameIs("ROVENABundle"); }
bool isBRAMOSApp() { return bundleNameIs("BRAMOSBundle"); }

bool isCombineApp() {
  const platform::Value type = UserDefaults::getAppType();
  return !(type.isString() && type.string() == "3.01.001");
}

}  // namespace foundation::UIAdapterUtil
