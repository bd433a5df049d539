/*
 * Turns PNG, JPEG, GIF and BMP bytes into premultiplied ARGB32 pixels, and reshapes, tints, masks
 * and re-encodes such pictures. Image::decode chooses a decoder by the leading bytes; the decoders
 * check the picture's size before allocating its pixels and hand a packed array to
 * Image::fromPixels. Image::load goes through the same path, but first settles which scale variant
 * to read and asks a mutex-guarded cache whether the file is already decoded. The editing methods
 * leave their own picture alone and return a new one. GifDecoder walks a stream frame by frame,
 * carrying the canvas and the pending disposal from one frame to the next, and can return to a
 * saved position.
 */
#include "platform/ui/image.h"

#include <png.h>
// libjpeg's headers need FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>
#include <sys/stat.h>

#include "platform/device_profile.h"
#include "platform/ui/cairo_support.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/internal_gif.h"

namespace platform::ui {

// fromPixels builds this only for positive sides and exactly width * height words. The methods
// below rely on that and index the array without checking its length again.
struct Image::Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied ARGB32, stride = width
};

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// 64 M pixels (256 MB) at most, whatever the shape.
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// The sides are limited before they are multiplied, so w * h is only worked out for values already
// in range. The arguments are long long so that callers can pass unsigned 32-bit header fields or
// rounded products without narrowing them first. An area of 8192 x 8192 is exactly the pixel limit
// and still within it.
bool dimensionsOk(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxImageDimension && h <= kMaxImageDimension && w * h <= kMaxImagePixels;
}

// Adding 127 before dividing by 255 rounds to nearest. A channel of 200 at alpha 128 gives (25600
// + 127) / 255 = 100.
std::uint32_t premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
  return (static_cast<std::uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// Unpremultiplied r, g, b, a bytes of one pixel.
void unpremultiply(std::uint32_t p, std::uint8_t out[4]) {
  // The way back is approximate at low alpha: the 100 that premultiply made from 200 at alpha 128
  // returns as (25500 + 64) / 128 = 199. Alpha 0 yields black, since the colour is gone and the
  // division must be avoided. The cap at 255 matters for words whose colour exceeds their alpha:
  // 200 at alpha 100 would otherwise reach 510 and wrap in the byte.
  std::uint32_t a = p >> 24;
  auto div = [a](std::uint32_t c) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
  };
  out[0] = div((p >> 16) & 0xFF);
  out[1] = div((p >> 8) & 0xFF);
  out[2] = div(p & 0xFF);
  out[3] = static_cast<std::uint8_t>(a);
}

// Values outside 0 to 1 are pinned to the ends, and halves round up: 0.5 becomes 127.5 and then
// 128.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// ---- PNG (libpng's simplified API reports errors as values) ----

Result<Image> decodePng(std::span<const std::uint8_t> bytes, double scale) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // This reads only the header. The size can therefore be refused before any pixel memory is asked
  // for, and from here until the read finishes libpng holds state that the early return below has
  // to free.
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    return Status::corrupt(std::string("PNG header unreadable: ") + png.message);
  }
  if (!dimensionsOk(png.width, png.height)) {
    png_image_free(&png);
    return Status::corrupt("PNG size out of range");
  }
  png.format = PNG_FORMAT_BGRA;  // the byte order of a little-endian ARGB32 word
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(png.width) * png.height);
  // A row stride of 0 tells libpng that the rows are packed, which matches the width * height
  // vector.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return Status::corrupt("PNG data damaged: " + message);
  }
  // libpng delivers straight alpha in this format, while the rest of the code expects
  // premultiplied words, so each word is converted in place. In memory the bytes run blue, green,
  // red, alpha; all four are read before the word is overwritten.
  for (std::uint32_t& p : pixels) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&p);
    p = premultiply(b[2], b[1], b[0], b[3]);
  }
  return Image::fromPixels(static_cast<int>(png.width), static_cast<int>(png.height), std::move(pixels), scale);
}

// ---- JPEG (libjpeg reports errors by longjmp, so the functions that call
// setjmp hold only C objects) ----

struct JpegErrorManager {
  // Has to stay the first member: libjpeg only keeps a pointer to this part, and jpegFail casts
  // that pointer back to the whole structure to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The text is formatted before
// the jump, because the code at the setjmp destroys the libjpeg object that the message is built
// from.
[[noreturn]] void jpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings that mean the picture would come out partial are failures.
void jpegMessage(j_common_ptr cinfo, int level) {
  // Levels of 0 and above are trace messages; negative ones are warnings. Warnings other than the
  // three below are dropped and decoding goes on, whereas these three leave through jpegFail and
  // never return to libjpeg.
  if (level >= 0) return;
  int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) jpegFail(cinfo);
}

struct JpegDecoded {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  char message[JMSG_LENGTH_MAX] = {};
};

// Holds no C++ object of its own: everything that outlives a longjmp lives
// in `out`, owned by the caller.
bool decodeJpegInto(std::span<const std::uint8_t> bytes, JpegDecoded* out) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegMessage;
  err.message[0] = '\0';
  // Set before jpeg_create_decompress, since that call can already fail. The memset above makes
  // destroying a structure that was never fully created harmless. Each later failure lands here,
  // including the size check below, which writes its own message and jumps.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::memcpy(out->message, err.message, sizeof err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (!dimensionsOk(cinfo.image_width, cinfo.image_height)) {
    std::strcpy(err.message, "size out of range");
    std::longjmp(err.jump, 1);
  }
  // Must be set between reading the header, which fills in a default, and starting decompression,
  // which fixes the conversion.
  cinfo.out_color_space = JCS_EXT_BGRA;  // little-endian ARGB32 words, alpha 255
  jpeg_start_decompress(&cinfo);
  // The output size is final only after jpeg_start_decompress. The pixels go into the caller's
  // vector, so a jump out of the scan loop passes over no local object that needs destroying.
  out->pixels.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    // libjpeg writes straight into the destination row. output_scanline advances inside
    // jpeg_read_scanlines, so the row pointer has to be worked out afresh on each turn.
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(out->pixels.data() + std::size_t{cinfo.output_scanline} * cinfo.output_width);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  out->width = static_cast<int>(cinfo.output_width);
  out->height = static_cast<int>(cinfo.output_height);
  jpeg_destroy_decompress(&cinfo);
  return true;
}


// ---- EXIF orientation: the tag (1…8) of the first APP1 "Exif" segment ----

