/*
 * Turns texts, files and raw bytes into hexadecimal digest text. The public functions only choose
 * an algorithm; hexDigest(), hexHmac() and fileDigest() do the work. Texts and keys end at their
 * first NUL, as C strings do, whereas files and raw bytes are taken in full.
 */
#include "subapps/business/shell/net/string_digests.h"

#include <cstdio>
#include <memory>

#include "platform/crypto.h"

namespace business {
namespace {

using platform::HashAlgorithm;

// Without a NUL, find() gives npos and the whole text is kept; "ab\0cd" counts as "ab".
std::string_view cString(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string hexDigest(HashAlgorithm a, std::string_view text) {
  return platform::hexString(platform::digest(a, cString(text)));
}

std::string hexHmac(HashAlgorithm a, std::string_view text, std::string_view key) {
  // The platform call takes the key first, the reverse of this function's order.
  return platform::hexString(platform::hmac(a, cString(key), cString(text)));
}

std::optional<std::string> fileDigest(HashAlgorithm a, const std::string& path) {
  // Binary mode keeps the bytes unchanged on every platform; the pointer closes the file on each
  // return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  platform::Hasher hasher(a);
  unsigned char buffer[4096];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    // Zero means the end or a read error; the ferror() test after the loop separates them, so a
    // partly read file gives no digest. An empty file gives the digest of no bytes.
    if (n == 0) break;
    hasher.update(platform::ByteView(buffer, n));
  }
  if (std::ferror(file.get())) return std::nullopt;
  return platform::hexString(hasher.finish());
}

}  // namespace

std::string md5String(std::string_view text) { return hexDigest(HashAlgorithm::Md5, text); }

std::string md5Encrypt(std::string_view text) {
  std::string hex = md5String(text);
  // Letters a to f become capitals and digits pass through, so this is the MD5 digest in another
  // case and cannot be turned back into the text.
  for (char& c : hex) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
  return hex;
}
std::string sha1String(std::string_view text) { return hexDigest(HashAlgorithm::Sha1, text); }
std::string sha256String(std::string_view text) { return hexDigest(HashAlgorithm::Sha256, text); }
std::string sha512String(std::string_view text) { return hexDigest(HashAlgorithm::Sha512, text); }
std::string hmacMD5String(std::string_view text, std::string_view key) { return hexHmac(HashAlgorithm::Md5, text, key); }
std::string hmacSHA1String(std::string_view text, std::string_view key) { return hexHmac(HashAlgorithm::Sha1, text, key); }
std::string hmacSHA256String(std::string_view text, std::string_view key) {
  return hexHmac(HashAlgorithm::Sha256, text, key);
}
std::string hmacSHA512String(std::string_view text, std::string_view key) {
  return hexHmac(HashAlgorithm::Sha512, text, key);
}

std::optional<std::string> fileMD5Hash(const std::string& path) { return fileDigest(HashAlgorithm::Md5, path); }
std::optional<std::string> fileSHA1Hash(const std::string& path) { return fileDigest(HashAlgorithm::Sha1, path); }
std::optional<std::string> fileSHA256Hash(const std::string& path) { return fileDigest(HashAlgorithm::Sha256, path); }
std::optional<std::string> fileSHA512Hash(const std::string& path) { return fileDigest(HashAlgorithm::Sha512, path); }

std::string stringFromBytes(const unsigned char* bytes, int length) {
  // Tested before the cast, which would turn a negative length into a huge size.
  if (length <= 0 || bytes == nullptr) return {};
  return platform::hexString(platform::ByteView(bytes, static_cast<std::size_t>(length)));
}

}  // namespace business
