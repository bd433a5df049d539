/*
 * Turns server rows, a permission code and the user's choices into what the shortage screens show
 * and send: layouts, titles, colours, pop-up heights and StoreTaskCall requests. Screens bracket
 * their navigation with the refresh-flag helpers, which work on the one flag held by the shared
 * portal delegate, so the flag must be changed before the push or pop it belongs to. Ticked rows
 * collect in ShortageSelection, looked-up people in AppealPeople and reason codes in
 * ShortageReasons, and the call builders read from these. Each request starts in chainCall, which
 * lays down the common fields before the builder appends its own.
 */
#include "subapps/business/storetasks/manager/shortage_chain_records.h"

#include <algorithm>
#include <charconv>

#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/date_helpers.h"

namespace business {

namespace ui = platform::ui;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// ---- Refresh flag ----

bool chainReloadsOnAppear(std::int64_t flag) { return flag == kChainPushFlag || flag == kChainAnsweredFlag; }

// An answered flag survives every step back, so each screen uncovered on the way reloads. A plain
// visit ends at 0: 1 becomes 0, chainReloadsOnAppear(0) is false, and the uncovered screen keeps
// its rows.
std::int64_t chainFlagAfterBack(std::int64_t flag) { return flag == kChainAnsweredFlag ? flag : 0; }

// Overwrites whatever flag was there, a 5 included, so the pushed screen finds 1 and loads.
void chainWillPush() { BusinessPortalDelegate::shareInstance().setRefresh(kChainPushFlag); }

// Call this before the pop: the uncovered screen reads the flag as it appears, and a leftover 1
// would make it reload for nothing.
void chainWillGoBack() {
  auto& portal = BusinessPortalDelegate::shareInstance();
  portal.setRefresh(chainFlagAfterBack(portal.refresh()));
}

// Call this once the server has accepted the answer. The 5 then stays through all back steps until
// chainWillPush replaces it.
void chainAnswered() { BusinessPortalDelegate::shareInstance().setRefresh(kChainAnsweredFlag); }

// Reads the flag without resetting it, so asking twice gives the same answer.
bool chainShouldReload() { return chainReloadsOnAppear(BusinessPortalDelegate::shareInstance().refresh()); }

// ---- Permission code ----

namespace {

// Both views refer to text with static storage, so a row owns nothing and can be constexpr.
struct AuthRow {
  std::string_view code;
  ShortageLayout layout;
  std::string_view answers;  // the purchase form it may answer, "" none
};

// Layout and right to answer are independent: "11001110" shows both purchase forms but answers
// only 集采. Keep the codes unique, because authRow stops at the first match.
constexpr AuthRow kAuthTable[] = {
    {"11111100", ShortageLayout::BothForms, ""},
    {"11001110", ShortageLayout::BothForms, kCentralPurchase},
    {"10110100", ShortageLayout::LocalOnly, ""},
    {"10100001", ShortageLayout::LocalOnly, kLocalPurchase},
};

// Needs an exact match, so a shorter or longer code finds nothing. The pointer refers to the
// static table and stays valid; callers must handle nullptr.
const AuthRow* authRow(std::string_view auth) {
  for (const auto& row : kAuthTable) {
    if (row.code == auth) return &row;
  }
  return nullptr;
}

}  // namespace

ShortageLayout shortageLayout(std::string_view auth) {
  const AuthRow* row = authRow(auth);
  return row ? row->layout : ShortageLayout::LocalOnly;
}

// Goes through shortageLayout, so an unknown code gets the title without 全国, in step with the
// layout it is given.
std::string shortageCategoriesTitle(std::string_view auth) {
  return shortageLayout(auth) == ShortageLayout::BothForms ? "全国各品类缺断货信息" : "各品类缺断货信息";
}

// The empty() test matters: without it an empty type would equal the "" of "11111100" and a code
// that may answer nothing would be let through.
bool shortageMayAnswer(std::string_view auth, std::string_view type) {
  const AuthRow* row = authRow(auth);
  return row && !row->answers.empty() && row->answers == type;
}

// The empty optional keeps an unknown title apart from the valid "0".
std::optional<std::string> buyTypeForTitle(std::string_view title) {
  if (title == kCentralPurchase) return "1";
  if (title == kLocalPurchase) return "0";
  return std::nullopt;
}

std::string brandCountText(const Value& count) { return valueText(count) + "个"; }

// ---- Rows ----

std::int64_t handlerState(const Value& row) { return row["is_handler"].longLongValue(); }

// States 3, 1, 3, 0 become 0, 1, 3, 3 with the two 3s in their old order. A row without a usable
// state counts as 0 and so comes first.
void sortModelsByHandler(Array& models) {
  std::stable_sort(models.begin(), models.end(),
                   [](const Value& a, const Value& b) { return handlerState(a) < handlerState(b); });
}

// The same state has a different colour in each flow, so the flow must be passed along: state 2 is
// white for notices and green for assessments. The fallbacks differ too, white against red.
ui::Color modelRowColor(std::int64_t state, bool isNotification) {
  if (!isNotification) {
    switch (state) {
      case 1: return ui::Color::redColor();
      case 2: return ui::Color::whiteColor();
      case 3: return kChainOrange;
      case 4: return ui::Color::greenColor();
      default: return ui::Color::whiteColor();
    }
  }
  switch (state) {
    case 1: return ui::Color::whiteColor();
    case 2: return ui::Color::greenColor();
    case 3: return ui::Color::blueColor();
    case 4: return kChainOrange;
    default: return ui::Color::redColor();
  }
}

// White marks the rows ShortageSelection::toggle accepts, state 2. A missing state reads as 0 and
// falls through to green.
ui::Color goodsRowColor(std::int64_t state) {
  switch (state) {
    case 1: return ui::Color::redColor();
    case 2: return ui::Color::whiteColor();
    case 3: return kChainOrange;
    default: return ui::Color::greenColor();
  }
}

// 0 and 1 share the text 断货 and differ by colour alone, red against orange; 2 or more gives 缺货 in
// black.
StockStatus stockStatus(const Value& stock) {
  const std::int64_t n = stock.longLongValue();
  if (n == 0) return {"断货", ui::Color::redColor()};
  if (n == 1) return {"断货", kChainOrange};
  return {"缺货", ui::Color::blackColor()};
}

// The state is checked before the map is touched, so false means nothing changed. erase both
// removes and tells: tapping row 3 first erases 0 entries and so stores the id, and a second tap
// erases 1 and leaves the row unticked.
bool ShortageSelection::toggle(std::size_t row, const Dictionary& division) {
  if (division["is_handler"].longLongValue() != 2) return false;
  if (ids_.erase(row) == 0) ids_[row] = division["id"];
  return true;
}

// Builds a new array at each call, so the caller may move it into a request without disturbing the
// selection.
Array ShortageSelection::ids() const {
  Array out;
  for (const auto& [row, id] : ids_) out.push_back(id);  // the map keeps rows ascending
  return out;
}

// `rows` must be the list the ticks were made on, since the row number is the sole link. With rows
// 2 and 5 ticked the date comes from rows[2]; a number past the end is skipped.
std::string ShortageSelection::dataDate(const Array& rows) const {
  for (const auto& [row, id] : ids_) {
    if (row < rows.size()) return valueText(rows[row]["dataDate"]);
  }
  return "";
}

// Compares the whole text, so a listed reason the user has edited also goes out as "-1".
std::string ShortageReasons::codeFor(const std::string& text) const {
  auto it = codes.find(text);
  return it == codes.end() ? "-1" : it->second;
}

// A name that comes twice is listed twice in `names`, while `codes` keeps the later code for both.
ShortageReasons parseShortageReasons(const Value& result) {
  ShortageReasons reasons;
  if (!result.isArray()) return reasons;
  for (const Value& entry : result.array()) {
    if (!entry.isDictionary()) continue;
    const std::string name = valueText(entry["resultNoName"]);
    reasons.names.push_back(name);
    reasons.codes[name] = valueText(entry["resultNoCode"]);
  }
  return reasons;
}

// ---- Pop-up sizes ----

double numberListTableHeight(std::size_t entries) { return static_cast<double>(std::min<std::size_t>(entries, 5)) * 30; }

// The closed height already covers one entry, so 0 or 1 gives 130, 3 gives 190, and 5 or more
// gives 250. Clamping to at least 1 also keeps the unsigned `shown - 1` from wrapping on an empty
// list.
double numberListPopupHeight(std::size_t entries) {
  const std::size_t shown = std::clamp<std::size_t>(entries, 1, 5);
  return kPopupClosedHeight + static_cast<double>(shown - 1) * 30;
}

// Grows by 35 a reason up to five: 3 gives 105, 5 gives 175, and from 6 on the height stays at
// 175.
double reasonListHeight(std::size_t reasons) { return reasons >= 6 ? 175 : 35.0 * static_cast<double>(reasons); }

// ---- Weeks ----

std::string weekDateFlag(const std::string& monthPrefix, std::size_t week) {
  // The prefix already ends in its dash, and the week is appended without padding: week 2 adds a
  // bare "2".
  return monthPrefix + std::to_string(week);
}

namespace {

// from_chars leaves ms at 0 when the text has no leading number or overflows, so such input gives
// the start of 1970. The integer division drops the part below a second: "1500" gives 1.
double secondsOf(std::string_view milliseconds) {
  std::int64_t ms = 0;
  std::from_chars(milliseconds.data(), milliseconds.data() + milliseconds.size(), ms);
  return static_cast<double>(ms / 1000);
}

}  // namespace

std::string monthPrefixOf(std::string_view milliseconds) {
  return stringWithTimestamp(secondsOf(milliseconds), kWeekMonthFormat);
}

std::string monthTitleOf(std::string_view milliseconds) {
  return stringWithTimestamp(secondsOf(milliseconds), kWeekTitleFormat);
}

// ---- Calls ----

namespace {

// Time stamp and token are read here, so build a call when it is about to be sent. jkId and mkId
// are separate arguments because neither can be derived from the other. The tag is what a reply
// handler uses to tell operations apart.
StoreTaskCall chainCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId) {
  StoreTaskCall c;
  c.operation = std::move(operation);
  c.tag = tag;
  c.add("snId", VeskStore_Utilities::deviceUUID());
  c.add("sjId", getCurrentTimeStamp());
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("jkId", jkId);
  c.add("mkId", mkId);
  return c;
}

// The slash is part of the prefix, so builders append a bare operation name.
std::string app(bool isNotification) { return isNotification ? "checkSapFeedbackApp/" : "sapFeedbackApp/"; }

}  // namespace

