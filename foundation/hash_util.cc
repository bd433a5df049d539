/*
 * Turns bytes, text or a file's contents into MD5 text through the platform's digest and hex
 * helpers, and draws random letter keys.
 */
#include "foundation/hash_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/crypto.h"

namespace foundation::StringUtil {

void md5HexString(const std::uint8_t* input, std::uint32_t length, char output[33]) {
  const std::string hex = platform::hexString(platform::md5(platform::ByteView(input, length)));
  std::memcpy(output, hex.data(), 32);
  output[32] = '\0';
}

std::string getMD5Str(std::string_view text) {
  // The digest covers what a C string would hold: "ab\0cd" gives the same text as "ab".
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  return platform::hexString(platform::md5(text));
}

std::optional<std::string> getFileMD5WithPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  platform::Hasher hasher(platform::HashAlgorithm::Md5);
  std::uint8_t buffer[kFileDigestChunk];
  bool failed = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any byte arrives; the same chunk is then tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    hasher.update(platform::ByteView(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return platform::hexString(hasher.finish());
}

std::string getRandomString() {
  constexpr std::size_t kLength = 32;
  constexpr unsigned kLetters = 26;
  // Bytes at or above the largest multiple of 26 are dropped, so every
  // letter is equally likely.
  constexpr unsigned kLimit = 256 - 256 % kLetters;
  std::string out;
  out.reserve(kLength);
  while (out.size() < kLength) {
    for (std::uint8_t b : platform::secureRandomBytes(kLength)) {
      // 256 % 26 is 22, so the limit is 234: byte 233 gives 'Z', while 234 to 255 would favour "A"
      // to "V". Dropped bytes can leave a batch short, hence the outer loop.
      if (b >= kLimit) continue;
      out.push_back(static_cast<char>('A' + b % kLetters));
      if (out.size() == kLength) break;
    }
  }
  return out;
}

}  // namespace foundation::StringUtil
