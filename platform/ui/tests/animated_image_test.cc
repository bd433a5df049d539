/*
 * Encodes small GIFs in memory with giflib and checks how they are decoded, timed, looped and
 * played. makeGif turns a list of GifFrame into bytes, AnimatedImage::fromData decodes them, and
 * pixelsOf flattens a frame for comparison with the colour constants. The later tests hand such an
 * image to an AnimatedImageView, advance the manual clock and record each frame index the view
 * reports. Still pictures, cut files and randomly damaged bytes cover the input that is not a
 * well-formed animation.
 */
#include "platform/ui/animated_image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/observable.h"
#include "platform/test_clock.h"

namespace platform::ui {
namespace {

// Palette indices of the fixtures; index 3 is the transparent one when a
// frame asks for transparency.
constexpr int kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2, kClearIndex = 3;
// Pixels are 0xAARRGGBB. A cleared pixel is zero in alpha too, so it differs from the opaque black
// that palette index 3 gives when a frame is not transparent.
constexpr std::uint32_t kRedPixel = 0xFFFF0000, kGreenPixel = 0xFF00FF00, kBluePixel = 0xFF0000FF, kClearPixel = 0;

// The tests fill this by position, so the order of the fields matters: {1, 0, 1, 1, {kGreenIndex},
// 10, DISPOSE_BACKGROUND}.
struct GifFrame {
  int left = 0, top = 0, width = 1, height = 1;
  // Rows run from top to bottom, even for an interlaced frame. makeGif slices this vector without
  // checking its length.
  std::vector<GifPixelType> pixels;  // width × height palette indices
  int delayCentiseconds = 10;
  int disposal = DISPOSE_DO_NOT;
  bool transparent = false;  // index 3 is transparent
  bool interlaced = false;
};

// Output callback for giflib. UserData is the pointer given to EGifOpen, and returning the full
// length tells the library that the write succeeded.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A GIF written with giflib's encoder: a screen of w × h, a four-colour
// table, the frames, and the loop extension when `loops` is set.
std::vector<std::uint8_t> makeGif(int w, int h, const std::vector<GifFrame>& frames, std::optional<int> loops,
                                  bool trailer = true) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  EXPECT_NE(gif, nullptr);
  // Selects GIF89a, which the extensions below need. It has to come before the screen descriptor,
  // since the header is written with that.
  EGifSetGifVersion(gif, true);
  const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  // giflib accepts colour tables only in sizes that are powers of two, hence four entries.
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The background index is 0, red. A decoder that painted disposed areas in that colour, instead
  // of clearing them, would fail the compositing test.
  EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, map), GIF_OK);
  // No value writes no extension at all, which differs from writing a count of 0.
  if (loops) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The sub-block holds the id 1 and then the count, low byte first: 1000 is 0x3E8 and goes out
    // as 0xE8, 0x03.
    const GifByteType count[] = {1, static_cast<GifByteType>(*loops & 0xFF), static_cast<GifByteType>(*loops >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, sizeof app, app);
    EGifPutExtensionBlock(gif, sizeof count, count);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifFrame& f : frames) {
    // The control block applies to the image that follows it, so it is written before the image
    // descriptor.
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delayCentiseconds;
    gcb.TransparentColor = f.transparent ? kClearIndex : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const std::size_t n = EGifGCBToExtension(&gcb, ext);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
    // With no colour table of its own, the frame uses the screen's.
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr), GIF_OK);
    // Interlaced rows go out in the four passes' order.
    std::vector<int> order;
    // Each pair is a first row and a step; giflib writes lines as they come, so the reordering is
    // done here. Ten rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (auto [start, step] : f.interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                           : std::vector<std::pair<int, int>>{{0, 1}}) {
      for (int y = start; y < f.height; y += step) order.push_back(y);
    }
    std::vector<GifPixelType> row;
    for (int y : order) {
      // EGifPutLine takes a pointer to mutable pixels and the frames are const, so each row is
      // copied first.
      row.assign(f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
      EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
    }
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  // The encoder made its own copy of the table, so this one still has to be freed here.
  GifFreeMapObject(map);
  // 0x3B is the trailer that closing the file appends; dropping it leaves the frames whole.
  if (!trailer && !out.empty() && out.back() == 0x3B) out.pop_back();
  return out;
}

