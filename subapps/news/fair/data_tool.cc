/*
 * Turns the server's payloads into fair items, counts and addresses for the screens. Each request
 * goes to the shared server object, and its reply is checked for its kind before a completion sees
 * it. Counts and ids pass through leadingInteger, so numbers and numeric texts are treated alike.
 * The count request has no failure handler; its failures reach the completion as the text "fail".
 */
#include "subapps/news/fair/data_tool.h"

#include "foundation/log_util.h"

namespace fair {

// Skips leading blanks, takes one optional sign and stops at the first character that is no digit:
// " -12.7" gives -12 and "abc" gives 0. A value that is neither text nor number also gives 0, so 0
// does not prove that the member was there.
std::int64_t leadingInteger(const platform::Value& value) {
  std::string text;
  if (value.isString()) {
    text = value.string();
  } else if (value.isNumber()) {
    text = value.description();
  }
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Checked before the multiplication so that n * 10 + 9 cannot overflow. Digits past this point
    // are dropped, not rounded: 9223372036854775807 stops at 922337203685477580.
    if (n > (INT64_MAX - 9) / 10) break;  // the digits that fit
    n = n * 10 + (text[i] - '0');
  }
  return negative ? -n : n;
}

QVShoppingDataTool& QVShoppingDataTool::shareDataTool() {
  static auto* tool = new QVShoppingDataTool();  // lives for the process
  return *tool;
}

std::vector<PurchaseListItem> QVShoppingDataTool::buildPurchaseData(const platform::Array& objects) {
  std::vector<PurchaseListItem> items;
  items.reserve(objects.size());
  for (const platform::Value& o : objects) {
    PurchaseListItem item;
    item.brandName = o["brandName"].stringValue();
    item.imageUrl = o["imageUrl"].stringValue();
    item.name = o["name"].stringValue();
    item.count = leadingInteger(o["count"]);
    item.ticketID = leadingInteger(o["id"]);
    item.description_ = o["description"].stringValue();
    items.push_back(std::move(item));
  }
  return items;
}

void QVShoppingDataTool::getPurchaseListData(const std::string& userId, ListComplete complete, FairFailure failed) {
  QVHTTPPyPirServer::shareServer().getInternalPurchaseList(
      userId,
      [complete, failed](const platform::Value& payload) {
        if (payload.isArray()) {
          if (complete) complete(buildPurchaseData(payload.array()));
        } else if (failed) {
          // A text payload is itself the failure code and is handed on as such; any other kind
          // gets the general code.
          failed(payload.isString() ? payload.string() : std::string(kFailureCode), kBadFormatMessage);
        }
      },
      failed);
}

void QVShoppingDataTool::getNotCheckNum(const std::string& userId, CountComplete complete) {
  // Copied into both handlers, because they run after this function has returned.
  const platform::Value fail{std::string(kCountFail)};
  QVHTTPPyPirServer::shareServer().getNotCheckNumByUserId(
      userId,
      [complete, fail](const platform::Value& payload) {
        if (!complete) return;
        const platform::Value& count = payload.isDictionary() ? payload["count"] : fail;
        // A number passes as it is, but a text must consist of digits only: "12" passes, while "",
        // "-1" and "1.5" become "fail".
        const bool numeric = count.isNumber() || (count.isString() && !count.string().empty() &&
                                                  count.string().find_first_not_of("0123456789") == std::string::npos);
        complete(numeric ? count : fail);
      },
      [complete, fail](const std::string& code, const std::string& message) {
        foundation::LogUtil::debug("fair count failed: " + code + " " + message);
        if (complete) complete(fail);
      });
}

void QVShoppingDataTool::setCheckFlagByUserId(const std::string& userId, const std::vector<std::int64_t>& purchaseIds) {
  // No success handler is given, so callers cannot tell when, or whether, the marks arrived.
  QVHTTPPyPirServer::shareServer().setCheckFlagByUserId(
      userId, purchaseIds, nullptr, [](const std::string& code, const std::string& message) {
        foundation::LogUtil::debug("fair mark-seen failed: " + code + " " + message);
      });
}

void QVShoppingDataTool::verifyInternalPurchaseTesserae(const std::string& tesseraeId, const std::string& verifySource,
                                                        VerifyComplete complete, FairFailure failed) {
  QVHTTPPyPirServer::shareServer().verifyInternalPurchaseTesserae(tesseraeId, verifySource, std::move(complete),
                                                                  std::move(failed));
}

std::string QVShoppingDataTool::getQRCODEShareURL(const std::string& userId, std::int64_t purchaseId) const {
  return QVHTTPPyPirServer::shareServer().pathForInternalPurchaseStr(userId, purchaseId);
}

std::optional<std::string> QVShoppingDataTool::getShareImgUrl(const std::string& imagePath) const {
  return QVHTTPPyPirServer::shareServer().pathForImgWithString(imagePath);
}

void getUnReadInternalPurchaseNum(const std::string& userId, std::function<void(const std::string&)> complete) {
  QVShoppingDataTool::shareDataTool().getNotCheckNum(userId, [complete](const platform::Value& count) {
    if (!complete) return;
    // "fail" has to be caught first, since leadingInteger would turn it into 0 and a failure would
    // look like nothing unread. Other answers are normalised: the text "007" becomes "7".
    complete(count.isString() && count.string() == kCountFail ? std::string(kCountFail)
                                                              : std::to_string(leadingInteger(count)));
  });
}

}  // namespace fair
