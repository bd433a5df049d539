// AES256: the byte-buffer cipher and text helpers of the request signatures
// and the to-do counter request. Failures come back as a Status (never key
// or plain-text bytes in it). Stateless and thread-safe.
//
// The two AES functions are not inverse to each other: what the first
// encrypts only AES-128-ECB under the MD5 of the key decrypts.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace foundation::AES256 {

// AES-128-ECB with PKCS#7 padding; the key is the raw 16-byte MD5 of the key
// text's bytes.
platform::Result<platform::Data> AES256EncryptWithKey(const platform::Data& data, std::string_view key);
// AES-256-CBC with an all-zero IV and PKCS#7 padding; the key is the key
// text's bytes, at most 32, padded with zero bytes to 32. Fails on bad
// padding or a length that is not a whole number of blocks.
platform::Result<platform::Data> AES256DecryptWithKey(const platform::Data& data, std::string_view key);
// The digest text of all the text's bytes (zero bytes included).
std::string md5Str(std::string_view text);
// Base64 (standard alphabet) without "=" padding.
std::string newStringInBase64FromData(const platform::Data& data);
// Base64 of the text's bytes with "=" padding; "" for "".
std::string base64encode(std::string_view text);

}  // namespace foundation::AES256
