// The transport codec against known answers under a made-up key and
// against the peer's own encoder, the cipher and Base64 helpers, and the
// transliteration.
#include "subapps/business/shell/net/transport_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/ui/text_measurer.h"
#include "testpeer/peer_staff_api.h"

namespace business {
namespace {

using platform::Data;
using platform::Value;

// 32 hex digits, so 16 bytes of key. The codec and the peer are both built from this constant,
// which is why each can read what the other writes.
constexpr char kMadeUpKey[] = "000102030405060708090a0b0c0d0e0f";

TransportCodec madeUp(std::size_t cap = kDefaultMaxInflatedBytes) {
  return TransportCodec{*platform::hexDecode(kMadeUpKey), cap};
}

std::string text(const Data& d) { return std::string(d.begin(), d.end()); }

TEST(TransportCodec, KnownAnswersUnderTheMadeUpKey) {
  const TransportCodec codec = madeUp();
  platform::Dictionary params{{"begin", Value(20)}};
  // The pretty JSON of these parameters is 18 bytes, padded to 32, hence 64 hex digits. A change
  // of spacing in the JSON writer changes this text too.
  EXPECT_EQ(getParamDicByParams(params, "special", codec).stringForKey("special"),
            "c45b1c051318c83d996bb3ceb2665218089ddfa24942e1c55efc23fc2aca8532");

  // A whole-encrypted reply whose stream holds bytes from 0x80 up (two
  // UTF-8 bytes each in the plain text).
  const std::string reply =
      "43e7e78465a9c8799b19064dc3abbb372e64866333d5c5ca3e8d83808b89872b02a1dc7e35ce35e004640e88dfc1090dde16c7e3b2d2"
      "0992cc2602a444580ba385a4feb6e3506779e892bc45b23e39ef";
  EXPECT_EQ(text(*decodeAndUnpress(reply, codec)), R"({"result":[{"fmonth":"201703","famount":"50"}]})");
  // Same reply as above, but this call parses the text and returns only what is under "result",
  // here the array of records.
  const Value records = getResultByResponseFullSecretObject(reply, codec);
  ASSERT_TRUE(records.isArray());
  EXPECT_EQ(records.at(0)["fmonth"].stringValue(), "201703");

  // The decrypted error code stays a string and is wrapped under its key again, so callers can
  // tell it from an ordinary result.
  const Value error = result(Value("a87a84130ff58146a4251c901c6505f6"), "errorcode", codec);
  EXPECT_EQ(error, Value(platform::Dictionary{{"errorcode", Value("6002")}}));
}

TEST(TransportCodec, LengthsHexAndInflateTable) {
  const TransportCodec codec = madeUp();
  // Pretty JSON of 15, 16 and 17 bytes: one block, then a whole block of
  // padding from 16 on.
  struct Length {
    const char* value;
    std::size_t jsonBytes, digits;
  };
  // Padding always adds at least one byte. 15 bytes grow to 16, which is 32 digits; 16 bytes grow
  // to 32, which is 64 digits, the same as for 17.
  for (const Length& l : {Length{"1", 15, 32}, Length{"12", 16, 64}, Length{"123", 17, 64}}) {
    platform::Dictionary params{{"a", Value(l.value)}};
    // The digit counts below only mean something if the JSON has exactly this length, so a change
    // in the writer stops the test here.
    ASSERT_EQ(platform::writeJson(Value(params), platform::JsonStyle::Pretty)->size(), l.jsonBytes);
    EXPECT_EQ(encodeParams(params, codec)->size(), l.digits) << l.value;
  }

  EXPECT_EQ(dataAgain("3a"), dataAgain("3A"));
  for (const char* ab : {"ab", "aB", "Ab", "AB"}) EXPECT_EQ(dataAgain(ab), Data{0xAB}) << ab;
  // A last digit without a partner is dropped: five digits give two bytes.
  EXPECT_EQ(dataAgain("00fa0"), (Data{0x00, 0xFA}));
  EXPECT_EQ(convertDataToHexStr(Data{0x00, 0x0F, 0xA0}), "000fa0");
  EXPECT_EQ(convertDataToHexStr(Data{}), "");

  const std::string json = R"({"k":"数据"})";
  // The same call takes both wrappers, without being told which format the data has.
  for (auto format : {platform::CompressionFormat::Zlib, platform::CompressionFormat::Gzip}) {
    EXPECT_EQ(text(*uncompressZippedData(*platform::zlibDeflate(json, format))), json);
  }
  // Empty input is a success with empty output, unlike the failures below, which give no value.
  EXPECT_EQ(uncompressZippedData(Data{}), Data{});
  Data packed = *platform::zlibDeflate(std::string(4096, 'x'));
  // The cap is inclusive: 4096 inflated bytes fail under 4095 and pass under 4096.
  EXPECT_FALSE(uncompressZippedData(packed, 4095).has_value());  // over the cap
  EXPECT_TRUE(uncompressZippedData(packed, 4096).has_value());
  // Half a stream yields no value at all, so a caller never gets partial text as if it were
  // complete.
  packed.resize(packed.size() / 2);
  EXPECT_FALSE(uncompressZippedData(packed).has_value());  // truncated

  // Two bytes need one padding character in Base64. This helper leaves it out, while base64encode
  // keeps it, so the two are not interchangeable.
  EXPECT_EQ(newStringInBase64FromData(std::string_view("ab")), "YWI");
  EXPECT_EQ(base64encode("ab"), "YWI=");
  // The input is cut at the zero byte, so five bytes encode like the two of "ab".
  EXPECT_EQ(base64encode(std::string("ab\0cd", 5)), "YWI=");
  EXPECT_EQ(base64encode(""), "");
}

TEST(TransportCodec, EnvelopesAsThePeerWritesThem) {
  const testpeer::PeerStaffApi peer{kMadeUpKey};
  const TransportCodec codec = madeUp();
  const std::string array = R"([{"a":1}])";
  auto body = [](const Value& v) { return *platform::writeJson(v); };
  using D = platform::Dictionary;

  // The bare word "success" is passed through as it stands, not decrypted, under either key.
  EXPECT_EQ(getResultByResponseObject(body(Value(D{{"result", Value("success")}})), codec), Value("success"));
  EXPECT_EQ(getResultByResponseObject(body(Value(D{{"errorcode", Value("success")}})), codec), Value("success"));
  const Value decoded = getResultByResponseObject(body(Value(D{{"result", Value(peer.encodeReply(array))}})), codec);
  EXPECT_EQ(decoded, *platform::parseJson(array));
  // Text under "result" is parsed as JSON, so 42 becomes a number; under "errorcode", 6002 below
  // remains a string.
  EXPECT_EQ(getResultByResponseObject(body(Value(D{{"result", Value(peer.encodeReply("42"))}})), codec), Value(42));
  // Starts false so that the check after the call proves the codec set it.
  bool fromErrorCode = false;
  EXPECT_EQ(getResultByResponseObject(body(Value(D{{"errorcode", Value(peer.encodeReply("6002"))}})), codec,
                                      &fromErrorCode),
            Value(D{{"errorcode", Value("6002")}}));
  EXPECT_TRUE(fromErrorCode);
  const Value other(D{{"status", Value("ok")}});
  // An object with neither known key comes back unchanged.
  EXPECT_EQ(getResultByResponseObject(body(other), codec), other);

  // Bodies that are not a JSON object are decoded whole.
  EXPECT_EQ(getResultByResponseObject(peer.encodeReply(R"({"result":[1,2]})"), codec), *platform::parseJson("[1,2]"));
  // A body decoded whole must hold "result" for this function; otherwise the value is absent.
  EXPECT_TRUE(getResultByResponseObject(peer.encodeReply(R"({"other":[1,2]})"), codec).isAbsent());
  const Value two = *platform::parseJson(R"({"a":1,"b":2})");
  // The full-secret variant returns the whole object when there is no "result" in it, but a
  // top-level array, as in the next check, gives an absent value.
  EXPECT_EQ(getResultByResponseFullSecretObject(peer.encodeReply(R"({"a":1,"b":2})"), codec), two);
  EXPECT_TRUE(getResultByResponseFullSecretObject(peer.encodeReply("[1]"), codec).isAbsent());
  EXPECT_TRUE(result(Value("abc"), "other", codec).isAbsent());

  // Under another key, or not hex: nothing.
  EXPECT_FALSE(decodeAndUnpress(testpeer::PeerStaffApi().encodeReply(array), codec).has_value());
  EXPECT_FALSE(decodeAndUnpress("zz", codec).has_value());
  // Plain text outside Latin-1 (a character of three UTF-8 bytes).
  EXPECT_FALSE(decodeAndUnpress(peer.encodeText("数"), codec).has_value());
  // The peer reads what the client encodes.
  EXPECT_EQ(peer.decodeText(*encodeParams(D{{"begin", Value(20)}}, codec)), "{\n  \"begin\" : 20\n}");
}

TEST(TransportCodec, KeyedCiphersNeedSixteenBytesOfKey) {
  const Data key = *platform::hexDecode(kMadeUpKey);
  // 21 bytes of key, of which only the first 16 count: the output must equal that of the codec
  // holding just those 16.
  const std::string longer = std::string(key.begin(), key.end()) + "extra";
  auto sealed = AES256EncryptWithKey1(std::string_view("plain"), longer);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(*sealed, *AES256Encrypt(std::string_view("plain"), madeUp()));
  EXPECT_EQ(text(*AES256DecryptWithKey1(*sealed, key)), "plain");
  // A short key is refused, not filled up. The 15-byte key in the next check marks the boundary.
  EXPECT_FALSE(AES256EncryptWithKey1(std::string_view("plain"), std::string_view("short")).has_value());
  EXPECT_FALSE(AES256DecryptWithKey1(*sealed, Data(15, 1)).has_value());
  // A default-constructed codec has no usable key, so encryption reports failure instead of
  // running with an empty one.
  EXPECT_FALSE(AES256Encrypt(std::string_view("plain"), TransportCodec{}).has_value());

  // CBC: the texts zero-filled to 16 bytes, as OpenSSL sees the full buffers.
  const auto cbc = AES128EncryptWithKey(std::string_view("abc"), "key", "iv");
  // Unlike the helpers above, this one accepts short texts for key and IV. The replace calls
  // overwrite three and two bytes and leave the length at 16, so the rest stays zero.
  std::string k(16, '\0'), iv(16, '\0');
  k.replace(0, 3, "key");
  iv.replace(0, 2, "iv");
  EXPECT_EQ(*cbc, *platform::aesEncrypt(k, platform::CipherMode::Cbc, iv, std::string_view("abc"),
                                        platform::Padding::Pkcs7));
}

TEST(TransportCodec, TextMeasuresFollowTheProcessMeasurer) {
  auto fake = std::make_shared<platform::ui::FakeTextMeasurer>();
  // Replaces the measurer for the whole process until the end of the test. The expected sizes come
  // from the same fake, so they don't depend on installed fonts.
  platform::ui::ScopedTextMeasurer measurer(fake);
  const auto font = platform::ui::Font::systemFont(10);
  const double oneLine = fake->measure("门店销售", font).width;
  EXPECT_DOUBLE_EQ(stringLengthWithFont("门店销售", font), oneLine);
  // Wrapped at half that width: two lines.
  const double lineHeight = fake->measure("门", font).height;
  // The zero height in the size is no limit, since two full lines are reported. The helper adds 2
  // to the measured height.
  EXPECT_DOUBLE_EQ(stringHeightWithFont("门店销售", font, {oneLine / 2, 0}), 2 * lineHeight + 2);
}

TEST(TransportCodec, TransformWritesMandarinInCapitals) {
  // Syllables are separated by a space and carry no tone marks; Latin text, as in the last check,
  // is only put in capitals.
  EXPECT_EQ(transform("北京"), "BEI JING");
  EXPECT_EQ(transform("李明"), "LI MING");
  EXPECT_EQ(transform("Emma"), "EMMA");
}

}  // namespace
}  // namespace business