// Reads the image as one run of width × height pixels, with the rows back to back.
std::vector<std::uint32_t> pixelsOf(const Image& image) {
  return std::vector<std::uint32_t>(image.pixels(), image.pixels() + image.pixelWidth() * image.pixelHeight());
}

// Ten 3 × 1 frames, each painting one pixel over the last, so every frame
// depends on all before it.
std::vector<std::uint8_t> longGif() {
  std::vector<GifFrame> frames;
  for (int i = 0; i < 10; ++i) {
    GifFrame f;
    f.left = i % 3;
    f.pixels = {static_cast<GifPixelType>(i % 3)};
    frames.push_back(f);
  }
  // Replaces the first frame with a full blue row, so the single pixels that follow land on known
  // colours: frame 1 gives blue, green, blue.
  frames[0] = {0, 0, 3, 1, {kBlueIndex, kBlueIndex, kBlueIndex}};
  return makeGif(3, 1, frames, 0);
}

TEST(AnimatedImageTest, DelaysUnderTwoHundredthsBecomeATenth) {
  struct Row {
    int centiseconds;
    double seconds;
  } rows[] = {{0, 0.1}, {1, 0.1}, {2, 0.02}, {10, 0.1}, {50, 0.5}};
  std::vector<GifFrame> frames;
  for (const Row& r : rows) frames.push_back({0, 0, 1, 1, {kRedIndex}, r.centiseconds});
  // The explicit span selects the overload for bytes; there is one for strings as well. The vector
  // is a temporary that dies after this statement, so the image must not refer to it later.
  auto image = AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(1, 1, frames, std::nullopt)));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frameCount(), 5);
  double total = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(image->delayAt(i), rows[i].seconds) << rows[i].centiseconds;
    total += rows[i].seconds;
  }
  // The sum uses the corrected delays: 0.82 s here, where the raw values add up to 0.63 s.
  EXPECT_DOUBLE_EQ(image->duration(), total);
}

TEST(AnimatedImageTest, FramesAreCompositedWithDisposalAndTransparency) {
  // A 2 × 1 screen: red everywhere; green on the right, then cleared to the
  // background; blue on the left; a transparent pixel over it (blue shows);
  // red on the right, then restored to what was before it.
  const std::vector<GifFrame> frames = {
      {0, 0, 2, 1, {kRedIndex, kRedIndex}},
      {1, 0, 1, 1, {kGreenIndex}, 10, DISPOSE_BACKGROUND},
      {0, 0, 1, 1, {kBlueIndex}},
      {0, 0, 1, 1, {kClearIndex}, 10, DISPOSE_DO_NOT, true},
      {1, 0, 1, 1, {kRedIndex}, 10, DISPOSE_PREVIOUS},
      {0, 0, 1, 1, {kGreenIndex}},
  };
  // A frame's disposal takes effect before the next one is drawn and does not show in its own
  // picture. Frame 1 still has its green pixel; in frame 2 that pixel is clear and blue is painted
  // on the left. Likewise frame 4 shows its red, and frame 5 has the clear pixel back.
  const std::vector<std::vector<std::uint32_t>> expected = {
      {kRedPixel, kRedPixel}, {kRedPixel, kGreenPixel}, {kBluePixel, kClearPixel}, {kBluePixel, kClearPixel}, {kBluePixel, kRedPixel}, {kGreenPixel, kClearPixel},
  };
  auto image = AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(2, 1, frames, std::nullopt)));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->frameCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixelsOf(image->frameAt(i)), expected[i]) << "frame " << i;
  // The still decoder shows the same first frame.
  auto first = Image::decode(std::span<const std::uint8_t>(makeGif(2, 1, frames, std::nullopt)));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(pixelsOf(*first), expected[0]);
}

