// AESCipher: the text cipher of the stored mail account and password.
//
// AES-128-CBC with PKCS#7 padding over the text's UTF-8 bytes. The key is
// the key text's bytes, at most 16, padded with zero bytes to 16; the IV is
// the build's fixed 16-character "AESTextIV" secret. Cipher text travels as
// one-line Base64. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace foundation {

class AESCipher {
 public:
  AESCipher() = delete;

  // Base64 of the encrypted text. Fails when the IV secret is not 16 bytes.
  static platform::Result<std::string> encryptAES(std::string_view plain, std::string_view key);
  // The reverse: Base64 is read skipping characters outside the alphabet;
  // fails on a wrong key or damaged data (the padding does not check out) and
  // when the plain bytes are not UTF-8 text.
  static platform::Result<std::string> decryptAES(std::string_view base64, std::string_view key);
};

}  // namespace foundation
