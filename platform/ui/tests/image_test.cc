/*
 * Exercises Image end to end: decoding from memory and from files, encoding, pixel edits,
 * nine-slice drawing, and the lookup and caching of picture files. Most tests build a picture from
 * premultiplied words or a fixture, run one operation, and read single pixels back through
 * expectColor, which works in straight 0–255 components. Failures are checked by status code,
 * since callers tell a damaged picture from an unknown or missing one. The drawing tests go
 * through a Context and inspect the picture it makes. The load cache, its budget and the device
 * profile outlive a single call, so the tests that depend on them set them up first, and the
 * budget is put back at the end.
 */
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_profile.h"
#include "platform/ui/drawing.h"

namespace platform::ui {
namespace {

// Without the environment variable the path starts at ".", so the tests then have to run from the
// root of the source tree.
std::string fixture(const std::string& name) {
  const char* root = std::getenv("UVARLO_SOURCE_DIR");
  return std::string(root ? root : ".") + "/platform/ui/tests/fixtures/images/" + name;
}

// Opaque premultiplied ARGB32 words.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kYellow = 0xFFFFFF00;

// Takes the expected colour unpremultiplied: half-transparent white is 255, 255, 255, 128,
// although its stored word has 128 in every channel. pixelAt answers components from 0 to 1, hence
// the factor 255, and the added 0.5 makes a tolerance of 0 mean "rounds to this byte". The
// position goes into the message because a failure is reported at these lines and not at the
// caller's.
void expectColor(const Image& image, int x, int y, int r, int g, int b, int a, int tolerance = 0) {
  Color c = image.pixelAt(x, y);
  EXPECT_NEAR(c.red * 255, r, tolerance + 0.5) << "at " << x << "," << y;
  EXPECT_NEAR(c.green * 255, g, tolerance + 0.5) << "at " << x << "," << y;
  EXPECT_NEAR(c.blue * 255, b, tolerance + 0.5) << "at " << x << "," << y;
  EXPECT_NEAR(c.alpha * 255, a, tolerance + 0.5) << "at " << x << "," << y;
}

TEST(ImageTest, LoadsPngAndJpegByContent) {
  auto png = Image::load(fixture("photo.png"));
  ASSERT_TRUE(png.ok()) << png.status().toString();
  EXPECT_EQ(png->pixelWidth(), 8);
  EXPECT_EQ(png->pixelHeight(), 6);
  EXPECT_EQ(png->scale(), 1);
  expectColor(*png, 0, 0, 255, 255, 255, 128, 1);  // half-transparent white
  expectColor(*png, 1, 0, 255, 0, 0, 255);
  expectColor(*png, 7, 0, 0, 0, 255, 255);
  expectColor(*png, 3, 5, 0, 255, 0, 255);

  auto jpeg = Image::load(fixture("photo.jpg"));
  ASSERT_TRUE(jpeg.ok()) << jpeg.status().toString();
  EXPECT_EQ(jpeg->size(), (Size{16, 16}));
  // JPEG is lossy, so the colours get a tolerance of 24, and the columns read lie well away from
  // the middle, where red and blue bleed into each other.
  expectColor(*jpeg, 2, 8, 255, 0, 0, 255, 24);
  expectColor(*jpeg, 13, 8, 0, 0, 255, 255, 24);

  // A JPEG saved under a ".png" name still loads, as a JPEG.
  std::ifstream in(fixture("jpeg_named.png"), std::ios::binary);
  // The parentheses around the first iterator are needed: without them the line would declare a
  // function instead of reading the file.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Image::sniffFormat({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
            ImageFormat::Jpeg);
  auto named = Image::load(fixture("jpeg_named.png"));
  ASSERT_TRUE(named.ok()) << named.status().toString();
  EXPECT_EQ(named->size(), (Size{16, 16}));
}

TEST(ImageTest, JpegExifOrientationIsAppliedToThePixels) {
  // Stored 16 × 8, left half red and right half blue, tagged 6 ("turn a
  // quarter clockwise to show"). The other tags are patched into a copy.
  std::ifstream in(fixture("exif_rotated.jpg"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is passed because the pattern holds zero bytes, and a string made from the bare
  // literal would end at the first one. The pattern stops just before the orientation value, which
  // puts that byte at tag + 9.
  std::size_t tag = bytes.find(std::string("\x01\x12\x00\x03\x00\x00\x00\x01\x00", 9));
  ASSERT_NE(tag, std::string::npos);
  // Orientations 5 to 8 swap the sides, so the stored 16 × 8 comes out as 8 × 16.
  struct Case {
    char orientation;
    int width, height;
    int redX, redY;  // a pixel that must be red; the mirrored one is blue
  } cases[] = {
      {1, 16, 8, 2, 4},  {2, 16, 8, 13, 4}, {3, 16, 8, 13, 4}, {4, 16, 8, 2, 4},
      {5, 8, 16, 4, 2},  {6, 8, 16, 4, 2},  {7, 8, 16, 4, 13}, {8, 8, 16, 4, 13},
  };
  for (const Case& c : cases) {
    // The same buffer is patched in each round; the byte is overwritten every time, so no case
    // depends on the one before.
    bytes[tag + 9] = c.orientation;
    auto image = Image::decode(bytes);
    ASSERT_TRUE(image.ok()) << image.status().toString();
    EXPECT_EQ(image->pixelWidth(), c.width) << int(c.orientation);
    EXPECT_EQ(image->pixelHeight(), c.height) << int(c.orientation);
    expectColor(*image, c.redX, c.redY, 255, 0, 0, 255, 24);
    // The point opposite through the centre lies in the other half. For orientation 6, red at (4,
    // 2) in 8 × 16 pairs with blue at (8 - 1 - 4, 16 - 1 - 2) = (3, 13). Checking both catches a
    // picture turned the wrong way, which would still have the right size.
    expectColor(*image, c.width - 1 - c.redX, c.height - 1 - c.redY, 0, 0, 255, 255, 24);
  }
  // The unpatched file goes through load as well, so the turn is checked on that path and not just
  // in decode.
  auto upright = Image::load(fixture("exif_rotated.jpg"));
  ASSERT_TRUE(upright.ok());
  EXPECT_EQ(upright->size(), (Size{8, 16}));
}

TEST(ImageTest, ScaleAndNameComeFromTheFileName) {
  auto icon = Image::load(fixture("icon@2x.png"));
  ASSERT_TRUE(icon.ok());
  EXPECT_EQ(icon->scale(), 2);
  // The size is in points, pixels divided by scale: 2 × 2 points at scale 2 are 4 × 4 pixels.
  EXPECT_EQ(icon->size(), (Size{2, 2}));
  EXPECT_EQ(icon->name(), "icon");
  // Pictures derived from a loaded one keep its name, through a chain of changes too.
  EXPECT_EQ(icon->withScale(1).resizable(EdgeInsets{}).name(), "icon");
  EXPECT_EQ(Image::scaleFromFileName("a/b@3x.jpg"), 3);
  // The scale is read from the last path component, so a folder called "a@2x" does not count. The
  // next line shows that a suffix is found without an extension as well.
  EXPECT_EQ(Image::scaleFromFileName("a@2x/b.png"), 1);
  EXPECT_EQ(Image::scaleFromFileName("face@2x"), 2);
}

TEST(ImageTest, DamagedAndUnknownDataAreErrors) {
  struct Case {
    // A string made from a plain literal ends at its first zero byte, so rows that must carry
    // bytes beyond one pass their length explicitly.
    std::string data;
    Status::Code code;
  } cases[] = {
      {"", Status::Code::Unsupported},
      {"GIF8", Status::Code::Unsupported},  // under 6 bytes: not even a GIF header
      {"BM\x00\x00", Status::Code::Corrupt},  // a BMP header cut short
      {"hello, not a picture", Status::Code::Unsupported},
      {std::string("\x89PNG\r\n\x1a\n", 8), Status::Code::Corrupt},
      {std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 11), Status::Code::Corrupt},
      {"GIF89a\x01\x00", Status::Code::Corrupt},
  };
  // The code tells two failures apart: data whose signature is not recognised is Unsupported,
  // while a recognised signature with too little behind it is Corrupt.
  for (const Case& c : cases) {
    auto image = Image::decode(c.data);
    ASSERT_FALSE(image.ok()) << c.data;
    EXPECT_EQ(image.status().code(), c.code) << c.data << ": " << image.status().toString();
  }
  for (const char* name : {"truncated.png", "truncated.jpg"}) {
    auto image = Image::load(fixture(name));
    ASSERT_FALSE(image.ok()) << name;
    EXPECT_EQ(image.status().code(), Status::Code::Corrupt) << image.status().toString();
  }
  // The ".png" name does not help here: the content decides, and unrecognised content is
  // Unsupported and not Corrupt.
  EXPECT_EQ(Image::load(fixture("garbage.png")).status().code(), Status::Code::Unsupported);
  EXPECT_EQ(Image::load(fixture("missing.png")).status().code(), Status::Code::NotFound);
}

// A BMP of `width` × `height` (negative: top row first) with `bits` per
// pixel and `rows` as stored, padding included.
std::string makeTestBmp(std::int32_t width, std::int32_t height, int bits, const std::vector<std::string>& rows,
                        std::uint32_t compression = 0) {
  // The header sizes are computed from the rows really given, while width and height are written
  // as told. A caller can therefore make a header that promises more picture than the data holds.
  std::string out = "BM";
  // BMP numbers are little-endian, so the low byte goes first; u32 builds on this with the low
  // half first. 54 becomes 36 00 00 00 in hexadecimal.
  auto u16 = [&out](std::uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
  };
  auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  std::string pixels;
  for (const auto& r : rows) pixels += r;
  // The 54 bytes are the 14-byte file header and the 40-byte info header; with two rows of 8 bytes
  // the file size written is 70. The same 54 is written again below as the offset of the pixels.
  u32(static_cast<std::uint32_t>(54 + pixels.size()));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(width));
  // The cast keeps the two's complement bits of a negative height: -2 is written as 0xFFFFFFFE,
  // which a reader takes back as a signed number.
  u32(static_cast<std::uint32_t>(height));
  u16(1);
  u16(static_cast<std::uint32_t>(bits));
  u32(compression);
  u32(static_cast<std::uint32_t>(pixels.size()));
  // Four more zero fields of 4 bytes bring the header from 38 to the promised 54 bytes; with
  // fewer, the pixels would start before their stated offset.
  for (int i = 0; i < 4; ++i) u32(0);
  return out + pixels;
}

TEST(ImageTest, DecodesUncompressedBmpAndRefusesDamagedOnes) {
  // 2 × 2, 24-bit, bottom row first, rows padded to 8 bytes: red green / blue yellow.
  const std::string bottomUp = makeTestBmp(2, 2, 24,
                                           {std::string("\xff\x00\x00\x00\xff\xff\x00\x00", 8),    // blue, yellow
                                            std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8)});  // red, green
  auto image = Image::decode(bottomUp);
  ASSERT_TRUE(image.ok()) << image.status().toString();
  ASSERT_EQ(image.value().pixelWidth(), 2);
  ASSERT_EQ(image.value().pixelHeight(), 2);
  // The row stored last has to appear at y = 0, so a decoder that ignored the bottom-up order
  // would show blue here.
  expectColor(image.value(), 0, 0, 255, 0, 0, 255);
  expectColor(image.value(), 1, 0, 0, 255, 0, 255);
  expectColor(image.value(), 0, 1, 0, 0, 255, 255);
  expectColor(image.value(), 1, 1, 255, 255, 0, 255);

