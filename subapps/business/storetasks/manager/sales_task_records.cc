/*
 * Builds the requests, the split records and the number texts of the sales-task screens, and keeps
 * no state between calls. The call builders go through saleCall, and those that page a list go
 * through pageCall, which adds the paging fields and the token. Amounts arrive as text: numberText
 * cuts out the leading number, fenOf turns it into whole fen, and remainderFen, the refusal
 * functions and the remainder texts work on those integers. Conversion between a share and an
 * amount goes through double instead. A split screen sends the records built here only after its
 * refusal function returns nothing.
 */
#include "subapps/business/storetasks/manager/sales_task_records.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"

namespace business {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

StoreTaskCall saleCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId) {
  return storeTaskCall(std::move(operation), tag, jkId, mkId, kSaleTargetPostKey);
}

// Pages by row count, not by page number: `held`, the rows the list already has, goes out as
// currentItemNo, so 0 asks from the start and 20 continues after twenty rows.
StoreTaskCall pageCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId, std::size_t held,
                       const char* loadCount) {
  StoreTaskCall c = saleCall(std::move(operation), tag, jkId, mkId);
  c.add("currentItemNo", std::to_string(held));
  c.add("loadCount", loadCount);
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

// The leading number's parts: sign, integer digits, fraction digits.
struct NumberText {
  bool negative = false;
  // Both views point into the text given to numberText, so a NumberText must not outlive that
  // text.
  std::string_view whole;
  std::string_view fraction;
};

// Reads as far as the number goes and ignores the rest: " -12.345元" gives negative, "12" and
// "345", while "1,234" stops at the comma with "1". Text without a number leaves both parts empty,
// which the callers turn into 0.
NumberText numberText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  NumberText n;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) n.negative = text[i++] == '-';
  const std::size_t w = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  n.whole = text.substr(w, i - w);
  if (i < text.size() && text[i] == '.') {
    const std::size_t f = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    n.fraction = text.substr(f, i - f);
  }
  return n;
}

// Does not check its characters, so it may be given only the digit runs numberText found; an empty
// run gives 0.
std::int64_t digitsValue(std::string_view digits) {
  std::int64_t v = 0;
  // Amounts beyond 10^15 yuan are no amounts; they stop growing there.
  for (char c : digits) {
    if (v > 100000000000000000LL) break;
    v = v * 10 + (c - '0');
  }
  return v;
}

// `format` must take exactly one double; a longer result is cut to the 63 characters that fit.
std::string printf1(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// `fen` in units of `unit` fen, rounded half away from zero, written with
// `decimals` places after dividing by 10^decimals; no sign for zero.
std::string fixedText(std::int64_t fen, std::int64_t unit, int decimals) {
  const bool negative = fen < 0;
  const std::int64_t magnitude = negative ? -fen : fen;
  // Adding half a unit before the integer division rounds the magnitude. 123456 fen in units of
  // 100 gives 1235, which with four decimals is written "0.1235".
  const std::int64_t units = (magnitude + unit / 2) / unit;
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string fraction = std::to_string(units % scale);
  // Restores the zeros to_string drops, so 7 with four decimals becomes "0007". The remainder has
  // at most `decimals` digits, so the subtraction cannot wrap.
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  // The sign depends on the rounded units, not on `fen`: -4 fen in units of 10 rounds to zero and
  // prints "0.0", while -5 prints "-0.1".
  return std::string(negative && units != 0 ? "-" : "") + std::to_string(units / scale) + "." + fraction;
}

std::string textOf(const Dictionary& d, const char* key) { return valueText(d[key]); }

}  // namespace

// ---- Calls ----

StoreTaskCall listPageSaleTaskCall(std::size_t held) {
  return pageCall("saleTaskApp/listPageSaleTask", 100, "sale001", "1001", held, "20");
}

StoreTaskCall listPageSaleSplitRecordCall(std::size_t held) {
  return pageCall("saleSplitRecordApp/listPageSaleSplitRecord", 101, "sale006", "1006", held, "10");
}

StoreTaskCall delOneRecordCall(const Dictionary& record) {
  StoreTaskCall c = saleCall("saleSplitRecordApp/delOneRecord", kDelOneRecordTag, "sale008", "1008");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  c.add("originalTotalAmount", textOf(record, "originalTotalAmount"));
  c.add("id", textOf(record, "recordId"));
  return c;
}

