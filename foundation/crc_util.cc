/*
 * Works out a CRC-8 one bit at a time and turns it into hex text: getCrc8 trims the text,
 * crc8HexString runs the CRC and formats it.
 */
#include "foundation/crc_util.h"

#include <cstdio>

namespace foundation {
namespace {

constexpr std::uint8_t kPolynomial = 0x07;

std::uint8_t crc8(const std::uint8_t* bytes, std::size_t length) {
  std::uint8_t reg = 0;
  for (std::size_t i = 0; i < length; ++i) {
    reg ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit decides the XOR before it is shifted out; the cast drops it from the widened
      // int. "1" (0x31) ends at 0x97.
      reg = (reg & 0x80) ? static_cast<std::uint8_t>((reg << 1) ^ kPolynomial) : static_cast<std::uint8_t>(reg << 1);
    }
  }
  return reg;
}

}  // namespace

int crc8HexString(const std::uint8_t* bytes, std::size_t length, char* out) {
  out[0] = '\0';
  const std::uint8_t crc = crc8(bytes, length);
  // Empty input leaves the CRC at 0 and ends here too.
  if (crc == 0) return -1;
  std::snprintf(out, 3, "%x", static_cast<unsigned>(crc));
  return 0;
}

namespace CRCUtil {

std::string getCrc8(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  char out[3];
  if (crc8HexString(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out) == -1) return "";
  return out;
}

}  // namespace CRCUtil
}  // namespace foundation
