#include "testpeer/peer_ntlm.h"

#include <array>
#include <cstring>

#include "platform/crypto.h"
#include "platform/text_encoding.h"

namespace testpeer {

namespace {

constexpr std::uint32_t kNtlmUnicode = 0x00000001;
constexpr std::uint32_t kNtlmRequestTarget = 0x00000004;
constexpr std::uint32_t kNtlmNtlm = 0x00000200;
constexpr std::uint32_t kNtlmExtendedSecurity = 0x00080000;
constexpr std::uint32_t kNtlmTargetInfo = 0x00800000;
constexpr std::size_t kNtlmKeptChallenges = 16;
constexpr char kNtlmSignature[] = "NTLMSSP";  // and its zero byte

std::uint32_t ntlmRotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

std::uint32_t ntlmLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t ntlmLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void ntlmPut16(platform::Data& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void ntlmPut32(platform::Data& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

platform::Data ntlmUtf16Le(std::string_view text) {
  platform::Data out;
  for (char16_t c : platform::utf8ToUtf16(text)) ntlmPut16(out, static_cast<std::uint16_t>(c));
  return out;
}

std::string ntlmUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A security buffer (length, space, offset) of `message` at `at`; none when
// it points outside the message.
std::optional<platform::Data> ntlmField(const platform::Data& message, std::size_t at) {
  if (message.size() < at + 8) return std::nullopt;
  const std::size_t length = ntlmLe16(&message[at]);
  const std::size_t offset = ntlmLe32(&message[at + 4]);
  if (offset > message.size() || length > message.size() - offset) return std::nullopt;
  return platform::Data(message.begin() + static_cast<std::ptrdiff_t>(offset),
                        message.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

std::string ntlmText(const platform::Data& bytes, bool unicode) {
  if (!unicode) return std::string(bytes.begin(), bytes.end());
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(ntlmLe16(&bytes[i])));
  return platform::utf16ToUtf8(units);
}

}  // namespace

platform::Data peerMd4(std::string_view bytes) {
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::string m(bytes);
  const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int i = 0; i < 8; ++i) m.push_back(static_cast<char>(bits >> (8 * i)));
  for (std::size_t block = 0; block < m.size(); block += 64) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = ntlmLe32(reinterpret_cast<const std::uint8_t*>(m.data() + block + 4 * i));
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    auto f = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return (x1 & y) | (~x1 & z); };
    auto g = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return (x1 & y) | (x1 & z) | (y & z); };
    auto hh = [](std::uint32_t x1, std::uint32_t y, std::uint32_t z) { return x1 ^ y ^ z; };
    static constexpr int kS1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t t = ntlmRotl(a + f(b, c, d) + x[i], kS1[i % 4]);
      a = d; d = c; c = b; b = t;
    }
    static constexpr int kS2[4] = {3, 5, 9, 13};
    static constexpr int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t t = ntlmRotl(a + g(b, c, d) + x[kOrder2[i]] + 0x5a827999, kS2[i % 4]);
      a = d; d = c; c = b; b = t;
    }
    static constexpr int kS3[4] = {3, 9, 11, 15};
    static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t t = ntlmRotl(a + hh(b, c, d) + x[kOrder3[i]] + 0x6ed9eba1, kS3[i % 4]);
      a = d; d = c; c = b; b = t;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d;
  }
  platform::Data out;
  for (std::uint32_t v : h) ntlmPut32(out, v);
  return out;
}

platform::Data PeerNtlm::ntProof(std::string_view user, std::string_view domain, std::string_view password,
                                 const platform::Data& challenge, const platform::Data& blob) {
  const platform::Data utf16 = ntlmUtf16Le(password);
  const platform::Data ntHash = peerMd4(std::string_view(reinterpret_cast<const char*>(utf16.data()), utf16.size()));
  const platform::Data v2Hash = platform::hmac(platform::HashAlgorithm::Md5, ntHash,
                                               ntlmUtf16Le(ntlmUpper(user) + std::string(domain)));
  platform::Data signedPart = challenge;
  signedPart.insert(signedPart.end(), blob.begin(), blob.end());
  return platform::hmac(platform::HashAlgorithm::Md5, v2Hash, signedPart);
}

