/*
 * Builds a zip archive in memory. Each entry is deflated, enciphered if there is a password, and
 * appended behind its local header, while a second buffer collects the matching directory records.
 * The directory then follows the last entry, and an end record gives its size and offset.
 */
#include "testpeer/peer_zip.h"

#include <zlib.h>

#include <cstdint>

namespace testpeer {
namespace {

// Little-endian fields of the zip format.
class Le {
 public:
  // Writes the low 16 bits only, low byte first: 0x1234 becomes 34 12.
  Le& u16(std::uint32_t v) {
    s_.push_back(static_cast<char>(v & 0xff));
    s_.push_back(static_cast<char>((v >> 8) & 0xff));
    return *this;
  }
  Le& u32(std::uint32_t v) { return u16(v & 0xffff).u16(v >> 16); }
  Le& bytes(const std::string& b) {
    s_ += b;
    return *this;
  }
  std::string& str() { return s_; }

 private:
  std::string s_;
};

// The traditional zip cipher: three keys stirred by each clear byte.
class ZipCipher {
 public:
  // The keys depend on everything stirred so far, so each entry needs a new cipher started from
  // the password.
  explicit ZipCipher(const std::string& password) {
    for (char c : password) stir(static_cast<std::uint8_t>(c));
  }
  std::uint8_t encrypt(std::uint8_t clear) {
    // The mask comes from the keys as they stand before this byte. Stirring in the clear byte
    // afterwards lets a reader, once it has deciphered the byte, reach the same keys.
    const std::uint32_t t = (k2_ & 0xffff) | 2;
    const auto out = static_cast<std::uint8_t>(clear ^ (((t * (t ^ 1)) >> 8) & 0xff));
    stir(clear);
    return out;
  }

 private:
  static std::uint32_t crcByte(std::uint32_t crc, std::uint8_t b) {
    crc ^= b;
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    return crc;
  }
  void stir(std::uint8_t c) {
    k0_ = crcByte(k0_, c);
    k1_ = (k1_ + (k0_ & 0xff)) * 134775813u + 1;
    k2_ = crcByte(k2_, static_cast<std::uint8_t>(k1_ >> 24));
  }
  std::uint32_t k0_ = 305419896u, k1_ = 591751049u, k2_ = 878082192u;
};

std::string rawDeflate(const std::string& in) {
  z_stream z{};
  // Negative window bits make zlib write bare deflate data, without its own header and checksum,
  // as zip entries require.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound covers the worst case, so a single deflate call with Z_FINISH is enough and no
  // output loop is needed.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

constexpr std::uint32_t kDosTime = 0;          // 00:00:00
// Years count from 1980, hence 46; the month starts at bit 5 and the day fills the low five bits.
constexpr std::uint32_t kDosDate = (46 << 9) | (1 << 5) | 1;  // 2026-01-01

}  // namespace

std::string makeZip(const std::vector<ZipEntry>& entries, const std::string& password) {
  Le archive;
  Le central;
  const std::uint32_t flags = password.empty() ? 0 : 1;
  for (const ZipEntry& e : entries) {
    // Taken over the clear, uncompressed content, as the format asks, and used again below for the
    // cipher's check byte.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), static_cast<uInt>(e.content.size())));
    std::string data = rawDeflate(e.content);
    if (!password.empty()) {
      // Twelve header bytes, the last one the CRC's high byte (the reader's
      // password check), then the data, all enciphered.
      std::string header(11, '\x5a');
      header.push_back(static_cast<char>(crc >> 24));
      ZipCipher cipher(password);
      std::string sealed;
      for (char c : header + data) sealed.push_back(static_cast<char>(cipher.encrypt(static_cast<std::uint8_t>(c))));
      data = std::move(sealed);
    }
    // Read before the local header is appended, because the directory record must point at that
    // header's first byte.
    const auto offset = static_cast<std::uint32_t>(archive.str().size());
    // For an enciphered entry this includes the twelve header bytes.
    const auto csize = static_cast<std::uint32_t>(data.size());
    const auto usize = static_cast<std::uint32_t>(e.content.size());
    const auto nameSize = static_cast<std::uint32_t>(e.name.size());
    archive.u32(0x04034b50).u16(20).u16(flags).u16(Z_DEFLATED).u16(kDosTime).u16(kDosDate);
    archive.u32(crc).u32(csize).u32(usize).u16(nameSize).u16(0).bytes(e.name).bytes(data);
    central.u32(0x02014b50).u16(20).u16(20).u16(flags).u16(Z_DEFLATED).u16(kDosTime).u16(kDosDate);
    // After the name's size come the empty extra field and comment, disk 0, no attributes, and the
    // local header's offset.
    central.u32(crc).u32(csize).u32(usize).u16(nameSize).u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset);
    central.bytes(e.name);
  }
  const auto cdOffset = static_cast<std::uint32_t>(archive.str().size());
  const auto cdSize = static_cast<std::uint32_t>(central.str().size());
  archive.bytes(central.str());
  const auto n = static_cast<std::uint32_t>(entries.size());
  // The count appears twice, for this disk and for the whole archive. With no entries, these 22
  // bytes are the entire result.
  archive.u32(0x06054b50).u16(0).u16(0).u16(n).u16(n).u32(cdSize).u32(cdOffset).u16(0);
  return archive.str();
}

}  // namespace testpeer
