// Decoding a 1 MiB staff-API reply (hex, AES-128-ECB, the Latin-1 bytes of
// its UTF-8, inflate, JSON) beside the same steps run alone on the same
// bytes. Goal: the whole decode within 2x the sum of hex, AES-ECB, inflate
// and the JSON parse.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto.h"
#include "platform/json.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace {

using platform::Data;

struct Reply {
  business::TransportCodec codec{*platform::hexDecode("000102030405060708090a0b0c0d0e0f")};
  std::string json;       // about 1 MiB of records
  Data stream;            // its zlib stream
  Data plain;             // the stream's bytes as Latin-1 characters in UTF-8
  std::string cipherHex;  // the reply text
  Data cipher;

  Reply() {
    json = "[";
    for (int i = 0; json.size() < (1u << 20); ++i) {
      json += (i ? "," : "") + std::string(R"({"fmonth":"2017)") + std::to_string(10 + i % 3) +
              R"(","famount":")" + std::to_string(i * 37 % 1000) + R"(","freason":"门店销售第)" + std::to_string(i) +
              R"(名","status":"1"})";
    }
    json += "]";
    stream = *platform::zlibDeflate(json);
    for (std::uint8_t b : stream) {
      if (b < 0x80) {
        plain.push_back(b);
      } else {
        plain.push_back(static_cast<std::uint8_t>(0xC0 | (b >> 6)));
        plain.push_back(static_cast<std::uint8_t>(0x80 | (b & 0x3F)));
      }
    }
    cipher = *platform::aesEncrypt(codec.key, platform::CipherMode::Ecb, {}, plain, platform::Padding::Pkcs7);
    cipherHex = platform::hexString(cipher);
  }
};

const Reply& reply() {
  static const Reply r;
  return r;
}

void BM_DecodeReply(benchmark::State& state) {
  const Reply& r = reply();
  const platform::Value envelope(platform::Dictionary{{"result", platform::Value(r.cipherHex)}});
  for (auto _ : state) benchmark::DoNotOptimize(business::result(envelope["result"], "result", r.codec));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * r.cipherHex.size()));
}

void BM_StepsAlone(benchmark::State& state) {
  const Reply& r = reply();
  for (auto _ : state) {
    auto bytes = platform::hexDecode(r.cipherHex);
    auto plain = platform::aesDecrypt(r.codec.key, platform::CipherMode::Ecb, {}, *bytes, platform::Padding::Pkcs7);
    auto inflated = platform::zlibInflate(r.stream);
    auto parsed = platform::parseJson(std::string_view(reinterpret_cast<const char*>(inflated->data()), inflated->size()));
    benchmark::DoNotOptimize(plain);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * r.cipherHex.size()));
}

BENCHMARK(BM_DecodeReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
