/*
 * Turns a parameter map into a stamped XML request, posts it, and sorts the answer into one
 * success or one failure callback. requestDatasWithUrl builds the body with parserDictionaryToXml,
 * and its finish handler tests transport, body shape and status in that order. ExpenseReply owns
 * the parsed tree, and its static helpers walk nodes of that tree and copy text out as strings.
 * Those helpers accept a null node and return nothing, so a lookup chain needs no check between
 * its steps. Settings are read afresh for each address and each body, so an override counts from
 * the next call on.
 */
#include "subapps/business/share/http_request_tool.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/http.h"
#include "platform/installed.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/string_digests.h"

namespace business::share {

namespace {

// A function-local static, so the slot is built on first use and does not depend on the order in
// which globals are initialised.
platform::Installed<std::optional<ExpenseSettings>>& settingsOverride() {
  static platform::Installed<std::optional<ExpenseSettings>> slot;
  return slot;
}

// The fixed order of the parameter elements (goldens depend on it); keys
// outside it follow in key order.
constexpr std::array<const char*, 10> kParamOrder{"method",    "UserCode", "Action",     "RowCount", "PageCurrent",
                                                  "DimId",     "BeginDate", "EndDate",   "BillNumber", "FormStatus"};

// Compares the local name: libxml2 keeps a declared namespace prefix apart from node->name, so a
// Header element with such a prefix still matches "Header". Text and comment nodes do not match.
bool named(const xmlNode* node, std::string_view name) {
  return node && node->type == XML_ELEMENT_NODE && node->name &&
         name == reinterpret_cast<const char*>(node->name);
}

// Adds to `out` without clearing it, which lets the recursion collect nested text in document
// order: <A>1<B>2</B>3</A> yields "123".
void appendText(const xmlNode* node, std::string& out) {
  // Most values are one text node: no walk.
  if (const xmlNode* only = node->children; only && !only->next &&
      (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
    if (only->content) out += reinterpret_cast<const char*>(only->content);
    return;
  }
  for (const xmlNode* c = node->children; c; c = c->next) {
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
      out += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      appendText(c, out);
    }
    // Entity references stay unexpanded: they contribute nothing.
  }
}

// Depth-first over `node`, its later siblings and all they contain, testing an element before its
// children. An outer match therefore wins over one nested in it, and a match inside an earlier
// sibling wins over a later sibling. The recursion goes as deep as the elements are nested.
const xmlNode* findFirst(const xmlNode* node, std::string_view name) {
  for (; node; node = node->next) {
    if (named(node, name)) return node;
    if (node->type == XML_ELEMENT_NODE) {
      if (const xmlNode* inner = findFirst(node->children, name)) return inner;
    }
  }
  return nullptr;
}

void logReply(std::string_view method, int status, std::size_t size, std::string_view what) {
  foundation::LogUtil::debug("HttpRequestTool " + std::string(method) + " status " + std::to_string(status) + ", " +
                             std::to_string(size) + " bytes: " + std::string(what));
}

}  // namespace

ExpenseSettings expenseSettings() {
  // An override replaces both settings together; nothing is merged from the build's values.
  if (auto given = settingsOverride().get()) return *given;
  ExpenseSettings s;
  std::string base = withoutEmptyPathSegments(settings::buildSetting(kExpenseBaseSetting));
  s.baseUrl = std::move(base);
  s.signingPrefix = foundation::Secrets::get(kSigningPrefixSecret);
  return s;
}

void setExpenseSettingsOverride(std::optional<ExpenseSettings> settings) { settingsOverride().set(std::move(settings)); }

// For an unknown code the empty path makes expenseUrl return the base address followed by a bare
// "/".
std::string expensePath(std::string_view method) {
  if (method == kFormList) return "pelmorMyForm/getFormList.do";
  if (method == kTaskList) return "pelmorMyTask/getTaskList.do";
  if (method == kFlowList) return "pelmorMyFlow/getFlowList.do";
  return "";
}

std::string expenseUrl(std::string_view method) { return expenseSettings().baseUrl + "/" + expensePath(method); }

std::shared_ptr<HttpRequestTool> HttpRequestTool::create() {
  return std::shared_ptr<HttpRequestTool>(new HttpRequestTool());
}

std::string HttpRequestTool::getMD5Str(std::string_view text) { return md5String(text); }

std::string HttpRequestTool::timeStampText(double wallTime) {
  // The fixed POSIX locale keeps the stamp in plain digits and a 24-hour clock, whatever the
  // device's language and region settings.
  return platform::DateFormatter("yyyyMMddHHmmss", "en_US_POSIX").format(wallTime);
}

platform::Data HttpRequestTool::parserDictionaryToXml(const ParamMap& params) {
  return parserDictionaryToXml(params, platform::wallNow(), expenseSettings().signingPrefix);
}

// The result depends on the arguments and the device's zone alone, with no clock or settings read,
// so a fixed time and prefix give repeatable bytes.
platform::Data HttpRequestTool::parserDictionaryToXml(const ParamMap& params, double wallTime,
                                                      const std::string& signingPrefix) {
  // One clock read stamps both the digest and TimeStamp.
  const std::string stamp = timeStampText(wallTime);
  const std::string digest = getMD5Str(signingPrefix + stamp);
  auto it = params.find("method");
  const std::string method = it == params.end() ? std::string() : it->second;

  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  // The request code is used twice: here as the root element's name, and again below as the text
  // of the "method" child, since "method" is also a key in kParamOrder.
  xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST method.c_str());
  xmlDocSetRootElement(doc, root);
  // xmlNewTextChild escapes "&" and "<" in the value. xmlNewChild would read "&" as the start of
  // an entity reference, so it is no substitute for the parameter values below.
  xmlNewTextChild(root, nullptr, BAD_CAST "PelmorUser", BAD_CAST digest.c_str());
  xmlNewTextChild(root, nullptr, BAD_CAST "TimeStamp", BAD_CAST stamp.c_str());
  // Holds pointers into `params`, which stays unchanged while they are used. The keys Action,
  // Zone, UserCode and method come out as method, UserCode, Action, Zone: known keys first, in the
  // fixed order, then the rest.
  std::vector<const ParamMap::value_type*> ordered;
  for (const char* key : kParamOrder) {
    if (auto found = params.find(key); found != params.end()) ordered.push_back(&*found);
  }
  for (const auto& entry : params) {
    if (std::find(kParamOrder.begin(), kParamOrder.end(), entry.first) == kParamOrder.end()) ordered.push_back(&entry);
  }
  for (const auto* entry : ordered) {
    xmlNewTextChild(root, nullptr, BAD_CAST entry->first.c_str(), BAD_CAST entry->second.c_str());
  }
  // If the dump fails, `bytes` stays null and `size` 0, and the result is empty data. The bytes
  // are copied out before xmlFree releases libxml2's buffer.
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpMemory(doc, &bytes, &size);
  platform::Data out(bytes, bytes + std::max(size, 0));
  xmlFree(bytes);
  xmlFreeDoc(doc);
  return out;
}

