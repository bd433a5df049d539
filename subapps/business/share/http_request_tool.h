// HttpRequestTool: one request of the expense system's XML service. The
// parameter map becomes a document built with libxml2's tree API
//   <?xml version="1.0"?>\n<CODE><PelmorUser>DIGEST</PelmorUser>
//   <TimeStamp>yyyyMMddHHmmss</TimeStamp><method>CODE</method>…</CODE>\n
// (text escaped by the writer, non-ASCII as character references), where
// DIGEST = MD5(signing prefix + TimeStamp) from one clock read. The body is
// POSTed as application/x-www-form-urlencoded through HttpClient::shared()
// with a 20 s time-out on the platform clock.
//
// Exactly one callback runs, on the main loop: success with the reply bytes
// (and, for a caller that reads it, the document the status was read from,
// so the reply is parsed once) when the status element ("Header", "Main" for PelMor03) holds IsSuccess
// "S"; otherwise failure with "请求超时", "请求失败", "请求异常" (a body
// without "</") or the reply's ErrMessage (absent when it has none).
//
// The digest binds neither the user nor the parameters and is the same for
// every user in one second: the server must not take it for a login. The
// prefix is a secret (Secrets.plist) and never logged; the log tells a
// reply by its code, HTTP status and size only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "platform/value.h"

struct _xmlNode;
struct _xmlDoc;

namespace business::share {

inline constexpr char kExpenseBaseSetting[] = "ExpenseBaseUrl";
inline constexpr char kSigningPrefixSecret[] = "expenseSigningPrefix";
inline constexpr double kExpenseTimeoutSeconds = 20;

inline constexpr char kFormList[] = "PelMor01";
inline constexpr char kTaskList[] = "PelMor02";
inline constexpr char kFlowList[] = "PelMor03";

inline constexpr char kRequestTimedOut[] = "请求超时";
inline constexpr char kRequestFailed[] = "请求失败";
inline constexpr char kRequestAbnormal[] = "请求异常";

struct ExpenseSettings {
  std::string baseUrl;        // without a trailing "/"
  std::string signingPrefix;  // ten ASCII letters
};
// The build's (user layer, then Info.plist; the prefix Secrets.plist), or
// the test's override.
ExpenseSettings expenseSettings();
void setExpenseSettingsOverride(std::optional<ExpenseSettings> settings);

// The path of a request code ("" for an unknown one) and its whole address.
std::string expensePath(std::string_view method);
std::string expenseUrl(std::string_view method);

using ParamMap = std::map<std::string, std::string>;

// The reply's status: "isSuccess" and "errorMsg", each present exactly when
// the reply holds it.
using HeaderDatas = std::map<std::string, std::string>;

class ExpenseReply;

class HttpRequestTool : public std::enable_shared_from_this<HttpRequestTool> {
 public:
  using CompletionBlock = std::function<void(const platform::Data& reply)>;
  // The document lives for the call only.
  using ParsedCompletionBlock = std::function<void(const platform::Data& reply, const ExpenseReply& document)>;
  using FailedBlock = std::function<void(const std::optional<std::string>& message)>;

  static std::shared_ptr<HttpRequestTool> create();

  // Returns at once; the request keeps the tool and both callbacks alive
  // until one of them has run.
  void requestDatasWithUrl(const std::string& url, const ParamMap& params, CompletionBlock completionBlock,
                           FailedBlock failedBlock);
  void requestDatasWithUrl(const std::string& url, const ParamMap& params, ParsedCompletionBlock completionBlock,
                           FailedBlock failedBlock);

  // The request document, stamped at the platform clock's wall time.
  static platform::Data parserDictionaryToXml(const ParamMap& params);
  static platform::Data parserDictionaryToXml(const ParamMap& params, double wallTime,
                                              const std::string& signingPrefix);
  static HeaderDatas getHeaderDatas(const platform::Data& reply, std::string_view method);
  static HeaderDatas getHeaderDatas(const ExpenseReply& reply, std::string_view method);
  static std::string getMD5Str(std::string_view text);
  // "yyyyMMddHHmmss" in the device's zone.
  static std::string timeStampText(double wallTime);

 private:
  HttpRequestTool() = default;
};

// A reply document read with libxml2: blanks dropped, CDATA as text, no
// network, no entity expansion and no DTD loading.
class ExpenseReply {
 public:
  explicit ExpenseReply(const platform::Data& bytes);
  ~ExpenseReply();
  ExpenseReply(const ExpenseReply&) = delete;
  ExpenseReply& operator=(const ExpenseReply&) = delete;

  bool wellFormed() const { return doc_ != nullptr; }
  // The first element named after the request code (the root itself or any
  // element below it, in document order); null when none.
  const _xmlNode* codeElement(std::string_view method) const;
  // The first child element of `parent` named `name`; null when none or
  // when `parent` is null.
  static const _xmlNode* child(const _xmlNode* parent, std::string_view name);
  // The whole text (text and CDATA below it) of the element; nothing for a
  // null element.
  static std::optional<std::string> text(const _xmlNode* element);
  // The value of `name` under `parent`.
  static std::optional<std::string> value(const _xmlNode* parent, std::string_view name);
  // The values of `names` under `parent` (each the first child of its name)
  // into `out`, one per name, read in one pass over the children.
  static void values(const _xmlNode* parent, std::span<const std::string_view> names,
                     std::span<std::optional<std::string>> out);
  // Every child element of `parent` named `name`, in order.
  static std::vector<const _xmlNode*> children(const _xmlNode* parent, std::string_view name);

 private:
  _xmlDoc* doc_ = nullptr;
};

}  // namespace business::share