StoreTaskCall shortageCategoriesCall(bool isNotification, const std::string& dateFlag) {
  if (!isNotification) return chainCall(app(false) + "getByEmp", 998, "storefeedback2001", "sapfeedback_2001");
  StoreTaskCall c = chainCall(app(true) + "getByEmp", 5001, "storefeedback5001", "sapfeedback_5001");
  c.add("dateFlag", dateFlag);
  return c;
}

// `held` is the number of rows the screen already has: with 40 rows it sends currentItemNo 40 and
// loadCount 20, and 0 asks from the start.
StoreTaskCall shortageBrandsCall(bool isNotification, std::size_t held, const std::string& categoryCode,
                                 const std::string& buyType, const std::string& dateFlag) {
  StoreTaskCall c = isNotification
                        ? chainCall(app(true) + "getByEmpCategoryBuytype", 5002, "storefeedback5002", "sapfeedback_5002")
                        : chainCall(app(false) + "getByEmpCategoryBuytype", 999, "storefeedback2002", "sapfeedback_2002");
  c.add("currentItemNo", std::to_string(held));
  c.add("loadCount", "20");
  c.add("categoryCode", categoryCode);
  c.add("buyType", buyType);
  if (isNotification) c.add("dateFlag", dateFlag);
  return c;
}

