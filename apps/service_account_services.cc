/*
 * Connects the conversation store to the service-account and app databases. A hooks record is
 * filled with lambdas and moved to the store in one call, then PSConn is installed on the shared
 * connection. The lambdas capture nothing and ask for their database at each call, so no database
 * handle is held between calls.
 */
#include "apps/service_account_services.h"

#include "apps/app_platform_dao.h"
#include "apps/app_util.h"
#include "apps/ps_conn.h"
#include "apps/public_service_dao.h"
#include "connection/new_msg_notice.h"
#include "connection/conn.h"
#include "foundation/log_util.h"
#include "platform/ui/image.h"
#include "store/service_account_hooks.h"

namespace apps {

std::shared_ptr<const connection::NewMsgNotice> savePSMsg(const std::string& text) { return PSConn::savePSMsg(text); }

void installServiceAccountServices() {
  store::ServiceAccountHooks hooks;
  hooks.unreadOfService = [](std::int32_t selector) {
    return PublicServiceDAO::getDatabase()->getUnreadMsgCountOfPS(selector);
  };
  hooks.serviceModelOf = [](std::int32_t serviceId) {
    auto s = PublicServiceDAO::getDatabase()->getServiceByServiceId(serviceId);
    // The model is copied into a new shared object that the Value owns; a service that is not
    // found gives an empty Value.
    return s ? platform::Value::object(std::make_shared<ServiceModel>(*s)) : platform::Value();
  };
  hooks.unreadOfApp = [](const std::string& appId) {
    return APPPlatformDOA::getDatabase().getAllNewPushNotiCountWithAppid(appId);
  };
  hooks.appLogoOf = [](const std::string& appId) {
    // The app id arrives as text while the lookup takes a number, hence the conversion.
    const auto logo = APPUtil::getAPPLogo(APPPlatformDOA::getDatabase().getAPPModelByAppid(platform::intValueOf(appId)));
    return logo ? platform::Value::object(std::make_shared<platform::ui::Image>(*logo)) : platform::Value();
  };
  hooks.hasCrewGroup = [] { return PublicServiceDAO::getDatabase()->hasFLTGroup(); };
  hooks.unreadOfCrewGroups = [] { return PublicServiceDAO::getDatabase()->getUnreadMsgCountOfFLT(); };
  hooks.setAllRead = [] { PublicServiceDAO::getDatabase()->setAllPSMsgToRead(); };
  hooks.recordAdded = [](const platform::Dictionary& record, std::int64_t recordId) {
    PublicServiceDAO::getDatabase()->processFltGroupMsg(record, recordId);
  };
  store::setServiceAccountHooks(std::move(hooks));

  installPSConn(connection::conn::getConn());
}

}  // namespace apps
