#include "apps/service_account_services.h"

#include "apps/ps_msg_json_parser.h"
#include "apps/public_service_dao.h"
#include "connection/new_msg_notice.h"
#include "connection/service_hooks.h"
#include "foundation/log_util.h"
#include "store/service_account_hooks.h"

namespace apps {

std::shared_ptr<const connection::NewMsgNotice> savePSMsg(const std::string& text) {
  ServiceMessage m = PSMsgJsonParser().parsePsMsg(text);
  if (m.msgType == kPSMsgUnknown) {
    foundation::LogUtil::debug("savePSMsg,收到了图文消息，但解析失败");
    return nullptr;
  }
  if (!PublicServiceDAO::getDatabase()->saveServiceMessage(m)) {
    foundation::LogUtil::debug("savePSMsg,收到了图文消息，但保存失败");
    return nullptr;
  }
  return std::make_shared<const connection::NewMsgNotice>(
      connection::NewMsgNotice::serviceAccount(m.serviceId, m.msgId));
}

void installServiceAccountServices() {
  store::ServiceAccountHooks hooks;
  hooks.unreadOfService = [](std::int32_t selector) {
    return PublicServiceDAO::getDatabase()->getUnreadMsgCountOfPS(selector);
  };
  hooks.serviceModelOf = [](std::int32_t serviceId) {
    auto s = PublicServiceDAO::getDatabase()->getServiceByServiceId(serviceId);
    return s ? platform::Value::object(std::make_shared<ServiceModel>(*s)) : platform::Value();
  };
  hooks.hasCrewGroup = [] { return PublicServiceDAO::getDatabase()->hasFLTGroup(); };
  hooks.unreadOfCrewGroups = [] { return PublicServiceDAO::getDatabase()->getUnreadMsgCountOfFLT(); };
  hooks.setAllRead = [] { PublicServiceDAO::getDatabase()->setAllPSMsgToRead(); };
  hooks.recordAdded = [](const platform::Dictionary& record, std::int64_t recordId) {
    PublicServiceDAO::getDatabase()->processFltGroupMsg(record, recordId);
  };
  store::setServiceAccountHooks(std::move(hooks));

  connection::IncomingHooks incoming = connection::incomingHooks();
  incoming.savePSMsg = [](const std::string& text) { return savePSMsg(text); };
  incoming.savePSMenuList = [](const std::string& text) {
    if (auto menus = PSMsgJsonParser().parsePSMenuList(text)) {
      PublicServiceDAO::getDatabase()->savePSMenuListInfo(*menus);
    }
  };
  connection::setIncomingHooks(std::move(incoming));
}

}  // namespace apps
