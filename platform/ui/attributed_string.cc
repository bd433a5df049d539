/*
 * Keeps text as UTF-16 units beside a list of attribute runs that cover it in order, without gaps.
 * Appending adds the text first and then a run for it. Range edits check the range, then rebuild
 * the run list or the whole string aside and assign the result at the end. Both paths go through
 * pushRun, which merges equal neighbours and drops empty runs, so code that changes runs should
 * use it too.
 */
#include "platform/ui/attributed_string.h"

#include <algorithm>

namespace platform::ui {

AttributedString::AttributedString(std::string_view utf8, const TextAttributes& attributes) {
  append(utf8, attributes);
}

AttributedString::AttributedString(std::u16string text, const TextAttributes& attributes) {
  append(std::u16string_view(text), attributes);
}

void AttributedString::append(std::string_view utf8, const TextAttributes& attributes) {
  append(std::u16string_view(utf8ToUtf16Lenient(utf8)), attributes);
}

void AttributedString::append(std::u16string_view text, const TextAttributes& attributes) {
  if (text.empty()) return;
  text_.append(text);
  appendRun(text.size(), attributes);
}

void AttributedString::appendPicture(const InlinePicture& picture, TextAttributes attributes) {
  // Overrides a picture already present in the attributes passed in.
  attributes.picture = picture;
  text_.push_back(kObjectReplacementCharacter);
  appendRun(1, attributes);
}

void AttributedString::append(const AttributedString& other) {
  // Copying run by run brings over the whole text, since the runs cover it; the first copied run
  // may merge with the last one here.
  for (const AttributedRun& run : other.runs_) {
    text_.append(other.text_, run.range.location, run.range.length);
    appendRun(run.range.length, run.attributes);
  }
}

namespace {

// Adds a run after the others, merging it into an equal neighbour. Pictures
// never merge: each placeholder keeps a run of its own.
void pushRun(std::vector<AttributedRun>& runs, TextRange range, const TextAttributes& attributes) {
  // Lets addAttributes push the pieces before and after an edit without testing whether they are
  // empty.
  if (range.length == 0) return;
  if (!runs.empty() && runs.back().attributes == attributes && !attributes.picture &&
      runs.back().range.end() == range.location) {
    runs.back().range.length += range.length;
    return;
  }
  runs.push_back({range, attributes});
}

}  // namespace

// The text must already be in text_, because the run's start is counted back from its end: 3 units
// added to 5 give size 8 and the run {5, 3}.
void AttributedString::appendRun(std::size_t length, const TextAttributes& attributes) {
  pushRun(runs_, {text_.size() - length, length}, attributes);
}

Status AttributedString::checkRange(TextRange range) const {
  // Location is tested first so that the unsigned subtraction can't wrap, and no sum is formed
  // that could overflow. With length 5, {5, 0} passes (an insertion at the end) and {3, 3} fails,
  // as 3 > 2.
  if (range.location > text_.size() || range.length > text_.size() - range.location) {
    return Status::invalidArgument("attribute range {" + std::to_string(range.location) + ", " +
                                   std::to_string(range.length) + "} is outside a text of length " +
                                   std::to_string(text_.size()));
  }
  return Status::ok();
}

Status AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
  // Overwrites the whole struct, so a picture or custom keys in the range go too unless the new
  // attributes carry them.
  return addAttributes(range, [&attributes](TextAttributes& a) { a = attributes; });
}

Status AttributedString::addAttributes(TextRange range, const std::function<void(TextAttributes&)>& edit) {
  if (Status s = checkRange(range); !s.isOk()) return s;
  if (range.length == 0) return Status::ok();
  std::vector<AttributedRun> rebuilt;
  // The range has two edges and each cuts at most one run, so at most two runs are added.
  rebuilt.reserve(runs_.size() + 2);
  for (const AttributedRun& run : runs_) {
    const std::size_t start = run.range.location;
    const std::size_t end = run.range.end();
    if (end <= range.location || start >= range.end()) {
      pushRun(rebuilt, run.range, run.attributes);
      continue;
    }
    // Splits an overlapping run in up to three: for the run {0, 10} and the range {3, 4}, a = 3
    // and b = 7 give {0, 3}, the edited {3, 4} and {7, 3}. `edit` is called once per overlapping
    // run, on a copy.
    const std::size_t a = std::max(start, range.location);
    const std::size_t b = std::min(end, range.end());
    pushRun(rebuilt, {start, a - start}, run.attributes);
    TextAttributes edited = run.attributes;
    edit(edited);
    pushRun(rebuilt, {a, b - a}, edited);
    pushRun(rebuilt, {b, end - b}, run.attributes);
  }
  runs_ = std::move(rebuilt);
  return Status::ok();
}

