// UTF-16 string steps shared by the markup parser and the label composite:
// the phone counted every index of this text in UTF-16 units, and so do
// links and picture places here.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/regex.h"

namespace chat::label_text {

// Every occurrence, left to right, without reading the inserted text again.
inline void replaceAll(std::u16string& s, std::u16string_view from, std::u16string_view to) {
  if (from.empty()) return;
  for (std::size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// A fixed pattern compiled once; a pattern that does not compile is a
// programming error the tests catch.
inline const platform::ui::Regex& fixedRegex(const char* pattern, unsigned options = platform::ui::kRegexNone) {
  static std::mutex mu;
  static std::map<std::pair<std::string, unsigned>, platform::ui::Regex> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto key = std::make_pair(std::string(pattern), options);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, platform::ui::Regex::compile(pattern, options).value()).first;
  return it->second;
}

}  // namespace chat::label_text
