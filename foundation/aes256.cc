#include "foundation/aes256.h"

#include <algorithm>

#include "platform/crypto.h"

namespace foundation::AES256 {

platform::Result<platform::Data> AES256EncryptWithKey(const platform::Data& data, std::string_view key) {
  platform::Data keyBytes = platform::md5(key);
  auto out = platform::aesEncrypt(keyBytes, platform::CipherMode::Ecb, {}, data, platform::Padding::Pkcs7);
  platform::secureZero(keyBytes);
  return out;
}

platform::Result<platform::Data> AES256DecryptWithKey(const platform::Data& data, std::string_view key) {
  constexpr std::size_t kKeyLength = 32;
  platform::Data keyBytes(kKeyLength, 0);
  std::copy_n(key.begin(), std::min(key.size(), kKeyLength), keyBytes.begin());
  const platform::Data iv(16, 0);
  auto out = platform::aesDecrypt(keyBytes, platform::CipherMode::Cbc, iv, data, platform::Padding::Pkcs7);
  platform::secureZero(keyBytes);
  return out;
}

std::string md5Str(std::string_view text) { return platform::hexString(platform::md5(text)); }

std::string newStringInBase64FromData(const platform::Data& data) {
  platform::Base64Options options;
  options.padding = false;
  return platform::base64Encode(data, options);
}

std::string base64encode(std::string_view text) {
  if (text.empty()) return "";
  return platform::base64Encode(text);
}

}  // namespace foundation::AES256
