#include "apps/ps_back_button_util.h"

#include <memory>
#include <string>

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "store/uvarlo_dao.h"

namespace apps::PSBackButtonUtil {

std::shared_ptr<platform::ui::Button> initBackButton(std::string_view title) {
  return foundation::PSBackButtonUtil::initBackButton(title);
}

double getLeftButtonWidth(std::string_view title) {
  // The standard button's own width rule, so the two never differ.
  return foundation::PSBackButtonUtil::initBackButton(title)->frame().width();
}

void showNoReadNum(platform::ui::Button& button, std::string_view title) {
  foundation::PSBackButtonUtil::showNoReadNum(button, title, 0);
  auto& dao = store::uVarloDAO::getDatabase();
  if (!dao.lastUserId()) return;
  // Counted off the main thread; the button may be gone by the answer.
  std::weak_ptr<platform::ui::View> weak = button.weak_from_this();
  dao.getAllNumNotReadedMessgeAsync([weak, shownTitle = std::string(title)](std::int32_t unread) {
    auto view = weak.lock();
    if (auto* shown = dynamic_cast<platform::ui::Button*>(view.get())) {
      foundation::PSBackButtonUtil::showNoReadNum(*shown, shownTitle, unread);
    }
  });
}

}  // namespace apps::PSBackButtonUtil