// Both flows use tag 997 here, so a reply handler can't tell the flow from the tag.
StoreTaskCall shortageModelsCall(bool isNotification, std::size_t held, const std::string& categoryCode,
                                 const std::string& buyType, const std::string& brandCode,
                                 const std::string& dateFlag) {
  // The assessment flow's server expects its jkId text as the mkId too.
  StoreTaskCall c =
      isNotification
          ? chainCall(app(true) + "getByEmpCategoryBuytypeBrand", 997, "storefeedback5003", "storefeedback5003")
          : chainCall(app(false) + "getByEmpCategoryBuytypeBrand", 997, "storefeedback2003", "sapfeedback_2003");
  c.add("currentItemNo", std::to_string(held));
  c.add("loadCount", "20");
  c.add("categoryCode", categoryCode);
  c.add("buyType", buyType);
  c.add("brandCode", brandCode);
  if (isNotification) c.add("dateFlag", dateFlag);
  return c;
}

// Has no paging fields, unlike the brand and model calls; the goods screen replaces its whole list
// with the reply.
StoreTaskCall shortageGoodsCall(bool isNotification, const std::string& categoryCode, const std::string& buyType,
                                const std::string& brandCode, const std::string& goodsCode,
                                const std::string& dateFlag) {
  StoreTaskCall c =
      isNotification
          ? chainCall(app(true) + "getByEmpCategoryBuytypeBrandGoods", 2004, "storefeedback5004", "sapfeedback_5004")
          : chainCall(app(false) + "getByEmpCategoryBuytypeBrandGoods", 996, "storefeedback2004", "sapfeedback_2004");
  c.add("categoryCode", categoryCode);
  c.add("buyType", buyType);
  c.add("brandCode", brandCode);
  c.add("goodsCode", goodsCode);
  if (isNotification) c.add("dateFlag", dateFlag);
  return c;
}

