/*
 * Works out what a meeting file is called, on disk and for the user. On disk, the data file and
 * its progress file share a base name hashed from the address, so the same address text finds both
 * again. The server's suggested name is read from the Content-Disposition header or else the
 * address; only an extension that passes meetingFileExtension goes into a path.
 */
#include "subapps/business/meetings/meeting_files.h"

#include <cctype>

#include "platform/crypto.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/url.h"

namespace meetings {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower is undefined for negative char values, which bytes
    // above 127 can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The value of one parameter of the header, unquoted; none when absent.
std::optional<std::string> parameter(std::string_view header, std::string_view name) {
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = start;
    bool quoted = false;
    // A semicolon inside quotes doesn't end the part: in attachment; filename="a;b.pdf" the value
    // stays whole.
    while (end < header.size() && (quoted || header[end] != ';')) {
      if (header[end] == '"') quoted = !quoted;
      // Steps over the character after a backslash, so an escaped quote doesn't close the quoted
      // text.
      if (quoted && header[end] == '\\' && end + 1 < header.size()) ++end;
      ++end;
    }
    const std::string_view part = trim(header.substr(start, end - start));
    const std::size_t eq = part.find('=');
    // The whole name is compared, so asking for "filename" doesn't match "filename*".
    if (eq != std::string_view::npos && equalsIgnoringCase(trim(part.substr(0, eq)), name)) {
      std::string_view value = trim(part.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
          // The bound keeps the closing quote from being taken as an escaped character; "a\"b"
          // gives a"b.
          if (value[i] == '\\' && i + 2 < value.size()) ++i;
          out.push_back(value[i]);
        }
        return out;
      }
      return std::string(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string meetingFilesFolder() { return platform::AppHome::documents() + "/" + kMeetingFilesFolder; }

std::string meetingFileBaseName(std::string_view url) { return platform::hexString(platform::md5(url)); }

bool isDownloadableAddress(std::string_view url) {
  auto parsed = platform::parseUrl(url);
  return parsed.ok() && (parsed->scheme == "http" || parsed->scheme == "https") && !parsed->host.empty();
}

std::optional<std::string> suggestedFileName(std::string_view contentDisposition, std::string_view url) {
  // The extended form is tried first, and falls through to the plain one if it is malformed or
  // decodes to nothing.
  if (auto extended = parameter(contentDisposition, "filename*")) {
    // charset'language'percent-encoded
    const std::size_t second = extended->find('\'', extended->find('\'') + 1);
    // Without any quote mark the inner find gives npos, npos + 1 wraps to 0, and the outer search
    // fails as well. For UTF-8'en'a%20b.pdf the text after the second mark decodes to "a b.pdf".
    if (second != std::string::npos) {
      auto decoded = platform::percentDecode(std::string_view(*extended).substr(second + 1));
      if (decoded.ok() && !decoded->empty()) return *decoded;
    }
  }
  if (auto plain = parameter(contentDisposition, "filename"); plain && !plain->empty()) return *plain;
  auto parsed = platform::parseUrl(url);
  if (!parsed.ok()) return std::nullopt;
  const std::string& path = parsed->path;
  // The path is split before decoding, so "%2F" doesn't count as a separator. A path ending in "/"
  // leaves an empty segment and gives none.
  const std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  auto decoded = platform::percentDecode(last);
  if (!decoded.ok() || decoded->empty()) return std::nullopt;
  return *decoded;
}

std::string meetingFileExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 10) return {};
  std::string lower;
  for (char c : ext) {
    // isalnum depends on the locale, so the second test keeps the extension to ASCII.
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) return {};
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // "<base>.tmp" is the progress file.
  if (lower == "tmp") return {};
  // The lower-case copy serves only the comparison; "PDF" is returned as "PDF".
  return std::string(ext);
}

platform::Result<std::string> meetingDataFilePath(const std::string& folder, std::string_view url,
                                                  std::string_view extension) {
  // The added dot lets a bare "pdf" go through the same check as a file name; "tar.gz" is cut to
  // "gz", and a refused extension leaves the base name alone.
  const std::string ext = meetingFileExtension(std::string(".") + std::string(extension));
  std::string name = meetingFileBaseName(url);
  if (!ext.empty()) name += "." + ext;
  return platform::safeChild(folder, name);
}

platform::Result<std::string> meetingProgressFilePath(const std::string& folder, std::string_view url) {
  return platform::safeChild(folder, meetingFileBaseName(url) + ".tmp");
}

}  // namespace meetings
