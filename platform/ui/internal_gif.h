// GIF frames read one at a time from bytes in memory, composited on the
// logical screen as browsers show them. Private to the UI layer: the first
// frame for Image::decode, every frame for AnimatedImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/image.h"

namespace platform::ui::internal {

class GifDecoder {
 public:
  // Reads the header and the global colour table. Null when the data is not
  // a GIF, is damaged there, or the screen is out of the picture size range.
  // The bytes must outlive the decoder.
  static std::unique_ptr<GifDecoder> open(std::span<const std::uint8_t> bytes);
  ~GifDecoder();
  GifDecoder(const GifDecoder&) = delete;
  GifDecoder& operator=(const GifDecoder&) = delete;

  enum class Step { Frame, End, Damaged };
  // Reads up to and through the next frame. With `composite` the frame is
  // drawn on the canvas (after the previous frame's disposal); without it
  // the frame's pixel data is only skipped, and the canvas is stale from
  // then on. `delay` gets the frame's delay in seconds after the minimum
  // rule. The end of the data where a record should start ends the frames,
  // as a missing trailer is common.
  Step next(bool composite, double* delay);
  // The canvas as a picture (after the last composited frame).
  Image canvas(double scale) const;

  int width() const;
  int height() const;
  // Plays: 0 = forever; 1 without a loop extension (so far).
  int loopCount() const;

  // Everything needed to carry on after the frame just read: the stream
  // position and the compositing state. restore() puts a decoder opened on
  // the same bytes back there.
  struct Position;
  std::shared_ptr<const Position> position() const;
  void restore(const Position& position);

 private:
  struct Impl;
  explicit GifDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui::internal