  // 32-bit, top row first: the fourth byte is unused, the picture opaque.
  auto topDown = Image::decode(makeTestBmp(1, -2, 32, {std::string("\x00\x00\xff\x00", 4),
                                                       std::string("\xff\x00\x00\x00", 4)}));
  ASSERT_TRUE(topDown.ok()) << topDown.status().toString();
  expectColor(topDown.value(), 0, 0, 255, 0, 0, 255);
  expectColor(topDown.value(), 0, 1, 0, 0, 255, 255);

  // Corrupt covers headers or data that cannot make a picture; Unsupported covers well-formed
  // files using a feature the decoder does not read. The absurd area is 16384 × 16384 pixels, 1
  // GiB at 4 bytes each, and must be refused from a file of just 54 bytes.
  struct Case {
    std::string data;
    Status::Code code;
  } refused[] = {
      {bottomUp.substr(0, bottomUp.size() - 1), Status::Code::Corrupt},                   // last row cut
      {bottomUp.substr(0, 40), Status::Code::Corrupt},                                    // header cut
      {makeTestBmp(100000, 1, 24, {}), Status::Code::Corrupt},                            // absurd width
      {makeTestBmp(16384, -16384, 32, {}), Status::Code::Corrupt},                        // absurd area
      {makeTestBmp(0, 1, 24, {}), Status::Code::Corrupt},                                 // empty
      {makeTestBmp(1, 1, 8, {std::string(4, '\0')}), Status::Code::Unsupported},          // palette
      {makeTestBmp(1, 1, 24, {std::string(4, '\0')}, 1), Status::Code::Unsupported},      // RLE
  };
  for (const Case& c : refused) {
    auto bad = Image::decode(c.data);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.status().code(), c.code) << bad.status().toString();
  }
}

