// Big-endian field access over byte spans, and a bounded writer for bodies.
// Every access is checked against the span, so a wrong offset or an oversized
// count turns into a refused write (writer) or a false return (readers),
// never into a read or write outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace agent {

inline bool fits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && width <= size - offset;
}

// Unchecked loads and stores; callers have checked with fits().
inline std::uint16_t loadBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t loadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint64_t loadBe64(const std::uint8_t* p) {
  return (std::uint64_t{loadBe32(p)} << 32) | loadBe32(p + 4);
}
inline void storeBe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void storeBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}
inline void storeBe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}
inline void storeLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

// Host-order loads and stores (the host record keeps numbers in host order).
template <class T>
inline T loadHost(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void storeHost(std::uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Turns the big-endian field of `width` bytes (2, 4 or 8) at `offset` into
// host order in place. Does nothing when the field is not inside `bytes`.
void toHostOrder(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width);
// The reverse: a host-order field to network order.
void toNetworkOrder(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width);

// Appends fields to a fixed area. A write that would pass the end sets
// overflowed() and writes nothing more; the caller checks once at the end.
class BodyWriter {
 public:
  explicit BodyWriter(std::span<std::uint8_t> area) : area_(area) {}

  void u8(std::uint8_t v) { put(&v, 1); }
  void u16(std::uint16_t v) {
    std::uint8_t b[2];
    storeBe16(b, v);
    put(b, 2);
  }
  void u32(std::uint32_t v) {
    std::uint8_t b[4];
    storeBe32(b, v);
    put(b, 4);
  }
  void u64(std::uint64_t v) {
    std::uint8_t b[8];
    storeBe64(b, v);
    put(b, 8);
  }
  void bytes(std::span<const std::uint8_t> b) { put(b.data(), b.size()); }
  void text(std::string_view t) { put(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()); }
  // char[n]: `t` (at most n bytes, checked by the caller) then zeros up to n.
  void fixedText(std::string_view t, std::size_t n);
  void zeros(std::size_t n);

  std::size_t size() const { return pos_; }
  bool overflowed() const { return overflow_; }

 private:
  void put(const std::uint8_t* p, std::size_t n);

  std::span<std::uint8_t> area_;
  std::size_t pos_ = 0;
  bool overflow_ = false;
};

// Reads fields in order from a received span. A read past the end sets
// failed() and yields zeros, so a parser can read a whole layout and check once.
class BodyReader {
 public:
  explicit BodyReader(std::span<const std::uint8_t> bytes, std::size_t pos = 0)
      : bytes_(bytes), pos_(pos) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  // `n` bytes, or an empty span (and failed()) when fewer remain.
  std::span<const std::uint8_t> take(std::size_t n);

  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  bool failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_;
  bool failed_ = false;
};

}  // namespace agent
