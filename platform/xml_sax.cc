#include "platform/xml_sax.h"

#include <algorithm>
#include <mutex>

#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "platform/lsan_suppressions.h"

namespace platform {

struct XmlSaxParser::Impl {
  XmlSaxHandler& handler;
  xmlParserCtxtPtr ctxt = nullptr;
  Status status;          // the first failure, then sticky
  bool stopped = false;   // no more callbacks once set
  bool finished = false;
  // The first bytes are held back until four have arrived: libxml2 picks the
  // document's encoding from them, and its UCS-4 path crashes on bad input.
  std::string head;
  bool headChecked = false;
  xmlSAXHandler sax{};

  bool start(std::string_view first);

  explicit Impl(XmlSaxHandler& h) : handler(h) {}

  // Refuses UCS-4 documents (by their byte-order mark or by "<" spread over
  // four bytes). Our documents are UTF-8 or UTF-16.
  bool headIsUcs4() const {
    if (head.size() < 4) return false;
    static const char* const kSignatures[] = {"\0\0\xFE\xFF", "\xFF\xFE\0\0", "\0\0\xFF\xFE", "\xFE\xFF\0\0",
                                              "\0\0\0<",         "<\0\0\0",         "\0\0<\0",         "\0<\0\0"};
    for (const char* sig : kSignatures) {
      if (std::string_view(head.data(), 4) == std::string_view(sig, 4)) return true;
    }
    return false;
  }

  static Impl& of(void* ctx) { return *static_cast<Impl*>(ctx); }

  std::string_view text(const xmlChar* s, int len) {
    return std::string_view(reinterpret_cast<const char*>(s), static_cast<std::size_t>(len));
  }

  // A callback asked to stop: halt libxml2 where it is.
  void abortIf(bool keepGoing) {
    if (keepGoing || stopped) return;
    stopped = true;
    status = Status::aborted("XML parse stopped by its handler");
    xmlStopParser(ctxt);
  }

  // Without entity substitution libxml2 hands back every '&' in an
  // attribute value (from "&amp;" or "&#38;") as the text "&#38;", and only
  // '&'; undoing that one form gives the value as written.
  static std::string attributeValue(const xmlChar* raw) {
    std::string v = raw ? reinterpret_cast<const char*>(raw) : "";
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v.compare(i, 5, "&#38;") == 0) {
        out += '&';
        i += 4;
      } else {
        out += v[i];
      }
    }
    return out;
  }

  static void onStartElement(void* ctx, const xmlChar* name, const xmlChar** atts) {
    Impl& self = of(ctx);
    if (self.stopped) return;
    Dictionary attributes;
    for (const xmlChar** a = atts; a && a[0]; a += 2) {
      attributes.set(reinterpret_cast<const char*>(a[0]), Value(attributeValue(a[1])));
    }
    self.abortIf(self.handler.startElement(reinterpret_cast<const char*>(name), attributes));
  }

  static void onEndElement(void* ctx, const xmlChar* name) {
    Impl& self = of(ctx);
    if (self.stopped) return;
    self.abortIf(self.handler.endElement(reinterpret_cast<const char*>(name)));
  }

  static void onCharacters(void* ctx, const xmlChar* ch, int len) {
    Impl& self = of(ctx);
    if (self.stopped) return;
    self.abortIf(self.handler.characters(self.text(ch, len)));
  }

  static void onCdata(void* ctx, const xmlChar* ch, int len) {
    Impl& self = of(ctx);
    if (self.stopped) return;
    self.abortIf(self.handler.cdata(self.text(ch, len)));
  }

  // Only the predefined entities exist: declarations in a DTD are never
  // registered (no entityDecl callback), so nothing external is ever read.
  static xmlEntityPtr onGetEntity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }

  static void onError(void* ctx, xmlErrorPtr err) {
    Impl& self = of(ctx);
    if (!err || err->level < XML_ERR_ERROR || self.stopped) return;
    std::string message = err->message ? err->message : "XML error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    self.stopped = true;
    self.status = Status::invalidArgument("XML error " + std::to_string(err->code) + " at line " +
                                          std::to_string(err->line) + ": " + message);
    self.handler.error(err->code, err->line, message);
    // No xmlStopParser here: errors can arrive in the middle of an encoding
    // switch, which crashes if the input is torn down under it. `stopped`
    // keeps further events from the handler, and feed() stops feeding.
    self.ctxt->disableSAX = 1;
  }
};