HeaderDatas HttpRequestTool::getHeaderDatas(const platform::Data& reply, std::string_view method) {
  return getHeaderDatas(ExpenseReply(reply), method);
}

HeaderDatas HttpRequestTool::getHeaderDatas(const ExpenseReply& doc, std::string_view method) {
  HeaderDatas out;
  // A reply without the code element or the status block gives a null `status`, hence an empty
  // map, which the request below treats as a failure without a message.
  const xmlNode* status = ExpenseReply::child(doc.codeElement(method), method == kFlowList ? "Main" : "Header");
  if (auto v = ExpenseReply::value(status, "IsSuccess")) out["isSuccess"] = *v;
  if (auto v = ExpenseReply::value(status, "ErrMessage")) out["errorMsg"] = *v;
  return out;
}

void HttpRequestTool::requestDatasWithUrl(const std::string& url, const ParamMap& params,
                                          CompletionBlock completionBlock, FailedBlock failedBlock) {
  ParsedCompletionBlock parsed;
  // An empty callback stays empty instead of being wrapped. A wrapper would pass the later null
  // test and then throw when it called the empty function inside.
  if (completionBlock) {
    parsed = [completionBlock = std::move(completionBlock)](const platform::Data& reply, const ExpenseReply&) {
      completionBlock(reply);
    };
  }
  requestDatasWithUrl(url, params, std::move(parsed), std::move(failedBlock));
}

