/*
 * Converts between plain text and Base64 triple-DES through one function that takes its direction
 * from the operation argument; the four shorter functions only supply the built-in key. A failed
 * step ends in nullopt, so a caller gets the complete text or nothing.
 */
#include "foundation/des.h"

#include "foundation/secrets.h"
#include "platform/crypto.h"
#include "platform/utf8.h"

namespace foundation::DES {

std::optional<std::string> TripleDES(std::string_view text, int operation, std::string_view key) {
  const std::string iv = Secrets::get(secret::kConfigDesIv);
  if (operation == kEncrypt) {
    auto out = platform::tripleDesCbcEncrypt(key, iv, text, platform::Padding::Pkcs7);
    if (!out) return std::nullopt;
    return platform::base64Encode(*out);
  }
  if (operation != kDecrypt) return std::nullopt;
  auto input = platform::base64Decode(text, platform::Base64Decoding::Strict);
  if (!input) return std::nullopt;
  auto out = platform::tripleDesCbcDecrypt(key, iv, *input, platform::Padding::Pkcs7);
  if (!out) return std::nullopt;
  // Copied out before the buffer is wiped; wiping ahead of the UTF-8 check covers the failing
  // return as well.
  std::string plain(out->begin(), out->end());
  platform::secureZero(*out);
  // A wrong key can by chance leave valid padding, so the bytes are still tested before they are
  // answered as text.
  if (!platform::isValidUtf8(plain)) return std::nullopt;
  return plain;
}

std::optional<std::string> encryptString(std::string_view text) {
  return TripleDES(text, kEncrypt, Secrets::get(secret::kConfigDesKey));
}

std::optional<std::string> encryptUrlString(std::string_view text) { return encryptString(text); }

std::optional<std::string> decryptString(std::string_view text) {
  return TripleDES(text, kDecrypt, Secrets::get(secret::kConfigDesKey));
}

std::optional<std::string> decryptString1(std::string_view text) { return decryptString(text); }

}  // namespace foundation::DES

