/*
 * Loads a web address or given HTML, parses it into a libxml2 tree, runs its scripts through
 * JavaScriptCore and tells the view how the load ended. A top-level load goes from load() through
 * fetch() and loaded() to Document::build(), which makes the script context, runs the scripts,
 * fires the events and starts the frames. Scripts reach the tree through one native function
 * taking strings, in which numbers stand for nodes. Work that must wait is queued on the main loop
 * holding only a weak page pointer plus a serial or a document token, and it is dropped if that
 * load or document has gone. Destroying a Document also ends its timers, its fetch and its frames.
 */
#include "platform/ui/web_page.h"

#include <cctype>

#include <jsc/jsc.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/lsan_suppressions.h"
#include "platform/runloop.h"
#include "platform/text_encoding.h"
#include "platform/timer.h"
#include "platform/url.h"
#include "platform/utf8.h"
#include "platform/ui/web_bridge.h"
#include "platform/ui/web_dom.h"

namespace platform::ui {
namespace {

constexpr int kMaxRedirects = 10;
// A document, a script or a frame larger than this is refused.
constexpr std::int64_t kMaxPageBytes = 8 << 20;

// Owns one GObject reference.
template <class T>
struct GRef {
  T* p = nullptr;
  GRef() = default;
  explicit GRef(T* adopt) : p(adopt) {}
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  // Moving empties the source, so exactly one GRef releases the reference.
  GRef(GRef&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
  GRef& operator=(GRef&& o) noexcept {
    // The exchange empties the source before reset() looks at `p`. On a self-move reset()
    // therefore finds null, releases nothing and stores the same pointer back.
    reset(std::exchange(o.p, nullptr));
    return *this;
  }
  ~GRef() { reset(); }
  // Takes over the reference `n` already carries and adds none. A borrowed pointer must be given
  // its own g_object_ref first, as setHook() does.
  void reset(T* n = nullptr) {
    if (p) g_object_unref(p);
    p = n;
  }
  explicit operator bool() const { return p != nullptr; }
};

// Takes ownership of a string allocated by GLib and frees it once copied; null reads as "".
std::string takeString(char* s) {
  if (!s) return "";
  std::string out(s);
  g_free(s);
  return out;
}

// Every document's context lives in one engine instance made on first use and
// kept for the process, as the phone's web views share theirs: making and
// tearing down an engine per document costs more than the document.
JSCVirtualMachine* sharedVirtualMachine() {
  // The static is initialised on the first call and never unreferenced, so contexts of later
  // documents find the same engine.
  static JSCVirtualMachine* vm = jsc_virtual_machine_new();
  return vm;
}

// libxml2's HTML parser lower-cases element and attribute names, and names
// set through the DOM are lower-cased on the way in, so names compare as
// they are.
std::string_view nodeName(const xmlNode* n) {
  return n && n->name ? std::string_view(reinterpret_cast<const char*>(n->name)) : std::string_view();
}

// An absent attribute gives nullopt and one present without a value gives "", a difference that
// flags such as `hidden` and `checked` rely on. `n` must be an element, and `name` must be lower
// case already because the comparison is exact. The string libxml2 builds is a copy that has to be
// freed here.
std::optional<std::string> attribute(const xmlNode* n, std::string_view name) {
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    if (!a->name || name != reinterpret_cast<const char*>(a->name)) continue;
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
  }
  return std::nullopt;
}

// Joins the text of all descendants, not just direct children; the buffer libxml2 returns belongs
// to the caller.
std::string textOf(const xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string out = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return out;
}

// The pointer borrows from `s`. A literal passed in makes a temporary string that lives to the end
// of the full expression, so the result may be used inside a call but not stored.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// The media type of a Content-Type value, lower-cased, without parameters.
std::string mediaTypeOf(const std::string& contentType) {
  // Without a ";" find() gives npos and the whole value is kept. " Text/HTML ; charset=x" is cut
  // to " text/html " and then trimmed to "text/html"; a value of blanks alone ends up empty.
  std::string type = toLowerAscii(contentType.substr(0, contentType.find(';')));
  type.erase(0, type.find_first_not_of(" \t"));
  type.erase(type.find_last_not_of(" \t") + 1);
  return type;
}

// The charset parameter of a Content-Type value, lower-cased; "" when none.
std::string charsetOf(const std::string& contentType) {
  const std::string t = toLowerAscii(contentType);
  auto at = t.find("charset=");
  if (at == std::string::npos) return "";
  std::string cs = t.substr(at + 8);
  // Quotes go before the end is searched, so charset="GBK" and charset=GBK both give "gbk".
  cs.erase(std::remove(cs.begin(), cs.end(), '"'), cs.end());
  cs.erase(std::remove(cs.begin(), cs.end(), '\''), cs.end());
  const auto end = cs.find_first_of("; \t");
  return end == std::string::npos ? cs : cs.substr(0, end);
}

// <meta charset="..."> or <meta http-equiv content="...; charset=..."> in the
// page's first 1024 bytes.
std::string metaCharset(const std::string& bytes) {
  const std::string head = toLowerAscii(bytes.substr(0, 1024));
  for (std::size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    // If no ">" follows within the 1024 bytes, the length is huge and substr() stops at the end of
    // `head`, so a tag cut off there is still looked at.
    const std::string tag = head.substr(at, head.find('>', at) - at);
    auto cs = tag.find("charset=");
    if (cs == std::string::npos) continue;
    std::string v = tag.substr(cs + 8);
    while (!v.empty() && (v[0] == '"' || v[0] == '\'')) v.erase(0, 1);
    // For a content attribute ending in charset=gbk", the text after the "=" is gbk" and the
    // closing quote ends the name, leaving "gbk".
    const auto end = v.find_first_of("\"'; />");
    return end == std::string::npos ? v : v.substr(0, end);
  }
  return "";
}

bool isGbCharset(const std::string& cs) { return cs == "gb18030" || cs == "gbk" || cs == "gb2312" || cs == "x-gbk"; }

// The page's bytes as UTF-8 text; bytes its charset cannot read are taken as
// UTF-8 (each bad sequence as U+FFFD).
std::string toUtf8(const std::string& bytes, const std::string& charset) {
  // In Latin-1 a byte is its own code point: 0xE9 becomes U+00E9, two bytes in UTF-8. The loop
  // variable is unsigned so that bytes from 0x80 up do not turn negative.
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii") {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) appendUtf8(out, c);
    return out;
  }
  // When the conversion fails, control falls through to the lossy UTF-8 reading below, which also
  // serves a charset that none of these tests names.
  if (isGbCharset(charset) || charset == "iso-2022-jp") {
    auto r = isGbCharset(charset) ? gb18030ToUtf8(bytes) : iso2022JpToUtf8(bytes);
    if (r.ok()) return *r;
  }
  return decodeUtf8Lossy(bytes);
}

// Leaves quotes alone, since build() puts the result between tags and not inside an attribute
// value.
std::string htmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The file path of a file URL ("" when it names none).
std::string filePath(const std::string& url) {
  // The path is percent-decoded, so "%20" in the URL names a file with a space. A path that does
  // not decode gives "", the same as a URL of another scheme.
  auto u = parseUrl(url);
  if (!u.ok() || u->scheme != "file" || u->path.empty()) return "";
  auto decoded = percentDecode(u->path);
  return decoded.ok() ? *decoded : "";
}

// Tags at which appendText() breaks the line before and after the element. The comparison is
// exact, so `tag` must be lower case.
bool isBlock(std::string_view tag) {
  static const char* const kBlocks[] = {"p",  "div", "h1", "h2", "h3",    "h4",      "h5",     "h6",
                                        "li", "tr",  "br", "ul", "ol",    "table",   "form",   "pre",
                                        "hr", "dt",  "dd", "nav", "header", "footer", "section", "article",
                                        "blockquote", "title", "body", "html", "iframe"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return tag == b; });
}