void HttpRequestTool::requestDatasWithUrl(const std::string& url, const ParamMap& params,
                                          ParsedCompletionBlock completionBlock, FailedBlock failedBlock) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::bytes(parserDictionaryToXml(params), "application/x-www-form-urlencoded");
  request.timeoutSeconds = kExpenseTimeoutSeconds;
  // Copied because `params` is the caller's reference and may be gone when the response arrives.
  auto method = params.count("method") ? params.at("method") : std::string();
  auto self = shared_from_this();
  // `finish` is copied into both onFinish and onFailure. The flag is on the heap so that the
  // copies share it; a bool captured by value would let each copy run once.
  auto done = std::make_shared<bool>(false);
  // Callbacks of the shared client run on the main loop.
  auto finish = [self, method, done, completionBlock, failedBlock](const platform::HttpResponse& response) {
    if (*done) return;
    *done = true;
    if (!response.ok()) {
      const bool timedOut = response.error == platform::HttpError::Timeout;
      logReply(method, response.status, 0, platform::httpErrorName(response.error));
      if (failedBlock) failedBlock(std::string(timedOut ? kRequestTimedOut : kRequestFailed));
      return;
    }
    const std::string text = response.bodyText();
    // A cheap test ahead of the parser. It looks for an end tag, so plain text fails it, and so
    // does a lone <A/>.
    if (text.find("</") == std::string::npos) {
      logReply(method, response.status, response.body.size(), "no document");
      if (failedBlock) failedBlock(std::string(kRequestAbnormal));
      return;
    }
    // Parsed once: the status is read from the document the caller gets.
    const ExpenseReply document(response.body);
    // A body that has "</" but is not well-formed leaves the document null, so the header is empty
    // and the failure callback gets no message.
    const HeaderDatas header = getHeaderDatas(document, method);
    auto success = header.find("isSuccess");
    // The match is exact: "s" or "S " counts as failure.
    const bool ok = success != header.end() && success->second == "S";
    logReply(method, response.status, response.body.size(), ok ? "S" : "failed");
    if (ok) {
      if (completionBlock) completionBlock(response.body, document);
      return;
    }
    auto error = header.find("errorMsg");
    // An empty ErrMessage element arrives as an empty string; nullopt means that the element was
    // absent.
    if (failedBlock) failedBlock(error == header.end() ? std::nullopt : std::optional<std::string>(error->second));
  };
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = finish;
  callbacks.onFailure = finish;
  platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

// ---- ExpenseReply ----

ExpenseReply::ExpenseReply(const platform::Data& bytes) {
  // With no bytes doc_ stays null, as it does when the parser rejects the input, and the lookups
  // then find nothing.
  if (bytes.empty()) return;
  // Blanks dropped, CDATA as text; no network, no entity substitution, no
  // DTD loading.
  const int options = XML_PARSE_NOBLANKS | XML_PARSE_NOCDATA | XML_PARSE_NONET | XML_PARSE_NOERROR |
                      XML_PARSE_NOWARNING;
  doc_ = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr, nullptr,
                       options);
}

ExpenseReply::~ExpenseReply() {
  // Frees every node with the document, so node pointers from codeElement, child or children must
  // not outlive this object. Strings from text and value are copies and may.
  if (doc_) xmlFreeDoc(doc_);
}

const xmlNode* ExpenseReply::codeElement(std::string_view method) const {
  if (!doc_) return nullptr;
  return findFirst(xmlDocGetRootElement(doc_), method);
}

// Looks at direct children only, unlike codeElement, so an equal name deeper down is not picked
// up.
const xmlNode* ExpenseReply::child(const xmlNode* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (const xmlNode* c = parent->children; c; c = c->next) {
    if (named(c, name)) return c;
  }
  return nullptr;
}

// Clears `out` first, so old values do not survive a null parent or a missing name. For names A, B
// and children A=1, A=2, B=3 the result is 1, 3: the second A finds its slot filled and is passed
// over.
void ExpenseReply::values(const xmlNode* parent, std::span<const std::string_view> names,
                          std::span<std::optional<std::string>> out) {
  for (auto& v : out) v.reset();
  if (!parent) return;
  // Counts the slots still open; at 0 the walk stops and later children are not read.
  std::size_t left = std::min(names.size(), out.size());
  for (const xmlNode* c = parent->children; c && left > 0; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || !c->name) continue;
    const std::string_view name(reinterpret_cast<const char*>(c->name));
    for (std::size_t i = 0; i < names.size() && i < out.size(); ++i) {
      if (names[i] != name || out[i]) continue;
      std::string value;
      appendText(c, value);
      out[i] = std::move(value);
      --left;
      break;
    }
  }
}

std::vector<const xmlNode*> ExpenseReply::children(const xmlNode* parent, std::string_view name) {
  std::vector<const xmlNode*> out;
  if (!parent) return out;
  for (const xmlNode* c = parent->children; c; c = c->next) {
    if (named(c, name)) out.push_back(c);
  }
  return out;
}

// An element without text gives an empty string, not nullopt, so callers can tell an empty value
// from a missing one.
std::optional<std::string> ExpenseReply::text(const xmlNode* element) {
  if (!element) return std::nullopt;
  std::string out;
  appendText(element, out);
  return out;
}

std::optional<std::string> ExpenseReply::value(const xmlNode* parent, std::string_view name) {
  return text(child(parent, name));
}

}  // namespace business::share