PeerNtlm::Outcome PeerNtlm::answer(std::string_view authorization) {
  Outcome out;
  out.wwwAuthenticate = "NTLM";
  constexpr std::string_view kScheme = "NTLM ";
  if (authorization.substr(0, kScheme.size()) != kScheme) {
    out.reason = "no NTLM authorization";
    return out;
  }
  auto message = platform::base64Decode(authorization.substr(kScheme.size()));
  if (!message.ok() || message->size() < 12 || std::memcmp(message->data(), kNtlmSignature, 8) != 0) {
    out.reason = "not an NTLM message";
    return out;
  }
  const std::uint32_t type = ntlmLe32(&(*message)[8]);
  if (type == 1) {
    platform::Data challenge = platform::secureRandomBytes(8);
    {
      std::lock_guard<std::mutex> lock(mu_);
      challenges_.push_back(challenge);
      if (challenges_.size() > kNtlmKeptChallenges) challenges_.pop_front();
    }
    const platform::Data target = ntlmUtf16Le("PEER");
    platform::Data info;
    ntlmPut16(info, 2);  // MsvAvNbDomainName
    ntlmPut16(info, static_cast<std::uint16_t>(target.size()));
    info.insert(info.end(), target.begin(), target.end());
    ntlmPut32(info, 0);  // MsvAvEOL
    platform::Data t2(kNtlmSignature, kNtlmSignature + 8);
    ntlmPut32(t2, 2);
    const std::uint32_t header = 48;
    ntlmPut16(t2, static_cast<std::uint16_t>(target.size()));
    ntlmPut16(t2, static_cast<std::uint16_t>(target.size()));
    ntlmPut32(t2, header);
    ntlmPut32(t2, kNtlmUnicode | kNtlmRequestTarget | kNtlmNtlm | kNtlmExtendedSecurity | kNtlmTargetInfo);
    t2.insert(t2.end(), challenge.begin(), challenge.end());
    for (int i = 0; i < 8; ++i) t2.push_back(0);  // context
    ntlmPut16(t2, static_cast<std::uint16_t>(info.size()));
    ntlmPut16(t2, static_cast<std::uint16_t>(info.size()));
    ntlmPut32(t2, header + static_cast<std::uint32_t>(target.size()));
    t2.insert(t2.end(), target.begin(), target.end());
    t2.insert(t2.end(), info.begin(), info.end());
    out.step = Step::Challenge;
    out.wwwAuthenticate = "NTLM " + platform::base64Encode(t2);
    return out;
  }
  if (type != 3 || message->size() < 64) {
    out.reason = "unexpected NTLM message type " + std::to_string(type);
    return out;
  }
  const bool unicode = (ntlmLe32(&(*message)[60]) & kNtlmUnicode) != 0;
  const auto nt = ntlmField(*message, 20);
  const auto domain = ntlmField(*message, 28);
  const auto user = ntlmField(*message, 36);
  if (!nt || !domain || !user) {
    out.reason = "a Type 3 field points outside the message";
    return out;
  }
  out.user = ntlmText(*user, unicode);
  if (out.user != user_) {
    out.reason = "unknown NTLM user";
    return out;
  }
  if (nt->size() <= 24) {
    out.reason = "not an NTLMv2 response";
    return out;
  }
  const platform::Data proof(nt->begin(), nt->begin() + 16);
  const platform::Data blob(nt->begin() + 16, nt->end());
  const std::string domainText = ntlmText(*domain, unicode);
  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = challenges_.begin(); it != challenges_.end(); ++it) {
    if (ntProof(out.user, domainText, password_, *it, blob) == proof) {
      challenges_.erase(it);  // a challenge answers once
      out.step = Step::Accepted;
      out.wwwAuthenticate.clear();
      return out;
    }
  }
  out.reason = "the NTLM response does not match the password";
  return out;
}

}  // namespace testpeer
