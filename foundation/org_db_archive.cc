/*
 * Packs the database files into a password-encrypted zip archive and unpacks such archives again.
 * Minizip handles only the container; compression, encryption and checksums are done here around
 * its raw reads and writes, by addFile in one direction and extractCurrent in the other.
 * unzipArchiveInto writes entries straight into the given folder, while unzipDb takes only the
 * expected databases, stages them in a temporary folder and moves them into place once all are
 * verified. The archive is deleted only after the last move.
 */
#include "foundation/org_db_archive.h"

#include <stdlib.h>
#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"

namespace foundation::StringUtil {
namespace {

// unzipDb skips entries with other names, and zipDb writes its entries under these same names, so
// the two must change together.
constexpr const char* kExpectedEntries[] = {"uvarlo.sqlite", "uvarlo_user.sqlite"};
// Entries are streamed through buffers of this size, so memory use does not grow with the
// database.
constexpr std::size_t kChunk = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool isExpected(const std::string& name) {
  for (const char* e : kExpectedEntries) {
    if (name == e) return true;
  }
  return false;
}

// Absolute names ("/x", "\x", "C:x") and any ".." component would land
// outside the target folder.
bool escapesFolder(const std::string& name) {
  if (name.empty()) return false;
  // A colon anywhere refuses the name, not only one after a drive letter.
  if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return true;
  std::size_t start = 0;
  // Each component between slashes of either kind is compared whole: "a/../b" is refused, "a..b"
  // passes. When the last component ends at name.size(), start becomes one more and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// Traditional PKWARE encryption, the zip format's own stream cipher. The
// system's minizip reads encrypted entries only in raw form (its decryption
// is compiled out) and its writer's encryption is not readable by standard
// tools, so entries are enciphered and deciphered here around raw reads and
// writes.
class PkwareCipher {
 public:
  // The keys depend on the password and on each plain byte so far, so every entry needs a fresh
  // cipher and its bytes must pass through in order, encryption header included.
  explicit PkwareCipher(const std::string& password) {
    for (char c : password) update(static_cast<std::uint8_t>(c));
  }
  std::uint8_t decrypt(std::uint8_t c) {
    c ^= streamByte();
    // Both directions feed the plain byte into the keys: here the result, in encrypt the input.
    // Feeding the enciphered byte would put reader and writer out of step after one byte.
    update(c);
    return c;
  }
  std::uint8_t encrypt(std::uint8_t c) {
    const std::uint8_t out = c ^ streamByte();
    update(c);
    return out;
  }

 private:
  std::uint8_t streamByte() const {
    // The mask keeps t within 16 bits, so the product below fits in 32 bits without overflow.
    const std::uint32_t t = (keys_[2] & 0xffff) | 2;
    return static_cast<std::uint8_t>(((t * (t ^ 1)) >> 8) & 0xff);
  }
  std::uint32_t crc(std::uint32_t c, std::uint8_t b) const {
    return static_cast<std::uint32_t>(table_[(c ^ b) & 0xff]) ^ (c >> 8);
  }
  // Each key is derived from the one updated just before it, so the order of these three lines is
  // part of the cipher.
  void update(std::uint8_t c) {
    keys_[0] = crc(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
    keys_[2] = crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
  }

  const z_crc_t* table_ = get_crc_table();
  // Starting values fixed by the zip format; with others, standard tools could not read the
  // entries.
  std::uint32_t keys_[3] = {305419896u, 591751049u, 878082192u};
};

constexpr std::size_t kEncryptionHeader = 12;

struct InflateStream {
  z_stream z{};
  // Set only after inflateInit2 succeeds, so the destructor never ends a stream that was not set
  // up.
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};

// Extracts the current entry to `target`, deciphering it when it is
// encrypted; false on a read, write, password, format or CRC failure.
bool extractCurrent(unzFile zf, const unz_file_info64& info, const std::string& password, const std::string& target) {
  const bool encrypted = (info.flag & 1) != 0;
  if (encrypted && password.empty()) return false;
  // This limits the announced size, and emit below holds the real output to that announcement;
  // together they bound what one entry can write.
  if (info.uncompressed_size > kMaxArchiveEntryBytes) return false;
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
  int method = 0;
  int level = 0;
  // The final 1 asks for raw data: minizip neither inflates nor checks the CRC, so both happen
  // below.
  if (unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK) return false;

  File out(std::fopen(target.c_str(), "wb"));
  bool ok = out != nullptr;
  std::optional<PkwareCipher> cipher;
  if (encrypted) cipher.emplace(password);
  std::size_t headerLeft = encrypted ? kEncryptionHeader : 0;
  // The last header byte checks the password: the CRC's high byte, or the
  // time's when sizes and CRC follow the data.
  const std::uint8_t check = (info.flag & 8) ? static_cast<std::uint8_t>((info.dosDate >> 8) & 0xff)
                                             : static_cast<std::uint8_t>(info.crc >> 24);
  InflateStream inflater;
  if (ok && info.compression_method == Z_DEFLATED) {
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    ok = inflateInit2(&inflater.z, -MAX_WBITS) == Z_OK;
    inflater.open = ok;
  }
  // Stored data has no end marker, so it counts as ended from the start; deflated data must reach
  // Z_STREAM_END.
  bool ended = info.compression_method != Z_DEFLATED;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t written = 0;
  std::vector<unsigned char> in(kChunk);
  std::vector<unsigned char> plain(kChunk);
  // An entry never grows past what its header announced (an archive that
  // lies about its sizes stops there).
  auto emit = [&](const unsigned char* p, std::size_t n) {
    if (written + n > info.uncompressed_size) return false;
    crc = crc32(crc, p, static_cast<uInt>(n));
    written += n;
    return std::fwrite(p, 1, n, out.get()) == n;
  };
  while (ok) {
    const int n = unzReadCurrentFile(zf, in.data(), static_cast<unsigned>(in.size()));
    if (n < 0) ok = false;
    if (n <= 0) break;
    unsigned char* data = in.data();
    std::size_t size = static_cast<std::size_t>(n);
    if (cipher) {
      // The header bytes are deciphered along with the data because they advance the keys too.
      for (std::size_t i = 0; i < size; ++i) data[i] = cipher->decrypt(data[i]);
    }
    // The header may be spread over several reads, so headerLeft lives outside the read loop. A
    // wrong password still matches the single check byte about once in 256 tries; the CRC at the
    // end then catches it.
    while (headerLeft > 0 && size > 0) {
      --headerLeft;
      if (headerLeft == 0 && *data != check) ok = false;
      ++data;
      --size;
    }
    if (!ok || size == 0) continue;
    if (info.compression_method != Z_DEFLATED) {
      ok = emit(data, size);
      continue;
    }
    inflater.z.next_in = data;
    inflater.z.avail_in = static_cast<uInt>(size);
    while (ok && inflater.z.avail_in > 0 && !ended) {
      inflater.z.next_out = plain.data();
      inflater.z.avail_out = static_cast<uInt>(plain.size());
      const int r = inflate(&inflater.z, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_STREAM_END) ok = false;
      if (r == Z_STREAM_END) ended = true;
      const std::size_t produced = plain.size() - inflater.z.avail_out;
      if (ok && produced > 0) ok = emit(plain.data(), produced);
    }
  }
  if (ok && out && std::fflush(out.get()) != 0) ok = false;
  // Nothing returns between opening the entry and this line, so the entry is closed after failures
  // as well.
  if (unzCloseCurrentFile(zf) != UNZ_OK) ok = false;
  // Each test covers its own case: a deflate stream that stops early, data shorter than the
  // encryption header, altered bytes, and a length other than the one announced.
  return ok && ended && headerLeft == 0 && crc == info.crc && written == info.uncompressed_size;
}

// Adds the file as an encrypted, deflated entry: the CRC first (the
// encryption header checks it), then raw deflate enciphered on the way out.
bool addFile(zipFile zf, const std::string& path, const char* entry, const std::string& password) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) return false;
  std::vector<unsigned char> buffer(kChunk);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t size = 0;
  std::size_t n;
  // The first pass only computes CRC and size, because the encryption header needs the CRC before
  // any data is written. The file must not change before the second pass, or the recorded values
  // no longer fit the data.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
    crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
    size += n;
  }
  if (std::ferror(in.get())) return false;
  std::rewind(in.get());