int readExifOrientation(std::span<const std::uint8_t> b) {
  // Walks the marker segments by their stored lengths. Whatever can't be followed, such as a
  // cut-off segment, an unknown byte order or an entry past the end, yields 1, meaning upright, so
  // bad metadata doesn't make the picture itself fail.
  std::size_t i = 2;  // after SOI
  while (i + 4 <= b.size() && b[i] == 0xFF) {
    std::uint8_t marker = b[i + 1];
    if (marker == 0xD9 || marker == 0xDA) break;  // EOI, start of scan
    // The stored length counts its own two bytes but not the two marker bytes. That is why the
    // payload is length - 2 and the next segment starts 2 + length further on. A length below 2
    // would make the payload size wrap around.
    std::size_t length = (std::size_t{b[i + 2]} << 8) | b[i + 3];
    if (length < 2 || i + 2 + length > b.size()) break;
    const std::uint8_t* seg = b.data() + i + 4;
    std::size_t n = length - 2;
    // The 14 bytes are the 6-byte identifier and the 8-byte TIFF header, so the header reads below
    // stay inside the segment. An APP1 segment with another identifier is stepped over like any
    // other segment.
    if (marker == 0xE1 && n >= 14 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
      const std::uint8_t* tiff = seg + 6;
      std::size_t size = n - 6;
      bool little = tiff[0] == 'I' && tiff[1] == 'I';
      if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
      // Offsets count from the TIFF header, not from the start of the file. Neither reader checks
      // bounds, so each use must be preceded by a comparison with size.
      auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
      };
      auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
      };
      std::size_t ifd = u32(4);
      if (ifd + 2 > size) return 1;
      std::size_t count = u16(ifd);
      for (std::size_t k = 0; k < count; ++k) {
        // The directory is a two-byte count followed by 12-byte entries of tag, type, count and
        // value. With the directory at 8, entry k = 1 starts at 8 + 2 + 12 = 22.
        std::size_t entry = ifd + 2 + k * 12;
        if (entry + 12 > size) return 1;
        if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
          // A 16-bit value sits in the first two bytes of the four-byte value field in either byte
          // order, so u16 is right here and u32 would misread big-endian files.
          std::uint32_t value = u16(entry + 8);
          return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
      }
      return 1;
    }
    i += 2 + length;
  }
  return 1;
}

// Turns stored pixels upright for an EXIF orientation: output (x, y) reads
// the stored pixel given by the tag's mapping.
Image applyExifOrientation(const Image& image, int orientation) {
  if (orientation <= 1 || orientation > 8 || image.isNull()) return image;
  int w = image.pixelWidth();
  int h = image.pixelHeight();
  // Orientations 5 to 8 exchange the axes, so the output is as wide as the stored picture is high.
  // The loop runs over output pixels and looks up the source of each, which fills every output
  // pixel exactly once.
  bool swap = orientation >= 5;
  int ow = swap ? h : w;
  int oh = swap ? w : h;
  const std::uint32_t* in = image.pixels();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  for (int oy = 0; oy < oh; ++oy) {
    for (int ox = 0; ox < ow; ++ox) {
      int ix = ox;
      int iy = oy;
      // Take orientation 6 on a stored picture of 3 x 2, which comes out as 2 x 3. Output (0, 0)
      // reads stored (0, 1), the bottom left corner, and output (1, 0) reads stored (0, 0), so the
      // old top left ends up at the top right.
      switch (orientation) {
        case 2: ix = w - 1 - ox; break;                         // mirrored
        case 3: ix = w - 1 - ox; iy = h - 1 - oy; break;        // half turn
        case 4: iy = h - 1 - oy; break;                         // mirrored vertically
        case 5: ix = oy; iy = ox; break;                        // transposed
        case 6: ix = oy; iy = h - 1 - ox; break;                // quarter turn clockwise
        case 7: ix = w - 1 - oy; iy = h - 1 - ox; break;        // transversed
        case 8: ix = w - 1 - oy; iy = ox; break;                // quarter turn counter-clockwise
        default: break;
      }
      out[static_cast<std::size_t>(oy) * ow + ox] = in[static_cast<std::size_t>(iy) * w + ix];
    }
  }
  return Image::fromPixels(ow, oh, std::move(out), image.scale());
}

Result<Image> decodeJpeg(std::span<const std::uint8_t> bytes, double scale) {
  JpegDecoded decoded;
  if (!decodeJpegInto(bytes, &decoded)) return Status::corrupt(std::string("JPEG data damaged: ") + decoded.message);
  Image stored = Image::fromPixels(decoded.width, decoded.height, std::move(decoded.pixels), scale);
  // The tag is read from the original bytes, because the decoded pixels no longer carry it.
  // Callers see the upright size, which for orientations 5 to 8 has width and height exchanged.
  return applyExifOrientation(stored, readExifOrientation(bytes));
}

struct JpegEncoded {
  unsigned char* buffer = nullptr;  // malloc'ed by libjpeg
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
};

bool encodeJpegInto(const std::uint32_t* src, int width, int height, int quality, JpegEncoded* out) {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.message[0] = '\0';
  // Same arrangement as in decodeJpegInto: the jump target exists before the compressor is
  // created, and no local here has a destructor that a jump would skip.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::memcpy(out->message, err.message, sizeof err.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  // The fourth byte is ignored and JPEG stores no alpha, so the premultiplied colours go out as
  // they are. Transparent areas therefore look as if laid over black: half-transparent white,
  // stored as 0x80808080, is written as mid grey.
  cinfo.in_color_space = JCS_EXT_BGRX;
  // Derives its settings from the input colour space, so that must be set before this call. It
  // also installs default quantisation tables, so the quality has to be set after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(src) +
                                              std::size_t{cinfo.next_scanline} * static_cast<std::size_t>(width));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

Result<std::vector<std::uint8_t>> encodeJpegPixels(const std::uint32_t* src, int width, int height, int quality) {
  JpegEncoded encoded;
  bool ok = encodeJpegInto(src, width, height, quality, &encoded);
  std::vector<std::uint8_t> out;
  if (ok) out.assign(encoded.buffer, encoded.buffer + encoded.size);
  std::free(encoded.buffer);
  if (!ok) return Status::error(Status::Code::Internal, std::string("JPEG encoding failed: ") + encoded.message);
  return out;
}

// ---- GIF: the first frame on the logical screen ----

