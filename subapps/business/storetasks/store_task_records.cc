/*
 * Builds the store API's requests as paired lists of keys and values, and turns report records
 * into display text. Each call builder starts from storeTaskCall, which puts the identifying
 * fields first, and then appends its own fields in sending order. valueText is the shared step
 * from a record's value to text, for the insert and search builders as well as for reportRows.
 * Nothing is sent or remembered here: a call is a plain value that its caller owns.
 */
#include "subapps/business/storetasks/store_task_records.h"

#include "platform/device_profile.h"
#include "platform/keychain.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

std::string storeApiUrl(const std::string& operation) {
  std::string base = settings::buildSetting(kBusinessServerBaseUrlSetting);
  // A base setting with one trailing slash and one without give the same address. Only a single
  // slash is dropped, and an empty setting leaves a bare path beginning with "/vesk-qrm-open".
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/vesk-qrm-open/m/" + operation;
}

// Grows both lists together, so keys[i] belongs to values[i]; code that pushes to either list
// directly has to keep that pairing. A repeated key is not replaced, and both entries stay in the
// call.
void StoreTaskCall::add(std::string key, std::string value) {
  keys.push_back(std::move(key));
  values.emplace_back(std::move(value));
}

std::string StoreTaskCall::valueOf(std::string_view key) const {
  // Both lengths are checked because the two lists are public and could differ in length. The
  // first match wins when a key occurs twice.
  for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    if (keys[i] == key) return values[i].stringValue();
  }
  // A missing key and a key with an empty value look the same to the caller.
  return "";
}

// jkId and mkId are turned into std::string, so neither may be null. The result can be extended
// with add, which keeps these four fields at the front.
StoreTaskCall storeTaskCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId,
                            std::string postKey) {
  StoreTaskCall c;
  c.operation = std::move(operation);
  c.tag = tag;
  c.postKey = std::move(postKey);
  c.add("jkId", jkId);
  c.add("mkId", mkId);
  c.add("snId", VeskStore_Utilities::deviceUUID());
  c.add("sjId", getCurrentTimeStamp());
  return c;
}