Status AttributedString::removeAttribute(TextRange range, AttributeKey key) {
  return addAttributes(range, [key](TextAttributes& a) {
    // Defaults come from a fresh TextAttributes, so they stay in step with the struct. A new
    // AttributeKey needs a case here; without one, removing it changes nothing.
    const TextAttributes none;
    switch (key) {
      case AttributeKey::Font: a.font = none.font; break;
      case AttributeKey::ForegroundColor: a.foregroundColor = none.foregroundColor; break;
      case AttributeKey::Underline: a.underline = none.underline; break;
      case AttributeKey::Link: a.link = none.link; break;
      case AttributeKey::Picture: a.picture = none.picture; break;
      case AttributeKey::BaselineOffset: a.baselineOffset = none.baselineOffset; break;
      case AttributeKey::Kern: a.kern = none.kern; break;
      case AttributeKey::ParagraphStyle: a.paragraphStyle = none.paragraphStyle; break;
      case AttributeKey::StrokeColor: a.strokeColor = none.strokeColor; break;
      case AttributeKey::StrokeWidth: a.strokeWidth = none.strokeWidth; break;
    }
  });
}

Status AttributedString::addCustomAttribute(TextRange range, const std::string& key, const std::string& value) {
  return addAttributes(range, [&](TextAttributes& a) { a.custom.insert_or_assign(key, value); });
}

Status AttributedString::removeCustomAttribute(TextRange range, std::string_view key) {
  return addAttributes(range, [key](TextAttributes& a) {
    if (auto it = a.custom.find(key); it != a.custom.end()) a.custom.erase(it);
  });
}

Status AttributedString::replaceCharacters(TextRange range, std::u16string_view text) {
  if (Status s = checkRange(range); !s.isOk()) return s;
  std::size_t from = range.location;
  // An insertion at 4 reads the attributes at 3; at 0 it reads those of the character that
  // follows, or defaults when the text is empty.
  if (range.length == 0 && from > 0) --from;
  TextAttributes inherited = attributesAt(from);
  inherited.picture.reset();
  return replaceCharacters(range, AttributedString(std::u16string(text), inherited));
}

Status AttributedString::replaceCharacters(TextRange range, const AttributedString& replacement) {
  if (Status s = checkRange(range); !s.isOk()) return s;
  // Head, replacement and tail are joined in a separate object, so `replacement` may be this
  // string itself. Runs that become equal neighbours at the seams merge.
  AttributedString out = attributedSubstring({0, range.location});
  out.append(replacement);
  out.append(attributedSubstring({range.end(), text_.size() - range.end()}));
  *this = std::move(out);
  return Status::ok();
}

AttributedString AttributedString::attributedSubstring(TextRange range) const {
  std::size_t start = std::min(range.location, text_.size());
  // Clips the length against what is left instead of adding it to the location, which could
  // overflow: {8, 5} in 10 units gives 8 to 10.
  std::size_t end = start + std::min(range.length, text_.size() - start);
  AttributedString out;
  for (const AttributedRun& run : runs_) {
    std::size_t a = std::max(start, run.range.location);
    std::size_t b = std::min(end, run.range.end());
    // Skips runs outside the range, for which b - a would wrap.
    if (a >= b) continue;
    out.text_.append(text_, a, b - a);
    out.appendRun(b - a, run.attributes);
  }
  return out;
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effectiveRange) const {
  static const TextAttributes kNone;
  // Finds the first run that starts after `index`, so the one before it is the only candidate.
  // With runs {0, 3} and {3, 4}, index 3 lands on the second. The reference returned points into
  // runs_ and lasts only until the string is next changed.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                             [](std::size_t i, const AttributedRun& r) { return i < r.range.location; });
  if (it != runs_.begin() && std::prev(it)->range.contains(index)) {
    --it;
    if (effectiveRange) *effectiveRange = it->range;
    return it->attributes;
  }
  if (effectiveRange) *effectiveRange = {index, 0};
  return kNone;
}

bool AttributedString::hasPictures() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const AttributedRun& r) { return r.attributes.picture; });
}

}  // namespace platform::ui