// Decides what appendText() leaves out. Only the element's own attributes count, and no style
// sheet is consulted. A hidden ancestor needs no test here because the walk never enters it.
bool hiddenElement(const xmlNode* n) {
  const std::string_view tag = nodeName(n);
  if (tag == "script" || tag == "style" || tag == "head" || tag == "template" || tag == "noscript") return true;
  if (attribute(n, "hidden")) return true;
  std::string style = toLowerAscii(attribute(n, "style").value_or(""));
  // Spaces are taken out so that "display: none" matches as well as "display:none".
  style.erase(std::remove(style.begin(), style.end(), ' '), style.end());
  if (style.find("display:none") != std::string::npos) return true;
  return tag == "input" && toLowerAscii(attribute(n, "type").value_or("")) == "hidden";
}

}  // namespace

// Cuts at the first colon without checking what comes before it, so callers compare the result
// with the schemes they know. A URL without a colon gives "".
std::string webScheme(const std::string& url) {
  const auto colon = url.find(':');
  return colon == std::string::npos ? "" : toLowerAscii(url.substr(0, colon));
}

std::string webOrigin(const std::string& url) {
  auto u = parseUrl(url);
  if (!u.ok() || u->scheme.empty()) return "null";
  if (u->scheme == "file") return "file://";
  if (!u->hasAuthority || u->host.empty()) return "null";
  // A colon within the host marks an IPv6 address, which needs its brackets back before a port can
  // follow.
  std::string out = u->scheme + "://" + (u->host.find(':') != std::string::npos ? "[" + u->host + "]" : u->host);
  // `bare` carries only the scheme, so its effective port is that scheme's default. A port equal
  // to the default is left out, and two spellings of the same origin compare equal.
  Url bare;
  bare.scheme = u->scheme;
  if (u->port >= 0 && u->port != bare.effectivePort()) out += ":" + std::to_string(u->port);
  return out;
}

std::string resolveWebUrl(const std::string& base, const std::string& reference) {
  std::string ref = reference;
  // Surrounding white space is not part of an attribute's URL.
  ref.erase(0, ref.find_first_not_of(" \t\r\n"));
  ref.erase(ref.find_last_not_of(" \t\r\n") + 1);
  xmlChar* built = xmlBuildURI(X(ref), X(base));
  if (!built) {
    // An absolute reference libxml2 cannot parse (an app link's authority
    // holding ":" or "&&") is still the address the page asked for.
    const std::size_t colon = ref.find(':');
    const bool absolute = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(ref[0])) &&
                          ref.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-") == colon;
    return absolute ? ref : "";
  }
  std::string out = reinterpret_cast<const char*>(built);
  xmlFree(built);
  return out;
}

// ---------------------------------------------------------------------------
// One document: its tree, its script context and its frames.

struct WebPage::Document {
  // The page owns the top document and each document owns its frames, so this reference and
  // `parent` outlive the object.
  WebPage& page;
  // Null for the top document, and the test used to tell it from a frame.
  Document* parent;
  xmlNode* frameElement;  // the iframe in the parent
  std::uint64_t token;     // names this document for messages
  // Must stay declared before `origin`: members are initialised in declaration order, and the
  // constructor computes `origin` from this one.
  std::string url;
  std::string origin;
  // Owned here and freed last in the destructor; null until build() has parsed something.
  htmlDocPtr doc = nullptr;
  std::string title;  // set by document.title; the <title> otherwise
  bool titleSet = false;
  // Turns true once the page's scripts have run. Until then scripts read "loading" as the ready
  // state, and frameDone() does not report the page as finished.
  bool complete = false;
  // Stays empty when scripts are off, and the methods that run code test for that.
  GRef<JSCContext> context;
  GRef<JSCValue> dispatcher;  // the DOM shim's timers and events
  GRef<JSCValue> receiver;    // the bridge's page side
  // Kept for the context's life: the engine hands out one wrapper per value,
  // so every call or script that answers undefined (most of them) shares this
  // one instead of making and freeing a wrapper each time.
  GRef<JSCValue> undefinedValue;
  std::vector<xmlNode*> nodes;  // id - 1 → node
  // The reverse of `nodes`; the two must change together, as idOf() and forgetChildren() do.
  std::unordered_map<xmlNode*, int> ids;
  std::map<int, std::shared_ptr<Timer>> timers;
  // Owns each frame's document, keyed by its iframe element in this tree. An iframe without an
  // entry has had nothing loaded.
  std::map<xmlNode*, std::unique_ptr<Document>> frames;
  std::shared_ptr<HttpTask> task;  // a frame's fetch
  // Fetched frames that have yet to report. The page counts as finished when the top document's
  // number is back at 0.
  int pendingFrames = 0;

  Document(WebPage& p, Document* par, xmlNode* frame, std::string u)
      : page(p), parent(par), frameElement(frame), token(++nextToken), url(std::move(u)), origin(webOrigin(url)) {}
  // Timers and the fetch are stopped first so they cannot call back. Frames go while the tree
  // holding their iframe elements still stands, script values go before the context they belong
  // to, and the tree goes last.
  ~Document() {
    for (auto& [id, t] : timers) t->invalidate();
    if (task) task->cancel();
    frames.clear();
    dispatcher.reset();
    receiver.reset();
    undefinedValue.reset();
    context.reset();
    if (doc) xmlFreeDoc(doc);
  }

  // The constructor increments before use, so the first token is 1 and 0 never names a document.
  // postMessage() relies on this when it takes 0 to mean the top document.
  static inline std::uint64_t nextToken = 0;

  // ---- Nodes ---------------------------------------------------------------
  int idOf(xmlNode* n) {
    if (!n) return 0;
    auto it = ids.find(n);
    if (it != ids.end()) return it->second;
    nodes.push_back(n);
    ids[n] = static_cast<int>(nodes.size());
    return static_cast<int>(nodes.size());
  }
  xmlNode* node(const std::string& id) {
    const long i = std::strtol(id.c_str(), nullptr, 10);
    // Text that is not a number parses as 0 and ends here, as does a number never given out. One
    // whose node has been freed passes, but its slot holds null, so callers test the result in
    // either case.
    if (i <= 0 || static_cast<std::size_t>(i) > nodes.size()) return nullptr;
    return nodes[static_cast<std::size_t>(i) - 1];
  }
  // Before libxml2 frees `n`'s children: their numbers stop naming them.
  void forgetChildren(xmlNode* n) {
    for (xmlNode* c = n->children; c; c = c->next) {
      forgetChildren(c);
      auto it = ids.find(c);
      if (it != ids.end()) {
        // The slot is emptied and not erased, because a number is a position. With nodes 1, 2 and
        // 3, erasing the second would make 3 point past the end and 2 name the wrong node.
        nodes[static_cast<std::size_t>(it->second) - 1] = nullptr;
        ids.erase(it);
      }
    }
  }
  // Appends matches in document order, parents before their children. `from` itself is not tested,
  // text nodes are skipped, and a null `from` finds nothing. With `deep` false only direct
  // children are looked at.
  void collect(xmlNode* from, const std::function<bool(xmlNode*)>& match, std::vector<xmlNode*>& out, bool deep) {
    for (xmlNode* c = from ? from->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (match(c)) out.push_back(c);
      if (deep) collect(c, match, out, deep);
    }
  }
  // The first match in document order, without walking the rest.
  static xmlNode* first(xmlNode* from, const std::function<bool(xmlNode*)>& match) {
    for (xmlNode* c = from ? from->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (match(c)) return c;
      if (xmlNode* n = first(c, match)) return n;
    }
    return nullptr;
  }
  // Gives text such as "3,7,9", or "" for no matches, and numbers nodes not seen before along the
  // way.
  std::string idList(const std::vector<xmlNode*>& found) {
    std::string out;
    for (xmlNode* n : found) out += (out.empty() ? "" : ",") + std::to_string(idOf(n));
    return out;
  }
  // Returns the document node, not the html element, so a search from here can find html too. The
  // cast works because libxml2 lays out the start of xmlDoc, up to its children, like xmlNode.
  xmlNode* root() { return doc ? reinterpret_cast<xmlNode*>(doc) : nullptr; }

