// Hexadecimal digests of texts, of texts under a key and of files: what the
// news, video and activity requests and the business web pages sign with.
// Lower-case, two digits per byte, no separators.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace business {

// A text is digested up to its first zero character (its C-string form);
// HMAC keys likewise.
std::string md5String(std::string_view text);
// The same in upper-case digits (the routers' MD5 form).
std::string md5Encrypt(std::string_view text);
std::string sha1String(std::string_view text);
std::string sha256String(std::string_view text);
std::string sha512String(std::string_view text);
std::string hmacMD5String(std::string_view text, std::string_view key);
std::string hmacSHA1String(std::string_view text, std::string_view key);
std::string hmacSHA256String(std::string_view text, std::string_view key);
std::string hmacSHA512String(std::string_view text, std::string_view key);

// The digest of the file at `path`, read in 4096-byte steps; nothing when it
// cannot be opened.
std::optional<std::string> fileMD5Hash(const std::string& path);
std::optional<std::string> fileSHA1Hash(const std::string& path);
std::optional<std::string> fileSHA256Hash(const std::string& path);
std::optional<std::string> fileSHA512Hash(const std::string& path);

// Two lower-case digits per byte; a length of 0 or less gives "".
std::string stringFromBytes(const unsigned char* bytes, int length);

}  // namespace business
