// What the store-task screens share below their views: the store API's
// addresses and the fields of each call they make (one table row per
// operation, so screens and tests read the same codes), the ten rows of a
// shortage report, and VeskStore_Utilities, the store side's helpers, each
// forwarding to the shell's one implementation. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/value.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace platform {
class Keychain;
}

namespace business {

// ---- Texts the screens show ----
inline constexpr char kLoadFailed[] = "数据加载失败";
inline constexpr char kTimedOut[] = "网络链接超时";
inline constexpr char kLoginExpired[] = "您的登录已失效，请重新登录";
inline constexpr std::int64_t kLoginExpiredCode = 6001;
inline constexpr char kStorePostKey[] = "storefeedback";
inline constexpr char kStampDateFormat[] = "yyyy年MM月dd日";

// The store server's address (the business server setting) with
// "/vesk-qrm-open/m/" and the operation.
std::string storeApiUrl(const std::string& operation);

// One store-API call: the operation, its tag, the keys and values in the
// order they are sent, and the form field that carries them.
struct StoreTaskCall {
  std::string operation;
  std::int64_t tag = 0;
  std::vector<std::string> keys;
  platform::Array values;
  std::string postKey = kStorePostKey;
  void add(std::string key, std::string value);
  std::string valueOf(std::string_view key) const;
};

// A call's first fields: jkId, mkId, snId (the device id) and sjId (the
// time), read afresh, carried in the form field `postKey`.
StoreTaskCall storeTaskCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId,
                            std::string postKey = kStorePostKey);

// jkId, mkId, snId, sjId (and the token where the operation sends it
// there), then the operation's fields; the device id, the time and the
// token are read afresh.
StoreTaskCall findFeedBacksCall(std::size_t held, const std::string& hasReturn);
StoreTaskCall findListByPKCall(std::size_t held, const std::string& feedbackId, std::int64_t tag = 104);
StoreTaskCall goodsInfoCall(const std::string& goodsCode);
// From the goods record, the date "yyyy-MM-dd", the days and the quantity.
StoreTaskCall insertFeedbackCall(const platform::Dictionary& goods, const std::string& date, const std::string& days,
                                 const std::string& quantity);
StoreTaskCall findListByRecieverCall(std::size_t shown, const std::string& hasReturn);
// The search's fixed fields, then the pop-up's conditions under their keys.
StoreTaskCall searchListByRecieverCall(std::size_t shown, const platform::Dictionary& conditions);
StoreTaskCall findFeedBackRecordsCall(const std::string& feedbackId);
StoreTaskCall insertFeedBackRecordCall(const std::string& content, const std::string& feedbackId);

// ---- A shortage report's rows ----
struct ReportRow {
  std::string title;
  std::string description;
  friend bool operator==(const ReportRow&, const ReportRow&) = default;
};
// The ten rows (反馈人 … 离售完天数) of a report: the values as text; the two
// date fields ("createTime", "anticipatedDatesSoldOut") above 10^12 as
// "yyyy年MM月dd日" in the device's zone. Other numbers stay numbers, whatever
// their size (a 13-digit goods code is no date).
std::vector<ReportRow> reportRows(const platform::Dictionary& report);
// A value's text: strings as they are, numbers in decimal, else "".
std::string valueText(const platform::Value& value);

// ---- VeskStore_Utilities ----
class VeskStore_Utilities {
 public:
  // The sub-app's one device identifier (the shell's keychain item); ""
  // while the keychain refuses to store a new one, so nothing false is sent
  // as an id and the next call tries again.
  static std::string deviceUUID();
  static std::string deviceUUID(platform::Keychain& keychain);
  // Milliseconds since 1970 (text; 0 without digits) in the pattern, in the
  // device's zone.
  static std::string TimeInterval(std::string_view milliseconds, const std::string& format);
  static std::string formatDate(double date, const std::string& format);
  static std::string calculateTime(std::string_view dateTime);
  static std::string calculateTimeWithhour(std::string_view dateTime);
  static std::string getChinaDate(std::string_view dateTime);
  // Trimmed, "0X" then "#" dropped; under six digits: white.
  static platform::ui::Color colorWithHexString(std::string_view text);
  static void setUserDefaultWithValue(platform::Value value, const std::string& key);
  static platform::Value valueForKey(const std::string& key);
  static bool isAPPFirstUsed();
  static int DeviceHeightFrame();
  static int statusBarHeight();
  static std::shared_ptr<platform::ui::Label> labelWithFrame(const platform::ui::Rect& frame,
                                                             platform::ui::TextAlignment alignment,
                                                             const platform::ui::Font& font, const std::string& text,
                                                             platform::ui::Color color);
  static std::shared_ptr<platform::ui::ImageView> imageViewWithFrame(const platform::ui::Rect& frame,
                                                                     const platform::ui::Image& image);
  static std::shared_ptr<platform::ui::Button> buttonWithFrame(
      const platform::ui::Rect& frame, const platform::ui::Image& normal, const platform::ui::Image& press,
      const std::string& title, platform::ui::Color normalColor, platform::ui::Color pressColor,
      const platform::ui::Font& font, double cornerRadius, TapAction action);
};

}  // namespace business