  std::string documentTitle() {
    // A title set by a script wins even when it is empty, which is why a flag is kept beside the
    // text.
    if (titleSet) return title;
    xmlNode* element = first(root(), [](xmlNode* n) { return nodeName(n) == "title"; });
    if (!element) return "";
    std::string t = textOf(element);
    // Titles read with their white space collapsed.
    std::string out;
    bool space = false;
    for (char c : t) {
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        // Only remembers that a space is due. It is written before the next visible character, so
        // blanks at either end vanish: "  A \n B " becomes "A B".
        space = !out.empty();
      } else {
        if (space) out += ' ';
        space = false;
        out += c;
      }
    }
    return out;
  }

  // ---- Scripts -------------------------------------------------------------
  bool scriptsOn() const { return page.view_.scriptsEnabled_; }

  // Does nothing when no exception is pending, so call() can use it without testing first.
  void logException(const char* what) {
    JSCException* e = jsc_context_get_exception(context.p);
    if (!e) return;
    debugLog(std::string("web: ") + what + " error at line " + std::to_string(jsc_exception_get_line_number(e)) +
             ": " + (jsc_exception_get_message(e) ? jsc_exception_get_message(e) : ""));
    // The context owns the exception, so its text is copied before clearing. Clearing comes before
    // the handler, so that a handler which runs script itself starts without an old error.
    const std::string text = takeString(jsc_exception_to_string(e));
    jsc_context_clear_exception(context.p);
    // A copy: the handler may replace itself.
    if (auto handler = page.view_.exceptionHandler_) handler(text);
  }

  // One native method of a native object: the view's function, copied, so
  // the object lives as long as the context holds it.
  struct NativeCall {
    WebView::NativeMethod method;
  };

  // Turns each argument into text, undefined and null both becoming "". A method that answers
  // nothing gives the script undefined. The context is asked of the engine because `data` carries
  // only the method.
  static JSCValue* callNative(GPtrArray* args, gpointer data) {
    JSCContext* ctx = jsc_context_get_current();
    std::vector<std::string> texts;
    for (guint i = 0; args && i < args->len; ++i) {
      auto* v = static_cast<JSCValue*>(g_ptr_array_index(args, i));
      texts.push_back(jsc_value_is_undefined(v) || jsc_value_is_null(v) ? std::string()
                                                                          : takeString(jsc_value_to_string(v)));
    }
    std::optional<std::string> answer = static_cast<NativeCall*>(data)->method(texts);
    return answer ? jsc_value_new_string(ctx, answer->c_str())
                  : jsc_value_new_undefined(ctx);
  }

  void addNativeObjects() {
    for (const auto& o : page.view_.nativeObjects_) {
      if (std::find(o.origins.begin(), o.origins.end(), origin) == o.origins.end()) continue;
      GRef<JSCValue> object(jsc_value_new_object(context.p, nullptr, nullptr));
      for (const auto& [name, method] : o.methods) {
        // The script function owns the heap copy of the method and deletes it through the destroy
        // callback. The property set below keeps the function alive after `fn` drops its
        // reference.
        GRef<JSCValue> fn(jsc_value_new_function_variadic(
            context.p, name.c_str(), G_CALLBACK(&Document::callNative), new NativeCall{method},
            [](gpointer p) { delete static_cast<NativeCall*>(p); }, JSC_TYPE_VALUE));
        jsc_value_object_set_property(object.p, name.c_str(), fn.p);
      }
      jsc_context_set_value(context.p, o.name.c_str(), object.p);
    }
  }

  // Runs `code`; answers its value (null on an error, which is logged).
  GRef<JSCValue> run(const std::string& code, const char* what) {
    if (!context) return GRef<JSCValue>();
    // An exception left over from earlier would otherwise be taken for a failure of this code in
    // the check below.
    jsc_context_clear_exception(context.p);
    GRef<JSCValue> v(jsc_context_evaluate_with_source_uri(context.p, code.data(), static_cast<gssize>(code.size()),
                                                          url.c_str(), 1));
    if (jsc_context_get_exception(context.p)) {
      logException(what);
      return GRef<JSCValue>();
    }
    return v;
  }

  // Calls the function `fn` with already-made arguments; logs an error.
  void call(JSCValue* fn, std::vector<JSCValue*> args, const char* what) {
    // The arguments are only borrowed, so callers hold their own references until this returns.
    // The function's result is dropped.
    if (!fn || !context) return;
    jsc_context_clear_exception(context.p);
    GRef<JSCValue> r(jsc_value_function_callv(fn, static_cast<guint>(args.size()), args.data()));
    logException(what);
  }

  // Wraps `body` as a function of the named parameter, called with `arg`
  // (already JSON text), never splicing the value into the source.
  void runWithJson(const std::string& body, const std::string& param, const std::string& json, const char* what) {
    // The line break before the closing brace matters: a body ending in a line comment would
    // otherwise swallow it.
    GRef<JSCValue> fn = run("(function(" + param + ") {\n" + body + "\n})", what);
    if (!fn || !jsc_value_is_function(fn.p)) return;
    GRef<JSCValue> arg(jsc_value_new_from_json(context.p, json.c_str()));
    if (!arg) arg = GRef<JSCValue>(jsc_value_new_null(context.p));
    call(fn.p, {arg.p}, what);
  }

  // The order is fixed: the DOM shim, the bridge, the native objects, then the start scripts, so
  // that a start script can use all that came before. The page's own scripts come later, from
  // build(). With scripts off nothing is made.
  void makeContext() {
    if (!scriptsOn()) return;
    context = GRef<JSCContext>(jsc_context_new_with_virtual_machine(sharedVirtualMachine()));
    undefinedValue = GRef<JSCValue>(jsc_value_new_undefined(context.p));
    // Strings in, a string (or null) out: no value wrappers on the way, so a
    // call costs little more than the conversion of its text.
    GRef<JSCValue> native(jsc_value_new_function(context.p, "N", G_CALLBACK(&Document::native), this, nullptr,
                                                 G_TYPE_STRING, 5, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING,
                                                 G_TYPE_STRING, G_TYPE_STRING));
    // `this` goes in as a bare pointer without a destroy callback, as for the other two functions
    // here. The document owns the context, and callbacks cast the pointer straight back.
    GRef<JSCValue> hook(jsc_value_new_function(context.p, "H", G_CALLBACK(&Document::setHook), this, nullptr,
                                               G_TYPE_NONE, 2, G_TYPE_STRING, JSC_TYPE_VALUE));
    // The bridge's one way out: a single string, nothing back, so a message
    // pays for one conversion of its text and no more.
    GRef<JSCValue> post;
    // Decided once per context. A handler set on the view later gives no bridge to a document
    // already built.
    if (page.view_.messageHandler_) {
      post = GRef<JSCValue>(jsc_value_new_function(context.p, "P", G_CALLBACK(&Document::post), this, nullptr,
                                                   G_TYPE_NONE, 1, G_TYPE_STRING));
    }
    auto inject = [&](const char* body, std::vector<JSCValue*> args) {
      // N always receives five strings ("" for an absent one).
      GRef<JSCValue> fn = run(std::string("(function(NN, H, P) {\n"
                                          "function s(v) { return v === undefined || v === null ? '' : String(v); }\n"
                                          "function N(op, a, b, c, d) { return NN(op, s(a), s(b), s(c), s(d)); }\n") +
                                  body + "\n})",
                              "start");
      if (fn && jsc_value_is_function(fn.p)) call(fn.p, std::move(args), "start");
    };
    inject(kWebDomScript, {native.p, hook.p});
    if (post) inject(kWebBridgePageScript, {native.p, hook.p, post.p});
    addNativeObjects();
    for (const auto& s : page.view_.startScripts_) {
      if (std::find(s.origins.begin(), s.origins.end(), origin) == s.origins.end()) continue;
      // Values that cannot be written as JSON reach the script as null, and the script still runs.
      auto json = writeJson(s.values, JsonWriteOptions{JsonStyle::Compact, true});
      runWithJson(s.source, "values", json.ok() ? *json : "null", "start script");
    }
  }

  void fire(const char* kind, const std::string& arg) {
    // Nothing is delivered until a script has registered the dispatcher through setHook(); with
    // scripts off that never happens.
    if (!dispatcher) return;
    GRef<JSCValue> k(jsc_value_new_string(context.p, kind));
    GRef<JSCValue> a(jsc_value_new_string(context.p, arg.c_str()));
    call(dispatcher.p, {k.p, a.p}, kind);
  }

  // The page's scripts in document order: inline ones, and external ones of
  // the document's own origin (never another file).
  void runScripts() {
    if (!context) return;
    std::vector<xmlNode*> scripts;
    collect(root(), [](xmlNode* n) { return nodeName(n) == "script"; }, scripts, true);
    for (xmlNode* s : scripts) {
      const std::string type = toLowerAscii(attribute(s, "type").value_or(""));
      // No type, one containing "javascript", or "module" is run, so "text/javascript" passes and
      // "application/json" is left alone as data.
      if (!type.empty() && type.find("javascript") == std::string::npos && type != "module") continue;
      if (auto src = attribute(s, "src")) {
        const std::string target = resolveWebUrl(url, *src);
        std::string code;
        // A script that does not load is skipped, and those after it still run. Inline text is not
        // used as a substitute once `src` is present.
        if (!fetchScript(target, code)) continue;
        run(code, "script");
      } else {
        run(textOf(s), "script");
      }
    }
  }

  // Waits for the response instead of using a callback, because runScripts() must run this code
  // before it goes on to the next script.
  bool fetchScript(const std::string& target, std::string& code) {
    const std::string scheme = webScheme(target);
    if (scheme == "file" || webOrigin(target) != origin || (scheme != "http" && scheme != "https")) {
      debugLog("web: script of another origin not loaded");
      return false;
    }
    HttpRequest r;
    r.url = target;
    r.timeoutSeconds = 30;
    r.maxBodyBytes = kMaxPageBytes;
    HttpResponse resp = page.client().send(r);
    if (!resp.ok() || resp.status != 200) {
      debugLog("web: script not loaded (status " + std::to_string(resp.status) + ")");
      return false;
    }
    code = toUtf8(resp.bodyText(), charsetOf(resp.headers.value("Content-Type")));
    return true;
  }

  // A string as it is, a number or boolean as its text, anything else "".
  static std::string textOfResult(JSCValue* v) {
    // The null test lets evaluate() hand over the empty result of a failed run().
    if (v && (jsc_value_is_string(v) || jsc_value_is_number(v) || jsc_value_is_boolean(v))) {
      return takeString(jsc_value_to_string(v));
    }
    return "";
  }

  // ---- Navigation a page starts --------------------------------------------
  // Later loop turn: the script that asked keeps running in its document.
  void navigate(WebRequest request, WebNavigationType type) {
    // Also the end of references that resolveWebUrl() could not make sense of.
    if (request.url.empty()) return;
    request.frameOrigin = origin;
    if (webScheme(request.url) == "javascript") {
      // 11 is the length of "javascript:". Such code runs at once in this document and no load
      // follows.
      if (context) run(request.url.substr(11), "link");
      return;
    }
    const std::string scheme = webScheme(request.url);
    // Comparing without fragments still lets a local page jump to an anchor within itself. A page
    // from the network has no matching URL and is refused every file.
    if (scheme == "file" && withoutFragment(request.url) != withoutFragment(url)) {
      debugLog("web: a page may not open another file");
      return;
    }
    std::weak_ptr<WebPage> weak = page.weak_from_this();
    const std::uint64_t docToken = token;
    Document* self = this;
    dispatchAsyncMain([weak, docToken, self, request = std::move(request), type]() mutable {
      auto p = weak.lock();
      if (!p || !p->main_) return;
      Document* d = p->find(docToken);
      // `self` is used only for comparison, since the document may have been destroyed while this
      // waited. A null `d` is turned away here too.
      if (d != self) return;
      if (!d->parent) {
        p->view_.navigateFromPage(std::move(request), type);
      } else {
        request.subframe = true;
        // The parent does the loading because it owns the frame. Doing so may replace and destroy
        // `d`, so nothing may touch `d` afterwards.
        d->parent->loadFrame(d->frameElement, std::move(request), type);
      }
    });
  }

  // Collects the form's fields in document order and sends them as a navigation. A method other
  // than "post", whatever its spelling, is treated as get.
  void submit(xmlNode* form) {
    FormFields fields;
    std::vector<xmlNode*> inputs;
    collect(form, [](xmlNode* n) {
      const std::string_view t = nodeName(n);
      return t == "input" || t == "select" || t == "textarea";
    }, inputs, true);
    for (xmlNode* in : inputs) {
      auto name = attribute(in, "name");
      if (!name || name->empty() || attribute(in, "disabled")) continue;
      const std::string type = toLowerAscii(attribute(in, "type").value_or("text"));
      // Buttons contribute nothing, not even the one that was clicked, because submit() is told
      // only the form.
      if (type == "submit" || type == "button" || type == "reset" || type == "file" || type == "image") continue;
      if ((type == "checkbox" || type == "radio") && !attribute(in, "checked")) continue;
      fields.emplace_back(*name, valueOf(in));
    }
    WebRequest r;
    const std::string action = attribute(form, "action").value_or("");
    // A form without an action submits to the document's own address.
    r.url = action.empty() ? url : resolveWebUrl(url, action);
    const std::string body = formUrlEncode(fields);
    if (toLowerAscii(attribute(form, "method").value_or("get")) == "post") {
      r.method = "POST";
      r.body = body;
      r.contentType = "application/x-www-form-urlencoded";
    } else {
      r.url = withoutFragment(r.url);
      // The fields replace any query the action had: "list?x=1" with the field q=a becomes
      // "list?q=a", and with no fields just "list".
      r.url = r.url.substr(0, r.url.find('?')) + (body.empty() ? "" : "?" + body);
    }
    navigate(std::move(r), WebNavigationType::FormSubmitted);
  }

  // Climbs from the clicked node to the nearest link or submit control, so a click on an image
  // inside a link follows the link. A link without an address ends the search without doing
  // anything.
  void click(xmlNode* n) {
    for (xmlNode* a = n; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
      const std::string_view tag = nodeName(a);
      if (tag == "a") {
        if (auto href = attribute(a, "href")) navigate(WebRequest{resolveWebUrl(url, *href)}, WebNavigationType::LinkClicked);
        return;
      }
      // A button without a type counts as a submit button and an input without one does not. Other
      // kinds are passed over, and the climb goes on to their ancestors.
      if ((tag == "input" || tag == "button") &&
          toLowerAscii(attribute(a, "type").value_or(tag == "button" ? "submit" : "")) == "submit") {
        if (xmlNode* f = formOf(a)) submit(f);
        return;
      }
    }
  }

  // Starts at the parent, so a form is never reported as its own form. Null when there is none.
  static xmlNode* formOf(xmlNode* n) {
    for (xmlNode* a = n->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
      if (nodeName(a) == "form") return a;
    }
    return nullptr;
  }

  // The value as a form would send it. For a select, the last option marked selected wins and the
  // first one stands in when none is marked. An option without a value attribute answers with its
  // text.
  std::string valueOf(xmlNode* n) {
    const std::string_view tag = nodeName(n);
    if (tag == "textarea") return textOf(n);
    if (tag == "select") {
      std::vector<xmlNode*> options;
      collect(n, [](xmlNode* o) { return nodeName(o) == "option"; }, options, true);
      xmlNode* chosen = options.empty() ? nullptr : options[0];
      for (xmlNode* o : options) {
        if (attribute(o, "selected")) chosen = o;
      }
      return chosen ? attribute(chosen, "value").value_or(textOf(chosen)) : "";
    }
    if (tag == "option") return attribute(n, "value").value_or(textOf(n));
    // A checkbox without a value submits "on"; other elements without one give "".
    return attribute(n, "value").value_or(tag == "input" && toLowerAscii(attribute(n, "type").value_or("")) == "checkbox" ? "on" : "");
  }

  void setValue(xmlNode* n, const std::string& v) {
    const std::string_view tag = nodeName(n);
    if (tag == "textarea") {
      setText(n, v);
    } else if (tag == "select") {
      std::vector<xmlNode*> options;
      collect(n, [](xmlNode* o) { return nodeName(o) == "option"; }, options, true);
      for (xmlNode* o : options) {
        // The mark comes off every option before the matching ones get it. If none matches, no
        // option stays marked, and valueOf() then falls back to the first.
        xmlUnsetProp(o, X("selected"));
        if (valueOf(o) == v) xmlSetProp(o, X("selected"), X("selected"));
      }
    } else {
      xmlSetProp(n, X("value"), X(v));
    }
  }

  void setText(xmlNode* n, const std::string& v) {
    // Has to come before the content is replaced, since the walk reads the children that libxml2
    // is about to free.
    forgetChildren(n);
    // xmlNodeSetContent would read entities; a text node keeps the bytes.
    xmlNodeSetContent(n, nullptr);
    xmlAddChild(n, xmlNewText(X(v)));
  }

  // ---- Frames ---------------------------------------------------------------
  void startFrames() {
    std::vector<xmlNode*> iframes;
    collect(root(), [](xmlNode* n) { return nodeName(n) == "iframe"; }, iframes, true);
    for (xmlNode* f : iframes) {
      auto src = attribute(f, "src");
      // Such an iframe gets no Document, so text() finds nothing to show for it.
      if (!src || src->empty()) continue;
      WebRequest r{resolveWebUrl(url, *src)};
      r.subframe = true;
      r.frameOrigin = origin;
      loadFrame(f, std::move(r), WebNavigationType::Other);
    }
  }

  void loadFrame(xmlNode* element, WebRequest request, WebNavigationType type) {
    const std::string scheme = webScheme(request.url);
    if (scheme == "file" || (scheme != "http" && scheme != "https" && scheme != "about")) {
      debugLog("web: frame of that scheme not loaded");
      return;
    }
    // The view is asked before the old document is touched, so a refusal leaves the frame as it
    // was.
    if (!page.view_.allow(request, type, 60)) return;
    auto child = std::make_unique<Document>(page, this, element, request.url);
    Document* c = child.get();
    frames[element] = std::move(child);  // replaces the frame's previous document
    if (scheme == "about") {
      // Built on the spot with no fetch, so it is not counted in `pendingFrames`.
      c->build("", "text/html");
      return;
    }
    ++pendingFrames;
    HttpRequest r;
    r.url = request.url;
    r.method = request.method;
    r.timeoutSeconds = 60;
    r.maxBodyBytes = kMaxPageBytes;
    std::weak_ptr<WebPage> weak = page.weak_from_this();
    const std::uint64_t childToken = c->token;
    // Serves both success and failure, so the parent's count goes down whichever way the fetch
    // ends. The child is looked up by token because it may have been replaced meanwhile.
    auto done = [weak, childToken](const HttpResponse& resp) {
      auto p = weak.lock();
      Document* d = p ? p->find(childToken) : nullptr;
      if (!d) return;
      // Building runs scripts and calls the view's handlers, which may let go of the view; this
      // reference holds it until the callback returns.
      std::shared_ptr<View> keep = p->view_.weak_from_this().lock();
      d->task.reset();
      // A failed fetch leaves the frame without a tree but still counts as done, so one bad frame
      // does not keep the page loading.
      if (resp.ok()) d->build(resp.bodyText(), resp.headers.value("Content-Type"));
      d->parent->frameDone();
    };
    HttpCallbacks cb;
    cb.onFinish = done;
    cb.onFailure = done;
    c->task = page.client().start(r, std::move(cb));
  }

  void frameDone() {
    // Only the top document reports to the page, so frames nested within frames do not hold up its
    // finish. A count reaching 0 again after the load has ended does no harm, as finished()
    // returns when the view is not loading.
    if (--pendingFrames == 0 && complete && !parent) page.finished(page.serial_);
  }

  // ---- Building --------------------------------------------------------------
  // Parses the bytes, runs the scripts and starts the frames. False when the
  // type is not a document.
  bool build(const std::string& bytes, const std::string& contentType) {
    // An empty type is read as HTML here, which matters for frames: loaded() refuses it for the
    // top document before getting this far.
    const std::string type = mediaTypeOf(contentType);
    std::string charset = charsetOf(contentType);
    std::string html;
    if (type == "text/plain") {
      html = "<html><body><pre>" + htmlEscape(toUtf8(bytes, charset)) + "</pre></body></html>";
    } else if (type == "text/html" || type.empty()) {
      // The charset in the header wins, and the page's own declaration is read only when the
      // header names none.
      if (charset.empty()) charset = metaCharset(bytes);
      html = toUtf8(bytes, charset);
    } else {
      return false;
    }
    // The text is UTF-8 by now whatever the page declares, so the encoding is stated outright.
    // Otherwise a meta tag naming GBK could have it decoded a second time. The flags let the
    // parser mend bad markup quietly and keep it off the network.
    doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), url.c_str(), "UTF-8",
                         HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // When the parser yields no tree an empty one takes its place, so scripts still have a
    // document to query.
    if (!doc) doc = htmlNewDoc(nullptr, nullptr);
    makeContext();
    runScripts();
    // Set after the scripts and before the events, so event handlers already read "complete".
    // Frames start last, which means the load event does not wait for them.
    complete = true;
    fire("event", "DOMContentLoaded");
    if (page.view_.messageHandler_) fire("event", "WebViewJavascriptBridgeReady");
    fire("event", "load");
    startFrames();
    return true;
  }

  // ---- The native entry point ------------------------------------------------
  static char* native(const char* op, const char* a1, const char* a2, const char* a3, const char* a4,
                      gpointer data) {
    auto* d = static_cast<Document*>(data);
    auto text = [](const char* c) { return c ? std::string(c) : std::string(); };
    const std::vector<std::string> a{text(op), text(a1), text(a2), text(a3), text(a4)};
    std::optional<std::string> r = d->op(a);
    // The engine frees the returned string with g_free, hence g_strdup. Null reaches the script as
    // null.
    return r ? g_strdup(r->c_str()) : nullptr;
  }

  static void post(const char* json, gpointer data) {
    auto* d = static_cast<Document*>(data);
    d->page.received(json ? json : "", d->origin, d->token);
  }

  // The page side's callbacks into JavaScript: the DOM shim's dispatcher and
  // the bridge's receiver.
  static void setHook(const char* kind, JSCValue* fn, gpointer data) {
    auto* d = static_cast<Document*>(data);
    if (!kind || !fn || !jsc_value_is_function(fn)) return;
    // Any kind other than "dispatcher" fills the receiver slot. Registering again replaces the
    // earlier function.
    GRef<JSCValue>& slot = std::string_view(kind) == "dispatcher" ? d->dispatcher : d->receiver;
    // The engine only lends `fn` for the length of this call, and GRef adopts without adding a
    // reference, so one is taken first.
    slot = GRef<JSCValue>(JSC_VALUE(g_object_ref(fn)));
  }

  // Carries out one request from the page side: `a[0]` names it and the other four hold its
  // arguments, "" where absent. nullopt becomes null in the script, and so does an unknown name.
  std::optional<std::string> op(const std::vector<std::string>& a) {
    const std::string& op = a[0];
    if (op == "get") {
      xmlNode* n = node(a[1]);
      if (!n) return std::nullopt;
      const std::string& what = a[2];
      if (what == "tag") return std::string(nodeName(n));
      if (what == "text") return textOf(n);
      if (what == "value") return valueOf(n);
      // The html element's parent is the document node, which is not an element, so it answers
      // "0".
      if (what == "parent") return std::to_string(n->parent && n->parent->type == XML_ELEMENT_NODE ? idOf(n->parent) : 0);
      if (what == "form") return std::to_string(idOf(formOf(n)));
      if (what.rfind("attr:", 0) == 0) return attribute(n, toLowerAscii(what.substr(5)));
      if (what.rfind("url:", 0) == 0) {
        auto v = attribute(n, what.substr(4));
        // Unlike "attr:", an absent attribute gives "" here and not null.
        return v ? resolveWebUrl(url, *v) : "";
      }
      return std::nullopt;
    }
    if (op == "set") {
      xmlNode* n = node(a[1]);
      if (!n) return std::nullopt;
      const std::string& what = a[2];
      if (what == "text") setText(n, a[3]);
      if (what == "value") setValue(n, a[3]);
      if (what.rfind("attr:", 0) == 0) {
        const std::string name = toLowerAscii(what.substr(5));
        xmlSetProp(n, X(name), X(a[3]));
        // Changing an iframe's `src` loads the new address, while other attributes only change the
        // tree.
        if (name == "src" && nodeName(n) == "iframe") {
          WebRequest r{resolveWebUrl(url, a[3])};
          r.subframe = true;
          r.frameOrigin = origin;
          navigateFrame(n, std::move(r));
        }
      }
      return std::nullopt;
    }
    if (op == "remove") {
      if (xmlNode* n = node(a[1])) xmlUnsetProp(n, X(toLowerAscii(a[2])));
      return std::nullopt;
    }
    if (op == "find") {
      const std::string& kind = a[1];
      const std::string& key = a[2];
      // "0" or nothing searches the whole document. A number whose node is gone gives a null
      // scope, and the search then finds nothing.
      xmlNode* scope = a[3] == "0" || a[3].empty() ? root() : node(a[3]);
      std::vector<xmlNode*> found;
      if (kind == "id") {
        // Stops at the first match, so with duplicate ids the earlier element wins. "0" means not
        // found.
        return std::to_string(idOf(first(scope, [&](xmlNode* n) { return attribute(n, "id") == key; })));
      }
      // An absent name never equals the key, not even an empty key, because nullopt differs from
      // "".
      if (kind == "name") collect(scope, [&](xmlNode* n) { return attribute(n, "name") == key; }, found, true);
      if (kind == "tag") {
        const std::string tag = toLowerAscii(key);
        collect(scope, [&](xmlNode* n) { return tag == "*" || nodeName(n) == tag; }, found, true);
      }
      if (kind == "children") collect(scope, [](xmlNode*) { return true; }, found, false);
      if (kind == "fields") {
        collect(scope, [](xmlNode* n) {
          const std::string_view t = nodeName(n);
          // Includes buttons, which submit() leaves out of what it sends.
          return t == "input" || t == "select" || t == "textarea" || t == "button";
        }, found, true);
      }
      return idList(found);
    }
    if (op == "title") return documentTitle();
    if (op == "setTitle") {
      title = a[1];
      titleSet = true;
      return std::nullopt;
    }
    if (op == "readyState") return complete ? "complete" : "loading";
    if (op == "location") return locationPart(a[1]);
    if (op == "navigate") {
      navigate(WebRequest{resolveWebUrl(url, a[1])},
               a[2] == "reload" ? WebNavigationType::Reload : WebNavigationType::Other);
      return std::nullopt;
    }
    if (op == "click") {
      if (xmlNode* n = node(a[1])) click(n);
      return std::nullopt;
    }
    if (op == "submit") {
      if (xmlNode* n = node(a[1])) submit(n);
      return std::nullopt;
    }
    if (op == "timer") {
      // The page side picks the number and gives the delay in milliseconds: "250" becomes 0.25
      // seconds.
      addTimer(std::atoi(a[1].c_str()), std::strtod(a[2].c_str(), nullptr) / 1000.0, a[3] == "1");
      return std::nullopt;
    }
    if (op == "clearTimer") {
      // A number already fired or never set is ignored.
      auto it = timers.find(std::atoi(a[1].c_str()));
      if (it != timers.end()) {
        it->second->invalidate();
        timers.erase(it);
      }
      return std::nullopt;
    }
    if (op == "log") {
      debugLog("web console: " + a[1]);
      return std::nullopt;
    }
    if (op == "error") {
      debugLog("web: script error at line " + a[2] + ": " + a[1]);
      return std::nullopt;
    }
    return std::nullopt;
  }

  void navigateFrame(xmlNode* iframe, WebRequest request) {
    std::weak_ptr<WebPage> weak = page.weak_from_this();
    const std::uint64_t docToken = token;
    // Waits for a later loop turn, because loadFrame() asks the view and may build a frame at
    // once, and neither should happen inside the script's own assignment.
    dispatchAsyncMain([weak, docToken, iframe, request = std::move(request)]() mutable {
      auto p = weak.lock();
      Document* d = p ? p->find(docToken) : nullptr;
      if (d) d->loadFrame(iframe, std::move(request), WebNavigationType::Other);
    });
  }

  std::string locationPart(const std::string& part) {
    // Answered from the stored URL without parsing, so it works even for an address parseUrl()
    // rejects; the parts below give "" for one.
    if (part == "href") return url;
    if (part == "origin") return origin;
    auto u = parseUrl(url);
    if (!u.ok()) return "";
    if (part == "protocol") return u->scheme + ":";
    if (part == "hostname") return u->host;
    // Only a port written in the URL shows up. With port 8443 given, "port" is "8443" and "host"
    // ends in ":8443"; without one, both leave it out.
    if (part == "port") return u->port >= 0 ? std::to_string(u->port) : "";
    if (part == "host") return u->host + (u->port >= 0 ? ":" + std::to_string(u->port) : "");
    if (part == "pathname") return u->path;
    if (part == "search") return u->query ? "?" + *u->query : "";
    if (part == "hash") return u->fragment ? "#" + *u->fragment : "";
    return "";
  }

  void addTimer(int id, double seconds, bool repeats) {
    std::weak_ptr<WebPage> weak = page.weak_from_this();
    const std::uint64_t docToken = token;
    // Captures the token and not the document, so a timer firing after its document has gone finds
    // nothing and returns.
    timers[id] = Timer::schedule(seconds, repeats, [weak, docToken, id, repeats](Timer&) {
      auto p = weak.lock();
      Document* d = p ? p->find(docToken) : nullptr;
      if (!d) return;
      // A one-shot leaves the table before its handler runs, so that script no longer finds it
      // pending.
      if (!repeats) d->timers.erase(id);
      d->fire("timer", std::to_string(id));
    });
  }

  // ---- Text -----------------------------------------------------------------
  void appendText(xmlNode* n, std::string& out, bool pre) {
    // Appends the visible text below `n`. `out` is shared by the whole walk, so white space
    // collapses across element borders too: a blank ending one element and a blank starting the
    // next give one space.
    for (xmlNode* c = n->children; c; c = c->next) {
      if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
        const std::string t = c->content ? reinterpret_cast<const char*>(c->content) : "";
        for (char ch : t) {
          const bool space = ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r';
          if (pre) {
            out += ch;
          } else if (space) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
          } else {
            out += ch;
          }
        }
        continue;
      }
      if (c->type != XML_ELEMENT_NODE || hiddenElement(c)) continue;
      const std::string_view tag = nodeName(c);
      const bool block = isBlock(tag);
      // Starts a new line unless one has just been started, so nested blocks open only one. "a", a
      // br element and "b" give "a\nb". Blanks before the break are dropped.
      if (block && !out.empty() && out.back() != '\n') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
      }
      if (tag == "input" || tag == "select") {
        const std::string type = toLowerAscii(attribute(c, "type").value_or(""));
        // A field shows its value in brackets, such as "[Paris] ", while checkboxes and radio
        // buttons show nothing. A textarea takes the general branch below and shows its plain
        // text.
        if (type != "checkbox" && type != "radio") out += "[" + valueOf(c) + "] ";
      } else if (tag == "iframe") {
        // A frame's text appears where its iframe stands. A frame still being fetched, or one
        // whose type was refused, has no tree and is left out.
        auto it = frames.find(c);
        if (it != frames.end() && it->second->doc) out += it->second->text();
      } else {
        appendText(c, out, pre || tag == "pre");
      }
      if (block && !out.empty() && out.back() != '\n') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
      }
    }
  }

  std::string text() {
    std::string out;
    if (doc) appendText(root(), out, false);
    // One line per block, without empty ones.
    std::string clean;
    std::size_t start = 0;
    while (start < out.size()) {
      // "A \n\n B\n" yields the lines "A ", "" and " B", which become "A\n B". Leading blanks
      // stay, so indented preformatted text keeps its shape.
      std::size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(start, end - start);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (!line.empty()) clean += (clean.empty() ? "" : "\n") + line;
      start = end + 1;
    }
    return clean;
  }
};

