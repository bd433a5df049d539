// StringUtil: digest texts and random keys.
//
// The digest text is 32 lower-case hexadecimal digits of the 16 MD5 bytes,
// first byte first. Servers recompute signatures made from it and other
// layers name files by it, so case and length are fixed. Stateless and
// thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation::StringUtil {

// Chunk size in which files are fed to the digest.
inline constexpr std::size_t kFileDigestChunk = 8192;

// Writes the digest text of the `length` bytes at `input` into `output`
// (33 bytes: 32 digits and a terminating zero).
void md5HexString(const std::uint8_t* input, std::uint32_t length, char output[33]);
// The digest text of the text's bytes up to its first zero byte.
std::string getMD5Str(std::string_view text);
// The digest text of the file's contents; none when it cannot be opened or
// a read fails.
std::optional<std::string> getFileMD5WithPath(const std::string& path);
// 32 letters, each drawn uniformly from "A" to "Z" by the system's
// cryptographic generator (the result is used as a cipher key).
std::string getRandomString();

}  // namespace foundation::StringUtil
