/*
 * Finds a movie's length by walking nested boxes: the top level for "moov", its payload for
 * "mvhd", then the fields inside. The spans are views into the caller's bytes and copy nothing, so
 * those bytes must outlive the walk. Missing, truncated and unknown values all come out as 0,
 * which lets callers test for > 0.
 */
#include "platform/media/movie_file.h"

#include <optional>

#include "platform/files.h"

namespace platform::media {
namespace {

// Folds in the most significant byte first: 00 00 02 58 gives 600. The caller checks the bounds,
// and n may be at most 8.
std::uint64_t readBE(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

struct Box {
  std::string type;
  std::span<const std::uint8_t> payload;
  std::size_t next = 0;  // offset of the following box in the parent
};

// The box at `at` of `parent`, or nothing when its header or size does not
// fit (a truncated or corrupt file ends the walk).
std::optional<Box> boxAt(std::span<const std::uint8_t> parent, std::size_t at) {
  // Needs at <= parent.size(), or the subtraction wraps; findChild's loop condition ensures it.
  if (parent.size() - at < kBoxHeaderSize) return std::nullopt;
  std::uint64_t size = readBE(parent, at, 4);
  std::size_t header = kBoxHeaderSize;
  if (size == 1) {
    if (parent.size() - at < kBoxHeaderSize + kLargeSizeFieldSize) return std::nullopt;
    size = readBE(parent, at + kBoxHeaderSize, kLargeSizeFieldSize);
    header += kLargeSizeFieldSize;
  } else if (size == 0) {
    size = parent.size() - at;
  }
  // A size below the header would make the payload length wrap. Rejecting it also keeps next
  // beyond at, so the walk always advances. Comparing with the bytes left avoids overflow in at +
  // size for a huge 64-bit size.
  if (size < header || size > parent.size() - at) return std::nullopt;
  Box box;
  box.type.assign(reinterpret_cast<const char*>(parent.data() + at + 4), 4);
  box.payload = parent.subspan(at + header, static_cast<std::size_t>(size) - header);
  box.next = at + static_cast<std::size_t>(size);
  return box;
}

std::optional<std::span<const std::uint8_t>> findChild(std::span<const std::uint8_t> parent,
                                                       const char* type) {
  for (std::size_t at = 0; at < parent.size();) {
    auto box = boxAt(parent, at);
    if (!box) return std::nullopt;
    if (box->type == type) return box->payload;
    at = box->next;
  }
  return std::nullopt;
}

}  // namespace

double movieDurationFromBytes(std::span<const std::uint8_t> bytes) {
  const auto moov = findChild(bytes, "moov");
  if (!moov) return 0;
  const auto mvhd = findChild(*moov, "mvhd");
  if (!mvhd || mvhd->size() < kFullBoxHeaderSize) return 0;
  const auto& b = *mvhd;
  const int version = b[0];
  std::size_t at = kFullBoxHeaderSize;
  std::uint64_t timescale = 0;
  std::uint64_t duration = 0;
  std::uint64_t unknown = 0;
  if (version == 0) {
    // Version 0 needs 4 + 8 + 8 = 20 bytes, version 1 needs 4 + 16 + 12 = 32.
    if (b.size() < at + kMvhdV0TimesSize + 8) return 0;
    at += kMvhdV0TimesSize;
    timescale = readBE(b, at, 4);
    duration = readBE(b, at + 4, 4);
    unknown = 0xFFFFFFFFull;
  } else if (version == 1) {
    if (b.size() < at + kMvhdV1TimesSize + 12) return 0;
    at += kMvhdV1TimesSize;
    timescale = readBE(b, at, 4);
    duration = readBE(b, at + 4, 8);
    unknown = ~0ull;
  } else {
    return 0;
  }
  if (timescale == 0 || duration == unknown) return 0;
  // Time scale 600 and duration 1500 give 2.5 seconds.
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

double movieDuration(const std::string& path) {
  auto data = readWholeFile(path);
  if (!data.ok()) return 0;
  const auto& d = data.value();
  return movieDurationFromBytes(std::span<const std::uint8_t>(d.data(), d.size()));
}

}  // namespace platform::media