// ---------------------------------------------------------------------------

WebPage::WebPage(WebView& view) : view_(view) {}

WebPage::~WebPage() {
  // The fetch is cancelled and the documents destroyed first; the last call then gives back the
  // activity count if a load was still running.
  if (task_) task_->cancel();
  main_.reset();
  endActivity();
}

// A client set on the view takes precedence over the shared one, for pages, frames and scripts
// alike.
HttpClient& WebPage::client() const { return view_.httpClient_ ? *view_.httpClient_ : webHttpClient(); }

// Looks through the top document and, depth first, all its frames. Null means the document has
// been replaced or destroyed, and delayed callbacks rely on that instead of keeping pointers.
WebPage::Document* WebPage::find(std::uint64_t token) const {
  std::function<Document*(Document*)> search = [&](Document* d) -> Document* {
    if (!d) return nullptr;
    if (d->token == token) return d;
    for (auto& [el, f] : d->frames) {
      if (Document* r = search(f.get())) return r;
    }
    return nullptr;
  };
  return search(main_.get());
}

void WebPage::endActivity() {
  // The flag makes each begin meet exactly one end, although stop(), finished(), failed() and the
  // destructor all come through here.
  if (!activity_) return;
  activity_ = false;
  Application::shared().endNetworkActivity();
}

