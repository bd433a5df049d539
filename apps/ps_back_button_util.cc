#include "apps/ps_back_button_util.h"

#include "foundation/ui/ui_adapter_util.h"
#include "store/uvarlo_dao.h"

namespace apps::PSBackButtonUtil {

void showNoReadNum(platform::ui::Button& button, std::string_view title) {
  auto& dao = store::uVarloDAO::getDatabase();
  const std::int32_t unread = dao.lastUserId() ? dao.getAllNumNotReadedMessge() : 0;
  foundation::PSBackButtonUtil::showNoReadNum(button, title, unread);
}

}  // namespace apps::PSBackButtonUtil