Result<Image> decodeGif(std::span<const std::uint8_t> bytes, double scale) {
  auto decoder = internal::GifDecoder::open(bytes);
  if (!decoder) return Status::corrupt("GIF header unreadable or screen size out of range");
  double delay = 0;
  if (decoder->next(true, &delay) != internal::GifDecoder::Step::Frame) return Status::corrupt("GIF has no frame");
  // Taken after the first composed frame, at the size of the whole logical screen; parts that the
  // frame doesn't cover stay transparent. The remaining steps pass false and leave the canvas
  // alone.
  Image first = decoder->canvas(scale);
  // The rest is only walked, so damage anywhere still refuses the picture.
  for (;;) {
    switch (decoder->next(false, &delay)) {
      case internal::GifDecoder::Step::Frame: continue;
      case internal::GifDecoder::Step::End: return first;
      case internal::GifDecoder::Step::Damaged: return Status::corrupt("GIF data damaged");
    }
  }
}

// ---- BMP: uncompressed 24- and 32-bit pictures ----

std::uint32_t bmpLittleEndian(std::span<const std::uint8_t> b, std::size_t at, int size) {
  // Builds the value from the highest byte down: the bytes 36 00 00 00 in hexadecimal give 0x36 =
  // 54. The caller must already know that at + size lies within the data.
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

Result<Image> decodeBmp(std::span<const std::uint8_t> b, double scale) {
  // File header (14 bytes) and at least the 40-byte information header.
  if (b.size() < 54) return Status::corrupt("BMP header truncated");
  const std::uint32_t offset = bmpLittleEndian(b, 10, 4);
  const std::uint32_t infoSize = bmpLittleEndian(b, 14, 4);
  if (infoSize < 40) return Status::error(Status::Code::Unsupported, "BMP core headers are not decoded");
  const auto width = static_cast<std::int32_t>(bmpLittleEndian(b, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(bmpLittleEndian(b, 22, 4));
  const std::uint32_t bits = bmpLittleEndian(b, 28, 2);
  const std::uint32_t compression = bmpLittleEndian(b, 30, 4);
  if ((bits != 24 && bits != 32) || compression != 0) {
    return Status::error(Status::Code::Unsupported, "only uncompressed 24- and 32-bit BMP pictures are decoded");
  }
  // A negative height stores the top row first.
  const long long height = rawHeight < 0 ? -static_cast<long long>(rawHeight) : rawHeight;
  if (!dimensionsOk(width, height)) return Status::corrupt("BMP size out of range");
  const std::size_t pixelBytes = bits / 8;
  // Stored rows are padded to a multiple of four bytes. Three pixels at 24 bits take 9 bytes and
  // occupy 12.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * pixelBytes + 3) & ~std::uint64_t{3};
  // The offset is compared with the data size first, so the subtraction that follows can't wrap.
  // The pixels must also start behind both headers, and the last row must be there with its
  // padding.
  if (offset < 14 + infoSize || offset > b.size() ||
      rowBytes * static_cast<std::uint64_t>(height) > b.size() - offset) {
    return Status::corrupt("BMP pixel data truncated");
  }
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  std::vector<std::uint32_t> pixels(w * h);
  for (std::size_t y = 0; y < h; ++y) {
    // A positive height means that the bottom row comes first. With h = 3, output row 0 reads
    // stored row 2.
    const std::size_t sourceRow = rawHeight > 0 ? h - 1 - y : y;
    const std::uint8_t* row = b.data() + offset + sourceRow * static_cast<std::size_t>(rowBytes);
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = row + x * pixelBytes;  // blue, green, red (, unused)
      // The fourth byte of a 32-bit pixel is not taken as alpha, so the result is opaque
      // throughout.
      pixels[y * w + x] = premultiply(p[2], p[1], p[0], 0xFF);
    }
  }
  return Image::fromPixels(width, static_cast<int>(height), std::move(pixels), scale);
}

Result<std::vector<std::uint8_t>> readFile(const std::string& path) {
  struct stat st{};
  // Asked before opening so that a missing path is reported as not found, and one that exists but
  // can't be opened as an I/O error.
  if (::stat(path.c_str(), &st) != 0) return Status::notFound("no picture at " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::ioError("cannot read " + path);
  // One read of the size the file had, then whatever it grew by since.
  std::vector<std::uint8_t> bytes(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after the stat delivers fewer bytes, and the vector is cut to those. Such a
  // short read also sets the stream's fail state, so the next line looks for more only when the
  // full size arrived.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in) bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return Status::ioError("cannot read " + path);
  return bytes;
}

Status writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Status::ioError("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, and a full disk may only show up there. The stream is
  // therefore tested after the close, not straight after the write.
  out.close();
  return out ? Status::ok() : Status::ioError("cannot write " + path);
}

// The Rec. 709 weights add up to 1, so white gives 1 and black 0. The fourth byte is not looked
// at.
double luminance(const std::uint8_t rgba[4]) {
  return (0.2126 * rgba[0] + 0.7152 * rgba[1] + 0.0722 * rgba[2]) / 255.0;
}

}  // namespace

// ---------------------------------------------------------------------------

ImageFormat Image::sniffFormat(std::span<const std::uint8_t> b) {
  // Only the leading bytes count, never a file name. Each test checks the length before it reads.
  // The two letters for BMP are weak evidence, and decodeBmp judges the rest of the header itself.
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
  if (b.size() >= 6 && (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
    return ImageFormat::Gif;
  }
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

Result<Image> Image::decode(std::span<const std::uint8_t> bytes, double scale) {
  // Written as a negation so that NaN, which fails every comparison, also falls back to 1.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  switch (sniffFormat(bytes)) {
    case ImageFormat::Png: return decodePng(bytes, scale);
    case ImageFormat::Jpeg: return decodeJpeg(bytes, scale);
    case ImageFormat::Gif: return decodeGif(bytes, scale);
    case ImageFormat::Bmp: return decodeBmp(bytes, scale);
    case ImageFormat::Unknown: break;
  }
  return Status::error(Status::Code::Unsupported,
                       bytes.empty() ? "no picture data" : "data is not a PNG, JPEG, GIF or BMP picture");
}

Result<Image> Image::decode(std::string_view bytes, double scale) {
  return decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                scale);
}

namespace {

// The file the phone reads for a picture file: for a name with an extension
// and no scale mark, the screen scale's variant beside it when there is one
// (in findNamedImage's order), else the file itself.
std::string screenVariant(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(start);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0 || Image::scaleFromFileName(name) != 1) return path;
  const int scale = static_cast<int>(std::clamp<long>(std::lround(deviceProfile().scale), 1, 3));
  return findNamedImage(path.substr(0, start), name, scale).value_or(path);
}

}  // namespace

namespace {

// What a file's status says of its contents: any write or replacement
// changes the change time (and a replacement the inode). `settled` when
// both times lay well before the status was taken: a later write cannot
// then share them, as one within the file system's coarse clock tick can.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool settled = false;
  static FileStamp of(const struct stat& st) {
    FileStamp out{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, false};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr time_t kSettledSeconds = 2;
    // Compares whole seconds against the later of the two times. At second 100 a file last changed
    // at 97 is settled and one changed at 98 is not. A time in the future gives a negative
    // difference and counts as unsettled.
    out.settled = now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) > kSettledSeconds;
    return out;
  }
  // Leaves out settled, which describes the moment the status was taken and not the file. Callers
  // have to test it separately.
  bool same(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

// Decoded pictures by the file they were read from, least recently used
// first out past the budget. An entry holds for the bytes it was decoded
// from: a file replaced under the same name (a new avatar, a downloaded
// thumbnail) is decoded again. A file whose status is settled and unchanged
// is not read again; any other is read and compared. A chat row's bubble
// and avatar were otherwise inflated and unpacked for every row built.
class DecodedImages {
 public:
  // By the file's status alone, when it is settled and unchanged.
  std::optional<Image> findByStamp(const std::string& path, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(path);
    // The stored status must be settled, not just equal, because an unsettled one could be shared
    // by a later write. Such an entry is still usable through find. A default status, used when
    // the stat failed, is never settled and so never matches here.
    if (it == entries_.end() || !it->second.stamp.settled || !it->second.stamp.same(stamp)) return std::nullopt;
    // Splicing moves the list node to the recently used end without reallocating it, so the
    // iterator held in the entry stays valid.
    order_.splice(order_.end(), order_, it->second.place);
    return it->second.image;
  }
  // By the file's bytes; the entry takes the status they were read under.
  std::optional<Image> find(const std::string& path, const std::vector<std::uint8_t>& bytes, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    Entry& e = it->second;
    // A mismatch leaves the old entry in place; the caller then either replaces it through keep or
    // removes it through forget.
    if (e.bytes != bytes) return std::nullopt;
    // This is how a fresh file stops being read. While its status is unsettled, each load compares
    // the bytes and stores the newer status; once a settled one has been stored, findByStamp
    // answers on its own.
    e.stamp = stamp;
    order_.splice(order_.end(), order_, e.place);
    return e.image;
  }
  void keep(const std::string& path, std::vector<std::uint8_t> bytes, const FileStamp& stamp, const Image& image) {
    const std::size_t cost = costOf(bytes, image);
    std::lock_guard<std::mutex> lock(mu_);
    // Comes before the size test, so that an outdated picture doesn't survive when its replacement
    // is too large to keep. It also clears the key, without which emplace would keep the old entry
    // and the totals would drift.
    dropLocked(path);
    // With a budget of 8 MiB the limit for one entry is 1 MiB. A picture of 512 x 512 pixels uses
    // that for its pixels alone, so together with its file bytes it is not kept.
    if (cost > budget_ / 8) return;  // a large photo would push out every icon
    order_.push_back(path);
    // The entry remembers its own list node, which push_back has just placed last. List and map
    // must always hold the same paths, since trimming finds its victims through the list.
    entries_.emplace(path, Entry{std::move(bytes), stamp, image, std::prev(order_.end()), cost});
    used_ += cost;
    trimLocked();
  }
  // Returns the previous budget so that a caller can put it back. Lowering it evicts at once, and
  // 0 empties the cache.
  std::size_t setBudget(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    const std::size_t was = budget_;
    budget_ = bytes;
    trimLocked();
    return was;
  }
  void forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    dropLocked(path);
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mu_);
    entries_.clear();
    order_.clear();
    used_ = 0;
  }
  std::size_t bytesUsed() {
    std::lock_guard<std::mutex> lock(mu_);
    return used_;
  }

 private:
  struct Entry {
    std::vector<std::uint8_t> bytes;  // the file as decoded
    FileStamp stamp;                  // its status when last read
    Image image;
    std::list<std::string>::iterator place;
    std::size_t cost = 0;
  };
  // Counts the file's bytes as well as the pixels, because the entry keeps both: a 100 x 100
  // picture from a 5000-byte file costs 45000.
  static std::size_t costOf(const std::vector<std::uint8_t>& bytes, const Image& image) {
    return bytes.size() + static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) *
                              sizeof(std::uint32_t);
  }
  void trimLocked() {
    while (used_ > budget_ && !order_.empty()) dropLocked(order_.front());
  }
  // The mutex must be held. The path may be a reference to the very list node being removed, as it
  // is from trimLocked, so it must not be used once order_.erase has run; the map entry is erased
  // through its iterator for that reason.
  void dropLocked(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return;
    used_ -= it->second.cost;
    order_.erase(it->second.place);
    entries_.erase(it);
  }
  std::mutex mu_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;  // least recently used first
  std::size_t used_ = 0;
  std::size_t budget_ = kImageLoadCacheBytes;
};

