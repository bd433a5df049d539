// The store tasks' side of the peer's store API: one model of stores, goods,
// one clerk and one manager (the fixture's "storeTasks"; the demo account
// is both), the clerk's shortage reports and the receipts written to them.
// It answers seven operations:
//
//   goodsApp/goodsInfo                     a goods record by code
//   feedBackApp/insert                     a new report of the clerk
//   feedBackApp/findFeedBacks              the clerk's reports, by hasReturn
//   feedBackApp/findListByReciever         the manager's reports, or a search
//   feedBackRecordApp/findListByPK         a report's receipts (or all), paged
//   feedBackRecordApp/findFeedBackRecords  a report's receipts, all
//   feedBackRecordApp/insert               a receipt; the report is answered
//
// Every call is checked: the post key "storefeedback", the operation's
// jkId and mkId, a device id of 36 upper-case characters, a 13-digit time
// stamp and the operation's fields; a failed check answers error code
// 10001 and is recorded. A token other than the account's sub-app token
// answers 6001. Reports are listed newest first; "createTime" and
// "anticipatedDatesSoldOut" are millisecond texts. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_store_api.h"
#include "testpeer/peer_store_products.h"
#include "testpeer/peer_store_products_clerk.h"
#include "testpeer/peer_store_tasks_new.h"
#include "testpeer/peer_store_tasks_sales.h"
#include "testpeer/peer_store_tasks_shortage.h"

namespace testpeer {

class PeerAppsHttp;

class PeerStoreTasks {
 public:
  PeerStoreTasks();
  PeerStoreTasks(const PeerStoreTasks&) = delete;
  PeerStoreTasks& operator=(const PeerStoreTasks&) = delete;

  // The "storeTasks" object and the token of its account from "accounts".
  platform::Status load(const platform::Value& fixture);
  // Answers the seven operations on the API.
  void install(PeerStoreApi& api);
  // The list the module apps join ("storetasks apps").
  void setAppList(PeerAppsHttp* apps);
  bool addAppsToList();

  std::string token() const;
  void setToken(std::string token);
  // A report of the clerk, as the insert would make it; its id.
  std::string addReport(platform::Dictionary fields, bool answered = false);
  // A receipt on a report (it becomes answered).
  void addReceipt(const std::string& reportId, const std::string& content);
  std::vector<platform::Dictionary> reports() const;
  // The parameters of every accepted insert, in order.
  std::vector<platform::Dictionary> inserts() const;
  // What failed the checks ("OPERATION: why"), in order.
  std::vector<std::string> violations() const;
  // The milliseconds the server writes for a "yyyy-MM-dd" day: its noon in
  // UTC, so the day reads the same in any zone within 11 hours of it.
  static std::optional<std::int64_t> dayStamp(const std::string& day);
  // The shortage notices and assessments (the fixture's "shortageChain").
  PeerShortageChain& shortage() { return *shortage_; }
  // The sales tasks and their splits (the fixture's "salesTasks").
  PeerSalesTasks& sales() { return *sales_; }
  // The new-product, price, coupon and customer-count calls.
  PeerStoreNew& newTasks() { return *newTasks_; }
  // The clerk's new-product reports: categories, brands and the reports.
  PeerStoreProductsClerk& productsClerk() { return *productsClerk_; }
  // The new-product reports awaiting the manager (the fixture's "storeProducts").
  PeerStoreProducts& products() { return *products_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::shared_ptr<PeerShortageChain> shortage_;
  std::shared_ptr<PeerSalesTasks> sales_;
  std::shared_ptr<PeerStoreNew> newTasks_ = std::make_shared<PeerStoreNew>();
  std::shared_ptr<PeerStoreProductsClerk> productsClerk_ = std::make_shared<PeerStoreProductsClerk>();
  std::shared_ptr<PeerStoreProducts> products_ = std::make_shared<PeerStoreProducts>();
};

// The model of a fixture file.
// What a store-API call fails of the checks every call passes (post key,
// codes, device id, stamp, the fields as text, a token); "" when none.
std::string storeCallViolation(const PeerStoreApi::Request& req, const char* jkId, const char* mkId,
                               const std::vector<const char*>& fields, const char* postKey = "storefeedback");
// The error code a store-API call is refused with: 10001 when it fails
// those checks (recorded in `violations` as "NAME: why"), 6001 when its
// token is not `expected`; none when it passes.
std::optional<int> storeCallRefusal(const PeerStoreApi::Request& req, const std::string& name, const char* jkId,
                                    const char* mkId, const std::vector<const char*>& fields, const char* postKey,
                                    const std::string& expected, std::vector<std::string>& violations);

// The common checks of a call to `op` with the token `expected`: a
// violation (recorded as "OP: why") answers error code 10001, another token
// 6001; none when the call passes.
std::optional<platform::Value> refusedStoreCall(const char* op, const PeerStoreApi::Request& req, const char* jkId,
                                                const char* mkId, const std::vector<const char*>& fields,
                                                const char* postKey, const std::string& expected,
                                                std::vector<std::string>& violations);
// A paging field's row count: its decimal digits; 0 for any other text.
std::size_t storeCallCount(const std::string& text);

platform::Status loadStoreTasksFixture(const std::string& path, PeerStoreTasks& tasks);

void setControlledStoreTasks(PeerStoreTasks* tasks);
// "apps": the two module apps join the app list. The answer to print, or
// none when the arguments do not fit.
std::optional<std::string> storeTasksControl(const std::string& arguments);

}  // namespace testpeer