void WebPage::stop() {
  // The new number turns callbacks that are already queued or under way into stale ones. The
  // document on show stays, and its timers keep running.
  ++serial_;
  if (task_) task_->cancel();
  task_.reset();
  endActivity();
}

void WebPage::load(const WebRequest& request, double timeout, std::optional<std::string> html) {
  // Any earlier load is ended first, and the serial read on the next line then belongs to this
  // load alone.
  stop();
  const std::uint64_t serial = serial_;
  if (!activity_) {
    activity_ = true;
    Application::shared().beginNetworkActivity();
  }
  std::weak_ptr<WebPage> weak = weak_from_this();
  dispatchAsyncMain([weak, serial, request, timeout, html = std::move(html)] {
    auto self = weak.lock();
    if (!self || self->serial_ != serial || !self->view_.loading_) return;
    std::shared_ptr<View> keep = self->view_.weak_from_this().lock();
    if (auto d = self->view_.delegate_.lock()) d->didStartLoad(self->view_);
    // The delegate may have stopped this load or begun another from within its callback, so the
    // number is checked again.
    if (self->serial_ != serial) return;
    // Given HTML skips the fetch; the request's URL then serves only as the document's address and
    // origin.
    if (html) {
      self->loaded(request, "text/html; charset=utf-8", *html, serial);
    } else {
      self->fetch(request, timeout, 0, serial);
    }
  });
}