DecodedImages& decodedImages() {
  static auto* images = new DecodedImages();  // outlives static destructors that still load
  return *images;
}

}  // namespace

// Tries the cache by file status, then by content, and decodes only when both miss. No lock is
// held while reading or decoding, so two threads may decode the same file at once; the later keep
// then replaces the earlier entry.
Result<Image> Image::load(const std::string& requested) {
  const std::string path = screenVariant(requested);
  // The status before the read: a write after it changes the status the
  // next load sees.
  struct stat st{};
  const bool stated = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const FileStamp stamp = stated ? FileStamp::of(st) : FileStamp{};
  if (stated) {
    if (auto kept = decodedImages().findByStamp(path, stamp)) return *kept;
  }
  auto bytes = readFile(path);
  if (!bytes.ok()) {
    // A file that can no longer be read or decoded loses its entry, so its memory isn't held for a
    // picture nothing will match.
    decodedImages().forget(path);
    return bytes.status();
  }
  if (auto kept = decodedImages().find(path, *bytes, stamp)) return *kept;
  auto image = decode(*bytes, scaleFromFileName(path));
  if (!image.ok()) {
    decodedImages().forget(path);
    return Status::error(image.status().code(), image.status().message() + " (" + path + ")");
  }
  std::string_view stem = path;
  if (std::size_t slash = stem.find_last_of('/'); slash != std::string_view::npos) stem.remove_prefix(slash + 1);
  if (std::size_t dot = stem.find_last_of('.'); dot != std::string_view::npos) stem = stem.substr(0, dot);
  if (stem.ends_with("@2x") || stem.ends_with("@3x")) stem.remove_suffix(3);
  Image named = image->withName(std::string(stem));
  decodedImages().keep(path, std::move(*bytes), stamp, named);
  return named;
}

