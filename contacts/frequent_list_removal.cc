#include "contacts/frequent_list_removal.h"

#include <utility>

#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/notification_center.h"
#include "platform/value.h"
#include "store/user_data_sync.h"

namespace contacts {

FrequentListRemoval::FrequentListRemoval(std::uint8_t dataType, std::string failureKey, std::string timeoutKey)
    : dataType_(dataType), failureKey_(std::move(failureKey)), timeoutKey_(std::move(timeoutKey)) {}

FrequentListRemoval::~FrequentListRemoval() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool FrequentListRemoval::request(const std::string& id, std::function<void()> apply) {
  if (waiting_ || id.empty()) return false;
  if (!store::UserDataConn::getConn().sendModiRequestWithDataType(dataType_, store::kUserDataDelete,
                                                                  platform::Array{id})) {
    return false;
  }
  apply_ = std::move(apply);
  waiting_ = true;
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("me_loading_tip"));
  return true;
}

void FrequentListRemoval::startObserving() {
  if (observing_) return;
  observing_ = true;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::UPDATE_USER_DATA_NOTIFICATION, {},
      [this](const platform::Notification& n) { handleCmd(n); });
}

void FrequentListRemoval::stopObserving() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
  if (waiting_) {
    // Left before the answer: it will not be applied here; the list shows
    // the store's state when the screen is shown again.
    waiting_ = false;
    apply_ = nullptr;
    foundation::UserTipsUtil::hideLoadingView();
  }
}

void FrequentListRemoval::handleCmd(const platform::Notification& notification) {
  if (!waiting_) return;
  waiting_ = false;
  foundation::UserTipsUtil::hideLoadingView();
  auto apply = std::exchange(apply_, nullptr);
  auto answer = foundation::uVarloNotification::of(notification);
  if (!answer) return;
  switch (answer->cmdId()) {
    case store::kUserDataChanged:
      if (apply) apply();
      break;
    case store::kUserDataRefused:
      foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString(failureKey_));
      break;
    case foundation::kUpdateUserDataTimedOut:
      foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString(timeoutKey_));
      break;
    default:
      foundation::LogUtil::debug("FrequentListRemoval ignored an answer of another kind");
      break;
  }
}

}  // namespace contacts
