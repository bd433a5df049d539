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
  attributes.picture = picture;
  text_.push_back(kObjectReplacementCharacter);
  appendRun(1, attributes);
}

void AttributedString::appendRun(std::size_t length, const TextAttributes& attributes) {
  // Pictures never merge: each placeholder keeps a run of its own.
  if (!runs_.empty() && runs_.back().attributes == attributes && !attributes.picture) {
    runs_.back().range.length += length;
    return;
  }
  runs_.push_back({{text_.size() - length, length}, attributes});
}

Status AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
  if (range.location > text_.size() || range.length > text_.size() - range.location) {
    return Status::invalidArgument("attribute range {" + std::to_string(range.location) + ", " +
                                   std::to_string(range.length) + "} is outside a text of length " +
                                   std::to_string(text_.size()));
  }
  if (range.length == 0) return Status::ok();
  std::vector<AttributedRun> rebuilt;
  auto push = [&rebuilt](TextRange r, const TextAttributes& a) {
    if (r.length == 0) return;
    if (!rebuilt.empty() && rebuilt.back().attributes == a && !a.picture) {
      rebuilt.back().range.length += r.length;
    } else {
      rebuilt.push_back({r, a});
    }
  };
  bool inserted = false;
  for (const AttributedRun& run : runs_) {
    std::size_t start = run.range.location;
    std::size_t end = run.range.end();
    if (end <= range.location || start >= range.end()) {
      if (start >= range.end() && !inserted) {
        push(range, attributes);
        inserted = true;
      }
      push(run.range, run.attributes);
      continue;
    }
    if (start < range.location) push({start, range.location - start}, run.attributes);
    if (!inserted) {
      push(range, attributes);
      inserted = true;
    }
    if (end > range.end()) push({range.end(), end - range.end()}, run.attributes);
  }
  if (!inserted) push(range, attributes);
  runs_ = std::move(rebuilt);
  return Status::ok();
}

AttributedString AttributedString::attributedSubstring(TextRange range) const {
  std::size_t start = std::min(range.location, text_.size());
  std::size_t end = start + std::min(range.length, text_.size() - start);
  AttributedString out;
  for (const AttributedRun& run : runs_) {
    std::size_t a = std::max(start, run.range.location);
    std::size_t b = std::min(end, run.range.end());
    if (a >= b) continue;
    out.text_.append(text_, a, b - a);
    out.appendRun(b - a, run.attributes);
  }
  return out;
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effectiveRange) const {
  static const TextAttributes kNone;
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
