#include "foundation/aes_cipher.h"

#include <algorithm>

#include "foundation/secrets.h"
#include "platform/crypto.h"
#include "platform/utf8.h"

namespace foundation {
namespace {

constexpr std::size_t kBlock = 16;

platform::Data keyBytes(std::string_view key) {
  platform::Data out(kBlock, 0);
  std::copy_n(key.begin(), std::min(key.size(), kBlock), out.begin());
  return out;
}

platform::Result<std::string> textIv() {
  std::string iv = Secrets::get(secret::kAesTextIv);
  if (iv.size() != kBlock) return platform::Status::invalidArgument("AESCipher: the AESTextIV secret is not 16 bytes");
  return iv;
}

}  // namespace

platform::Result<std::string> AESCipher::encryptAES(std::string_view plain, std::string_view key) {
  auto iv = textIv();
  if (!iv) return iv.status();
  platform::Data k = keyBytes(key);
  auto sealed = platform::aesEncrypt(k, platform::CipherMode::Cbc, *iv, plain, platform::Padding::Pkcs7);
  platform::secureZero(k);
  if (!sealed) return sealed.status();
  return platform::base64Encode(*sealed);
}

platform::Result<std::string> AESCipher::decryptAES(std::string_view base64, std::string_view key) {
  auto iv = textIv();
  if (!iv) return iv.status();
  auto bytes = platform::base64Decode(base64, platform::Base64Decoding::Lenient);
  if (!bytes) return bytes.status();
  platform::Data k = keyBytes(key);
  auto plain = platform::aesDecrypt(k, platform::CipherMode::Cbc, *iv, *bytes, platform::Padding::Pkcs7);
  platform::secureZero(k);
  if (!plain) return plain.status();
  std::string text(plain->begin(), plain->end());
  platform::secureZero(*plain);
  if (!platform::isValidUtf8(text)) return platform::Status::corrupt("AESCipher: the plain bytes are not UTF-8 text");
  return text;
}

}  // namespace foundation