void Image::clearLoadCache() { decodedImages().clear(); }

std::size_t Image::loadCacheBytes() { return decodedImages().bytesUsed(); }

std::size_t Image::setLoadCacheBudget(std::size_t bytes) { return decodedImages().setBudget(bytes); }

Image Image::withName(std::string name) const {
  Image out = *this;
  out.name_ = std::move(name);
  return out;
}

double Image::scaleFromFileName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  if (stem.ends_with("@2x")) return 2;
  if (stem.ends_with("@3x")) return 3;
  return 1;
}

Image Image::fromPixels(int width, int height, std::vector<std::uint32_t> pixels, double scale) {
  Image out;
  // A size that doesn't match the pixel count yields the null picture, not an error, so callers
  // that care must test isNull. The words are taken to be premultiplied already; nothing here
  // checks that.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return out;
  }
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels = std::move(pixels);
  out.bitmap_ = std::move(bitmap);
  out.scale_ = scale > 0 && std::isfinite(scale) ? scale : 1;
  return out;
}

Image Image::blank(int width, int height, double scale) {
  // Checked before the vector is built, so an absurd size costs no memory.
  if (!dimensionsOk(width, height)) return {};
  return fromPixels(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0), scale);
}

Image Image::imageWithColor(Color c) {
  return fromPixels(1, 1, {premultiply(toByte(c.red), toByte(c.green), toByte(c.blue), toByte(c.alpha))}, 1);
}

int Image::pixelWidth() const { return bitmap_ ? bitmap_->width : 0; }
int Image::pixelHeight() const { return bitmap_ ? bitmap_->height : 0; }
// In points: 100 pixels at scale 2 measure 50. The null picture has size 0 by 0.
Size Image::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }
const std::uint32_t* Image::pixels() const { return bitmap_ ? bitmap_->pixels.data() : nullptr; }

Color Image::pixelAt(int x, int y) const {
  // Positions outside the picture, and any position in the null picture, read as clear instead of
  // failing. Inside it, the colour is returned with its alpha divided out again.
  if (!bitmap_ || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height) return Color::clearColor();
  std::uint8_t c[4];
  unpremultiply(bitmap_->pixels[static_cast<std::size_t>(y) * bitmap_->width + x], c);
  return Color::rgb255(c[0], c[1], c[2], c[3] / 255.0);
}

Image Image::withScale(double scale) const {
  // Only the scale changes; the pixels stay as they are, so a smaller scale makes the same picture
  // larger in points.
  Image out = *this;
  out.scale_ = scale > 0 && std::isfinite(scale) ? scale : 1;
  return out;
}

Image Image::resizable(const EdgeInsets& capInsets, ResizingMode mode) const {
  Image out = *this;
  out.resizable_ = true;
  // Negative insets are raised to 0. Whether opposite caps together exceed the picture's size is
  // not checked here.
  out.capInsets_ = {std::max(0.0, capInsets.top), std::max(0.0, capInsets.left), std::max(0.0, capInsets.bottom),
                    std::max(0.0, capInsets.right)};
  out.mode_ = mode;
  return out;
}

Image Image::stretchable(double leftCapWidth, double topCapHeight) const {
  Size s = size();
  // A zero cap leaves that direction unstretched, as on the phone.
  double right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
  double bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
  return resizable({topCapHeight, leftCapWidth, bottom, right}, ResizingMode::Stretch);
}

Image Image::resized(Size points, double scale, InterpolationQuality quality) const {
  if (!bitmap_ || !(scale > 0)) return {};
  // The pixel size is rounded to nearest, so 10.3 points at scale 2 make 21 pixels. Very small
  // sizes can round to 0 and then give the null picture.
  long long w = std::llround(points.width * scale);
  long long h = std::llround(points.height * scale);
  if (!dimensionsOk(w, h)) return {};
  auto target = cairo_support::newSurface(static_cast<int>(w), static_cast<int>(h));
  if (!target) return {};
  cairo_support::CairoPtr cr(cairo_create(target.get()));
  // The context works in points from here on, which is why the rectangle below isn't multiplied by
  // the scale.
  cairo_scale(cr.get(), scale, scale);
  Image plain = *this;
  // Switched off so that the whole picture is scaled evenly, without its cap insets taking part.
  // The result is not resizable either.
  plain.resizable_ = false;
  cairo_support::drawImage(cr.get(), plain, Rect(0, 0, points.width, points.height), quality, 1);
  cr.reset();
  return cairo_support::imageFromSurface(target.get(), scale);
}

Result<Image> Image::cropped(const Rect& pixelRect) const {
  if (!bitmap_) return Status::invalidArgument("cannot crop the null picture");
  // The rectangle is in pixels, not points. It is limited to the picture, whose edges are whole
  // numbers, before being brought to whole pixels, so the row copies below stay inside the bitmap.
  Rect r = integral(intersection(standardized(pixelRect), Rect(0, 0, bitmap_->width, bitmap_->height)));
  if (r.isEmpty()) return Status::invalidArgument("crop rectangle " + toString(pixelRect) + " misses the picture");
  int x0 = static_cast<int>(r.x());
  int y0 = static_cast<int>(r.y());
  int w = static_cast<int>(r.width());
  int h = static_cast<int>(r.height());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = bitmap_->pixels.data() + static_cast<std::size_t>(y0 + y) * bitmap_->width + x0;
    std::copy(row, row + w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
  }
  // The scale is kept, so 40 pixels cut from a picture of scale 2 measure 20 points.
  return fromPixels(w, h, std::move(pixels), scale_);
}

