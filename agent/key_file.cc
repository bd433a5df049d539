#include "agent/key_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/files.h"

namespace agent {
namespace {

bool isBlank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One field of at most 10 bytes: 10 decimal digits always fit in 64 bits.
std::uint64_t readField(std::span<const std::uint8_t> field, bool& hasDigits) {
  std::size_t i = 0;
  while (i < field.size() && isBlank(field[i])) ++i;
  std::uint64_t value = 0;
  hasDigits = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    hasDigits = true;
  }
  return value;
}

std::span<const std::uint8_t> fieldAt(std::span<const std::uint8_t> text, std::size_t offset) {
  if (offset >= text.size()) return {};
  return text.subspan(offset, std::min(kKeyFileFieldSize, text.size() - offset));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

KeyFileText parseKeyFileText(std::span<const std::uint8_t> text) {
  KeyFileText out;
  out.numbers.modulus = readField(fieldAt(text, kKeyFileModulusOffset), out.modulusHasDigits);
  out.numbers.exponent = readField(fieldAt(text, kKeyFileExponentOffset), out.exponentHasDigits);
  return out;
}

bool isUsableKeyUpdate(const KeyFileText& text) {
  return text.modulusHasDigits && text.exponentHasDigits && text.numbers.modulus > 255 &&
         text.numbers.exponent != 0;
}

std::optional<KeyNumbers> readKeyFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  std::array<std::uint8_t, kKeyFileSize> buf{};
  const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
  return parseKeyFileText(std::span<const std::uint8_t>(buf.data(), n)).numbers;
}

bool writeKeyFileAtomically(const std::string& path, std::span<const std::uint8_t> content) {
  if (path.empty()) return false;
  return platform::atomicWrite(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()))
      .isOk();
}

}  // namespace agent
