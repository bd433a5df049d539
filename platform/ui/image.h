// Pictures: immutable premultiplied ARGB32 pixels (Cairo's native format,
// native-endian 32-bit words, alpha in the top byte) plus a scale (1, 2 or 3).
// The size in points is the pixel size ÷ scale. Copies share the pixels.
//
// Decoding goes by content, never by file name (a JPEG saved as "x.png"
// loads as a JPEG). Damaged, truncated or unknown data gives an error, never
// a partial picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/ui/geometry.h"

namespace platform::ui {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Bmp };

// How a resizable picture fills the centre and edges between its caps.
enum class ResizingMode { Tile, Stretch };

enum class InterpolationQuality { None, Low, High };

// Quarter and half turns, numbered as the screens' resize-with-orientation
// helper numbers them: 1 half a turn, 2 a quarter turn counter-clockwise, 3 a
// quarter turn clockwise; 0 none.
enum class ImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3 };

// Default colour of the monochrome filter (the phone filter's default).
inline constexpr Color kMonochromeDefaultColor = Color::rgba(0.6, 0.45, 0.3, 1);

// Decoded pictures larger than this in either direction (or than 64 M pixels
// in all) are refused, so a damaged header cannot ask for gigabytes.
inline constexpr int kMaxImageDimension = 16384;

// What Image::load keeps of decoded pictures by default, in bytes; a single
// picture over an eighth of the budget is not kept.
inline constexpr std::size_t kImageLoadCacheBytes = 24u << 20;

class Image {
 public:
  Image() = default;  // the null picture

  static ImageFormat sniffFormat(std::span<const std::uint8_t> bytes);
  // PNG, JPEG, the first frame of a GIF or an uncompressed 24/32-bit BMP.
  // Unsupported for unknown data and other BMP kinds, Corrupt for damaged
  // or truncated data. A JPEG's EXIF orientation
  // is applied to the pixels, so the picture comes out upright (and its
  // size is the upright size) and draws without further turning.
  static Result<Image> decode(std::span<const std::uint8_t> bytes, double scale = 1);
  static Result<Image> decode(std::string_view bytes, double scale = 1);
  // Reads and decodes a file; "@2x"/"@3x" at the end of the file's stem sets
  // the scale ("face@2x.png" → 2). As on the phone, a name with an extension
  // and no scale mark reads the screen scale's variant beside it when there
  // is one ("face.png" on a 2x screen reads "face@2x.png"; the order of
  // findNamedImage), else the file itself. NotFound when neither exists.
  //
  // Decoded pictures are kept by file, up to a budget (kImageLoadCacheBytes
  // unless set; pixels and file bytes), least recently used out first: loading a file again
  // reads it and, while it holds the same bytes, answers the picture decoded
  // before (copies share its pixels) without decoding.
  static Result<Image> load(const std::string& path);
  // Empties the kept pictures (memory pressure; tests).
  static void clearLoadCache();
  static std::size_t loadCacheBytes();
  // Sets the budget (trimming what is kept to it); answers the one before.
  static std::size_t setLoadCacheBudget(std::size_t bytes);
  // 2 for "name@2x.png", 3 for "name@3x", else 1.
  static double scaleFromFileName(std::string_view path);

  // Pixels in premultiplied ARGB32, row by row, width × height words. An
  // empty or mis-sized buffer, or a non-positive size, gives the null picture.
  static Image fromPixels(int width, int height, std::vector<std::uint32_t> premultipliedArgb, double scale = 1);
  // A transparent picture of `width` × `height` pixels.
  static Image blank(int width, int height, double scale = 1);
  // A 1 × 1 picture of the colour at scale 1.
  static Image imageWithColor(Color color);

  bool isNull() const { return !bitmap_; }
  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }
  Size size() const;  // in points
  // Row-major premultiplied ARGB32; nullptr for the null picture.
  const std::uint32_t* pixels() const;
  // The colour at a pixel, not premultiplied; clear outside the picture.
  Color pixelAt(int x, int y) const;
  // Same pixels, another scale.
  Image withScale(double scale) const;
  // The resource name the picture was loaded under ("face" for
  // ".../face@2x.png"), so tests can tell which named picture a view shows.
  // Empty for pictures made from bytes or pixels; kept by withScale and
  // resizable, dropped by operations that make new pixels.
  const std::string& name() const { return name_; }
  Image withName(std::string name) const;

  // Nine-slice: the caps (in points) are drawn unscaled, the edges and the
  // centre tile (default) or stretch to fill. Drawing a resizable picture
  // into a target smaller than its caps shrinks the caps proportionally.
  Image resizable(const EdgeInsets& capInsets, ResizingMode mode = ResizingMode::Tile) const;
  // The older form: caps of leftCap and topCap points with the one point
  // after each stretched (the right cap = width − leftCap − 1).
  Image stretchable(double leftCapWidth, double topCapHeight) const;
  bool isResizable() const { return resizable_; }
  const EdgeInsets& capInsets() const { return capInsets_; }
  ResizingMode resizingMode() const { return mode_; }

  // The picture drawn into a new transparent bitmap of `points` × `scale`
  // pixels. A size that gives no pixels yields the null picture.
  Image resized(Size points, double scale, InterpolationQuality quality = InterpolationQuality::High) const;
  // The pixels inside `pixelRect` (clipped to the picture); same scale.
  // InvalidArgument when nothing is left.
  Result<Image> cropped(const Rect& pixelRect) const;
  Image rotated(ImageOrientation orientation) const;
  // out = mix(pixel, L · colour, intensity), L the Rec. 709 luminance; alpha
  // kept.
  Image monochrome(double intensity, Color color = kMonochromeDefaultColor) const;
  // The picture's shape filled with the colour, the picture multiplied over it.
  Image colorized(Color color) const;
  // The picture through a grey mask (sized to the picture): mask samples are
  // inverse coverage, so white hides and black shows; the mask's own alpha is
  // ignored (a transparent mask pixel counts as black).
  Image masked(const Image& mask) const;

  Result<std::vector<std::uint8_t>> encodePng() const;
  // Quality 0…1 maps onto libjpeg's scale (jpegQualityFor). Transparent
  // pixels come out black, as premultiplied pixels without alpha read.
  Result<std::vector<std::uint8_t>> encodeJpeg(double quality) const;
  Status writePng(const std::string& path) const;
  Status writeJpeg(const std::string& path, double quality) const;

 private:
  struct Bitmap;
  std::shared_ptr<const Bitmap> bitmap_;
  double scale_ = 1;
  bool resizable_ = false;
  EdgeInsets capInsets_;
  ResizingMode mode_ = ResizingMode::Tile;
  std::string name_;
};

// The libjpeg quality for a 0…1 quality: piecewise linear through
// 0.0 → 10, 0.5 → 50, 0.7 → 70, 1.0 → 95; out-of-range values are clamped.
int jpegQualityFor(double quality);

// Named resources in a folder. `name` may carry an extension ("png" when it
// has none) and may already name a variant ("pin_red@2x.png"). Variants are
// tried in this order: the preferred scale's ("@2x" for 2; the plain name for
// 1), then the others from the largest, then the plain name.
std::optional<std::string> findNamedImage(const std::string& folder, std::string_view name, int preferredScale);
// findNamedImage + load. NotFound when no variant exists.
Result<Image> imageNamed(const std::string& folder, std::string_view name, int preferredScale);

}  // namespace platform::ui