TEST(ImageTest, DecodesTheFirstGifFrame) {
  // 1 × 1, global colour table {red, black}, pixel index 0.
  const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                              0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  // The span takes its length from the array, so the zero bytes inside the data do not cut it
  // short.
  auto image = Image::decode(std::span<const std::uint8_t>(gif));
  ASSERT_TRUE(image.ok()) << image.status().toString();
  expectColor(*image, 0, 0, 255, 0, 0, 255);
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndJpegRoundTripKeepsTheSize) {
  // The words are premultiplied: 0x80400000 is alpha 128 with red 64, a straight red of about 128.
  // PNG stores straight colour, so this pixel is divided on writing and multiplied on reading, and
  // must still round back to 64. The 0 checks that a fully transparent pixel survives the same
  // way.
  std::vector<std::uint32_t> pixels = {kRed, kGreen, kBlue, 0x80400000, 0, kYellow};
  Image image = Image::fromPixels(3, 2, pixels, 2);
  auto png = image.encodePng();
  ASSERT_TRUE(png.ok());
  // The scale is handed in here, as bytes in memory have no file name to take it from.
  auto back = Image::decode(*png, 2);
  ASSERT_TRUE(back.ok());
  // Compares the raw words, all 3 × 2 of them, with no tolerance: the round trip has to be exact.
  EXPECT_EQ(std::vector<std::uint32_t>(back->pixels(), back->pixels() + 6), pixels);

  auto low = image.encodeJpeg(0.1);
  auto high = image.encodeJpeg(1.0);
  ASSERT_TRUE(low.ok() && high.ok());
  // JPEG changes colours and has no alpha, so beyond this point just the format, the order of the
  // sizes and the dimensions are checked.
  EXPECT_EQ(Image::sniffFormat(*high), ImageFormat::Jpeg);
  EXPECT_LT(low->size(), high->size());
  auto decoded = Image::decode(*high);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->pixelWidth(), 3);
  EXPECT_EQ(decoded->pixelHeight(), 2);
  // A default-made Image has no pixels, and encoding it must answer an error instead of an empty
  // file.
  EXPECT_FALSE(Image().encodePng().ok());
}