Image Image::rotated(ImageOrientation orientation) const {
  if (!bitmap_ || orientation == ImageOrientation::Up) return *this;
  int w = bitmap_->width;
  int h = bitmap_->height;
  // Up has already returned, so every remaining orientation except Down exchanges width and
  // height.
  bool swap = orientation != ImageOrientation::Down;
  int ow = swap ? h : w;
  int oh = swap ? w : h;
  std::vector<std::uint32_t> out(bitmap_->pixels.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int nx = 0;
      int ny = 0;
      // Unlike applyExifOrientation, this maps each source pixel to its destination. For a picture
      // of 3 x 2, Left sends the top right pixel (2, 0) to (0, 0), and Right sends the top left
      // pixel (0, 0) to (1, 0).
      switch (orientation) {
        case ImageOrientation::Down: nx = w - 1 - x; ny = h - 1 - y; break;
        case ImageOrientation::Left: nx = y; ny = w - 1 - x; break;   // counter-clockwise
        case ImageOrientation::Right: nx = h - 1 - y; ny = x; break;  // clockwise
        case ImageOrientation::Up: break;
      }
      out[static_cast<std::size_t>(ny) * ow + nx] = bitmap_->pixels[static_cast<std::size_t>(y) * w + x];
    }
  }
  return fromPixels(ow, oh, std::move(out), scale_);
}

Image Image::monochrome(double intensity, Color color) const {
  if (!bitmap_) return {};
  double i = std::clamp(intensity, 0.0, 1.0);
  std::vector<std::uint32_t> out(bitmap_->pixels.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    std::uint8_t c[4];
    // The mix is done on straight colour. On premultiplied values a half-transparent pixel would
    // count as darker than it is.
    unpremultiply(bitmap_->pixels[k], c);
    double l = luminance(c);
    // Blends the original channel with the tinted luminance. For pure red with white at intensity
    // 0.5, red becomes 0.5 + 0.2126 * 0.5 = 0.6063, or 155, and green 0.1063, or 27. The tint's
    // own alpha is not used, and the pixel keeps its alpha.
    double r = c[0] / 255.0 * (1 - i) + l * color.red * i;
    double g = c[1] / 255.0 * (1 - i) + l * color.green * i;
    double b = c[2] / 255.0 * (1 - i) + l * color.blue * i;
    out[k] = premultiply(toByte(r), toByte(g), toByte(b), c[3]);
  }
  Image result = fromPixels(bitmap_->width, bitmap_->height, std::move(out), scale_);
  return result;
}

Image Image::colorized(Color color) const {
  if (!bitmap_) return {};
  auto target = cairo_support::newSurface(bitmap_->width, bitmap_->height);
  auto source = cairo_support::borrowSurface(*this);
  if (!target || !source) return {};
  cairo_support::CairoPtr cr(cairo_create(target.get()));
  cairo_set_source_rgba(cr.get(), color.red, color.green, color.blue, color.alpha);
  // Lays the colour down through the picture's alpha, so that the multiply below has something to
  // work on. Where both picture and colour are opaque, each channel ends as their product. Fully
  // transparent pixels stay clear, since neither step adds anything there.
  cairo_mask_surface(cr.get(), source.get(), 0, 0);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_surface(cr.get(), source.get(), 0, 0);
  cairo_paint(cr.get());
  cr.reset();
  return cairo_support::imageFromSurface(target.get(), scale_);
}

Image Image::masked(const Image& mask) const {
  if (!bitmap_ || mask.isNull()) return {};
  Image sized = mask;
  if (mask.pixelWidth() != bitmap_->width || mask.pixelHeight() != bitmap_->height) {
    // With both scales at 1, points equal pixels, so the mask comes out with exactly the picture's
    // pixel size and one index serves both arrays below.
    sized = mask.withScale(1).resized(Size{static_cast<double>(bitmap_->width), static_cast<double>(bitmap_->height)},
                                      1, InterpolationQuality::None);
    if (sized.isNull()) return {};
  }
  std::vector<std::uint32_t> out(bitmap_->pixels.size());
  const std::uint32_t* m = sized.pixels();
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Premultiplied samples: a transparent mask pixel reads as black.
    std::uint8_t grey[4] = {static_cast<std::uint8_t>((m[k] >> 16) & 0xFF),
                            static_cast<std::uint8_t>((m[k] >> 8) & 0xFF), static_cast<std::uint8_t>(m[k] & 0xFF), 255};
    // Dark parts of the mask keep the picture and light parts hide it: black gives 1, white gives
    // 0. A grey of 128 gives about 0.498, which takes an opaque alpha of 255 to 127.
    double coverage = 1 - luminance(grey);
    std::uint32_t p = bitmap_->pixels[k];
    auto scaleChannel = [coverage](std::uint32_t c) {
      return static_cast<std::uint32_t>(std::lround(static_cast<double>(c) * coverage));
    };
    // Alpha is scaled by the same factor as the colours, which keeps the words premultiplied.
    out[k] = (scaleChannel(p >> 24) << 24) | (scaleChannel((p >> 16) & 0xFF) << 16) |
             (scaleChannel((p >> 8) & 0xFF) << 8) | scaleChannel(p & 0xFF);
  }
  return fromPixels(bitmap_->width, bitmap_->height, std::move(out), scale_);
}

Result<std::vector<std::uint8_t>> Image::encodePng() const {
  if (!bitmap_) return Status::invalidArgument("cannot encode the null picture");
  std::vector<std::uint32_t> straight(bitmap_->pixels.size());
  for (std::size_t k = 0; k < straight.size(); ++k) {
    std::uint8_t c[4];
    // PNG stores straight alpha, so the premultiplication is undone into a separate array. The
    // bytes are placed blue first, to match the format given to libpng below.
    unpremultiply(bitmap_->pixels[k], c);
    auto* b = reinterpret_cast<std::uint8_t*>(&straight[k]);
    b[0] = c[2];
    b[1] = c[1];
    b[2] = c[0];
    b[3] = c[3];
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(bitmap_->width);
  png.height = static_cast<png_uint_32>(bitmap_->height);
  png.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out how much memory is needed; the second call writes the
  // file and sets size to the length used, to which the vector is then cut.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), 0, nullptr)) {
    return Status::error(Status::Code::Internal, std::string("PNG encoding failed: ") + png.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, straight.data(), 0, nullptr)) {
    return Status::error(Status::Code::Internal, std::string("PNG encoding failed: ") + png.message);
  }
  out.resize(size);
  return out;
}

