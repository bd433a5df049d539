// Event-driven XML parsing on libxml2's SAX interface.
//
// Namespaces are off: a prefixed name arrives as written ("soap:Body") and
// xmlns attributes as plain attributes. No network access, no external
// entities and no DTD loading: a reference to anything but the five
// predefined entities and character references delivers nothing.
//
// Text arrives in chunks exactly as libxml2 splits it; one text node may
// come as several characters() calls, so a handler appends until the next
// element event. Any callback may return false to stop the parse at once;
// no further callbacks follow.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

class XmlSaxHandler {
 public:
  virtual ~XmlSaxHandler() = default;
  // `attributes` maps names to string values in document order.
  virtual bool startElement(std::string_view name, const Dictionary& attributes) { return true; }
  virtual bool endElement(std::string_view name) { return true; }
  virtual bool characters(std::string_view chunk) { return true; }
  virtual bool cdata(std::string_view block) { return true; }
  // The first error only (libxml2's code, 1-based line). The parse then
  // stops and feed()/finish() return InvalidArgument.
  virtual void error(int code, int line, const std::string& message) {}
};

// A push parser: feed the document in pieces as they arrive, then finish().
// The handler must outlive the parser; a callback must not destroy the
// parser it is called from.
class XmlSaxParser {
 public:
  explicit XmlSaxParser(XmlSaxHandler& handler);
  ~XmlSaxParser();
  XmlSaxParser(const XmlSaxParser&) = delete;
  XmlSaxParser& operator=(const XmlSaxParser&) = delete;

  // Ok while the document is fine so far; Aborted once a callback returned
  // false; InvalidArgument (with line and libxml2's message) after an error.
  // Once not ok, every later call returns the same status.
  Status feed(std::string_view bytes);
  // Ends the document (an unfinished one is an error).
  Status finish();

 // Internal state, public only so libxml2's C callbacks can name it.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Parses a whole document in one go.
Status parseXml(std::string_view document, XmlSaxHandler& handler);

}  // namespace platform
