// What the sales-task screens share below their views: the store-API calls
// of the store and category tasks, their split records and pickers and the
// clerk's own tasks (one builder per operation, post key "saletarget"), the
// split arithmetic both split screens use, the category code table, the
// split records sent, and the staff picker's search.
//
// Split arithmetic: every amount is read from the text shown into whole fen
// (0.01 元, half a fen rounding away from zero), and the remainder and every
// check are computed in fen, so an exact split is never refused and a short
// one never accepted over a binary rounding; a zero remainder never shows a
// minus sign. Main thread (the builders read the device id and the token).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

inline constexpr char kSaleTargetPostKey[] = "saletarget";
inline constexpr char kSaveBatchSplitMD[] = "saleTaskSplitApp/saveBatchSplitMD";
inline constexpr char kSaveBatchSplitZG[] = "saleTaskSplitApp/saveBatchSplitZG";
inline constexpr std::int64_t kSaveSplitMDTag = 103;
inline constexpr std::int64_t kSaveSplitZGTag = 108;
inline constexpr std::int64_t kDelOneRecordTag = 109;
inline constexpr char kSplitSubmitted[] = "提交成功";
inline constexpr char kRecordDeleted[] = "删除成功";

// ---- Calls ----
// Store tasks, 20 a page from `held` (tag 100).
StoreTaskCall listPageSaleTaskCall(std::size_t held);
// The user's split records, 10 a page (tag 101).
StoreTaskCall listPageSaleSplitRecordCall(std::size_t held);
// Deletes a split record: its "originalTotalAmount" and "recordId" as id.
StoreTaskCall delOneRecordCall(const platform::Dictionary& record);
// The categories a store task may still be split into (tag 106).
StoreTaskCall queryUnabsorbedCategorysCall(const std::string& saleTaskId);
// The staff picker's list: the store task's employees ("0"), otherwise the
// category staff without a task id (tag 102).
StoreTaskCall staffListCall(const std::string& isZG, const std::string& saleTaskId);
// Category tasks, 100 a page (tag 107).
StoreTaskCall listPageSaleSplitRecordZGCall(std::size_t held);
// The goods categories of the category picker (tag 106).
StoreTaskCall getCategorysCall();
// The clerk's own tasks, 5 a page (tag 103).
StoreTaskCall listPagePersonRecordCall(std::size_t held);

// ---- Paging ----
// A list's one page request at a time: a reload stops the one on its way, a
// load-more waits for it. Whether a page appends travels with its request,
// so every outcome (answer, failure, time-out, stop, nothing sent) ends it.
class SalesListPaging {
 public:
  bool busy() const { return running_ != nullptr; }
  // The load-more flag: a page to append is on its way.
  bool isScrollow() const { return running_ && append_; }
  void sent(std::shared_ptr<VeskRequest> request, bool append) {
    running_ = std::move(request);
    append_ = append;
  }
  void stop() {
    if (running_) running_->veskRequestStop();
    running_.reset();
  }
  // Whether `request` is the page on its way; it is over then, and `append`
  // tells what its rows do.
  bool concluded(const VeskRequest& request, bool& append) {
    if (running_.get() != &request) return false;
    append = append_;
    running_.reset();
    return true;
  }

 private:
  std::shared_ptr<VeskRequest> running_;
  bool append_ = false;
};

// ---- Split arithmetic ----
// Whole fen of the text's leading decimal number; 0 when it has none.
std::int64_t fenOf(std::string_view text);
// The digits before any decimal point as a number (0 without any).
std::int64_t integerPartOf(std::string_view text);
// The text's leading decimal number; 0 when it has none.
double leadingNumber(std::string_view text);
// The amount a share fills in: "%.1f" of syje × share / 100.
std::string amountForShare(std::string_view syje, std::string_view share);
// The share an amount fills in: "%.0f" of amount / syje × 100; "" while
// syje is zero (the division gives no number).
std::string shareForAmount(std::string_view syje, std::string_view amount);
// syje less the amounts, in fen.
std::int64_t remainderFen(std::string_view syje, const std::vector<std::string>& amounts);
// "剩余金额:%.4f万元" and "剩余金额:%.1f元" of a remainder in fen.
std::string remainderInTenThousands(std::int64_t fen);
std::string remainderInYuan(std::int64_t fen);

// One row of a split as the submit reads it.
struct SplitRow {
  std::string name;    // the category (store task) or the person (category task)
  std::string amount;  // the amount field's text
  std::string person;  // the picked person's name; unused by the category split
};
// The refusal of a store-task split, or none when it may be sent:
// "请完整填写%@金额", "请选择%@主管", "分配金额超过剩余",
// "请将任务金额拆分完全", the first that applies.
std::optional<std::string> storeSplitRefusal(std::string_view syje, const std::vector<SplitRow>& rows);
// The refusal of a category-task split: "无剩余金额" (syje written "0.0"),
// "请至少添加一个拆分对象", "请将任务金额拆分完全", "请完整填写占比金额",
// "分配金额超过剩余".
std::optional<std::string> categorySplitRefusal(std::string_view syje, const std::vector<SplitRow>& rows);
// Whether "syje" is written exactly "0.0": the category split's "无剩余金额".
bool nothingLeftToSplit(std::string_view syje);
inline constexpr char kNothingLeft[] = "无剩余金额";

// The store-task split's category codes ("彩电" "0001" … "OA" "0010"); ""
// for a name outside the table, which the server then judges.
std::string getCategoryCodeWithCategoryName(std::string_view name);

// A picked person as both split screens keep it: "employeeName", "id",
// "employeeId", "" for a key the record lacks.
platform::Dictionary pickedPerson(const platform::Dictionary& staff);

// The ten fields of a store-task split record.
platform::Dictionary storeSplitRecord(const platform::Dictionary& task, const std::string& categoryName,
                                      const std::string& amount, const platform::Dictionary& person);
// The eleven fields of a category-task split record.
platform::Dictionary categorySplitRecord(const platform::Dictionary& task, const std::string& amount,
                                         const platform::Dictionary& person);

// The staff picker's search over the rows shown: each record once, in row
// order, when one of its text values contains `text` (case-sensitive);
// values that are not texts never match.
platform::Array searchStaff(const platform::Array& rows, const std::string& text);

}  // namespace business