Result<std::vector<std::uint8_t>> Image::encodeJpeg(double quality) const {
  if (!bitmap_) return Status::invalidArgument("cannot encode the null picture");
  return encodeJpegPixels(bitmap_->pixels.data(), bitmap_->width, bitmap_->height, jpegQualityFor(quality));
}

Status Image::writePng(const std::string& path) const {
  auto bytes = encodePng();
  // The file is opened only once encoding has succeeded. Opening truncates it, so a failed
  // encoding leaves an existing file as it was.
  return bytes.ok() ? writeFile(path, *bytes) : bytes.status();
}

Status Image::writeJpeg(const std::string& path, double quality) const {
  auto bytes = encodeJpeg(quality);
  return bytes.ok() ? writeFile(path, *bytes) : bytes.status();
}

int jpegQualityFor(double quality) {
  double q = std::isnan(quality) ? 0 : std::clamp(quality, 0.0, 1.0);
  // Three straight pieces that meet at their ends: 0 to 0.5 maps to 10 to 50, 0.5 to 0.7 to 50 to
  // 70, and 0.7 to 1 to 70 to 95. So 0.25 gives 30 and 1 gives 95. NaN counts as 0 and gives 10.
  double mapped = q <= 0.5 ? 10 + q / 0.5 * 40 : q <= 0.7 ? 50 + (q - 0.5) / 0.2 * 20 : 70 + (q - 0.7) / 0.3 * 25;
  return static_cast<int>(std::lround(mapped));
}

std::optional<std::string> findNamedImage(const std::string& folder, std::string_view name, int preferredScale) {
  if (name.empty()) return std::nullopt;
  std::string_view base = name;
  std::string extension = "png";
  std::size_t slash = name.find_last_of('/');
  std::size_t dot = name.find_last_of('.');
  // The name may contain folders, and a dot counts as the start of an extension only after the
  // last slash. "v1.2/star" keeps its whole text as the base and gets the default png.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    base = name.substr(0, dot);
    extension = std::string(name.substr(dot + 1));
  }
  auto exists = [](const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // A name that already carries a scale mark stands for that one file, with no search among the
  // other scales.
  if (Image::scaleFromFileName(std::string(base) + "." + extension) != 1) {
    std::string path = prefix + std::string(base) + "." + extension;
    return exists(path) ? std::optional<std::string>(path) : std::nullopt;
  }
  // The preferred scale comes first, then the rest from large to small. A preference of 2 gives 2,
  // 3, 1.
  std::vector<int> order = {preferredScale};
  for (int s : {3, 2, 1}) {
    if (s != preferredScale) order.push_back(s);
  }
  for (int s : order) {
    std::string path = prefix + std::string(base) + (s == 2 ? "@2x" : s == 3 ? "@3x" : "") + "." + extension;
    // A preferred scale outside 1 to 3 stays in the list but is skipped here. Without this test it
    // would form the unmarked name and let that win over @3x.
    if ((s == 1 || s == 2 || s == 3) && exists(path)) return path;
  }
  return std::nullopt;
}

Result<Image> imageNamed(const std::string& folder, std::string_view name, int preferredScale) {
  auto path = findNamedImage(folder, name, preferredScale);
  if (!path) return Status::notFound("no picture named \"" + std::string(name) + "\" in " + folder);
  return Image::load(*path);
}

// ---------------------------------------------------------------------------
// GifDecoder

namespace internal {

namespace {

struct GifInput {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

int gifRead(GifFileType* gif, GifByteType* dest, int length) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  // Relies on offset never passing the end of the data, or the subtraction would wrap; restore
  // keeps to that as well. At the end it returns fewer bytes than asked for, which giflib treats
  // as a read error.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), in->bytes.size() - in->offset);
  std::memcpy(dest, in->bytes.data() + in->offset, n);
  in->offset += n;
  return static_cast<int>(n);
}

struct FrameRect {
  int left = 0, top = 0, width = 0, height = 0;
};

}  // namespace

// What the next frame depends on besides the file itself: where reading goes on, what the canvas
// shows, and what must still be undone on it.
struct GifDecoder::Position {
  std::size_t offset = 0;
  std::vector<std::uint32_t> canvas;
  std::vector<std::uint32_t> saved;  // the canvas before a "restore previous" frame
  int pendingDisposal = DISPOSAL_UNSPECIFIED;
  FrameRect pendingRect;
  int loopCount = 1;
};

struct GifDecoder::Impl {
  GifInput input;
  GifFileType* gif = nullptr;
  int width = 0;
  int height = 0;
  Position state;

  ~Impl() {
    int e = 0;
    if (gif) DGifCloseFile(gif, &e);
  }

  // The previous frame's disposal, before the next frame is drawn. The
  // background is cleared to transparent, as browsers do.
  void dispose() {
    // pendingRect was clipped to the screen when the frame was drawn, so the fill can't leave the
    // canvas.
    if (state.pendingDisposal == DISPOSE_BACKGROUND) {
      const FrameRect& r = state.pendingRect;
      for (int y = r.top; y < r.top + r.height; ++y) {
        std::fill_n(state.canvas.begin() + static_cast<std::ptrdiff_t>(y) * width + r.left, r.width, 0u);
      }
    } else if (state.pendingDisposal == DISPOSE_PREVIOUS && state.saved.size() == state.canvas.size()) {
      state.canvas = state.saved;
    }
    // Cleared so that the same disposal can't be applied a second time.
    state.pendingDisposal = DISPOSAL_UNSPECIFIED;
  }

  // Steps over the frame's compressed blocks without unpacking them. Canvas and pending disposal
  // stay as they were, so after a skip the canvas no longer belongs to the place reached in the
  // stream.
  bool skipPixels() {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) return false;
    while (block) {
      if (DGifGetCodeNext(gif, &block) != GIF_OK) return false;
    }
    return true;
  }