// The curve is not one straight line: it rises by 40 from 0 to 0.5, by 20 from 0.5 to 0.7 and by
// 25 from 0.7 to 1. Values outside 0 to 1 are held at the ends, 10 and 95. NaN compares false with
// everything, so a plain pair of range checks would let it through; it has to give the lowest
// quality.
TEST(ImageTest, JpegQualityMapping) {
  struct Case {
    double quality;
    int libjpeg;
  } cases[] = {{0.0, 10}, {0.25, 30}, {0.5, 50}, {0.6, 60}, {0.7, 70}, {1.0, 95}, {-1, 10}, {7, 95}, {NAN, 10}};
  for (const Case& c : cases) EXPECT_EQ(jpegQualityFor(c.quality), c.libjpeg) << c.quality;
}

// A 6 × 6 picture with 2-pixel caps: red corners, green edges and a centre
// of a blue and a yellow column, so tiling and stretching look different.
Image nineSliceSource(double scale) {
  std::vector<std::uint32_t> p(36);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      bool capX = x < 2 || x >= 4;
      bool capY = y < 2 || y >= 4;
      // Row 0 becomes red red green green red red, and row 2 green green blue yellow green green.
      p[y * 6 + x] = capX && capY ? kRed : (capX || capY) ? kGreen : (x == 2 ? kBlue : kYellow);
    }
  }
  return Image::fromPixels(6, 6, p, scale);
}

TEST(ImageTest, NineSliceKeepsCornersAndTilesOrStretchesTheMiddle) {
  EdgeInsets caps{2, 2, 2, 2};
  Image tiled = nineSliceSource(1).resizable(caps);
  EXPECT_TRUE(tiled.isResizable());
  EXPECT_EQ(tiled.capInsets(), caps);
  EXPECT_EQ(tiled.resizingMode(), ResizingMode::Tile);

  Context tileContext(Size{20, 20});
  // Without interpolation each source pixel keeps its exact colour, so the checks below need no
  // tolerance. The caps take 2 points on each side, which leaves a centre of 16 points from 2 to
  // 18, filled by eight copies of the two columns.
  tileContext.drawImage(tiled, Rect(0, 0, 20, 20), InterpolationQuality::None);
  Image t = tileContext.makeImage();
  expectColor(t, 0, 0, 255, 0, 0, 255);
  expectColor(t, 19, 19, 255, 0, 0, 255);
  expectColor(t, 1, 18, 255, 0, 0, 255);
  expectColor(t, 10, 0, 0, 255, 0, 255);   // top edge
  expectColor(t, 19, 10, 0, 255, 0, 255);  // right edge
  expectColor(t, 2, 10, 0, 0, 255, 255);   // centre tiles: blue, yellow, blue …
  expectColor(t, 3, 10, 255, 255, 0, 255);
  expectColor(t, 4, 10, 0, 0, 255, 255);

  Context stretchContext(Size{20, 20});
  // Stretched, the 16-point centre shows each column once, 8 points wide: blue from 2 to 10,
  // yellow from 10 to 18. The columns read below, 4 and 15, lie inside those bands.
  stretchContext.drawImage(nineSliceSource(1).resizable(caps, ResizingMode::Stretch), Rect(0, 0, 20, 20),
                           InterpolationQuality::None);
  Image s = stretchContext.makeImage();
  expectColor(s, 0, 0, 255, 0, 0, 255);
  expectColor(s, 4, 10, 0, 0, 255, 255);    // left half of the centre blue
  expectColor(s, 15, 10, 255, 255, 0, 255); // right half yellow
}