void WebPage::fetch(const WebRequest& request, double timeout, int redirects, std::uint64_t serial) {
  const std::string scheme = webScheme(request.url);
  if (scheme == "file") {
    const std::string path = filePath(request.url);
    // The size is looked up first so that a huge file is never read into memory. If the lookup
    // fails, the read below reports the problem.
    auto attributes = itemAttributes(path);
    if (attributes.ok() && attributes->size > static_cast<std::uint64_t>(kMaxPageBytes)) {
      return failed(Status::error(Status::Code::Unsupported, "the file is too large to show"), serial);
    }
    auto bytes = readWholeText(path);
    if (!bytes.ok()) return failed(Status::notFound("the file could not be read"), serial);
    // "page.HTM" gives "htm" and is shown as HTML. An ending not listed gets an empty type, which
    // loaded() refuses.
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : toLowerAscii(path.substr(dot + 1));
    const std::string type = ext == "html" || ext == "htm" ? "text/html" : ext == "txt" ? "text/plain" : "";
    return loaded(request, type, std::move(*bytes), serial);
  }
  if (scheme == "about") return loaded(request, "text/html", "", serial);
  if (scheme != "http" && scheme != "https") {
    return failed(Status::error(Status::Code::Unsupported, "unsupported URL scheme"), serial);
  }
  HttpRequest r;
  // The fragment is not sent to the server, but `request` keeps it, so the document's address
  // still has it.
  r.url = withoutFragment(request.url);
  r.method = request.method;
  if (!request.body.empty() || request.method == "POST") {
    r.body = HttpBody::bytes(Data(request.body.begin(), request.body.end()), request.contentType);
  }
  r.timeoutSeconds = timeout;
  r.maxBodyBytes = kMaxPageBytes;
  std::weak_ptr<WebPage> weak = weak_from_this();
  HttpCallbacks cb;
  cb.onFinish = [weak, request, timeout, redirects, serial](const HttpResponse& resp) {
    auto self = weak.lock();
    if (!self || self->serial_ != serial) return;
    std::shared_ptr<View> keep = self->view_.weak_from_this().lock();
    // Cleared before anything below, since a followed redirect stores its own task in the same
    // place.
    self->task_.reset();
    const std::string location = resp.headers.value("Location");
    // A 304, or a redirect without a Location, is not followed; its body is handled like any other
    // response.
    if (resp.status >= 300 && resp.status < 400 && resp.status != 304 && !location.empty()) {
      WebRequest next{resolveWebUrl(request.url, location)};
      // The first request counts as 0, so ten redirects are followed and the eleventh fails.
      if (redirects >= kMaxRedirects) return self->failed(Status::aborted("too many redirects"), serial);
      // A load that began a step on https may not leave it, so a redirect to any other scheme ends
      // it.
      if (webScheme(request.url) == "https" && webScheme(next.url) != "https") {
        return self->failed(Status::error(Status::Code::PermissionDenied, "redirect from https refused"), serial);
      }
      // Only these two statuses repeat the method and body. After any other redirect the new
      // request keeps its defaults, and the form data is not sent again.
      if (resp.status == 307 || resp.status == 308) {
        next.method = request.method;
        next.body = request.body;
        next.contentType = request.contentType;
      }
      if (!self->view_.allowRedirect(next)) {
        return self->failed(Status::error(Status::Code::Cancelled, "redirect refused"), serial);
      }
      // Passes on the same serial because this is still the same load; stop() ends the whole
      // chain.
      return self->fetch(next, timeout, redirects + 1, serial);
    }
    self->loaded(request, resp.headers.value("Content-Type"), resp.bodyText(), serial);
  };
  cb.onFailure = [weak, serial](const HttpResponse& resp) {
    auto self = weak.lock();
    if (!self || self->serial_ != serial) return;
    std::shared_ptr<View> keep = self->view_.weak_from_this().lock();
    self->task_.reset();
    self->failed(Status::ioError(std::string("load failed: ") + httpErrorName(resp.error)), serial);
  };
  task_ = client().start(std::move(r), std::move(cb));
}

