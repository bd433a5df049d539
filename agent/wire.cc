#include "agent/wire.h"

#include <algorithm>

namespace agent {

void toHostOrder(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  if (!fits(bytes.size(), offset, width)) return;
  std::uint8_t* p = bytes.data() + offset;
  switch (width) {
    case 2: storeHost(p, loadBe16(p)); break;
    case 4: storeHost(p, loadBe32(p)); break;
    case 8: storeHost(p, loadBe64(p)); break;
    default: break;
  }
}

void toNetworkOrder(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  if (!fits(bytes.size(), offset, width)) return;
  std::uint8_t* p = bytes.data() + offset;
  switch (width) {
    case 2: storeBe16(p, loadHost<std::uint16_t>(p)); break;
    case 4: storeBe32(p, loadHost<std::uint32_t>(p)); break;
    case 8: storeBe64(p, loadHost<std::uint64_t>(p)); break;
    default: break;
  }
}

void BodyWriter::put(const std::uint8_t* p, std::size_t n) {
  if (overflow_ || !fits(area_.size(), pos_, n)) {
    overflow_ = true;
    return;
  }
  if (n != 0) std::memcpy(area_.data() + pos_, p, n);
  pos_ += n;
}

void BodyWriter::fixedText(std::string_view t, std::size_t n) {
  const std::size_t used = std::min(t.size(), n);
  text(t.substr(0, used));
  zeros(n - used);
}

void BodyWriter::zeros(std::size_t n) {
  if (overflow_ || !fits(area_.size(), pos_, n)) {
    overflow_ = true;
    return;
  }
  std::fill_n(area_.data() + pos_, n, std::uint8_t{0});
  pos_ += n;
}

std::uint8_t BodyReader::u8() {
  auto b = take(1);
  return b.empty() ? 0 : b[0];
}

std::uint16_t BodyReader::u16() {
  auto b = take(2);
  return b.empty() ? 0 : loadBe16(b.data());
}

std::uint32_t BodyReader::u32() {
  auto b = take(4);
  return b.empty() ? 0 : loadBe32(b.data());
}

std::span<const std::uint8_t> BodyReader::take(std::size_t n) {
  if (failed_ || !fits(bytes_.size(), pos_, n)) {
    failed_ = true;
    return {};
  }
  auto out = bytes_.subspan(pos_, n);
  pos_ += n;
  return out;
}

}  // namespace agent
