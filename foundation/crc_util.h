// CRCUtil: the short check value of logo URLs. CRC-8 with polynomial 0x07,
// initial value 0, no reflection and no final XOR (catalogued as
// CRC-8/SMBUS: "123456789" → 0xF4), written as lower-case hex without
// leading zeros; a CRC of 0 is the empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// Writes the CRC of `length` bytes as hex text ("%0x") into `out` (at least
// 3 bytes, NUL-terminated). Returns -1, leaving `out` empty, when the CRC is
// 0; else 0.
int crc8HexString(const std::uint8_t* bytes, std::size_t length, char* out);

namespace CRCUtil {
// The check value of the text's UTF-8 bytes up to the first NUL byte.
std::string getCrc8(std::string_view text);
}  // namespace CRCUtil

}  // namespace foundation
