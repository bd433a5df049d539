// What the shortage chain's screens (notices: categories → brands → models
// → goods; assessments: weeks → categories → the same screens → appeal;
// the approval list) share below their views: the refresh-flag rules every
// chain screen follows, the permission code's table, the row orders and
// colours, the goods selection, the pop-ups' sizes and the calls of both
// flows (one builder per operation, the flow chosen by `isNotification`).
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/value.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

// ---- The portal's refresh flag along the chain ----
inline constexpr std::int64_t kChainPushFlag = 1;      // set before every push
inline constexpr std::int64_t kChainAnsweredFlag = 5;  // an answer or appeal went through
// A chain screen about to appear reloads from its first page only at 1 or 5.
bool chainReloadsOnAppear(std::int64_t flag);
// What the back button of a screen below the categories leaves: 0 unless 5.
std::int64_t chainFlagAfterBack(std::int64_t flag);
// The rules applied to the portal's shared flag.
void chainWillPush();
void chainWillGoBack();
void chainAnswered();
bool chainShouldReload();

// ---- The permission code ----
inline constexpr char kCentralPurchase[] = "集采";  // buyType "1"
inline constexpr char kLocalPurchase[] = "地采";    // buyType "0"
enum class ShortageLayout { BothForms, LocalOnly };
// The four codes, compared as a whole; any other code gets the
// local-purchase layout (the narrower one) and may answer nothing.
ShortageLayout shortageLayout(std::string_view auth);
std::string shortageCategoriesTitle(std::string_view auth);
// Whether the notice flow's goods detail offers its answer buttons.
bool shortageMayAnswer(std::string_view auth, std::string_view type);
// "1" for "集采", "0" for "地采", nothing for another title.
std::optional<std::string> buyTypeForTitle(std::string_view title);
// A count as "%@个".
std::string brandCountText(const platform::Value& count);

// ---- Rows ----
// The integer value of a row's "is_handler" (0 when absent or not a number).
std::int64_t handlerState(const platform::Value& row);
// Stable ascending by "is_handler": equal states keep the reply's order.
void sortModelsByHandler(platform::Array& models);
platform::ui::Color modelRowColor(std::int64_t state, bool isNotification);
platform::ui::Color goodsRowColor(std::int64_t state);
struct StockStatus {
  std::string text;
  platform::ui::Color color;
};
StockStatus stockStatus(const platform::Value& stock);
inline constexpr platform::ui::Color kChainOrange = platform::ui::Color::rgba(1.0, 0.66, 0.28);

// The goods detail's selection, row number → the row's "id". Only rows of
// state 2 toggle; what is sent is the selection at the time of the tap.
class ShortageSelection {
 public:
  // Toggles the row; false when its state forbids it.
  bool toggle(std::size_t row, const platform::Dictionary& division);
  bool isSelected(std::size_t row) const { return ids_.count(row) != 0; }
  bool empty() const { return ids_.empty(); }
  void clear() { ids_.clear(); }
  // The selected "id" values in ascending row order.
  platform::Array ids() const;
  // The "dataDate" of the first selected row of `rows`, "" without one.
  std::string dataDate(const platform::Array& rows) const;

 private:
  std::map<std::size_t, platform::Value> ids_;
};

// The reasons reply: names in order and name → code. Entries that are not
// dictionaries are skipped; a result that is no array gives nothing.
struct ShortageReasons {
  std::vector<std::string> names;
  std::map<std::string, std::string> codes;
  // The code of a reason text, "-1" for a typed one.
  std::string codeFor(const std::string& text) const;
};
ShortageReasons parseShortageReasons(const platform::Value& result);

// ---- Pop-up sizes ----
inline constexpr double kPopupClosedHeight = 130;
// The number list with n entries: the table, and the pop-up's height.
double numberListTableHeight(std::size_t entries);
double numberListPopupHeight(std::size_t entries);
// The reason chooser's open drop-down for n reasons.
double reasonListHeight(std::size_t reasons);

// ---- Weeks ----
inline constexpr char kWeekMonthFormat[] = "yyyy-MM-";
inline constexpr char kWeekTitleFormat[] = "yyyy年MM月";
// The period code: the month prefix and the one-based week.
std::string weekDateFlag(const std::string& monthPrefix, std::size_t week);
// A picked date (milliseconds since 1970 as text) as the prefix and the title.
std::string monthPrefixOf(std::string_view milliseconds);
std::string monthTitleOf(std::string_view milliseconds);

// ---- Calls of both flows ----
// snId, sjId, accesstoken, jkId, mkId, then the operation's fields; the
// assessment flow's calls end with dateFlag where they send it.
StoreTaskCall shortageCategoriesCall(bool isNotification, const std::string& dateFlag);
StoreTaskCall shortageBrandsCall(bool isNotification, std::size_t held, const std::string& categoryCode,
                                 const std::string& buyType, const std::string& dateFlag);
StoreTaskCall shortageModelsCall(bool isNotification, std::size_t held, const std::string& categoryCode,
                                 const std::string& buyType, const std::string& brandCode,
                                 const std::string& dateFlag);
StoreTaskCall shortageGoodsCall(bool isNotification, const std::string& categoryCode, const std::string& buyType,
                                const std::string& brandCode, const std::string& goodsCode,
                                const std::string& dateFlag);
StoreTaskCall shortageReasonsCall();
StoreTaskCall noReplenishmentCall(const std::string& buyType, const std::string& goodsCode, platform::Array ids,
                                  const std::string& dataDate, const ShortageReasons& reasons,
                                  const std::string& reason);
StoreTaskCall replenishmentCall(const std::string& buyType, const std::string& goodsCode,
                                const std::vector<std::string>& orders);
StoreTaskCall confirmAssessmentCall(platform::Array ids, const std::string& buyType, const std::string& dateFlag);

// ---- The appeal ----
enum class AppealRole { Appellant, Approver };
// The people the appeal names, looked up by account: three entries a role
// ("appealName", "appealEmp", "appealAcccount" / "examine…"), six when both
// are known.
class AppealPeople {
 public:
  // From a lookup's result; false (nothing kept) without "empName".
  bool set(AppealRole role, const platform::Value& person);
  // The role's entries go (its row was edited after the lookup).
  void clear(AppealRole role);
  bool complete() const { return entries_.size() == 6; }
  const platform::Dictionary& entries() const { return entries_; }

 private:
  platform::Dictionary entries_;
};
StoreTaskCall appealLookupCall(const std::string& account);
StoreTaskCall appealSubmitCall(const AppealPeople& people, platform::Array ids, const std::string& buyType,
                               const std::string& reason, const std::string& goodsName, const std::string& dateFlag);

// ---- The approval ----
StoreTaskCall appealListCall();
// resultFlag "1" approves, "0" refuses the ticked appeals.
StoreTaskCall appealAnswerCall(bool approve, platform::Array ids);

}  // namespace business
