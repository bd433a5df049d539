// DES: the triple-DES text cipher of the enciphered configuration layers.
//
// Three-key triple DES (24-byte key) in CBC mode with PKCS#7 padding. The
// key is the UTF-8 bytes of a 24-character text, the IV the UTF-8 bytes of
// an 8-character text (both hexadecimal digits, used as characters, not
// decoded). Enciphering answers Base64 of the cipher bytes; deciphering takes
// Base64 and answers the plain bytes as UTF-8 text.
//
// The built-in key and IV are the build's settings in Secrets.plist
// (secrets.h), equal to those its enciphered files were made with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation::DES {

enum Operation { kEncrypt = 0, kDecrypt = 1 };

// `text` enciphered (operation 0) or deciphered (1) with `key` and the
// built-in IV. None when the key or IV has the wrong length, the input is
// not Base64 or does not decipher (bad padding), or the result is not UTF-8.
std::optional<std::string> TripleDES(std::string_view text, int operation, std::string_view key);

// With the built-in key. The two names of each pair behave identically.
std::optional<std::string> encryptString(std::string_view text);
std::optional<std::string> encryptUrlString(std::string_view text);
std::optional<std::string> decryptString(std::string_view text);
std::optional<std::string> decryptString1(std::string_view text);

}  // namespace foundation::DES