StoreTaskCall queryUnabsorbedCategorysCall(const std::string& saleTaskId) {
  StoreTaskCall c = saleCall("saleTaskSplitApp/queryUnabsorbedCategorys", 106, "sale2003", "2003");
  c.add("saleTaskId", saleTaskId);
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall staffListCall(const std::string& isZG, const std::string& saleTaskId) {
  // Only the exact text "0" selects the store task's employees; any other value, the empty one
  // included, asks for the category staff and ignores saleTaskId. Both requests carry tag 102, so
  // the tag does not tell which list was answered.
  if (isZG == "0") {
    StoreTaskCall c = saleCall("saleSplitRecordApp/getEmployees", 102, "sale007", "1007");
    c.add("saleTaskId", saleTaskId);
    c.add("accesstoken", UserinfoUtil::getVESKToken());
    return c;
  }
  StoreTaskCall c = saleCall("saleTaskSplitApp/queryUnabsorbedYyys", 102, "sale2004", "2004");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall listPageSaleSplitRecordZGCall(std::size_t held) {
  return pageCall("saleSplitRecordApp/listPageSaleSplitRecordZG", 107, "sale010", "1010", held, "100");
}

StoreTaskCall getCategorysCall() {
  // Shares tag 106 with queryUnabsorbedCategorysCall, so one receiver could not tell the two
  // answers apart by tag.
  StoreTaskCall c = saleCall("saleSplitRecordApp/getCategorys", 106, "sale009", "1009");
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall listPagePersonRecordCall(std::size_t held) {
  // Tag 103 is also kSaveSplitMDTag. SalesSplitScreen takes that tag for the answer to a save, so
  // this call must not go out through its sendCall.
  return pageCall("saleSplitRecordApp/listPagePersonRecord", 103, "sale006", "1006", held, "5");
}

// ---- Split arithmetic ----

std::int64_t fenOf(std::string_view text) {
  const NumberText n = numberText(text);
  std::int64_t fen = digitsValue(n.whole) * 100;
  // Places the text does not have count as 0, so "12.5" reads as 1250 fen.
  const auto digit = [&](std::size_t i) -> std::int64_t { return i < n.fraction.size() ? n.fraction[i] - '0' : 0; };
  fen += digit(0) * 10 + digit(1);
  // The third decimal alone decides the rounding, and it does so before the sign is applied:
  // "12.345" gives 1235 and "-12.345" gives -1235.
  if (digit(2) >= 5) ++fen;
  return n.negative ? -fen : fen;
}

// Drops the fraction without rounding: "99.99" gives 99 and "-0.5" gives 0.
std::int64_t integerPartOf(std::string_view text) {
  const NumberText n = numberText(text);
  const std::int64_t v = digitsValue(n.whole);
  return n.negative ? -v : v;
}

double leadingNumber(std::string_view text) {
  const NumberText n = numberText(text);
  if (n.whole.empty() && n.fraction.empty()) return 0;
  // from_chars accepts neither leading blanks nor a plus sign, so the number is rebuilt from its
  // parsed parts. It also ignores the locale, which keeps the point the decimal separator
  // everywhere.
  std::string plain = std::string(n.whole.empty() ? "0" : n.whole) + "." + std::string(n.fraction);
  double v = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), v);
  return n.negative ? -v : v;
}

std::string amountForShare(std::string_view syje, std::string_view share) {
  // A syje of "1000" and a share of "33" give "330.0". The screens store this rounded text as the
  // amount, and the later checks read it back.
  return printf1("%.1f", leadingNumber(syje) * leadingNumber(share) / 100);
}

std::string shareForAmount(std::string_view syje, std::string_view amount) {
  const double s = leadingNumber(syje);
  if (s == 0) return "";
  // Whole percents only, so the way back is not exact: 333 of 1000 shows "33", which would fill in
  // 330.0. The screens therefore store the amount and not the share.
  return printf1("%.0f", leadingNumber(amount) / s * 100);
}

// Each amount is rounded to fen by itself before it is subtracted. An empty amount counts as 0,
// and the result is negative when more than syje was given out.
std::int64_t remainderFen(std::string_view syje, const std::vector<std::string>& amounts) {
  std::int64_t left = fenOf(syje);
  for (const auto& a : amounts) left -= fenOf(a);
  return left;
}

// One yuan is 0.0001万元, hence units of 100 fen with four decimals.
std::string remainderInTenThousands(std::int64_t fen) { return "剩余金额:" + fixedText(fen, 100, 4) + "万元"; }

std::string remainderInYuan(std::int64_t fen) { return "剩余金额:" + fixedText(fen, 10, 1) + "元"; }

// Checks row by row, the amount before the person, so a missing person in the first row is
// reported ahead of an empty amount in the second.
std::optional<std::string> storeSplitRefusal(std::string_view syje, const std::vector<SplitRow>& rows) {
  std::int64_t integers = 0;
  std::vector<std::string> amounts;
  for (const auto& row : rows) {
    if (row.amount.empty()) return "请完整填写" + row.name + "金额";
    if (row.person.empty()) return "请选择" + row.name + "主管";
    integers += integerPartOf(row.amount);
    amounts.push_back(row.amount);
  }
  // Compares whole yuan only and leaves the fractions to the next check. With syje "10.5", the
  // amounts "6.9" and "4.6" sum to 10 here and pass, then fail on a remainder of -100 fen.
  if (integers > integerPartOf(syje)) return std::string("分配金额超过剩余");
  if (remainderFen(syje, amounts) != 0) return std::string("请将任务金额拆分完全");
  return std::nullopt;
}

bool nothingLeftToSplit(std::string_view syje) { return syje == "0.0"; }

std::optional<std::string> categorySplitRefusal(std::string_view syje, const std::vector<SplitRow>& rows) {
  if (nothingLeftToSplit(syje)) return std::string(kNothingLeft);
  if (rows.empty()) return std::string("请至少添加一个拆分对象");
  std::vector<std::string> amounts;
  for (const auto& row : rows) amounts.push_back(row.amount);
  // Runs before the check for empty amounts, which count as 0 here. For syje "100.0", "60" and ""
  // are refused here, while "100" and "" pass and are refused below as incomplete.
  if (remainderFen(syje, amounts) != 0) return std::string("请将任务金额拆分完全");
  std::int64_t integers = 0;
  for (const auto& row : rows) {
    if (row.amount.empty()) return std::string("请完整填写占比金额");
    integers += integerPartOf(row.amount);
  }
  // Can still refuse after a zero remainder, because fen are rounded and integer parts are cut:
  // syje "99.995" is 10000 fen like "100", but 99 is less than 100.
  if (integerPartOf(syje) < integers) return std::string("分配金额超过剩余");
  return std::nullopt;
}

std::string getCategoryCodeWithCategoryName(std::string_view name) {
  static const struct {
    const char* name;
    const char* code;
  } kCodes[] = {{"彩电", "0001"}, {"音响", "0002"}, {"冰洗", "0003"}, {"空调", "0004"}, {"厨卫", "0005"},
                {"小家电", "0006"}, {"通讯", "0007"}, {"数码", "0008"}, {"电脑", "0009"}, {"OA", "0010"}};
  for (const auto& c : kCodes) {
    if (name == c.name) return c.code;
  }
  return "";
}

// Keeps three keys as text and drops the rest of the staff record. The category split uses "id" to
// recognise a person picked twice and to file that person's amount.
Dictionary pickedPerson(const Dictionary& staff) {
  return Dictionary{{"employeeName", Value(textOf(staff, "employeeName"))},
                    {"id", Value(textOf(staff, "id"))},
                    {"employeeId", Value(textOf(staff, "employeeId"))}};
}

Dictionary storeSplitRecord(const Dictionary& task, const std::string& categoryName, const std::string& amount,
                            const Dictionary& person) {
  return Dictionary{{"categoryName", Value(categoryName)},
                    {"categoryCode", Value(getCategoryCodeWithCategoryName(categoryName))},
                    {"saleTaskId", Value(textOf(task, "saleTaskId"))},
                    {"taskClass", Value(textOf(task, "taskClass"))},
                    {"splitTotalAmount", Value(textOf(task, "syje"))},
                    {"splitAmount", Value(amount)},
                    {"accesstoken", Value(UserinfoUtil::getVESKToken())},
                    {"taskOwnerEmployeeName", Value(textOf(person, "employeeName"))},
                    {"taskOwnerId", Value(textOf(person, "id"))},
                    {"taskOwnerEmployeeId", Value(textOf(person, "employeeId"))}};
}

Dictionary categorySplitRecord(const Dictionary& task, const std::string& amount, const Dictionary& person) {
  return Dictionary{{"categoryName", Value(textOf(task, "categoryName"))},
                    {"categoryCode", Value(textOf(task, "categoryCode"))},
                    {"saleTaskId", Value(textOf(task, "saleTaskId"))},
                    {"taskClass", Value(textOf(task, "taskClassCode"))},
                    {"splitTotalAmount", Value(textOf(task, "syje"))},
                    {"splitAmount", Value(amount)},
                    {"accesstoken", Value(UserinfoUtil::getVESKToken())},
                    {"taskOwnerEmployeeName", Value(textOf(person, "employeeName"))},
                    {"taskOwnerId", Value(textOf(person, "id"))},
                    {"taskOwnerEmployeeId", Value(textOf(person, "employeeId"))},
                    {"parentRecordId", Value(textOf(task, "recordId"))}};
}

Array searchStaff(const Array& rows, const std::string& text) {
  Array found;
  for (const Value& row : rows) {
    if (!row.isDictionary()) continue;
    for (const auto& [key, value] : row.dictionary()) {
      // Looks at the string values under all keys, so a row can match on a field the list may not
      // display. An empty `text` is found in any string, so it returns each row that has at least
      // one.
      if (value.isString() && value.string().find(text) != std::string::npos) {
        found.push_back(row);
        break;
      }
    }
  }
  return found;
}

}  // namespace business