StoreTaskCall shortageReasonsCall() {
  return chainCall(app(false) + "getReplenishmentNOReason", 668, "storefeedback2006", "sapfeedback_2006");
}

// `reasons` must be the parsed reply the user chose from, because the code is looked up in it by
// text.
StoreTaskCall noReplenishmentCall(const std::string& buyType, const std::string& goodsCode, Array ids,
                                  const std::string& dataDate, const ShortageReasons& reasons,
                                  const std::string& reason) {
  StoreTaskCall c = chainCall(app(false) + "insertResult", 669, "storefeedback2005", "sapfeedback_2005");
  c.add("buyType", buyType);
  c.add("goodsCode", goodsCode);
  c.add("resultFlag", "0");
  // Keys and values pair by position, so these two pushes must stay together.
  c.keys.push_back("ids");
  c.values.emplace_back(std::move(ids));
  c.add("dataDate", dataDate);
  c.add("resultCode", reasons.codeFor(reason));
  c.add("resultName", reason);
  return c;
}

// Same operation as noReplenishmentCall, told apart by resultFlag "1" and tag 670. It sends the
// order numbers and no ids; an empty vector would go out as an empty list, so the goods screen
// stops before that.
StoreTaskCall replenishmentCall(const std::string& buyType, const std::string& goodsCode,
                                const std::vector<std::string>& orders) {
  StoreTaskCall c = chainCall(app(false) + "insertResult", 670, "storefeedback2005", "sapfeedback_2005");
  c.add("buyType", buyType);
  c.add("goodsCode", goodsCode);
  c.add("resultFlag", "1");
  Array list;
  for (const auto& order : orders) list.emplace_back(order);
  c.keys.push_back("orders");
  c.values.emplace_back(std::move(list));
  return c;
}

