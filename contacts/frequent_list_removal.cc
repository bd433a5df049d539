#include "contacts/frequent_list_removal.h"

#include <utility>

#include "foundation/localized_strings.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/value.h"
#include "store/user_data_sync.h"

namespace contacts {

FrequentListRemoval::FrequentListRemoval(std::uint8_t dataType, std::string failureKey, std::string timeoutKey)
    : dataType_(dataType), failureKey_(std::move(failureKey)), timeoutKey_(std::move(timeoutKey)) {}

FrequentListRemoval::~FrequentListRemoval() = default;

bool FrequentListRemoval::request(const std::string& id, std::function<void()> apply) {
  if (pending_.waiting() || id.empty()) return false;
  const bool sent = pending_.start(
      connection::PendingKind::UserData, std::to_string(dataType_),
      [&] {
        return store::UserDataConn::getConn().sendModiRequestWithDataType(dataType_, store::kUserDataDelete,
                                                                          platform::Array{id});
      },
      [this](const connection::PendingAnswer& answer) { answered(answer); });
  if (!sent) return false;
  apply_ = std::move(apply);
  foundation::UserTipsUtil::showLoadingView(foundation::StringUtil::getLocalizableString("me_loading_tip"));
  return true;
}

void FrequentListRemoval::startObserving() { observing_ = true; }

void FrequentListRemoval::stopObserving() {
  observing_ = false;
  if (pending_.waiting()) {
    // Left before the answer: it will not be applied here; the list shows
    // the store's state when the screen is shown again.
    pending_.cancel();
    apply_ = nullptr;
    foundation::UserTipsUtil::hideLoadingView();
  }
}

void FrequentListRemoval::answered(const connection::PendingAnswer& answer) {
  foundation::UserTipsUtil::hideLoadingView();
  auto apply = std::exchange(apply_, nullptr);
  switch (answer.outcome) {
    case connection::PendingOutcome::Accepted:
      if (apply) apply();
      break;
    case connection::PendingOutcome::Refused:
      foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString(failureKey_));
      break;
    case connection::PendingOutcome::TimedOut:
      foundation::UserTipsUtil::showAlert(foundation::StringUtil::getLocalizableString(timeoutKey_));
      break;
  }
}

}  // namespace contacts