namespace {

void ensureLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

// libxml2's structured error hook is per thread. It is ours only while a
// chunk is parsed, so a handler that parses another document inside a
// callback, or other libxml2 users on this thread, keep theirs.
class ScopedErrorHook {
 public:
  explicit ScopedErrorHook(void* ctx)
      : previous_(xmlStructuredError), previousContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(ctx, &XmlSaxParser::Impl::onError);
  }
  ~ScopedErrorHook() { xmlSetStructuredErrorFunc(previousContext_, previous_); }
  ScopedErrorHook(const ScopedErrorHook&) = delete;
  ScopedErrorHook& operator=(const ScopedErrorHook&) = delete;

 private:
  xmlStructuredErrorFunc previous_;
  void* previousContext_;
};

}  // namespace

XmlSaxParser::XmlSaxParser(XmlSaxHandler& handler) : impl_(std::make_unique<Impl>(handler)) {
  ensureLibxml();
  xmlSAXHandler sax{};
  // A version-1 handler keeps libxml2 namespace-unaware (a SAX2 one switches
  // its push parser to namespace processing). Errors come through the
  // structured hook installed around each parse call instead of sax.serror.
  sax.initialized = 1;
  sax.startElement = &Impl::onStartElement;
  sax.endElement = &Impl::onEndElement;
  sax.characters = &Impl::onCharacters;
  sax.ignorableWhitespace = &Impl::onCharacters;
  sax.cdataBlock = &Impl::onCdata;
  sax.getEntity = &Impl::onGetEntity;
  impl_->sax = sax;
}

// libxml2 detects the encoding from the first bytes handed to the context
// when it is made; made without them, its push parser crashes on some
// encoding switches. So the context is made once four bytes (or the whole of
// a shorter document) have arrived.
bool XmlSaxParser::Impl::start(std::string_view first) {
  ctxt = xmlCreatePushParserCtxt(&sax, this, first.data(), static_cast<int>(first.size()), nullptr);
  if (!ctxt) {
    stopped = true;
    status = Status::error(Status::Code::Internal, "cannot create an XML parser");
    return false;
  }
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  return true;
}

XmlSaxParser::~XmlSaxParser() {
  if (!impl_->ctxt) return;
  // libxml2 keeps a stub document for declarations it records "for expat
  // compatibility"; the context does not own it.
  if (impl_->ctxt->myDoc) xmlFreeDoc(impl_->ctxt->myDoc);
  xmlFreeParserCtxt(impl_->ctxt);
}

Status XmlSaxParser::feed(std::string_view bytes) {
  Impl& self = *impl_;
  if (self.stopped) return self.status;
  if (self.finished) return Status::invalidArgument("XML document already finished");
  // xmlParseChunk takes an int length.
  constexpr std::size_t kMaxChunk = 1 << 30;
  std::string held;
  if (!self.headChecked) {
    self.head.append(bytes);
    if (self.head.size() < 4) return self.status;
    self.headChecked = true;
    if (self.headIsUcs4()) {
      self.stopped = true;
      self.status = Status::invalidArgument("XML in UCS-4 is not supported");
      return self.status;
    }
    held = std::move(self.head);
    bytes = held;
    ScopedErrorHook hook(&self);
    if (!self.start(bytes.substr(0, 4))) return self.status;
    bytes.remove_prefix(4);
  }
  ScopedErrorHook hook(&self);
  while (!bytes.empty() && !self.stopped) {
    std::size_t n = std::min(bytes.size(), kMaxChunk);
    int rc = xmlParseChunk(self.ctxt, bytes.data(), static_cast<int>(n), 0);
    bytes.remove_prefix(n);
    if (rc != 0 && !self.stopped) {
      self.stopped = true;
      self.status = Status::invalidArgument("XML error " + std::to_string(rc));
    }
  }
  return self.status;
}

Status XmlSaxParser::finish() {
  Impl& self = *impl_;
  if (self.stopped) return self.status;
  if (self.finished) return self.status;
  if (!self.headChecked) {
    // Fewer than four bytes in all: too short for any encoding signature.
    self.headChecked = true;
    ScopedErrorHook hook(&self);
    if (!self.start(self.head)) return self.status;
  }
  self.finished = true;
  ScopedErrorHook hook(&self);
  int rc = xmlParseChunk(self.ctxt, nullptr, 0, 1);
  if (!self.stopped && (rc != 0 || !self.ctxt->wellFormed)) {
    self.stopped = true;
    self.status = Status::invalidArgument("XML error " + std::to_string(rc) + ": document is not well-formed");
  }
  return self.status;
}

Status parseXml(std::string_view document, XmlSaxHandler& handler) {
  XmlSaxParser parser(handler);
  if (Status st = parser.feed(document); !st.isOk()) return st;
  return parser.finish();
}

}  // namespace platform