  zip_fileinfo info{};
  // The raw flag tells minizip that the data arrives already compressed, and flagBase 1 marks the
  // entry as encrypted. Sizes from 0xffffffff up do not fit the classic 32-bit fields and switch
  // on zip64.
  if (zipOpenNewFileInZip4_64(zf, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, /*flagBase=*/1,
                              size >= 0xffffffffu ? 1 : 0) != ZIP_OK) {
    return false;
  }
  PkwareCipher cipher(password);
  bool ok = true;
  auto put = [&](unsigned char* p, std::size_t count) {
    // Enciphers the caller's buffer in place, so its plain content is gone afterwards and calls
    // must follow the order of the output.
    for (std::size_t i = 0; i < count; ++i) p[i] = cipher.encrypt(p[i]);
    return zipWriteInFileInZip(zf, p, static_cast<unsigned>(count)) == ZIP_OK;
  };
  platform::Data header = platform::secureRandomBytes(kEncryptionHeader);
  // Ten random bytes are followed by the two high CRC bytes. For a CRC of 0xA1B2C3D4 the header
  // ends in 0xB2, 0xA1, and extractCurrent compares the last one.
  header[kEncryptionHeader - 2] = static_cast<std::uint8_t>((crc >> 16) & 0xff);
  header[kEncryptionHeader - 1] = static_cast<std::uint8_t>((crc >> 24) & 0xff);
  ok = put(header.data(), header.size());

