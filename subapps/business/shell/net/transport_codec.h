// The transport codec every business server shares, and the cipher and text
// helpers that carry it:
// - parameters: pretty JSON, AES-128-ECB with PKCS#7 under the transport
//   key, lower-case hex, sent as one field named by the module key;
// - replies: hex of an AES-128-ECB cipher text whose plain text is UTF-8 in
//   which each character (U+0000 to U+00FF) stands for one byte of a zlib or
//   gzip stream; the stream inflates to JSON, or to an error code's text.
// The staff API wraps replies in an envelope ({"result": …} or
// {"errorcode": …}) or encrypts them whole.
//
// "Nothing" is an absent Value or an empty optional. No step raises or
// shows anything; the caller decides. Stateless and thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/value.h"

namespace business {

// The secret holding the transport key as 32 hex digits.
inline constexpr std::string_view kBusinessTransportKeySecret = "businessTransportKey";
// The build setting capping inflated server data, in bytes.
inline constexpr char kBusinessMaxInflatedBytesSetting[] = "businessMaxInflatedBytes";
inline constexpr std::size_t kDefaultMaxInflatedBytes = std::size_t{32} << 20;
// The secrets of the CBC text helpers (16 characters each).
inline constexpr std::string_view kCrmAesKeySecret = "crmAesKey";
inline constexpr std::string_view kSharedAesIvSecret = "sharedAesIv";

struct TransportCodec {
  platform::Data key;  // 16 bytes; any other length makes every cipher step fail
  // Inflated data past this many bytes is treated as a broken stream.
  std::size_t maxInflatedBytes = kDefaultMaxInflatedBytes;

  // The build's: the secret key and the setting's cap (the default when the
  // setting is missing or not a positive number).
  static TransportCodec standard();
};

// ---- Parameters and replies ----

// {moduleKey: encoded parameter text}; empty when the parameters cannot be
// written as JSON or there is no usable key.
platform::Dictionary getParamDicByParams(const platform::Dictionary& params, const std::string& moduleKey,
                                         const TransportCodec& codec);
// The encoded parameter text alone.
std::optional<std::string> encodeParams(const platform::Dictionary& params, const TransportCodec& codec);
// The same for any JSON document (the store API's arrays of records).
std::optional<std::string> encodeParamValue(const platform::Value& document, const TransportCodec& codec);

// Lower-case hex, two digits a byte.
std::string exchangeDataToString(platform::ByteView data);
// Pairs of characters to bytes without validation: 0-9 and A-F read as
// digits, any other character as a lower-case letter (its code minus 87); a
// lone last character is dropped.
platform::Data dataAgain(std::string_view hex);
// Inflates a zlib or gzip stream; empty input comes back empty. Nothing for
// a stream that breaks, ends early or inflates past the cap.
std::optional<platform::Data> uncompressZippedData(platform::ByteView compressed,
                                                   std::size_t maxBytes = kDefaultMaxInflatedBytes);
// Hex, decrypt, UTF-8 text read as Latin-1 bytes, inflate.
std::optional<platform::Data> decodeAndUnpress(std::string_view text, const TransportCodec& codec);

// An envelope value: "success" itself; for "result" the JSON it encodes (any
// value); for "errorcode" {"errorcode": decoded text}; else nothing.
platform::Value result(const platform::Value& value, std::string_view type, const TransportCodec& codec);
// The staff API's envelope: a JSON object's "result" (first) or "errorcode"
// decoded, another object unchanged; a body that is not a JSON object is
// decoded whole. `fromErrorCode`, when given, says whether the value is an
// "errorcode" envelope's.
platform::Value getResultByResponseObject(platform::ByteView body, const TransportCodec& codec,
                                          bool* fromErrorCode = nullptr);
// A whole-encrypted reply: its JSON object's single "result" member, another
// object of other than one member unchanged; else nothing.
platform::Value getResultByResponseFullSecretObject(platform::ByteView body, const TransportCodec& codec);

// ---- Ciphers (the output, or nothing when the cipher fails) ----

// AES-128-ECB with PKCS#7 under the codec's key.
std::optional<platform::Data> AES256Encrypt(platform::ByteView data, const TransportCodec& codec);
std::optional<platform::Data> AES256Decrypt(platform::ByteView data, const TransportCodec& codec);
// The same under the first 16 bytes of `key`; a shorter key gives nothing.
std::optional<platform::Data> AES256EncryptWithKey1(platform::ByteView data, platform::ByteView key);
std::optional<platform::Data> AES256DecryptWithKey1(platform::ByteView data, platform::ByteView key);
// AES-128-CBC with PKCS#7; the key's and the vector's bytes each placed in a
// zero-filled 16-byte buffer (longer texts: their first 16 bytes). The one
// CBC helper of the sub-apps.
std::optional<platform::Data> AES128EncryptWithKey(platform::ByteView data, std::string_view key,
                                                   std::string_view iv);

// Base64 without "=" padding.
std::string newStringInBase64FromData(platform::ByteView data);
// Padded Base64 of the text up to its first zero byte.
std::string base64encode(std::string_view text);

// ---- Text helpers ----

// Width of the text on one line in the font: laid out unbounded in width,
// the font's point size as height, the last kept line truncated.
double stringLengthWithFont(std::string_view text, const platform::ui::Font& font);
// Height of the text wrapped at the size's width, unbounded in height, plus 2.
double stringHeightWithFont(std::string_view text, const platform::ui::Font& font, const platform::ui::Size& size);

// Lower-case hex; no bytes give "".
std::string convertDataToHexStr(platform::ByteView data);
// AES128EncryptWithKey of the text under the secret "crmAesKey" (or `key`)
// and the secret "sharedAesIv", in hex; "" when a secret is missing or the
// cipher fails.
std::string encryptAESData(std::string_view text);
std::string encryptAESData(std::string_view text, std::string_view key);
// Mandarin to Latin letters, marks removed, upper case, syllables apart:
// "北京" gives "BEI JING".
std::string transform(std::string_view text);

}  // namespace business