// Shares its operation and tag 5005 with appealSubmitCall; resultFlag "1" confirms, "0" there
// appeals.
StoreTaskCall confirmAssessmentCall(Array ids, const std::string& buyType, const std::string& dateFlag) {
  StoreTaskCall c = chainCall(app(true) + "confirmResult", 5005, "storefeedback5005", "sapfeedback_5005");
  c.add("resultFlag", "1");
  c.keys.push_back("ids");
  c.values.emplace_back(std::move(ids));
  c.add("buyType", buyType);
  c.add("dateFlag", dateFlag);
  return c;
}

// ---- Appeal ----

namespace {

// The three arrays run in parallel: index i of a person's fields is stored under index i of the
// role's keys. appealSubmitCall reads the same keys back by text, so change their spelling in both
// places.
constexpr const char* kAppellantKeys[] = {"appealName", "appealEmp", "appealAcccount"};
constexpr const char* kApproverKeys[] = {"examineName", "examineEmp", "examineAcccount"};
constexpr const char* kPersonFields[] = {"empName", "empNum", "empAcccount"};

const char* const* roleKeys(AppealRole role) { return role == AppealRole::Appellant ? kAppellantKeys : kApproverKeys; }

}  // namespace

// Checks the person before storing, so on false an earlier lookup of this role stays as it was. On
// success three entries are written even if the number or account is missing, which is what lets
// complete() simply count to 6.
bool AppealPeople::set(AppealRole role, const Value& person) {
  if (!person.isDictionary() || !person.dictionary().contains("empName")) return false;
  const char* const* keys = roleKeys(role);
  for (int i = 0; i < 3; ++i) entries_.set(keys[i], Value(valueText(person[kPersonFields[i]])));
  return true;
}

// With both roles known this takes the count from 6 to 3, so complete() turns false until the role
// is looked up again.
void AppealPeople::clear(AppealRole role) {
  const char* const* keys = roleKeys(role);
  for (int i = 0; i < 3; ++i) entries_.erase(keys[i]);
}

StoreTaskCall appealLookupCall(const std::string& account) {
  StoreTaskCall c = chainCall(app(true) + "getEmpByAcccount", 5009, "storefeedback5009", "storefeedback5009");
  c.add("empAcccount", account);
  return c;
}

// Reads all six entries, so call it once people.complete() holds.
StoreTaskCall appealSubmitCall(const AppealPeople& people, Array ids, const std::string& buyType,
                               const std::string& reason, const std::string& goodsName, const std::string& dateFlag) {
  const Dictionary& p = people.entries();
  StoreTaskCall c = chainCall(app(true) + "confirmResult", 5005, "storefeedback5005", "sapfeedback_5005");
  c.add("appealAcccount", p.stringForKey("appealAcccount"));
  c.add("resultFlag", "0");
  c.keys.push_back("ids");
  c.values.emplace_back(std::move(ids));
  c.add("buyType", buyType);
  c.add("appealEmp", p.stringForKey("appealEmp"));
  c.add("appealName", p.stringForKey("appealName"));
  c.add("appealReason", reason);
  c.add("examineEmp", p.stringForKey("examineEmp"));
  c.add("examineName", p.stringForKey("examineName"));
  c.add("examineAcccount", p.stringForKey("examineAcccount"));
  c.add("appealModel", goodsName);
  c.add("dateFlag", dateFlag);
  return c;
}

// ---- Approval ----

StoreTaskCall appealListCall() {
  return chainCall(app(true) + "getRppealList", 5006, "storefeedback5006", "ssapfeedback_5006");
}

// The ids alone name the appeals; neither buyType nor dateFlag goes along.
StoreTaskCall appealAnswerCall(bool approve, Array ids) {
  StoreTaskCall c = chainCall(app(true) + "examineResult", 5007, "storefeedback5007", "storefeedback5007");
  c.add("resultFlag", approve ? "1" : "0");
  c.keys.push_back("ids");
  c.values.emplace_back(std::move(ids));
  return c;
}

}  // namespace business
