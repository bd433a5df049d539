// The fair's data layer: every fair screen reaches the server through
// QVShoppingDataTool, which checks each payload's kind, makes
// PurchaseListItems and builds the share and picture addresses. Every call
// but the fire-and-forget mark-seen ends in one outcome: its completion, or
// its failure handler (code, message). Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "subapps/news/fair/fair_server.h"

namespace fair {

// The count's answer after any failure.
inline constexpr char kCountFail[] = "fail";
// The source the scanner names in a ticket check.
inline constexpr char kVerifySource[] = "IM_IOS";

// One fair for which the user holds tickets to share.
struct PurchaseListItem {
  std::string brandName;
  std::string imageUrl;  // relative to the server's base address
  std::string name;
  std::int64_t count = 0;  // people the user shared the ticket with
  std::int64_t ticketID = 0;
  std::string description_;
};

// The leading decimal integer of a member's text form (a number and a
// numeric text alike); 0 when there is none.
std::int64_t leadingInteger(const platform::Value& value);

class QVShoppingDataTool {
 public:
  using ListComplete = std::function<void(const std::vector<PurchaseListItem>& items)>;
  // The count as the server sent it, or the text "fail".
  using CountComplete = std::function<void(const platform::Value& count)>;
  using VerifyComplete = std::function<void(const platform::Value& reply)>;

  static QVShoppingDataTool& shareDataTool();

  // An array payload gives the items; anything else (a failure, "2003", a
  // payload that is no array) the failure handler.
  void getPurchaseListData(const std::string& userId, ListComplete complete, FairFailure failed);
  // An object payload gives its "count" when it is a number or numeric
  // text; anything else "fail".
  void getNotCheckNum(const std::string& userId, CountComplete complete);
  // Sent; its outcome is only logged.
  void setCheckFlagByUserId(const std::string& userId, const std::vector<std::int64_t>& purchaseIds);
  // The reply object; a transport failure or a reply that is no object the
  // failure handler.
  void verifyInternalPurchaseTesserae(const std::string& tesseraeId, const std::string& verifySource,
                                      VerifyComplete complete, FairFailure failed);

  std::string getQRCODEShareURL(const std::string& userId, std::int64_t purchaseId) const;
  std::optional<std::string> getShareImgUrl(const std::string& imagePath) const;
  static std::vector<PurchaseListItem> buildPurchaseData(const platform::Array& objects);

 private:
  QVShoppingDataTool() = default;
};

// The grid's count: the decimal text, or "fail".
void getUnReadInternalPurchaseNum(const std::string& userId, std::function<void(const std::string&)> complete);

}  // namespace fair