TEST(ImageTest, NineSliceCapsAreInPointsAndShrinkForSmallTargets) {
  // At scale 2 the 2-pixel caps are 1 point: in a 2× context they stay 2 pixels.
  Context retina(Size{10, 10}, 2);
  // The insets are points of the source, which is 3 × 3 points at scale 2. Read as pixels, they
  // would give corners of one source pixel. Pixel 1 red and pixel 2 green below pin the edge of
  // the cap at exactly 2 pixels.
  retina.drawImage(nineSliceSource(2).resizable({1, 1, 1, 1}), Rect(0, 0, 10, 10), InterpolationQuality::None);
  Image r = retina.makeImage();
  expectColor(r, 1, 1, 255, 0, 0, 255);
  expectColor(r, 2, 0, 0, 255, 0, 255);
  expectColor(r, 18, 18, 255, 0, 0, 255);

  // A 2 × 2 target is smaller than the caps (4 × 4): only shrunken corners.
  Context tiny(Size{2, 2});
  // The left and right caps want 4 points where 2 exist, so each shrinks to 1, and likewise top
  // and bottom. The four corners then fill the target, leaving no room for green edges or the
  // centre.
  tiny.drawImage(nineSliceSource(1).resizable({2, 2, 2, 2}), Rect(0, 0, 2, 2), InterpolationQuality::None);
  Image small = tiny.makeImage();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) expectColor(small, x, y, 255, 0, 0, 255);
  }

  Image legacy = nineSliceSource(1).stretchable(2, 3);
  // The arguments are the left and the top cap, and one pixel after each is what stretches. The
  // rest is the far cap: right 6 - 2 - 1 = 3 and bottom 6 - 3 - 1 = 2, in the order top, left,
  // bottom, right.
  EXPECT_EQ(legacy.capInsets(), (EdgeInsets{3, 2, 2, 3}));
  EXPECT_EQ(legacy.resizingMode(), ResizingMode::Stretch);
}

TEST(ImageTest, NineSliceAtAFractionalOffsetHasNoSeams) {
  // One colour throughout: drawn at a quarter-pixel offset (a scrolled list),
  // the patches must meet without a lighter line where their edges fall.
  Image solid = Image::fromPixels(6, 6, std::vector<std::uint32_t>(36, kBlue), 1);
  for (ResizingMode mode : {ResizingMode::Stretch, ResizingMode::Tile}) {
    Context c(Size{20, 20}, 2);
    // At scale 2 an offset of 0.25 points is half a pixel, so the first cap ends at 2.25 points,
    // or pixel 4.5. Two patches that each half cover that pixel and are blended in turn give an
    // alpha of 0.5 + 0.5 × 0.5 = 0.75, which is the seam this test looks for.
    c.drawImage(solid.resizable({2, 2, 2, 2}, mode), Rect(0.25, 0.25, 18, 18), InterpolationQuality::Low);
    Image out = c.makeImage();
    // The picture covers pixels 0.5 to 36.5, so its outermost pixels are rightly half covered; the
    // loop stays inside them, where full opacity is required.
    for (int y = 2; y < 36; ++y) {
      for (int x = 2; x < 36; ++x) expectColor(out, x, y, 0, 0, 255, 255);
    }
  }
}

TEST(ImageTest, ResizeCropRotate) {
  Image four = Image::fromPixels(2, 1, {kRed, kBlue}, 1);
  // The size is in points and the scale sets the pixels: 4 × 2 at scale 2 makes 8 × 4, each source
  // pixel filling a 4 × 4 block.
  Image big = four.resized(Size{4, 2}, 2, InterpolationQuality::None);
  EXPECT_EQ(big.pixelWidth(), 8);
  EXPECT_EQ(big.pixelHeight(), 4);
  EXPECT_EQ(big.size(), (Size{4, 2}));
  expectColor(big, 0, 0, 255, 0, 0, 255);
  expectColor(big, 7, 3, 0, 0, 255, 255);
  // A side of zero gives a null picture, not an error status, so callers have to check isNull.
  EXPECT_TRUE(four.resized(Size{0, 5}, 2).isNull());

  // The rectangle is in pixels and is clipped to the picture: 8 - 3 = 5 wide and 4 - 1 = 3 high.
  // Taken as points at scale 2, it would have left 2 × 2. A rectangle wholly outside is an error,
  // as the last check of this block shows.
  auto crop = big.cropped(Rect(3, 1, 10, 10));
  ASSERT_TRUE(crop.ok());
  EXPECT_EQ(crop->pixelWidth(), 5);
  EXPECT_EQ(crop->pixelHeight(), 3);
  EXPECT_EQ(crop->scale(), 2);
  EXPECT_FALSE(big.cropped(Rect(20, 20, 5, 5)).ok());

  struct Case {
    ImageOrientation orientation;
    int width, height;
    std::vector<std::uint32_t> pixels;
  } cases[] = {
      {ImageOrientation::Up, 2, 1, {kRed, kBlue}},
      {ImageOrientation::Down, 2, 1, {kBlue, kRed}},
      {ImageOrientation::Right, 1, 2, {kRed, kBlue}},  // clockwise: the left pixel goes on top
      {ImageOrientation::Left, 1, 2, {kBlue, kRed}},
  };
  for (const Case& c : cases) {
    Image r = four.rotated(c.orientation);
    EXPECT_EQ(r.pixelWidth(), c.width);
    EXPECT_EQ(r.pixelHeight(), c.height);
    // Words are stored row by row, so for the 1 × 2 results the first one is the top pixel.
    EXPECT_EQ(std::vector<std::uint32_t>(r.pixels(), r.pixels() + 2), c.pixels) << static_cast<int>(c.orientation);
  }
}