TEST(AnimatedImageTest, InterlacedRowsLandInPlace) {
  // Ten rows put at least one row in each of the four passes.
  GifFrame f{0, 0, 1, 10, {}};
  f.interlaced = true;
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 10; ++y) {
    // Neighbouring rows differ in colour, so a row put in the wrong place shows up in the
    // comparison.
    f.pixels.push_back(static_cast<GifPixelType>(y % 3));
    expected.push_back(y % 3 == 0 ? kRedPixel : y % 3 == 1 ? kGreenPixel : kBluePixel);
  }
  auto image = AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(1, 10, {f}, std::nullopt)));
  ASSERT_TRUE(image);
  EXPECT_EQ(pixelsOf(image->frameAt(0)), expected);
}

TEST(AnimatedImageTest, LoopCountComesFromTheLoopExtension) {
  const std::vector<GifFrame> two = {{0, 0, 1, 1, {kRedIndex}}, {0, 0, 1, 1, {kGreenIndex}}};
  struct Row {
    std::optional<int> loops;
    // No extension means one play, 0 means without end, and other counts are taken as written.
    // 1000 doesn't fit in one byte, so it also checks the high one.
    int expected;
  } rows[] = {{std::nullopt, 1}, {0, 0}, {3, 3}, {1000, 1000}};
  for (const Row& r : rows) {
    auto image = AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(1, 1, two, r.loops)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->loopCount(), r.expected) << r.loops.value_or(-1);
  }
}

TEST(AnimatedImageTest, FramesPastTheCapAreDecodedOnDemandAndMatch) {
  const std::vector<std::uint8_t> bytes = longGif();
  auto all = AnimatedImage::fromData(std::span<const std::uint8_t>(bytes));
  // The second argument is the scale and the third the number of frames to decode in advance. The
  // cap must not change frameCount().
  auto capped = AnimatedImage::fromData(std::span<const std::uint8_t>(bytes), 1, 3);
  ASSERT_TRUE(all && capped);
  ASSERT_EQ(capped->frameCount(), 10);
  EXPECT_EQ(capped->decodedFrameCount(), 3);
  EXPECT_EQ(all->decodedFrameCount(), 10);
  // Forwards, then backwards and around as a looping view and a seek do.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 4, 3, 8, 0, 6, 2, 7}) {
    EXPECT_EQ(pixelsOf(capped->frameAt(i)), pixelsOf(all->frameAt(i))) << "frame " << i;
    // The three frames decoded in advance plus at most one made on demand, however far the index
    // jumps.
    EXPECT_LE(capped->decodedFrameCount(), 4);
  }
  EXPECT_DOUBLE_EQ(capped->duration(), all->duration());
}

TEST(AnimatedImageTest, StillPicturesAreOneFrameAndOtherDataIsNone) {
  const Image still = Image::fromPixels(2, 1, {kRedPixel, kBluePixel});
  auto png = still.encodePng();
  ASSERT_TRUE(png.ok());
  auto one = AnimatedImage::fromData(std::span<const std::uint8_t>(*png), 2);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->frameCount(), 1);
  EXPECT_EQ(one->loopCount(), 1);
  EXPECT_EQ(one->duration(), 0);
  // At scale 2, the 2 × 1 pixels measure 1 × 0.5 points.
  EXPECT_EQ(one->size(), (Size{1, 0.5}));
  EXPECT_EQ(pixelsOf(one->frameAt(0)), pixelsOf(still));

  std::vector<std::uint8_t> truncated = longGif();
  // The earlier frames are intact, but the file is expected to be refused as a whole.
  truncated.resize(truncated.size() - 12);  // inside the last frames' data
  const std::vector<GifFrame> frames = {{0, 0, 1, 1, {kRedIndex}}, {0, 0, 1, 1, {kGreenIndex}}};
  for (const std::string& data : {std::string(""), std::string("GIF"), std::string("GIF8"), std::string("GIF89a\x01"),
                                  std::string("not a picture at all"),
                                  std::string(truncated.begin(), truncated.end())}) {
    EXPECT_FALSE(AnimatedImage::fromData(data)) << data.size() << " bytes";
  }
  // A missing trailer is common and harmless.
  auto noTrailer =
      AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(1, 1, frames, std::nullopt, false)));
  ASSERT_TRUE(noTrailer);
  EXPECT_EQ(noTrailer->frameCount(), 2);
}

