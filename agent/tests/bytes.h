// Test vectors written field by field, the way the layouts are drawn: big-
// endian wire fields (be16/be32/be64), host-order fields of a little-endian
// host (le16/le32/le64), texts, raw hex and zero runs.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "host-order vectors are written little-endian");

namespace agent::testing {

class B {
 public:
  B& u8(std::uint8_t v) { b_.push_back(v); return *this; }
  B& be16(std::uint16_t v) { return be(v, 2); }
  B& be32(std::uint32_t v) { return be(v, 4); }
  B& be64(std::uint64_t v) { return be(v, 8); }
  B& le16(std::uint16_t v) { return le(v, 2); }
  B& le32(std::uint32_t v) { return le(v, 4); }
  B& le64(std::uint64_t v) { return le(v, 8); }
  B& text(std::string_view s) { b_.insert(b_.end(), s.begin(), s.end()); return *this; }
  // text then zeros up to n bytes.
  B& field(std::string_view s, std::size_t n) { text(s); return zeros(n - s.size()); }
  B& zeros(std::size_t n) { b_.insert(b_.end(), n, 0); return *this; }
  B& fill(std::size_t n, std::uint8_t v) { b_.insert(b_.end(), n, v); return *this; }
  // Hex digits; blanks are ignored.
  B& hex(std::string_view h) {
    int hi = -1;
    for (char c : h) {
      int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (v < 0) continue;
      if (hi < 0) { hi = v; } else { b_.push_back(static_cast<std::uint8_t>(hi * 16 + v)); hi = -1; }
    }
    return *this;
  }
  B& bytes(std::span<const std::uint8_t> s) { b_.insert(b_.end(), s.begin(), s.end()); return *this; }

  const std::vector<std::uint8_t>& v() const { return b_; }
  operator std::vector<std::uint8_t>() const { return b_; }
  std::span<const std::uint8_t> span() const { return b_; }
  std::size_t size() const { return b_.size(); }

 private:
  B& be(std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  B& le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> b_;
};

inline std::string hexOf(std::span<const std::uint8_t> s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (std::uint8_t c : s) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

}  // namespace agent::testing