void WebPage::loaded(const WebRequest& request, const std::string& contentType, std::string bytes,
                     std::uint64_t serial) {
  const std::string type = mediaTypeOf(contentType);
  // Checked before the old document is dropped, so content that cannot be shown leaves the
  // previous page in place.
  if (type != "text/html" && type != "text/plain") {
    return failed(Status::error(Status::Code::Unsupported, "cannot show content of type " +
                                                               (type.empty() ? std::string("unknown") : type)),
                  serial);
  }
  // The old document goes with its timers before the new one's scripts run.
  main_.reset();
  // Stored before building, because scripts that run during the build may post messages or start
  // navigations that look the document up by token.
  main_ = std::make_unique<Document>(*this, nullptr, nullptr, request.url);
  Document* d = main_.get();
  d->build(bytes, contentType);
  // The scripts just run may have led to another load or another document, so both are checked.
  // With frames still being fetched, frameDone() finishes the page later.
  if (serial_ == serial && d == main_.get() && d->pendingFrames == 0) finished(serial);
}

void WebPage::finished(std::uint64_t serial) {
  if (serial_ != serial || !view_.loading_) return;
  // Comes before telling the view: if the view starts a new load from there, ending the activity
  // afterwards would end the new load's instead.
  endActivity();
  view_.finishLoad();
}

