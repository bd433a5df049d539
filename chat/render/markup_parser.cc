#include "chat/render/markup_parser.h"

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/font.h"
#include "platform/ui/regex.h"
#include "platform/ui/text_utf16.h"

namespace chat {

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::Regex;
using platform::ui::TextAttributes;

namespace {

const Regex& compiled(const char* pattern, unsigned options = platform::ui::kRegexNone) {
  // Patterns are fixed; a failure is a programming error caught by the tests.
  static std::mutex mu;
  static std::map<const char*, Regex> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(pattern, Regex::compile(pattern, options).value()).first;
  return it->second;
}

const Regex& markupPattern() {
  return compiled("(.*?)(<[^>]*+>|\\Z)", platform::ui::kRegexCaseInsensitive | platform::ui::kRegexDotAll);
}

// The value after `key=` and an opening quote, as far as `pattern` reads.
std::u16string attributeValue(std::u16string_view tag, const char* pattern) {
  auto m = compiled(pattern).firstMatch(tag);
  if (!m) return {};
  auto r = m->range();
  return std::u16string(tag.substr(r.location, r.length));
}

bool startsWith(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

void replaceAll(std::u16string& s, std::u16string_view from, std::u16string_view to) {
  for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// A markup number as a whole number: the fraction is cut off.
int wholeNumber(const std::u16string& value) {
  const std::string s = platform::ui::utf16ToUtf8(value);
  const double d = std::strtod(s.c_str(), nullptr);
  if (!(d > -1e9 && d < 1e9)) return 0;
  return static_cast<int>(d);
}

}  // namespace

MarkupParser::MarkupParser() = default;

std::optional<Color> MarkupParser::namedColor(std::string_view name) {
  // The platform's named colours; nothing is looked up by a name built from
  // outside text.
  static constexpr std::array<std::pair<std::string_view, Color>, 15> kTable{{
      {"black", Color::blackColor()},
      {"darkGray", Color::darkGrayColor()},
      {"lightGray", Color::lightGrayColor()},
      {"white", Color::whiteColor()},
      {"gray", Color::grayColor()},
      {"red", Color::redColor()},
      {"green", Color::greenColor()},
      {"blue", Color::blueColor()},
      {"cyan", Color::cyanColor()},
      {"yellow", Color::yellowColor()},
      {"magenta", Color::magentaColor()},
      {"orange", Color::orangeColor()},
      {"purple", Color::purpleColor()},
      {"brown", Color::brownColor()},
      {"clear", Color::clearColor()},
  }};
  for (const auto& [n, c] : kTable)
    if (n == name) return c;
  return std::nullopt;
}

std::u16string MarkupParser::escapedString(std::u16string_view text) {
  std::u16string s(text);
  replaceAll(s, u"&lt", u"<");
  replaceAll(s, u"&gt", u">");
  return s;
}

AttributedString MarkupParser::attrStringFromMarkup(std::string_view markup) {
  result_ = AttributedString();
  images_.clear();
  appendMarkup(platform::ui::utf8ToUtf16Lenient(markup));
  return finish();
}

void MarkupParser::appendText(std::u16string_view text) {
  if (text.empty()) return;
  TextAttributes a;
  a.font = platform::ui::Font::fontWithName(font_, 16).withWeight(platform::ui::FontWeight::Regular);
  a.foregroundColor = color_;
  result_.append(escapedString(text), a);
}

void MarkupParser::applyTag(std::u16string_view tag) {
  if (startsWith(tag, u"font")) {
    const std::u16string stroke = attributeValue(tag, "(?<=strokeColor=['\"])\\w+");
    if (!stroke.empty()) {
      if (stroke == u"none") {
        strokeWidth_ = -1.0;
      } else {
        strokeWidth_ = -2.0;
        if (auto c = namedColor(platform::ui::utf16ToUtf8(stroke))) strokeColor_ = *c;
      }
    }
    const std::u16string color = attributeValue(tag, "(?<=color=['\"])\\w+");
    if (!color.empty())
      if (auto c = namedColor(platform::ui::utf16ToUtf8(color))) color_ = *c;
    const std::u16string face = attributeValue(tag, "(?<=face=['\"])[^'\"]+");
    if (!face.empty()) font_ = platform::ui::utf16ToUtf8(face);
  } else if (startsWith(tag, u"img")) {
    appendImage(platform::ui::utf16ToUtf8(attributeValue(tag, "(?<=src=['\"])[^'\"]+")),
                wholeNumber(attributeValue(tag, "(?<=width=['\"])[^'\"]+")),
                wholeNumber(attributeValue(tag, "(?<=height=['\"])[^'\"]+")));
  }
}

void MarkupParser::appendMarkup(std::u16string_view markup) {
  for (const auto& m : markupPattern().allMatches(markup)) {
    const auto r = m.range();
    const std::u16string_view piece = markup.substr(r.location, r.length);
    const std::size_t lt = piece.find(u'<');
    appendText(piece.substr(0, lt));
    if (lt == std::u16string_view::npos) continue;
    std::u16string_view tag = piece.substr(lt + 1);
    // The tag's own text stops at the next "<", as a split there would.
    tag = tag.substr(0, tag.find(u'<'));
    applyTag(tag);
  }
}

void MarkupParser::appendImage(const std::string& fileName, int width, int height) {
  images_.push_back({width, height, fileName, result_.length()});
  platform::ui::InlinePicture picture;
  picture.ascent = height;
  picture.descent = 0;
  picture.width = width;
  picture.payload = fileName;
  TextAttributes a;
  a.font = platform::ui::Font::fontWithName(font_, 16).withWeight(platform::ui::FontWeight::Regular);
  result_.appendPicture(picture, a);
}

AttributedString MarkupParser::finish() {
  result_.append(std::u16string_view(u" "));
  AttributedString out = std::move(result_);
  result_ = AttributedString();
  return out;
}

}  // namespace chat
