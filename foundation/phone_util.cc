#include "foundation/phone_util.h"

#include <memory>
#include <mutex>

#include "foundation/localized_strings.h"

namespace foundation::PhoneUtil {
namespace {

std::mutex& dialerMu() {
  static auto* mu = new std::mutex();
  return *mu;
}

std::shared_ptr<const std::function<void(const std::string&)>>& dialerSlot() {
  static auto* slot = new std::shared_ptr<const std::function<void(const std::string&)>>();
  return *slot;
}

}  // namespace

bool needDisplayPhoneButton(const PhoneNumbers& numbers, const PhoneVisibility& visibility) {
  if (visibility.hidden || visibility.hideAllInfo || visibility.hidePartInfo) return false;
  return !numbers.mobile.empty() || !numbers.emergencytel.empty() || !numbers.hometel.empty() || !numbers.tel.empty();
}

std::vector<PhoneMenuItem> phoneMenuItems(const PhoneNumbers& numbers) {
  std::vector<PhoneMenuItem> items;
  auto add = [&](const std::string& number, std::string prefix, const char* image) {
    if (!number.empty()) items.push_back({std::move(prefix) + ": " + number, number, image});
  };
  add(numbers.tel, StringUtil::getLocalizableString("chats_talksession_tel"), "");
  add(numbers.mobile, StringUtil::getLocalizableString("chats_talksession_mobile"), "action_icon");
  add(numbers.hometel, "宅电", "action_icon");
  add(numbers.emergencytel, "紧急", "action_icon");
  return items;
}

void showPopView(const PhoneNumbers& numbers, const std::function<void(std::vector<PhoneMenuItem>)>& showMenu) {
  std::vector<PhoneMenuItem> items = phoneMenuItems(numbers);
  if (items.size() == 1) {
    callTelNum(items.front());
  } else if (items.size() > 1 && showMenu) {
    showMenu(std::move(items));
  }
}

void callTelNum(const PhoneMenuItem& item) {
  std::shared_ptr<const std::function<void(const std::string&)>> dialer;
  {
    std::lock_guard<std::mutex> lock(dialerMu());
    dialer = dialerSlot();
  }
  if (dialer && *dialer) (*dialer)(item.number);
}

void setDialer(std::function<void(const std::string& number)> dialer) {
  auto next = dialer ? std::make_shared<const std::function<void(const std::string&)>>(std::move(dialer)) : nullptr;
  std::lock_guard<std::mutex> lock(dialerMu());
  dialerSlot() = std::move(next);
}

}  // namespace foundation::PhoneUtil