TEST(AnimatedImageTest, DamagedBytesNeverReadOutsideTheirFrames) {
  // Frames placed partly off the screen, transparency and every disposal,
  // then bytes flipped and cut: whatever decodes stays on its screen (the
  // sanitizers check the reads and writes), the rest is refused.
  std::vector<GifFrame> frames = {
      {0, 0, 3, 2, {0, 1, 2, 2, 1, 0}},
      {2, 1, 3, 3, {3, 3, 3, 0, 1, 2, 2, 1, 0}, 0, DISPOSE_BACKGROUND, true},
      {1, 0, 2, 2, {1, 1, 1, 1}, 3, DISPOSE_PREVIOUS},
      {0, 1, 1, 1, {2}},
  };
  const std::vector<std::uint8_t> good = makeGif(3, 2, frames, 0);
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::uint32_t seed = 12345;
  // Advances the shared seed, then returns 15 of its upper bits through the comma operator.
  auto random = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
      // The first six bytes, the signature and version, are spared so that the damage reaches the
      // code behind the header check.
      bytes[6 + random() % (bytes.size() - 6)] = static_cast<std::uint8_t>(random());
    }
    // Every fourth round also cuts the data, to a length from 6 up to one byte less than the
    // whole.
    if (round % 4 == 0) bytes.resize(6 + random() % (bytes.size() - 6));
    // The cap runs through 1, 2 and 3, so decoding in advance and on demand both meet damaged
    // data.
    auto image = AnimatedImage::fromData(std::span<const std::uint8_t>(bytes), 1, 1 + round % 3);
    if (!image) continue;
    ++decoded;
    // Going backwards asks for the last frame first, which a capped image may have to rebuild from
    // earlier ones.
    for (int i = image->frameCount() - 1; i >= 0; --i) {
      const Image frame = image->frameAt(i);
      ASSERT_FALSE(frame.isNull());
      // Compared with the image's own size, not 3 × 2, because a changed byte may have altered the
      // screen size. At scale 1, points and pixels are equal.
      EXPECT_EQ(frame.pixelWidth() * frame.pixelHeight(), image->size().width * image->size().height);
    }
  }
  // Without this the test would also pass if each damaged file were refused.
  EXPECT_GT(decoded, 0);
}

TEST(AnimatedImageTest, FromFileTakesTheScaleFromTheName) {
  const std::string folder = ::testing::TempDir() + "animated_image_test";
  ASSERT_TRUE(createFolder(folder).isOk());
  // The "@2x" before the extension sets the scale, so the 4 × 2 pixels become 2 × 1 points.
  const std::string path = folder + "/rtx_face_3@2x.gif";
  const std::vector<std::uint8_t> bytes = makeGif(4, 2, {{0, 0, 1, 1, {kRedIndex}}}, 0);
  ASSERT_TRUE(atomicWrite(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).isOk());
  auto image = AnimatedImage::fromFile(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), (Size{2, 1}));
  EXPECT_FALSE(AnimatedImage::fromFile(folder + "/missing.gif"));
  removeItem(folder);
}

class AnimatedImageViewTest : public ::testing::Test {
 protected:
  // Declared before the view, so the view is created under the manual clock and destroyed before
  // it goes.
  ScopedManualClock clock_;
  std::shared_ptr<AnimatedImageView> view_ = std::make_shared<AnimatedImageView>(Rect(0, 0, 1, 1));
  std::vector<int> shown_;