  z_stream z{};
  if (ok) ok = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK;
  // Remembers that deflateInit2 succeeded, so the stream is released even if a later step clears
  // ok.
  const bool deflating = ok;
  std::vector<unsigned char> packed(kChunk);
  int flush = Z_NO_FLUSH;
  while (ok && flush != Z_FINISH) {
    n = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (std::ferror(in.get())) ok = false;
    // End of file shows only once a read comes up short. A file of exactly 64 KiB takes a second,
    // empty read, which then finishes the stream; an empty file finishes on the first.
    flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = buffer.data();
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = packed.data();
      z.avail_out = static_cast<uInt>(packed.size());
      if (deflate(&z, flush) == Z_STREAM_ERROR) ok = false;
      const std::size_t produced = packed.size() - z.avail_out;
      if (ok && produced > 0) ok = put(packed.data(), produced);
    } while (ok && z.avail_out == 0);
  }
  if (deflating) deflateEnd(&z);
  // Minizip saw only enciphered bytes, so the plain size and CRC have to be supplied here.
  if (zipCloseFileInZipRaw64(zf, size, crc) != ZIP_OK) ok = false;
  return ok;
}

// Lets unzipArchiveInto close the archive on each of its early returns.
struct ZipCloser {
  void operator()(void* z) const { unzClose(z); }
};

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
  createFolderForPath(platform::AppHome::tmp());
  std::string pattern = platform::AppHome::tmp() + "/" + prefix + ".XXXXXX";
  // mkdtemp replaces the X characters inside pattern itself. On failure path_ stays empty, which
  // unzipDb tests and the destructor skips.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (!path_.empty()) platform::removeItem(path_);
}