namespace {

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

// Paging goes by rows, not by pages: with 40 rows held, the call carries currentItemNo "40" and
// loadCount "20", both as text.
StoreTaskCall findFeedBacksCall(std::size_t held, const std::string& hasReturn) {
  StoreTaskCall c = storeTaskCall("feedBackApp/findFeedBacks", 100, "storefeedback202", "feedback_002");
  c.add("currentItemNo", count(held));
  c.add("loadCount", "20");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("hasReturn", hasReturn);
  return c;
}

StoreTaskCall findListByPKCall(std::size_t held, const std::string& feedbackId, std::int64_t tag) {
  StoreTaskCall c = storeTaskCall("feedBackRecordApp/findListByPK", tag, "storefeedback301", "record_001");
  c.add("currentItemNo", count(held));
  c.add("loadCount", "20");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  // Without an id the field is left out entirely instead of being sent empty;
  // findFeedBackRecordsCall, in contrast, always includes it.
  if (!feedbackId.empty()) c.add("feedbackId", feedbackId);
  return c;
}

StoreTaskCall goodsInfoCall(const std::string& goodsCode) {
  StoreTaskCall c = storeTaskCall("goodsApp/goodsInfo", 106, "storefeedback105", "goods_005");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("goodsCode", goodsCode);
  return c;
}

// Codes are copied from the goods record through valueText, so a value that is neither string nor
// number goes out as empty text. Despite its name, saleOutDate carries the number of days; the
// date itself travels in anticipatedDatesSoldOut.
StoreTaskCall insertFeedbackCall(const Dictionary& goods, const std::string& date, const std::string& days,
                                 const std::string& quantity) {
  StoreTaskCall c = storeTaskCall("feedBackApp/insert", 102, "storefeedback202", "feedback_002");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("goodsCode", valueText(goods["goodsCode"]));
  c.add("lackCategory", valueText(goods["categoryCode"]));
  c.add("firstCategory", valueText(goods["divisionCode"]));
  c.add("secondCategory", "");
  c.add("brandCode", valueText(goods["goodsBrand"]));
  c.add("anticipatedDatesSoldOut", date);
  c.add("saleOutDate", days);
  c.add("quantity", quantity);
  return c;
}

StoreTaskCall findListByRecieverCall(std::size_t shown, const std::string& hasReturn) {
  StoreTaskCall c = storeTaskCall("feedBackApp/findListByReciever", 104, "storefeedback207", "feedback_007");
  c.add("currentItemNo", count(shown));
  c.add("loadCount", "20");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("hasReturn", hasReturn);
  return c;
}

// Shares its operation and tag 104 with findListByRecieverCall and differs in jkId, mkId and the
// trailing fields. Code that tells replies apart by tag alone cannot separate the two, nor
// insertFeedBackRecordCall and findListByPKCall's default, which use 104 as well.
StoreTaskCall searchListByRecieverCall(std::size_t shown, const Dictionary& conditions) {
  StoreTaskCall c = storeTaskCall("feedBackApp/findListByReciever", 104, "storefeedback101", "1001");
  c.add("currentItemNo", count(shown));
  c.add("loadCount", "20");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  // Conditions follow in the dictionary's own iteration order. One that repeats a fixed key such
  // as loadCount is added a second time, and valueOf still reports the fixed value.
  for (const auto& [key, value] : conditions) c.add(key, valueText(value));
  return c;
}

StoreTaskCall findFeedBackRecordsCall(const std::string& feedbackId) {
  StoreTaskCall c = storeTaskCall("feedBackRecordApp/findFeedBackRecords", 112, "storefeedback301", "record_001");
  c.add("feedbackId", feedbackId);
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall insertFeedBackRecordCall(const std::string& content, const std::string& feedbackId) {
  StoreTaskCall c = storeTaskCall("feedBackRecordApp/insert", 104, "storefeedback303", "record_003");
  c.add("feedbackContent", content);
  c.add("feedbackId", feedbackId);
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

// ---- Report rows ----

std::string valueText(const Value& value) {
  // Strings pass through untouched, so leading zeros in a code survive: "00120" stays "00120",
  // while the number 120 becomes "120".
  if (value.isString()) return value.string();
  if (value.isNumber()) return value.stringValue();
  return "";
}

// Gives ten rows in table order whatever the report holds; a field without usable text keeps its
// title and gets an empty description, so row positions stay fixed.
std::vector<ReportRow> reportRows(const Dictionary& report) {
  static const struct {
    const char* title;
    const char* key;
    bool stamp;
  } kRows[] = {{"反馈人", "sponsorEmployeeName", false}, {"品类", "className1", false},
               {"品牌", "cnText", false},                {"商品代码", "goodsCode", false},
               {"商品", "goodsName", false},             {"数量", "quantity", false},
               {"缺货类型", "categoryName", false},      {"反馈时间", "createTime", true},
               {"预计售完日期", "anticipatedDatesSoldOut", true}, {"离售完天数", "saleOutDate", false}};
  std::vector<ReportRow> rows;
  for (const auto& r : kRows) {
    std::string text = valueText(report[r.key]);
    // Both conditions are needed. The stamp flag keeps a goodsCode of 6901234567890 as digits
    // although it exceeds the limit, and the limit leaves small numbers in the date fields
    // unformatted. A createTime of 1700000000000 passes both and becomes 2023年11月14日 or 15日,
    // depending on the zone. The limit itself is a moment in September 2001, so earlier stamps
    // stay digits.
    if (r.stamp && platform::longLongValueOf(text) > 1000000000000LL) {
      text = VeskStore_Utilities::TimeInterval(text, kStampDateFormat);
    }
    rows.push_back({r.title, std::move(text)});
  }
  return rows;
}

// ---- VeskStore_Utilities ----

std::string VeskStore_Utilities::deviceUUID() { return business::deviceUUID().value_or(""); }
// An absent id becomes empty text here, so callers get a plain string and need no check for a
// missing value.
std::string VeskStore_Utilities::deviceUUID(platform::Keychain& keychain) {
  return business::deviceUUID(keychain).value_or("");
}
// The business:: prefix matters in these forwarders: inside the class the bare name finds the
// member first, and this function would call itself without end.
std::string VeskStore_Utilities::TimeInterval(std::string_view milliseconds, const std::string& format) {
  return business::TimeInterval(milliseconds, format);
}
std::string VeskStore_Utilities::formatDate(double date, const std::string& format) {
  return business::formatDate(date, format);
}
std::string VeskStore_Utilities::calculateTime(std::string_view dateTime) { return business::calculateTime(dateTime); }
std::string VeskStore_Utilities::calculateTimeWithhour(std::string_view dateTime) {
  return business::calculateTimeWithhour(dateTime);
}
std::string VeskStore_Utilities::getChinaDate(std::string_view dateTime) { return business::getChinaDate(dateTime); }
ui::Color VeskStore_Utilities::colorWithHexString(std::string_view text) { return colorWithPrefixedHex(text); }
// Values go through the shell's helper under the unchanged key, so a key used here names the same
// entry as that key used through VeskBusiness_Utilities.
void VeskStore_Utilities::setUserDefaultWithValue(Value value, const std::string& key) {
  VeskBusiness_Utilities::setUserDefaultWithValue(std::move(value), key);
}
Value VeskStore_Utilities::valueForKey(const std::string& key) { return VeskBusiness_Utilities::valueForKey(key); }
bool VeskStore_Utilities::isAPPFirstUsed() { return business::isAPPFirstUsed(); }
// The shell's function wants the system version; it is filled in here from the device profile, as
// in statusBarHeight.
int VeskStore_Utilities::DeviceHeightFrame() {
  return business::DeviceHeightFrame(platform::deviceProfile().systemVersion);
}
int VeskStore_Utilities::statusBarHeight() { return business::statusBarHeight(platform::deviceProfile().systemVersion); }
std::shared_ptr<ui::Label> VeskStore_Utilities::labelWithFrame(const ui::Rect& frame, ui::TextAlignment alignment,
                                                               const ui::Font& font, const std::string& text,
                                                               ui::Color color) {
  return VeskBusiness_Utilities::labelWithFrame(frame, alignment, font, text, color);
}
std::shared_ptr<ui::ImageView> VeskStore_Utilities::imageViewWithFrame(const ui::Rect& frame, const ui::Image& image) {
  return VeskBusiness_Utilities::imageViewWithFrame(frame, image);
}
// Arguments are forwarded by position. The two images share a type, as do the two colors, so
// swapping normal and pressed would still compile.
std::shared_ptr<ui::Button> VeskStore_Utilities::buttonWithFrame(const ui::Rect& frame, const ui::Image& normal,
                                                                 const ui::Image& press, const std::string& title,
                                                                 ui::Color normalColor, ui::Color pressColor,
                                                                 const ui::Font& font, double cornerRadius,
                                                                 TapAction action) {
  return VeskBusiness_Utilities::buttonWithFrame(frame, normal, press, title, normalColor, pressColor, font,
                                                 cornerRadius, std::move(action));
}

}  // namespace business
