#include "agent/key_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace agent {
namespace {

bool isBlank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One field of at most 10 bytes: 10 decimal digits always fit in 64 bits.
std::uint64_t readField(std::span<const std::uint8_t> field, bool& hasDigits) {
  std::size_t i = 0;
  while (i < field.size() && isBlank(field[i])) ++i;
  std::uint64_t value = 0;
  hasDigits = false;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    hasDigits = true;
  }
  return value;
}

std::span<const std::uint8_t> fieldAt(std::span<const std::uint8_t> text, std::size_t offset) {
  if (offset >= text.size()) return {};
  return text.subspan(offset, std::min(kKeyFileFieldSize, text.size() - offset));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

KeyFileText parseKeyFileText(std::span<const std::uint8_t> text) {
  KeyFileText out;
  out.numbers.modulus = readField(fieldAt(text, kKeyFileModulusOffset), out.modulusHasDigits);
  out.numbers.exponent = readField(fieldAt(text, kKeyFileExponentOffset), out.exponentHasDigits);
  return out;
}

bool isUsableKeyUpdate(const KeyFileText& text) {
  return text.modulusHasDigits && text.exponentHasDigits && text.numbers.modulus > 255 &&
         text.numbers.exponent != 0;
}

std::optional<KeyNumbers> readKeyFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  std::array<std::uint8_t, kKeyFileSize> buf{};
  const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
  return parseKeyFileText(std::span<const std::uint8_t>(buf.data(), n)).numbers;
}

bool syncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool writeKeyFileAtomically(const std::string& path, std::span<const std::uint8_t> content) {
  if (path.empty()) return false;
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename lives in the folder: until the folder is flushed a power cut
  // can bring the old key back, while the server already uses the new one.
  return syncFolderOf(path);
}

}  // namespace agent