platform::Result<std::vector<std::string>> unzipArchiveInto(const std::string& archive, const std::string& password,
                                                            const std::string& folder) {
  std::unique_ptr<void, ZipCloser> zf(unzOpen64(archive.c_str()));
  if (!zf) return platform::Status::corrupt("not a zip archive");
  std::vector<std::string> extracted;
  for (int r = unzGoToFirstFile(zf.get()); r != UNZ_END_OF_LIST_OF_FILE; r = unzGoToNextFile(zf.get())) {
    if (r != UNZ_OK) return platform::Status::corrupt("damaged archive directory");
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(zf.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name) {
      return platform::Status::corrupt("damaged entry name");
    }
    const std::string entry(name);
    // Checked before any path is built from the entry name, so a refused entry creates neither
    // folder nor file.
    if (entry.empty() || escapesFolder(entry)) {
      return platform::Status::invalidArgument("entry outside the folder: " + entry);
    }
    const std::string target = folder + "/" + entry;
    // A trailing slash marks a folder entry, which has no data to extract and is not listed in the
    // result.
    if (entry.back() == '/' || entry.back() == '\\') {
      if (!createFolderForPath(target)) return platform::Status::ioError("cannot make folder " + entry);
      continue;
    }
    if (const auto slash = target.find_last_of('/'); slash != std::string::npos) {
      // An archive need not list a folder before the files in it, so the parent is created for
      // each file.
      if (!createFolderForPath(target.substr(0, slash))) {
        return platform::Status::ioError("cannot make folder for " + entry);
      }
    }
    if (!extractCurrent(zf.get(), info, password, target)) {
      return platform::Status::corrupt("cannot extract " + entry + " (password or data)");
    }
    extracted.push_back(entry);
  }
  return extracted;
}

bool unzipDb() {
  const std::string archive = getZipDbFilePath();
  const std::string folder = getFileDir();
  if (archive.empty() || folder.empty()) return false;
  unzFile zf = unzOpen64(archive.c_str());
  if (!zf) {
    LogUtil::debug("StringUtil::unzipDb cannot open the archive");
    return false;
  }
  const std::string password = Secrets::get(secret::kOrgArchivePassword);
  TempFolder temp("unzipDb");
  std::vector<std::string> extracted;
  // Without a temporary folder the loop does not start, and the function fails at the check below
  // it.
  bool ok = !temp.path().empty();
  for (int r = unzGoToFirstFile(zf); ok && r == UNZ_OK; r = unzGoToNextFile(zf)) {
    unz_file_info64 info;
    char name[1024];
    if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name) {
      ok = false;
      break;
    }
    const std::string entry(name);
    // A name that leaves the folder rejects the whole archive, while a harmless but unexpected one
    // is only skipped.
    if (escapesFolder(entry)) {
      LogUtil::debug("StringUtil::unzipDb refused entry outside the folder: " + entry);
      ok = false;
      break;
    }
    if (!isExpected(entry)) {
      LogUtil::debug("StringUtil::unzipDb skipped unexpected entry: " + entry);
      continue;
    }
    if (!extractCurrent(zf, info, password, temp.path() + "/" + entry)) {
      LogUtil::debug("StringUtil::unzipDb cannot extract " + entry);
      ok = false;
      break;
    }
    extracted.push_back(entry);
  }
  unzClose(zf);
  // An archive without either database counts as a failure, so it is not deleted.
  if (!ok || extracted.empty()) {
    if (ok) LogUtil::debug("StringUtil::unzipDb the archive holds no database");
    return false;
  }
  for (const std::string& entry : extracted) {
    platform::Status s =
        platform::moveItem(temp.path() + "/" + entry, folder + "/" + entry, platform::ExistingTarget::Replace);
    // A failed move returns before the archive is removed, so a later call can unpack it again.
    if (!s.isOk()) {
      LogUtil::debug("StringUtil::unzipDb cannot move " + entry + " in place: " + s.toString());
      return false;
    }
  }
  LogUtil::debug("StringUtil::unzipDb 解压数据库文件成功");
  platform::removeItem(archive);
  LogUtil::debug("StringUtil::unzipDb 删除压缩文件");
  return true;
}

bool zipDb() {
  const std::string archive = getZipDbFilePath();
  if (archive.empty()) return false;
  zipFile zf = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  const std::string password = Secrets::get(secret::kOrgArchivePassword);
  const bool ok = addFile(zf, getDataDbFilePath(), "uvarlo.sqlite", password);
  // The result is ignored, so the user database is optional: if the file cannot be opened, addFile
  // returns before starting an entry and the archive holds only the first database.
  if (ok) addFile(zf, getHomeDir() + "/uvarlo_user.sqlite", "uvarlo_user.sqlite", password);
  // Closing also runs after a failed add, because it releases the handle; the result is true only
  // when both steps succeeded.
  const bool closed = zipClose(zf, nullptr) == ZIP_OK;
  return ok && closed;
}

}  // namespace foundation::StringUtil
