/*
 * Copies recent conversations and account details into a user defaults suite, under the name given
 * by the server configuration. writeShareExtensionRecords gathers the data and calls
 * shareRecordOfConv to flatten each conversation into a dictionary. Each run replaces the earlier
 * values.
 */
#include "session/shared_records.h"

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/server_config.h"
#include "foundation/ui/person_logo.h"
#include "foundation/user_defaults.h"
#include "platform/user_defaults.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace session {

platform::Dictionary shareRecordOfConv(const store::Conversation& conv) {
  // Holds at most one PNG. It stays empty for other conversation types, for a missing employee and
  // when encoding fails, so a reader must accept an empty array.
  platform::Array logo;
  if (conv.conv_type == 0 && conv.emp) {
    foundation::LogoPerson person;
    person.empId = conv.emp->emp_id;
    person.empSex = conv.emp->emp_sex;
    if (auto png = foundation::ImageUtil::getEmpLogo(person).encodePng(); png.ok()) {
      logo.push_back(platform::Value(std::move(png).value()));
    }
  }
  return platform::Dictionary{
      {"conv_type", conv.conv_type},
      {"conv_id", conv.conv_id},
      {"conv_title", conv.conv_title},
      {"emp_id", conv.emp ? std::to_string(conv.emp->emp_id) : std::string("0")},
      {"emp_logo", std::move(logo)},
  };
}

void writeShareExtensionRecords() {
  platform::Array convs;
  auto& dao = store::uVarloDAO::getDatabase();
  // Without a last user the list stays empty but is still stored below, which replaces the
  // conversations of an earlier run.
  if (dao.lastUserId()) {
    for (const auto& conv : dao.getRecentConvForTransMsg()) {
      if (conv) convs.push_back(platform::Value(shareRecordOfConv(*conv)));
    }
  }
  auto& c = connection::conn::getConn();
  const std::string production = foundation::StringUtil::infoString("ProductionServerHost");
  const std::string primary = foundation::ServerConfig::shareServerConfig().primaryServer().value_or("");
  // The empty check matters because find("") returns 0 and would match any address. A substring
  // match also accepts a host with a scheme or port around it.
  const bool isProduction = !production.empty() && primary.find(production) != std::string::npos;

  auto shared = platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName());
  shared->set(kShareConvsKey, platform::Value(std::move(convs)));
  shared->set(kShareServiceKey, platform::Value(isProduction ? "productService" : "testService"));
  shared->set(kShareUserIdKey, platform::Value(c.userId.get()));
  shared->set(kShareUserEmailKey, platform::Value(c.userEmail.get()));
  shared->set(kShareAccountKey, platform::Value(foundation::UserDefaults::getUserAccount().value_or("")));
  shared->removeObjectForKey(kSharePasswordKey);
  shared->set(kShareDeviceTokenKey, platform::Value(foundation::UserDefaults::getDeviceToken().value_or("")));
}

}  // namespace session