TEST(ImageTest, MonochromeColorizeMask) {
  Image white = Image::fromPixels(1, 1, {0xFFFFFFFF});
  // White has luminance 1, so the result is the default colour itself, 0.6, 0.45, 0.3 times 255.
  expectColor(white.monochrome(1), 0, 0, 153, 115, 77, 255, 1);  // the default colour at full luminance
  expectColor(white.monochrome(0), 0, 0, 255, 255, 255, 255);
  // The intensity mixes the original with the toned colour: for red, 0.2 × 255 + 0.8 × 153 =
  // 173.4.
  expectColor(white.monochrome(0.8), 0, 0, 173, 143, 112, 255, 1);
  Image halfRed = Image::fromPixels(1, 1, {0x80800000});  // red at alpha 0.5
  // Luminance is taken from the straight colour: pure red weighs about 0.2126, and 0.2126 × 255 is
  // 54. Taken from the premultiplied 128 it would come out near 27. The alpha stays as it was.
  expectColor(halfRed.monochrome(1, Color::whiteColor()), 0, 0, 54, 54, 54, 128, 2);

  Image shape = Image::fromPixels(3, 1, {0xFFFFFFFF, 0xFF808080, 0});
  // The tint is multiplied by the brightness of the pixel, so grey 128 gives red 128 and keeps its
  // full alpha, and a transparent pixel stays empty.
  Image tinted = shape.colorized(Color::redColor());
  expectColor(tinted, 0, 0, 255, 0, 0, 255, 1);
  expectColor(tinted, 1, 0, 128, 0, 0, 255, 2);
  expectColor(tinted, 2, 0, 0, 0, 0, 0);

  // White hides, black shows, grey half-shows.
  Image picture = Image::fromPixels(3, 1, {kRed, kRed, kRed});
  // The alpha left is 1 minus the brightness of the mask: grey 128 leaves 1 - 128 / 255, about
  // 0.498, which is why the check below allows 0.02.
  Image mask = Image::fromPixels(3, 1, {0xFF000000, 0xFFFFFFFF, 0xFF808080});
  Image masked = picture.masked(mask);
  expectColor(masked, 0, 0, 255, 0, 0, 255);
  expectColor(masked, 1, 0, 0, 0, 0, 0);
  EXPECT_NEAR(masked.pixelAt(2, 0).alpha, 0.5, 0.02);
  EXPECT_TRUE(picture.masked(Image()).isNull());

  Image pixel = Image::imageWithColor(Color::rgb255(10, 20, 30));
  EXPECT_EQ(pixel.size(), (Size{1, 1}));
  expectColor(pixel, 0, 0, 10, 20, 30, 255);
  // A 2 × 2 picture needs four words; a count that does not match gives a null picture.
  EXPECT_TRUE(Image::fromPixels(2, 2, {kRed}).isNull());
}

