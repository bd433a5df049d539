/*
 * Builds small movie files as raw bytes and checks the duration read from them. The helpers nest:
 * mvhd() lays out a header payload, box() puts a size and type in front of a payload, and concat()
 * joins boxes side by side. The first test passes such buffers to movieDurationFromBytes(), the
 * second reads a bundled movie from disk.
 */
#include "platform/media/movie_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian: put(b, 0x0102, 4) appends 00 00 01 02. Keep n at 8 or less, since shifting a 64-bit
// value by 64 is undefined.
void put(Bytes& b, std::uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The size counts the header too: 8 bytes, or 16 in the large form, where the 32-bit size is 1 and
// the real size follows the type. type needs at least four characters.
Bytes box(const char* type, const Bytes& payload, bool large = false) {
  Bytes b;
  if (large) {
    put(b, 1, 4);
    b.insert(b.end(), type, type + 4);
    put(b, payload.size() + 16, 8);
  } else {
    put(b, payload.size() + 8, 4);
    b.insert(b.end(), type, type + 4);
  }
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Version 1 widens both dates and the duration to 8 bytes but leaves the time scale at 4, so the
// payload is 112 bytes instead of 100.
Bytes mvhd(int version, std::uint64_t timescale, std::uint64_t duration) {
  Bytes p;
  put(p, static_cast<std::uint64_t>(version) << 24, 4);
  const int wide = version == 1 ? 8 : 4;
  put(p, 0, wide);  // creation
  put(p, 0, wide);  // modification
  put(p, timescale, 4);
  put(p, duration, wide);
  p.resize(p.size() + 80, 0);  // rate, volume, matrix, next track id
  return box("mvhd", p);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(MovieFileTest, DurationIsTheHeaderValueOverItsTimeScale) {
  const Bytes ftyp = box("ftyp", Bytes{'i', 's', 'o', 'm', 0, 0, 2, 0});
  const Bytes mdat = box("mdat", Bytes(37, 0xAB));
  const Bytes truncated = [&] {
    Bytes b = concat({ftyp, box("moov", mvhd(0, 600, 1500))});
    // The moov takes 116 bytes, so 56 of them remain. Time scale and duration are still there, but
    // the sizes of moov and mvhd now reach past the end, and 0 is expected.
    b.resize(b.size() - 60);
    return b;
  }();
  struct Case {
    const char* name;
    Bytes bytes;
    double seconds;
  };
  const Case cases[] = {
      {"version 0 after other boxes", concat({ftyp, mdat, box("moov", mvhd(0, 600, 1500))}), 2.5},
      {"version 1", concat({ftyp, box("moov", mvhd(1, 90000, 90000ull * 7))}), 7},
      {"64-bit box size", concat({ftyp, box("moov", mvhd(0, 1000, 250), true)}), 0.25},
      {"mvhd after another child", concat({box("moov", concat({box("udta", Bytes(5, 1)), mvhd(0, 10, 35)}))}), 3.5},
      {"time scale 0", concat({box("moov", mvhd(0, 0, 100))}), 0},
      {"unknown duration", concat({box("moov", mvhd(0, 600, 0xFFFFFFFFull))}), 0},
      {"truncated header", truncated, 0},
      {"no moov", concat({ftyp, mdat}), 0},
      {"box size past the end", Bytes{0, 0, 1, 0, 'm', 'o', 'o', 'v', 0, 0}, 0},
      {"garbage", Bytes{'G', 'I', 'F', '8', '9', 'a'}, 0},
      {"empty", Bytes{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(movieDurationFromBytes(c.bytes), c.seconds);
  }
}

TEST(MovieFileTest, BundledDemoMovieHasItsDuration) {
  const std::string path = demoMedia("CameraRoll/MOV_0005.mp4");
  EXPECT_DOUBLE_EQ(movieDuration(path), 3.0);
  EXPECT_EQ(movieDuration(path + ".missing"), 0);
}

}  // namespace
}  // namespace platform::media
