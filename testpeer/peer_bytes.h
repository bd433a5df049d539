// Byte building and reading for the test peer. Written apart from the
// agent's own helpers on purpose: the peer checks the client, so a byte-order
// or offset fault in one cannot hide behind the same fault in the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testpeer {

using Bytes = std::vector<std::uint8_t>;

// Appends network-order (big-endian) fields.
class Out {
 public:
  Out& u8(std::uint64_t v) {
    b_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Out& u16(std::uint64_t v) { return big(v, 2); }
  Out& u32(std::uint64_t v) { return big(v, 4); }
  Out& u64(std::uint64_t v) { return big(v, 8); }
  Out& raw(std::span<const std::uint8_t> s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  Out& text(std::string_view s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  // A text in a fixed field of n bytes, cut or zero-padded.
  Out& field(std::string_view s, std::size_t n) {
    const std::size_t k = s.size() < n ? s.size() : n;
    text(s.substr(0, k));
    return zeros(n - k);
  }
  // A compact string: u8 length and the bytes (at most 255).
  Out& lv(std::string_view s) {
    const std::size_t k = s.size() < 255 ? s.size() : 255;
    u8(k);
    return text(s.substr(0, k));
  }
  Out& zeros(std::size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  std::size_t size() const { return b_.size(); }
  Bytes take() { return std::move(b_); }
  const Bytes& bytes() const { return b_; }

 private:
  Out& big(std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes b_;
};

// Reads network-order fields; reading past the end sets bad() and yields 0.
class In {
 public:
  explicit In(std::span<const std::uint8_t> s) : s_(s) {}
  std::uint64_t u8() { return big(1); }
  std::uint64_t u16() { return big(2); }
  std::uint64_t u32() { return big(4); }
  std::uint64_t u64() { return big(8); }
  std::string text(std::size_t n) {
    if (!have(n)) return {};
    std::string out(reinterpret_cast<const char*>(s_.data() + pos_), n);
    pos_ += n;
    return out;
  }
  // A fixed char[n] field up to its first zero byte.
  std::string field(std::size_t n) {
    std::string t = text(n);
    const std::size_t z = t.find('\0');
    return z == std::string::npos ? t : t.substr(0, z);
  }
  std::string lv() { return text(static_cast<std::size_t>(u8())); }
  void skip(std::size_t n) {
    if (have(n)) pos_ += n;
  }
  std::size_t pos() const { return pos_; }
  std::size_t left() const { return s_.size() - pos_; }
  bool bad() const { return bad_; }

 private:
  bool have(std::size_t n) {
    if (bad_ || n > s_.size() - pos_) {
      bad_ = true;
      return false;
    }
    return true;
  }
  std::uint64_t big(std::size_t n) {
    if (!have(n)) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | s_[pos_ + i];
    pos_ += n;
    return v;
  }
  std::span<const std::uint8_t> s_;
  std::size_t pos_ = 0;
  bool bad_ = false;
};

inline std::string hexText(std::span<const std::uint8_t> s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace testpeer