void WebPage::failed(const Status& error, std::uint64_t serial) {
  // A load that has been superseded reports no error.
  if (serial_ != serial) return;
  endActivity();
  view_.failLoad(error);
}

std::string WebPage::evaluate(const std::string& script) {
  // "" can mean no context, a script error or a result that is not text, a number or a boolean;
  // errors also go to the exception handler through run().
  if (!main_ || !main_->context) return "";
  GRef<JSCValue> v = main_->run(script, "evaluated script");
  return main_->textOfResult(v.p);
}

std::string WebPage::callFunction(const std::string& name, const Array& args) {
  if (!main_ || !main_->context) return "";
  JSCContext* ctx = main_->context.p;
  // Looks up one global by its exact name, so a dotted path such as "a.b" is not followed.
  GRef<JSCValue> fn(jsc_context_get_value(ctx, name.c_str()));
  if (!fn || !jsc_value_is_function(fn.p)) {
    debugLog("web: no function " + name + " to call");
    // A script calling a missing function would have thrown: tell the page's
    // handler as it would have been told.
    if (auto handler = view_.exceptionHandler_) handler("TypeError: " + name + " is not a function");
    return "";
  }
  // `values` holds the references and `raw` the plain pointers the call wants. `values` must
  // outlive the call; its growing does not disturb `raw`, which points at the objects and not at
  // the vector's slots.
  std::vector<GRef<JSCValue>> values;
  std::vector<JSCValue*> raw;
  for (const Value& v : args) {
    auto json = writeJson(v, JsonWriteOptions{JsonStyle::Compact, true});
    values.emplace_back(json.ok() ? jsc_value_new_from_json(ctx, json->c_str()) : jsc_value_new_null(ctx));
    raw.push_back(values.back().p);
  }
  jsc_context_clear_exception(ctx);
  GRef<JSCValue> r(jsc_value_function_callv(fn.p, static_cast<guint>(raw.size()), raw.data()));
  if (jsc_context_get_exception(ctx)) {
    main_->logException("called function");
    return "";
  }
  return main_->textOfResult(r.p);
}

std::string WebPage::title() const { return main_ ? main_->documentTitle() : ""; }

// With no document the answer is "null", the same text webOrigin() gives for an address without an
// origin.
std::string WebPage::origin() const { return main_ ? main_->origin : "null"; }

std::string WebPage::visibleText() const { return main_ ? main_->text() : ""; }

void WebPage::received(std::string json, const std::string& origin, std::uint64_t frame) {
  // Later turn: a handler may navigate or drop the view.
  std::weak_ptr<WebPage> weak = weak_from_this();
  dispatchAsyncMain([weak, json = std::move(json), origin, frame] {
    auto self = weak.lock();
    // A message whose document has since been replaced or destroyed is dropped.
    if (!self || !self->find(frame)) return;
    std::shared_ptr<View> keep = self->view_.weak_from_this().lock();
    if (self->view_.messageHandler_) self->view_.messageHandler_(json, origin, frame);
  });
}

void WebPage::postMessage(std::string json, std::uint64_t frame) {
  std::weak_ptr<WebPage> weak = weak_from_this();
  dispatchAsyncMain([weak, json = std::move(json), frame] {
    auto self = weak.lock();
    if (!self || !self->main_) return;
    // Frame 0 addresses the top document, whichever one that is when the turn comes; any other
    // number must still find its own document.
    Document* d = frame == 0 ? self->main_.get() : self->find(frame);
    // Messages are not kept for later: without a registered receiver this one is lost.
    if (!d || !d->receiver) return;
    // The text goes in as an argument, never as script: no escaping, and no
    // value wrapper of its own.
    JSCContext* ctx = d->context.p;
    jsc_context_clear_exception(ctx);
    GRef<JSCValue> r(jsc_value_function_call(d->receiver.p, G_TYPE_STRING, json.c_str(), G_TYPE_NONE));
    d->logException("bridge");
  });
}

}  // namespace platform::ui