  bool drawPixels(const GraphicsControlBlock& gcb) {
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table takes precedence over the shared one. With neither, its indices
    // have no colours and the frame counts as damaged.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || d.Width > kMaxImageDimension || d.Height > kMaxImageDimension) {
      return false;
    }
    dispose();
    // The order matters: the previous frame's disposal runs first, so the copy holds the canvas
    // just before this frame is painted, which is what its own disposal must bring back.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) state.saved = state.canvas;
    // Interlaced rows come in four passes: every 8th from 0, every 8th from
    // 4, every 4th from 2, every 2nd from 1.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    int pass = 0;
    int row = d.Interlace ? kPassStart[0] : 0;
    for (int n = 0; n < d.Height; ++n) {
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return false;
      const int y = d.Top + row;
      if (y >= 0 && y < height) {
        for (int x = 0; x < d.Width; ++x) {
          const int sx = d.Left + x;
          const int index = line[static_cast<std::size_t>(x)];
          // These pixels leave the canvas as it was, so earlier frames show through. Frames may
          // reach beyond the screen, hence the test on each column.
          if (sx < 0 || sx >= width || index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          state.canvas[static_cast<std::size_t>(y) * width + sx] = premultiply(c.Red, c.Green, c.Blue, 255);
        }
      }
      if (!d.Interlace) {
        ++row;
        continue;
      }
      row += kPassStep[pass];
      // Moves to the next pass once the rows run out, and repeats because a small frame can have
      // passes with no rows. At a height of 3, row 0 steps to 8, pass 1 starts at 4 and is empty,
      // pass 2 gives row 2 and pass 3 row 1.
      while (pass < 3 && row >= d.Height) {
        ++pass;
        row = kPassStart[pass];
      }
    }
    // The frame's place on the screen, clipped, for a background disposal.
    FrameRect r;
    r.left = std::clamp(d.Left, 0, width);
    r.top = std::clamp(d.Top, 0, height);
    // Works from the clipped right edge. A frame at left -5 with width 20 on a screen 10 wide
    // gives left 0 and width 10; one wholly off the screen gives width 0.
    r.width = std::clamp(d.Left + d.Width, 0, width) - r.left;
    r.height = std::clamp(d.Top + d.Height, 0, height) - r.top;
    state.pendingRect = r;
    state.pendingDisposal = gcb.DisposalMode;
    return true;
  }

  // Application extension sub-blocks: "NETSCAPE2.0" (or "ANIMEXTS1.0")
  // then {1, loops lo, loops hi}.
  bool readExtension(int code, GifByteType* ext, GraphicsControlBlock* gcb) {
    bool loopBlock = false;
    bool first = true;
    // Each block starts with its own length in ext[0], with the data from ext[1] on. A null
    // pointer marks the end of the extension, and unknown extensions are read through to there so
    // that the stream stands at the next record.
    while (ext) {
      if (code == GRAPHICS_EXT_FUNC_CODE && first) {
        if (DGifExtensionToGCB(ext[0], ext + 1, gcb) != GIF_OK) return false;
      } else if (code == APPLICATION_EXT_FUNC_CODE) {
        if (first) {
          loopBlock = ext[0] == 11 && (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 ||
                                       std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
        } else if (loopBlock && ext[0] >= 3 && ext[1] == 1) {
          // The count is stored low byte first, so the bytes 44 and 1 mean 44 + 256 = 300. A
          // stored 0 is passed on as 0.
          state.loopCount = ext[2] | (ext[3] << 8);
        }
      }
      first = false;
      if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
    }
    return true;
  }
};

GifDecoder::GifDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
GifDecoder::~GifDecoder() = default;

std::unique_ptr<GifDecoder> GifDecoder::open(std::span<const std::uint8_t> bytes) {
  if (Image::sniffFormat(bytes) != ImageFormat::Gif) return nullptr;
  auto impl = std::make_unique<Impl>();
  // Only a view is stored. The caller has to keep the bytes alive and unchanged for as long as the
  // decoder is used.
  impl->input.bytes = bytes;
  int error = 0;
  // giflib keeps this pointer for later reads. It stays valid when the unique_ptr is moved,
  // because Impl itself stays where it is on the heap.
  impl->gif = DGifOpen(&impl->input, gifRead, &error);
  if (!impl->gif || !dimensionsOk(impl->gif->SWidth, impl->gif->SHeight)) return nullptr;
  impl->width = impl->gif->SWidth;
  impl->height = impl->gif->SHeight;
  impl->state.canvas.assign(static_cast<std::size_t>(impl->width) * impl->height, 0u);
  return std::unique_ptr<GifDecoder>(new GifDecoder(std::move(impl)));
}

GifDecoder::Step GifDecoder::next(bool composite, double* delay) {
  Impl& m = *impl_;
  // Lives for one call, so a graphics control extension applies to the frame that follows it and
  // not to later ones.
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.DelayTime = 0;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    // Data that stops cleanly between records counts as the normal end, even without the closing
    // record.
    if (m.input.offset >= m.input.bytes.size()) return Step::End;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(m.gif, &type) != GIF_OK) return Step::Damaged;
    switch (type) {
      case TERMINATE_RECORD_TYPE:
        return Step::End;
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(m.gif, &code, &ext) != GIF_OK || !m.readExtension(code, ext, &gcb)) {
          return Step::Damaged;
        }
        break;
      }
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(m.gif) != GIF_OK) return Step::Damaged;
        if (!(composite ? m.drawPixels(gcb) : m.skipPixels())) return Step::Damaged;
        const double seconds = gcb.DelayTime / 100.0;
        // giflib reports hundredths of a second, so 5 means 0.05 s. Delays under the minimum,
        // including the common 0, are replaced by the default and not merely raised to the
        // minimum.
        if (delay) *delay = seconds < kGifMinimumFrameDelay ? kGifDefaultFrameDelay : seconds;
        return Step::Frame;
      }
      default:
        return Step::Damaged;
    }
  }
}

Image GifDecoder::canvas(double scale) const {
  return Image::fromPixels(impl_->width, impl_->height, impl_->state.canvas, scale);
}

int GifDecoder::width() const { return impl_->width; }
int GifDecoder::height() const { return impl_->height; }
// Starts at 1 and changes only when next passes the loop extension, so it may not be final before
// the stream has been walked.
int GifDecoder::loopCount() const { return impl_->state.loopCount; }

std::shared_ptr<const GifDecoder::Position> GifDecoder::position() const {
  auto p = std::make_shared<Position>(impl_->state);
  // The live offset is kept in input, not in state, so it has to be filled in by hand. The copy
  // includes the whole canvas, and the saved one if there is any, so each position costs at least
  // four bytes per screen pixel.
  p->offset = impl_->input.offset;
  return p;
}

void GifDecoder::restore(const Position& position) {
  impl_->state = position;
  // Limited to the data so that gifRead's subtraction holds. The position should come from this
  // same stream, taken between calls of next, where reading stands at the start of a record.
  impl_->input.offset = std::min(position.offset, impl_->input.bytes.size());
}

}  // namespace internal

}  // namespace platform::ui