TEST(ImageTest, NamedResourcesPreferTheScreenScale) {
  // TempDir already ends in a separator, so the folder name is appended directly.
  std::string folder = testing::TempDir() + "named_images";
  std::filesystem::create_directories(folder);
  Image icon = Image::fromPixels(2, 2, {kRed, kRed, kRed, kRed});
  ASSERT_TRUE(icon.writePng(folder + "/icon.png").isOk());
  ASSERT_TRUE(icon.writePng(folder + "/icon@2x.png").isOk());
  ASSERT_TRUE(icon.writePng(folder + "/only@3x.png").isOk());
  struct Case {
    std::string name;
    int scale;
    std::optional<std::string> file;
  } cases[] = {
      {"icon", 2, "icon@2x.png"}, {"icon", 3, "icon@2x.png"}, {"icon", 1, "icon.png"},
      {"icon.png", 2, "icon@2x.png"}, {"icon@2x.png", 1, "icon@2x.png"}, {"only", 2, "only@3x.png"},
      {"missing", 2, std::nullopt}, {"icon.jpg", 2, std::nullopt},
  };
  // The variant for the screen wins, otherwise the largest other one: "icon" at 3 gets the 2x
  // file, and "only" at 2 gets the 3x. A name that spells out its variant is taken literally, even
  // on a 1x screen. An extension has to match, so "icon.jpg" does not find the PNG files.
  for (const Case& c : cases) {
    auto found = findNamedImage(folder, c.name, c.scale);
    ASSERT_EQ(found.has_value(), c.file.has_value()) << c.name;
    // The assertion above lets a case through where both are absent, and neither may be
    // dereferenced then.
    if (found) {
      EXPECT_EQ(*found, folder + "/" + *c.file) << c.name;
    }
  }
  auto loaded = imageNamed(folder, "icon", 2);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->scale(), 2);
  EXPECT_EQ(imageNamed(folder, "missing", 2).status().code(), Status::Code::NotFound);
}

// The phone reads "tick.png" as "tick@2x.png" on a 2x screen: a picture file
// named with its extension finds the screen's variant as a named picture
// does, and falls back to the file itself.
TEST(ImageTest, PictureFilesReadTheScreenScalesVariant) {
  const std::string root = testing::TempDir() + "screen_variants";
  // Which variants each folder holds (1: "p.png", 2: "p@2x.png", 3: "p@3x.png").
  const std::vector<std::vector<int>> holdings = {{1}, {1, 2}, {1, 2, 3}, {2}};
  struct Case {
    std::size_t holding;
    int screen;
    double read;  // the scale of the variant read
  } cases[] = {
      {0, 1, 1}, {0, 2, 1}, {0, 3, 1},  // the plain file only
      {1, 1, 1}, {1, 2, 2}, {1, 3, 2},  // no 3x: the larger of the rest
      {2, 1, 1}, {2, 2, 2}, {2, 3, 3},  // each screen its own
      {3, 1, 2}, {3, 2, 2}, {3, 3, 2},  // no plain file at all
  };
  for (std::size_t h = 0; h < holdings.size(); ++h) {
    const std::string folder = root + "/" + std::to_string(h);
    std::filesystem::create_directories(folder);
    for (int scale : holdings[h]) {
      // The side grows with the scale, 2, 4 or 6 pixels, so whichever variant is read measures 2 ×
      // 2 points. That allows one size check for all cases below, and shows that choosing a
      // variant never changes the layout.
      const int side = 2 * scale;
      const std::string file = scale == 1 ? "p.png" : "p@" + std::to_string(scale) + "x.png";
      ASSERT_TRUE(Image::fromPixels(side, side, std::vector<std::uint32_t>(side * side, kRed)).writePng(folder + "/" + file).isOk());
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("folder " + std::to_string(c.holding) + ", screen " + std::to_string(c.screen));
    DeviceProfile device;
    device.scale = c.screen;
    // Image::load has no screen argument and takes the scale from the device profile, so the
    // profile must be in place before the pictures are loaded. It lasts for this round of the
    // loop; imageNamed is given the scale directly.
    ScopedDeviceProfile screen(device);
    const std::string folder = root + "/" + std::to_string(c.holding);
    // The three ways to ask must agree. In folder 3 there is no "p.png" at all, and loading that
    // path still has to find the 2x file.
    for (auto& [what, image] : {std::pair{"file with extension", Image::load(folder + "/p.png")},
                                std::pair{"name with extension", imageNamed(folder, "p.png", c.screen)},
                                std::pair{"name without extension", imageNamed(folder, "p", c.screen)}}) {
      ASSERT_TRUE(image.ok()) << what << ": " << image.status().message();
      EXPECT_EQ(image->scale(), c.read) << what;
      EXPECT_EQ(image->size(), (Size{2, 2})) << what;
      EXPECT_EQ(image->name(), "p") << what;
    }
  }
  DeviceProfile threeX;
  threeX.scale = 3;
  // From here to the end of the test the screen is 3x and folder 2 holds a 3x file, so a scale
  // below 3 proves that no variant was substituted.
  ScopedDeviceProfile screen(threeX);
  // A file that names its variant, or has no extension, is read as named.
  auto named = Image::load(root + "/2/p@2x.png");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->scale(), 2);
  // Overwriting lets the test run again in a temporary folder that still holds the copy.
  std::filesystem::copy_file(root + "/2/p.png", root + "/2/p", std::filesystem::copy_options::overwrite_existing);
  auto bare = Image::load(root + "/2/p");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->scale(), 1);
  EXPECT_EQ(Image::load(root + "/2/q.png").status().code(), Status::Code::NotFound);
}