  void SetUp() override {
    // Receives the old and the new index and keeps the new one; `this` is the key by which
    // TearDown removes the observer.
    view_->frameIndexObservable().observe(this, [this](const int&, const int& index) { shown_.push_back(index); });
  }
  // shown_ is declared after view_ and so destroyed first. Removing the observer here keeps a late
  // notification from writing to a dead vector.
  void TearDown() override { view_->frameIndexObservable().removeObserver(this); }

  // Three frames of 0.1, 0.2 and 0.3 s.
  static AnimatedImage threeFrames(std::optional<int> loops) {
    const std::vector<GifFrame> frames = {
        {0, 0, 1, 1, {kRedIndex}, 10}, {0, 0, 1, 1, {kGreenIndex}, 20}, {0, 0, 1, 1, {kBlueIndex}, 30}};
    return *AnimatedImage::fromData(std::span<const std::uint8_t>(makeGif(1, 1, frames, loops)));
  }
};

TEST_F(AnimatedImageViewTest, EachFrameShowsForItsOwnDelayAndPlaysTheLoopCount) {
  view_->setAnimatedImage(threeFrames(2));
  // The view takes its repeat count from the image's loop count.
  EXPECT_EQ(view_->animationRepeatCount(), 2);
  ImageView& asImageView = *view_;  // started through the base, as callers holding an ImageView do
  asImageView.startAnimating();
  EXPECT_TRUE(asImageView.isAnimating());
  // Drops anything reported while the image was set and started, so the list holds just the steps
  // that playback makes.
  shown_.clear();
  VirtualTime::advance(0.099);
  EXPECT_EQ(view_->currentFrameIndex(), 0);
  // Completes the first frame's 0.1 s exactly; a millisecond earlier it was still showing.
  VirtualTime::advance(0.001);
  EXPECT_EQ(view_->currentFrameIndex(), 1);
  EXPECT_EQ(pixelsOf(view_->displayedImage()), std::vector<std::uint32_t>{kGreenPixel});
  VirtualTime::advance(0.2);
  EXPECT_EQ(view_->currentFrameIndex(), 2);
  // Finishes the third frame (0.3 s) and the second play (0.6 s); the extra 5 s would reveal a
  // third play.
  VirtualTime::advance(0.3 + 0.6 + 5);
  // Two plays, then it rests on the last frame.
  EXPECT_EQ(shown_, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_FALSE(view_->isAnimating());
  EXPECT_EQ(pixelsOf(view_->displayedImage()), std::vector<std::uint32_t>{kBluePixel});
}

TEST_F(AnimatedImageViewTest, StopKeepsTheFrameAndForeverRunsOn) {
  view_->setAnimatedImage(threeFrames(0));
  view_->startAnimating();
  VirtualTime::advance(6.0 * 10);  // ten plays of 0.6 s
  EXPECT_TRUE(view_->isAnimating());
  // The advance above ended on a whole play, so 0.15 s more falls in the second frame, which lasts
  // from 0.1 to 0.3 s.
  VirtualTime::advance(0.15);
  view_->stopAnimating();
  EXPECT_FALSE(view_->isAnimating());
  EXPECT_EQ(view_->currentFrameIndex(), 1);
  const std::size_t steps = shown_.size();
  // Long enough for several plays, so a timer left running after the stop would add steps.
  VirtualTime::advance(5);
  EXPECT_EQ(shown_.size(), steps);
  EXPECT_EQ(pixelsOf(view_->displayedImage()), std::vector<std::uint32_t>{kGreenPixel});

  // A still picture shows and never starts.
  view_->setAnimatedImage(AnimatedImage::fromData(std::span<const std::uint8_t>(
      *Image::fromPixels(1, 1, {kRedPixel}).encodePng())));
  view_->startAnimating();
  EXPECT_FALSE(view_->isAnimating());
  EXPECT_EQ(pixelsOf(view_->displayedImage()), std::vector<std::uint32_t>{kRedPixel});
  // Setting no image also clears the picture on display.
  view_->setAnimatedImage(std::nullopt);
  EXPECT_TRUE(view_->displayedImage().isNull());
}

}  // namespace
}  // namespace platform::ui
