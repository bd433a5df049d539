/*
 * Turns text with font and img tags into an attributed string. The markup is cut into pieces, each
 * a run of text followed by a tag; the text is appended with the current font and colour, then the
 * tag changes that state for what follows or adds a picture. A closing tag restores nothing, and
 * the font and colour also stay in the parser from one call to the next. Building ends with
 * finish, which hands over the string and empties the parser's own.
 */
#include "chat/render/markup_parser.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "chat/render/oh_attributed_label_text.h"
#include "platform/ui/font.h"
#include "platform/ui/regex.h"
#include "platform/ui/text_utf16.h"

namespace ui = platform::ui;

namespace chat {

namespace {

// The value after `key=` and an opening quote, as far as `pattern` reads.
std::u16string markupAttribute(std::u16string_view tag, const char* pattern) {
  // The patterns used here look behind for the key and its quote, so the match is the bare value.
  // A missing attribute gives an empty string.
  auto m = label_text::fixedRegex(pattern).firstMatch(tag);
  if (!m) return {};
  auto r = m->range();
  return std::u16string(tag.substr(r.location, r.length));
}

// A markup number as a whole number: the fraction is cut off.
int markupWholeNumber(const std::u16string& value) {
  const std::string s = ui::utf16ToUtf8(value);
  const double d = std::strtod(s.c_str(), nullptr);
  // Written as a negation so that NaN is caught as well; converting a value outside int's range
  // would be undefined. "12.9" gives 12, while an empty or non-numeric value reads as 0.
  if (!(d > -1e9 && d < 1e9)) return 0;
  return static_cast<int>(d);
}

}  // namespace

MarkupParser::MarkupParser() = default;

std::optional<ui::Color> MarkupParser::namedColor(std::string_view name) {
  // The platform's named colours; nothing is looked up by a name built from
  // outside text.
  static constexpr std::array<std::pair<std::string_view, ui::Color>, 15> kTable{{
      {"black", ui::Color::blackColor()},
      {"darkGray", ui::Color::darkGrayColor()},
      {"lightGray", ui::Color::lightGrayColor()},
      {"white", ui::Color::whiteColor()},
      {"gray", ui::Color::grayColor()},
      {"red", ui::Color::redColor()},
      {"green", ui::Color::greenColor()},
      {"blue", ui::Color::blueColor()},
      {"cyan", ui::Color::cyanColor()},
      {"yellow", ui::Color::yellowColor()},
      {"magenta", ui::Color::magentaColor()},
      {"orange", ui::Color::orangeColor()},
      {"purple", ui::Color::purpleColor()},
      {"brown", ui::Color::brownColor()},
      {"clear", ui::Color::clearColor()},
  }};
  // Names must match exactly, including case: "Red" finds nothing, and the callers then keep their
  // current colour.
  for (const auto& [n, c] : kTable)
    if (n == name) return c;
  return std::nullopt;
}

std::u16string MarkupParser::escapedString(std::u16string_view text) {
  std::u16string s(text);
  // "&lt;" whole first: bodies with anchors arrive HTML-escaped, and the
  // label writes its own escapes with ";" too, so "<;" typed in a body
  // still reads back as "<;".
  label_text::replaceAll(s, u"&lt;", u"<");
  label_text::replaceAll(s, u"&gt;", u">");
  label_text::replaceAll(s, u"&lt", u"<");
  label_text::replaceAll(s, u"&gt", u">");
  return s;
}

ui::AttributedString MarkupParser::attrStringFromMarkup(std::string_view markup) {
  result_ = ui::AttributedString();
  images_.clear();
  appendMarkup(ui::utf8ToUtf16Lenient(markup));
  return finish();
}

void MarkupParser::appendText(std::u16string_view text) {
  if (text.empty()) return;
  ui::TextAttributes a;
  a.font = ui::Font::fontWithName(font_, 16).withWeight(ui::FontWeight::Regular);
  a.foregroundColor = color_;
  // Escapes are resolved only after the markup has been split, so an escaped "<" becomes visible
  // text and never starts a tag.
  result_.append(escapedString(text), a);
}

void MarkupParser::applyTag(std::u16string_view tag) {
  // Only the beginning of the tag is compared, in lower case. Tags that match neither name,
  // closing ones among them, are dropped without effect.
  if (tag.starts_with(u"font")) {
    const std::u16string stroke = markupAttribute(tag, "(?<=strokeColor=['\"])\\w+");
    if (!stroke.empty()) {
      if (stroke == u"none") {
        strokeWidth_ = -1.0;
      } else {
        strokeWidth_ = -2.0;
        if (auto c = namedColor(ui::utf16ToUtf8(stroke))) strokeColor_ = *c;
      }
    }
    const std::u16string color = markupAttribute(tag, "(?<=color=['\"])\\w+");
    if (!color.empty())
      if (auto c = namedColor(ui::utf16ToUtf8(color))) color_ = *c;
    const std::u16string face = markupAttribute(tag, "(?<=face=['\"])[^'\"]+");
    if (!face.empty()) font_ = ui::utf16ToUtf8(face);
  } else if (tag.starts_with(u"img")) {
    appendImage(ui::utf16ToUtf8(markupAttribute(tag, "(?<=src=['\"])[^'\"]+")),
                markupWholeNumber(markupAttribute(tag, "(?<=width=['\"])[^'\"]+")),
                markupWholeNumber(markupAttribute(tag, "(?<=height=['\"])[^'\"]+")));
  }
}

void MarkupParser::appendMarkup(std::u16string_view markup) {
  // The text part is as short as possible and may span line breaks. An unclosed "<" does not match
  // as a tag, so the piece then runs on to the end of the markup.
  const auto& pattern = label_text::fixedRegex("(.*?)(<[^>]*+>|\\Z)", ui::kRegexCaseInsensitive | ui::kRegexDotAll);
  for (const auto& m : pattern.allMatches(markup)) {
    const auto r = m.range();
    const std::u16string_view piece = markup.substr(r.location, r.length);
    const std::size_t lt = piece.find(u'<');
    appendText(piece.substr(0, lt));
    // A piece without "<" is plain text to its end. For the unclosed "a<b", "a" is appended and
    // "b" goes to applyTag, which ignores it.
    if (lt == std::u16string_view::npos) continue;
    std::u16string_view tag = piece.substr(lt + 1);
    // The tag's own text stops at the next "<", as a split there would.
    tag = tag.substr(0, tag.find(u'<'));
    applyTag(tag);
  }
}

void MarkupParser::appendImage(const std::string& fileName, int width, int height, std::string path) {
  // The position is taken before the picture is appended, so it is the index of the picture
  // itself: after the text "Hi" it is 2.
  images_.push_back({width, height, fileName, result_.length(), std::move(path)});
  ui::InlinePicture picture;
  // With the whole height as ascent and no descent, the picture stands on the text's baseline.
  picture.ascent = height;
  picture.descent = 0;
  picture.width = width;
  picture.payload = fileName;
  ui::TextAttributes a;
  a.font = ui::Font::fontWithName(font_, 16).withWeight(ui::FontWeight::Regular);
  a.custom[kEmojiAttributeName] = fileName + "|" + std::to_string(width) + "|" + std::to_string(height);
  result_.appendPicture(picture, a);
}

ui::AttributedString MarkupParser::finish() {
  // The space is added even when nothing else was, so the returned string is never empty.
  result_.append(std::u16string_view(u" "));
  ui::AttributedString out = std::move(result_);
  // A moved-from string has no dependable content, so a new one is set for the next use. images_
  // is kept, and its positions still fit the returned string because the space comes last.
  result_ = ui::AttributedString();
  return out;
}

}  // namespace chat
