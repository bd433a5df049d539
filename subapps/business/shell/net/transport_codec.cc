/*
 * Turns parameter documents into encrypted hex text and server replies back into JSON values.
 * Outbound, encodeParamValue writes JSON, encrypts it and hex-encodes it; getParamDicByParams adds
 * the field name. Inbound, decodeAndUnpress runs the decoding steps in a fixed order, and result,
 * getResultByResponseObject and getResultByResponseFullSecretObject choose which part of a reply
 * to feed it. The TransportCodec passed in supplies the key and the inflation cap, so these calls
 * share no mutable state; transform alone keeps a process-wide object. The CBC, Base64, measuring
 * and transliteration helpers stand apart from that path.
 */
#include "subapps/business/shell/net/transport_codec.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "foundation/secrets.h"
#include "platform/json.h"
#include "platform/ui/text_measurer.h"
#include "platform/utf8.h"
#include "settings/build_settings.h"

namespace business {

using platform::ByteView;
using platform::Data;
using platform::Value;

// A secret that is not valid hex, or does not decode to 16 bytes, leaves key empty. The codec is
// still returned, and the missing key shows up later as an empty optional from aesEcb.
TransportCodec TransportCodec::standard() {
  TransportCodec codec;
  auto key = platform::hexDecode(foundation::Secrets::get(kBusinessTransportKeySecret));
  if (key.ok() && key->size() == 16) codec.key = std::move(key).value();
  const std::string cap = settings::buildSetting(kBusinessMaxInflatedBytesSetting);
  // atoll reads leading digits and gives 0 for text without them, so "abc" keeps the default while
  // "1048576" sets a cap of 1 MiB.
  if (const long long bytes = std::atoll(cap.c_str()); bytes > 0) codec.maxInflatedBytes = static_cast<std::size_t>(bytes);
  return codec;
}

namespace {

// The length check comes first, so an unusable key ends in nothing before the platform cipher is
// called. ECB takes no vector, hence the empty argument.
std::optional<Data> aesEcb(bool encrypt, ByteView key, ByteView data) {
  if (key.size() != 16) return std::nullopt;
  auto out = encrypt ? platform::aesEncrypt(key, platform::CipherMode::Ecb, {}, data, platform::Padding::Pkcs7)
                     : platform::aesDecrypt(key, platform::CipherMode::Ecb, {}, data, platform::Padding::Pkcs7);
  if (!out.ok()) return std::nullopt;
  return std::move(out).value();
}

// UTF-8 text whose characters all lie in U+0000 to U+00FF, as one byte
// each; nothing for text that is not UTF-8 or does not fit Latin-1.
std::optional<Data> latin1BytesOfUtf8(const Data& text) {
  Data out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = text[i];
    if (b < 0x80) {
      out.push_back(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < n && (text[i + 1] & 0xC0) == 0x80) {
      // C2 and C3 are the lead bytes for U+0080 to U+00FF. For C3 A9, (0xC3 & 0x1F) << 6 is 0xC0
      // and 0xA9 & 0x3F is 0x29, which together give the byte 0xE9.
      out.push_back(static_cast<std::uint8_t>(((b & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      // Steps over the continuation byte just used; read again as a lead byte, it would reject the
      // text.
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

Value parsed(const Data& bytes, bool fragments) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto value = platform::parseJson(text, platform::JsonReadOptions{.allowFragments = fragments});
  return value.ok() ? std::move(value).value() : Value();
}

// Clearing first gives shorter texts a defined tail: "abc" becomes three letter bytes and thirteen
// zeros.
void fill16(std::uint8_t (&buffer)[16], std::string_view text) {
  std::fill(std::begin(buffer), std::end(buffer), 0);
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 16), buffer);
}

}  // namespace

std::optional<std::string> encodeParams(const platform::Dictionary& params, const TransportCodec& codec) {
  return encodeParamValue(Value(params), codec);
}

std::optional<std::string> encodeParamValue(const Value& document, const TransportCodec& codec) {
  auto json = platform::writeJson(document, platform::JsonStyle::Pretty);
  if (!json.ok()) return std::nullopt;
  auto cipher = AES256Encrypt(*json, codec);
  if (!cipher) return std::nullopt;
  return exchangeDataToString(*cipher);
}

platform::Dictionary getParamDicByParams(const platform::Dictionary& params, const std::string& moduleKey,
                                         const TransportCodec& codec) {
  platform::Dictionary out;
  // On failure the key is left out rather than set to an empty text, so callers can test the
  // dictionary for emptiness.
  if (auto text = encodeParams(params, codec)) out.set(moduleKey, std::move(*text));
  return out;
}

std::string exchangeDataToString(ByteView data) { return platform::hexString(data); }

Data dataAgain(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return static_cast<unsigned char>(c) - 87;
  };
  Data out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // For "7f", 7 << 4 is 112, 'f' is 102 - 87 = 15, and the sum is the byte 127.
    out[i] = static_cast<std::uint8_t>((digit(hex[2 * i]) << 4) + digit(hex[2 * i + 1]));
  }
  return out;
}

std::optional<Data> uncompressZippedData(ByteView compressed, std::size_t maxBytes) {
  if (compressed.empty()) return Data();
  auto out = platform::zlibInflate(compressed, maxBytes);
  if (!out.ok()) return std::nullopt;
  return std::move(out).value();
}

std::optional<Data> decodeAndUnpress(std::string_view text, const TransportCodec& codec) {
  auto plain = AES256Decrypt(dataAgain(text), codec);
  if (!plain) return std::nullopt;
  // The decrypted text is not yet the compressed stream: each stream byte of 0x80 or more takes
  // two bytes here, and that must be undone before inflating.
  auto stream = latin1BytesOfUtf8(*plain);
  if (!stream) return std::nullopt;
  return uncompressZippedData(*stream, codec.maxInflatedBytes);
}

Value result(const Value& value, std::string_view type, const TransportCodec& codec) {
  // Tested before the type, since this marker is plain text and not something to decode.
  if (value.isString() && value.string() == "success") return value;
  if (type != "result" && type != "errorcode") return Value();
  // A member that is not a string is decoded as empty text.
  auto bytes = decodeAndUnpress(value.isString() ? value.string() : std::string(), codec);
  if (!bytes) return Value();
  if (type == "result") return parsed(*bytes, true);
  std::string code(bytes->begin(), bytes->end());
  // Inflated bytes can hold anything, so they are checked before they become a string Value.
  if (!platform::isValidUtf8(code)) return Value();
  return Value(platform::Dictionary{{"errorcode", Value(std::move(code))}});
}

Value getResultByResponseObject(ByteView body, const TransportCodec& codec, bool* fromErrorCode) {
  if (fromErrorCode) *fromErrorCode = false;
  const Value json = parsed(body.toData(), false);
  // A hex body does not parse as a JSON object, which is what routes it to the whole-body decoder.
  if (!json.isDictionary()) return getResultByResponseFullSecretObject(body, codec);
  const platform::Dictionary& envelope = json.dictionary();
  if (envelope.contains("result")) return result(envelope["result"], "result", codec);
  if (envelope.contains("errorcode")) {
    // Set before decoding, so it is true even when the code's text cannot be decoded and the
    // returned Value is absent.
    if (fromErrorCode) *fromErrorCode = true;
    return result(envelope["errorcode"], "errorcode", codec);
  }
  return json;
}

Value getResultByResponseFullSecretObject(ByteView body, const TransportCodec& codec) {
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  auto bytes = decodeAndUnpress(text, codec);
  if (!bytes) return Value();
  Value json = parsed(*bytes, true);
  if (!json.isDictionary()) return Value();
  const platform::Dictionary& object = json.dictionary();
  // The member count decides: {"result": 1} gives 1, {"result": 1, "page": 2} comes back whole,
  // and {"page": 2} gives an absent Value.
  if (object.size() != 1) return json;
  return object.contains("result") ? object["result"] : Value();
}

std::optional<Data> AES256Encrypt(ByteView data, const TransportCodec& codec) { return aesEcb(true, codec.key, data); }
std::optional<Data> AES256Decrypt(ByteView data, const TransportCodec& codec) { return aesEcb(false, codec.key, data); }

std::optional<Data> AES256EncryptWithKey1(ByteView data, ByteView key) {
  if (key.size() < 16) return std::nullopt;
  // aesEcb accepts exactly 16 bytes, so a longer key has to be cut here.
  return aesEcb(true, ByteView(key.data(), 16), data);
}

std::optional<Data> AES256DecryptWithKey1(ByteView data, ByteView key) {
  if (key.size() < 16) return std::nullopt;
  return aesEcb(false, ByteView(key.data(), 16), data);
}

std::optional<Data> AES128EncryptWithKey(ByteView data, std::string_view key, std::string_view iv) {
  std::uint8_t keyBytes[16], ivBytes[16];
  fill16(keyBytes, key);
  fill16(ivBytes, iv);
  auto out = platform::aesEncrypt(ByteView(keyBytes, 16), platform::CipherMode::Cbc, ByteView(ivBytes, 16), data,
                                  platform::Padding::Pkcs7);
  if (!out.ok()) return std::nullopt;
  return std::move(out).value();
}

std::string newStringInBase64FromData(ByteView data) {
  return platform::base64Encode(data, platform::Base64Options{.padding = false});
}

std::string base64encode(std::string_view text) {
  // Without a zero byte, find gives npos and substr keeps the whole text.
  return platform::base64Encode(text.substr(0, text.find('\0')));
}

double stringLengthWithFont(std::string_view text, const platform::ui::Font& font) {
  platform::ui::TextLayoutOptions options;
  options.maxHeight = font.pointSize();
  options.lineBreakMode = platform::ui::LineBreakMode::TruncateTail;
  return platform::ui::textMeasurer()->measure(text, font, options).width;
}

double stringHeightWithFont(std::string_view text, const platform::ui::Font& font, const platform::ui::Size& size) {
  platform::ui::TextLayoutOptions options;
  options.maxWidth = size.width;
  options.lineBreakMode = platform::ui::LineBreakMode::TruncateTail;
  return platform::ui::textMeasurer()->measure(text, font, options).height + 2;
}

std::string convertDataToHexStr(ByteView data) { return platform::hexString(data); }

std::string encryptAESData(std::string_view text) {
  const std::string key = foundation::Secrets::get(kCrmAesKeySecret);
  if (key.empty()) return "";
  return encryptAESData(text, key);
}

std::string encryptAESData(std::string_view text, std::string_view key) {
  const std::string iv = foundation::Secrets::get(kSharedAesIvSecret);
  if (iv.empty()) return "";
  auto cipher = AES128EncryptWithKey(text, key, iv);
  return cipher ? convertDataToHexStr(*cipher) : "";
}

std::string transform(std::string_view text) {
  // Built once (costly); each call works on its own clone, ICU not
  // promising that one instance may serve threads at once.
  static std::once_flag once;
  static std::unique_ptr<icu::Transliterator> shared;
  // Runs once for the process. If ICU cannot build the transliterator, shared stays null, the
  // attempt is not repeated, and each call returns its text unchanged.
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    // The steps depend on their order: NFD splits a toned letter into letter and mark, so that the
    // mark can be removed alone, and NFC then recombines what is left.
    shared.reset(icu::Transliterator::createInstance("Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC; Any-Upper",
                                                     UTRANS_FORWARD, status));
    if (U_FAILURE(status)) shared.reset();
  });
  if (!shared) return std::string(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  std::unique_ptr<icu::Transliterator> mine(shared->clone());
  mine->transliterate(u);
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace business
