// libFuzzer target over the platform's parsers of outside text: JSON, property
// lists (XML and binary) and the event-driven XML parser. The first input byte
// picks the parser. Whatever parses and writes must read back the same (JSON:
// an equal value; plists: the same bytes once more written), so a reader and
// writer that disagree crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/plist.h"
#include "platform/xml_sax.h"

namespace {

class CountingHandler : public platform::XmlSaxHandler {
 public:
  bool startElement(std::string_view name, const platform::Dictionary& attributes) override {
    touched_ += name.size() + attributes.size();
    return true;
  }
  bool characters(std::string_view chunk) override {
    touched_ += chunk.size();
    return true;
  }
  bool cdata(std::string_view block) override {
    touched_ += block.size();
    return true;
  }

 private:
  std::size_t touched_ = 0;
};

void checkJson(std::string_view text) {
  auto parsed = platform::parseJson(text);
  if (!parsed.ok()) return;
  auto written = platform::writeJson(parsed.value(), platform::JsonStyle::Compact);
  if (!written.ok()) return;  // e.g. a double that JSON cannot spell
  // Compared as values: -0.0 is written "-0" and reads back as the integer 0,
  // which is the same number.
  auto again = platform::parseJson(written.value());
  if (!again.ok() || !(again.value() == parsed.value())) std::abort();
}

void checkPlist(std::string_view bytes) {
  auto parsed = platform::parsePlist(bytes);
  if (!parsed.ok()) return;
  for (auto format : {platform::PlistFormat::Xml, platform::PlistFormat::Binary}) {
    auto written = platform::serializePlist(parsed.value(), format);
    if (!written.ok()) continue;
    auto again = platform::parsePlist(written.value());
    if (!again.ok()) std::abort();
    auto rewritten = platform::serializePlist(again.value(), format);
    if (!rewritten.ok() || rewritten.value() != written.value()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::setDebugLogSink([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      checkJson(rest);
      break;
    case 1:
      checkPlist(rest);
      break;
    default: {
      CountingHandler handler;
      (void)platform::parseXml(rest, handler);
      break;
    }
  }
  return 0;
}
