/*
 * Decides whether a profile, card or chat may open, and opens it. The user's own id leads the card
 * and row openers to the own profile before any permission is read. openColleagueRow applies the
 * messaging test and then passes the record to openPersonCard, which applies the hidden test; the
 * overload taking an id finds the record first and joins the same path. These openers return the
 * pushed screen, or null when nothing was opened, and callers rely on that. Chats instead reuse
 * the screen from getTalkSession, which prepareColleagueChat refills.
 */
#include "contacts/permission_util.h"

#include <charconv>

#include "connection/conn.h"
#include "contacts/person_info_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "message/lauch_chat_util.h"
#include "platform/notification_center.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "foundation/log_util.h"
#include "platform/ui/navigation_controller.h"
#include "settings/user_info_view_controller.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

// The own profile: tag type 1 (the logged-in user's own), pushed animated.
std::shared_ptr<ui::ViewController> gatePushOwnProfile(ui::NavigationController& nav) {
  auto screen = std::make_shared<settings::userInfoViewController>();
  screen->setTagType(settings::userInfoViewController::kOwnProfile);
  nav.pushViewController(screen, true);
  return screen;
}

}  // namespace

std::shared_ptr<ui::AlertView> PermissionUtil::showAlertWhenCanNotSendMsg(const store::Emp& /*emp*/) {
  return foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString("can_not_send_msg"));
}

std::shared_ptr<ui::AlertView> PermissionUtil::showAlertWhenCanNotSee(const store::Emp& emp) {
  // A record without a name leaves an empty gap in the message instead of failing.
  const std::string text = platform::format(foundation::StringUtil::getLocalizableString("can_not_see"),
                                            {emp.emp_name().value_or("")});
  return foundation::UserTipsUtil::showAlert(text);
}

// A record without permission data counts as visible.
bool PermissionUtil::mayOpenCard(const store::Emp& emp) {
  if (isOwnEmpId(emp.emp_id)) return true;
  return !(emp.permission && emp.permission->isHidden());
}

// Independent of mayOpenCard: a colleague may be visible but not open to messages, or the reverse.
// Missing permission data again means allowed.
bool PermissionUtil::mayOpenChat(const store::Emp& emp) {
  if (isOwnEmpId(emp.emp_id)) return true;
  return !emp.permission || emp.permission->canSendMsg();
}

// The whole text must be one number that fits 32 bits: "42" gives 42, while "", "42a", " 42" and
// "99999999999" give nullopt.
std::optional<std::int32_t> parseEmpIdText(std::string_view text) {
  std::int32_t id = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return id;
}

// If the connection's user id is not a number, nobody counts as the own user, not even id 0.
bool isOwnEmpId(std::int32_t empId) {
  const auto own = parseEmpIdText(connection::conn::getConn().userId.get());
  return own && *own == empId;
}

std::shared_ptr<ui::ViewController> openPersonCard(std::string_view empId, ui::ViewController& from,
                                                   CardOpener opener) {
  const auto id = parseEmpIdText(empId);
  if (!id) {
    foundation::LogUtil::debug("person card: not an employee id");
    return nullptr;
  }
  auto* nav = from.navigationController();
  if (!nav) return nullptr;
  if (isOwnEmpId(*id)) return gatePushOwnProfile(*nav);
  // The parsed number is written out again, so "007" is looked up as "7".
  auto emp = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(*id));
  if (!emp) {
    // An id the store does not know: the card shows empty rows.
    emp = std::make_shared<store::Emp>();
    // The blank record still carries the id, which the own-id test and the card go by.
    emp->setEmpId(*id);
  }
  return openPersonCard(emp, from, opener);
}

// Null covers two cases: a hidden colleague, with an alert, and a missing record or navigation
// controller, silently.
std::shared_ptr<ui::ViewController> openPersonCard(const std::shared_ptr<store::Emp>& emp, ui::ViewController& from,
                                                   CardOpener opener) {
  auto* nav = from.navigationController();
  if (!emp || !nav) return nullptr;
  if (isOwnEmpId(emp->emp_id)) return gatePushOwnProfile(*nav);
  if (!PermissionUtil::mayOpenCard(*emp)) {
    PermissionUtil::showAlertWhenCanNotSee(*emp);
    return nullptr;
  }
  auto card = std::make_shared<personInfoViewController>();
  // The card gets its data before the push, which may already load its view. At most one of the
  // two origin flags is true.
  card->emp = emp;
  card->isComeFromContactView = opener == CardOpener::ContactsTab;
  card->isComeFromChooseView = opener == CardOpener::NewChatPicker;
  nav->pushViewController(card, true);
  return card;
}

std::shared_ptr<ui::ViewController> openColleagueRow(const std::shared_ptr<store::Emp>& emp, ui::ViewController& from,
                                                     CardOpener opener) {
  if (!emp) return nullptr;
  if (isOwnEmpId(emp->emp_id)) {
    auto* nav = from.navigationController();
    return nav ? gatePushOwnProfile(*nav) : nullptr;
  }
  // Tested before the card's own check, so a colleague who is both hidden and closed to messages
  // causes one alert, not two.
  if (!PermissionUtil::mayOpenChat(*emp)) {
    PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
    return nullptr;
  }
  return openPersonCard(emp, from, opener);
}

// emp must not be null; it is dereferenced unchecked. The employee id serves as the conversation
// id.
std::shared_ptr<chat::talkSessionViewController> prepareColleagueChat(const std::shared_ptr<store::Emp>& emp) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeSingle;
  talk->titleStr = emp->emp_name().value_or("");
  talk->setConvId(std::to_string(emp->emp_id));
  talk->convEmps = {emp};
  talk->needUpdateTag = true;
  return talk;
}

bool openChatWithColleague(const std::shared_ptr<store::Emp>& emp, ui::ViewController& from) {
  if (!emp) return false;
  if (!PermissionUtil::mayOpenChat(*emp)) {
    PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
    return false;
  }
  auto talk = prepareColleagueChat(emp);
  if (auto* nav = from.navigationController()) {
    for (const auto& vc : nav->viewControllers()) {
      // The same screen cannot be on a stack twice, so an existing one is returned to. It was
      // refilled above and already holds the new colleague.
      if (vc == talk) {
        nav->popToViewController(talk.get(), true);
        return true;
      }
    }
  }
  // The conversation list shows the chat on the chats tab.
  platform::NotificationCenter::defaultCenter().post(
      message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE,
      platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
  // Here true means the chat was announced; showing it is up to the notification's observer.
  return true;
}

}  // namespace contacts