// A file loaded again answers the picture decoded before while it holds the
// same bytes; a file replaced (also by one of the same size), damaged or
// removed under the same name is read as it is now.
TEST(ImageTest, LoadingAgainKeepsTheDecodedPictureUntilTheFileChanges) {
  // The cache is shared by the whole process, so pictures kept by earlier tests are dropped first.
  Image::clearLoadCache();
  const std::string folder = testing::TempDir() + "kept_images";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/face@2x.png";
  // An ASSERT leaves just the function it stands in, here the lambda: a failed write is reported,
  // but the test goes on.
  auto write = [&](std::uint32_t colour) {
    ASSERT_TRUE(Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, colour)).writePng(path).isOk());
  };
  write(kRed);
  const auto redSize = std::filesystem::file_size(path);
  auto first = Image::load(path);
  auto again = Image::load(path);
  ASSERT_TRUE(first.ok() && again.ok());
  // Equal addresses show that both pictures share one buffer. As the first is still held, a second
  // decoding would have had to put its pixels elsewhere.
  EXPECT_EQ(first->pixels(), again->pixels());
  EXPECT_EQ(again->scale(), 2);
  EXPECT_EQ(again->name(), "face");

  write(kBlue);
  EXPECT_EQ(std::filesystem::file_size(path), redSize);  // what a size-and-time check would miss
  auto replaced = Image::load(path);
  ASSERT_TRUE(replaced.ok());
  expectColor(*replaced, 1, 1, 0, 0, 255, 255);

  // The temporary stream is closed at the end of this statement, so the bytes are on file before
  // the next load. That load must fail instead of answering the blue picture kept from before.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
  EXPECT_FALSE(Image::load(path).ok());
  write(kGreen);
  ASSERT_TRUE(Image::load(path).ok());
  std::filesystem::remove(path);
  // A kept picture must not hide that its file is gone.
  EXPECT_EQ(Image::load(path).status().code(), Status::Code::NotFound);
  std::filesystem::remove_all(folder);
}

// Kept pictures stay within their budget, the least recently used leaving
// first; a picture too large to keep is decoded on every load.
TEST(ImageTest, KeptPicturesStayWithinTheirBudget) {
  Image::clearLoadCache();
  constexpr std::size_t kBudget = 64 * 1024;
  // The call answers the budget in force before, which is kept to be put back at the end. The
  // check after it therefore also relies on no earlier test leaving a different budget behind.
  const std::size_t defaultBudget = Image::setLoadCacheBudget(kBudget);
  EXPECT_EQ(defaultBudget, kImageLoadCacheBytes);
  const std::string folder = testing::TempDir() + "budget_images";
  std::filesystem::create_directories(folder);
  constexpr int kSide = 40;  // 6.4 kB of pixels: a dozen pass the budget
  auto file = [&](int i) { return folder + "/p" + std::to_string(i) + ".png"; };
  const Image square = Image::fromPixels(kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, kRed));
  // Holds addresses to compare, never to read through: the pictures they came from are released at
  // the end of each round.
  std::vector<const std::uint32_t*> pixels;
  // Each picture is 40 × 40 × 4 = 6400 bytes, so twelve need 76,800 of the 65,536 allowed, and at
  // most ten can be kept. The total is checked after each load, because the budget may not be
  // passed even for a moment between loads.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(square.writePng(file(i)).isOk());
    auto loaded = Image::load(file(i));
    ASSERT_TRUE(loaded.ok());
    pixels.push_back(loaded->pixels());
    EXPECT_LE(Image::loadCacheBytes(), kBudget);
  }
  // The file loaded last is answered from the cache, while the first, the least recently used, had
  // to leave and is decoded anew.
  EXPECT_EQ(Image::load(file(11))->pixels(), pixels[11]);
  EXPECT_NE(Image::load(file(0))->pixels(), pixels[0]);

  // The pixels take 80 × 80 × 4 = 25,600 bytes, which would fit the budget as a whole, so the
  // limit for a single picture lies below it. An unchanged total after the load shows that nothing
  // was evicted for it either.
  const Image large = Image::fromPixels(kSide * 2, kSide * 2, std::vector<std::uint32_t>(kSide * kSide * 4, kBlue));
  ASSERT_TRUE(large.writePng(folder + "/large.png").isOk());
  const std::size_t before = Image::loadCacheBytes();
  auto big = Image::load(folder + "/large.png");
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(Image::loadCacheBytes(), before);
  // The first picture is still held, so a second decoding cannot land at the same address.
  EXPECT_NE(Image::load(folder + "/large.png")->pixels(), big->pixels());
  // Budget and cache belong to the process, so both are reset for the tests that follow.
  Image::setLoadCacheBudget(defaultBudget);
  Image::clearLoadCache();
  EXPECT_EQ(Image::loadCacheBytes(), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::ui
