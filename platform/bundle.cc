/*
 * Answers resource paths, Info.plist values and localised strings from a bundle folder. The
 * constructor reads Info.plist and lists the language folders once; string tables are parsed on
 * first use and kept under the bundle's own mutex. Lookups that depend on the language ask
 * currentLocalization() afresh, so a new language override also takes effect on bundles already
 * handed out. The override, the identity flag and the main bundle are process-wide state, each
 * with its own lock or atomic.
 */
#include "platform/bundle.h"
#include "platform/ascii.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>

#include "platform/dates.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/system_notifications.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

// ---- String-table text form --------------------------------------------------

class StringsParser {
 public:
  // The view is not copied, so the text must outlive the parser; parseStringTable() holds it in a
  // local for the whole parse.
  explicit StringsParser(std::string_view s) : s_(s) {}

  // Reads entries in a loop, with skipSpace() before each token so that comments may stand between
  // any two of them. The first error ends the parse and drops the entries read so far.
  Result<Dictionary> parse() {
    Dictionary out;
    if (Status st = skipSpace(); !st.isOk()) return st;
    const bool braces = peek('{');
    if (braces) ++i_;
    for (;;) {
      if (Status st = skipSpace(); !st.isOk()) return st;
      if (atEnd()) {
        if (braces) return error("missing '}'");
        break;
      }
      if (braces && peek('}')) {
        ++i_;
        if (Status st = skipSpace(); !st.isOk()) return st;
        if (!atEnd()) return error("text after '}'");
        break;
      }
      auto key = string();
      if (!key) return key.status();
      if (Status st = skipSpace(); !st.isOk()) return st;
      std::string value;
      if (peek(';')) {  // "key"; is short for "key" = "key";
        value = *key;
      } else {
        if (!peek('=')) return error("expected '=' or ';' after a key");
        ++i_;
        if (Status st = skipSpace(); !st.isOk()) return st;
        auto v = string();
        if (!v) return v.status();
        value = std::move(v).value();
        if (Status st = skipSpace(); !st.isOk()) return st;
        if (!peek(';')) return error("expected ';' after a value");
      }
      ++i_;
      out.set(std::move(key).value(), Value(std::move(value)));
    }
    return out;
  }

 private:
  bool atEnd() const { return i_ >= s_.size(); }
  bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  Status error(const std::string& what) const {
    return Status::invalidArgument("string table line " + std::to_string(line_) + ": " + what);
  }

  Status skipSpace() {
    while (!atEnd()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
        while (!atEnd() && s_[i_] != '\n') ++i_;
      } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
        const int startLine = line_;
        i_ += 2;
        for (;;) {
          if (atEnd()) {
            return Status::invalidArgument("string table line " + std::to_string(startLine) +
                                           ": unterminated comment");
          }
          if (s_[i_] == '*' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
            i_ += 2;
            break;
          }
          if (s_[i_] == '\n') ++line_;
          ++i_;
        }
      } else {
        break;
      }
    }
    return Status::ok();
  }

  static bool isBareChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' ||
           c == '-';
  }

  Result<std::string> string() {
    if (atEnd()) return error("expected a string");
    if (s_[i_] != '"') {
      const std::size_t start = i_;
      while (!atEnd() && isBareChar(s_[i_])) ++i_;
      if (i_ == start) return error(std::string("unexpected character '") + s_[i_] + "'");
      return std::string(s_.substr(start, i_ - start));
    }
    const int startLine = line_;
    ++i_;
    std::string out;
    for (;;) {
      if (atEnd()) {
        return Status::invalidArgument("string table line " + std::to_string(startLine) +
                                       ": unterminated string");
      }
      const char c = s_[i_++];
      if (c == '"') return out;
      if (c == '\n') ++line_;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (atEnd()) continue;  // reported as unterminated on the next turn
      const char e = s_[i_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'a': out.push_back('\a'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'v': out.push_back('\v'); break;
        case 'u':
        case 'U': {
          auto unit = hex4();
          if (!unit) return unit.status();
          std::u16string units(1, *unit);
          // A high surrogate pairs with a following \U escape.
          if (*unit >= 0xD800 && *unit <= 0xDBFF && i_ + 1 < s_.size() && s_[i_] == '\\' &&
              (s_[i_ + 1] == 'U' || s_[i_ + 1] == 'u')) {
            // The second escape is read on trial. If it is not a low surrogate, i_ goes back to
            // its backslash, and the next turn decodes it as a character of its own or reports it
            // as malformed. For \UD83D\UDE00 both units are kept and become the single character
            // U+1F600.
            const std::size_t save = i_;
            i_ += 2;
            auto low = hex4();
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              units.push_back(*low);
            } else {
              i_ = save;
            }
          }
          out += utf16ToUtf8(units);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            // Up to three octal digits: a Latin-1 code point.
            int v = e - '0';
            // For \101, v goes 1, 8, 65, which is "A"; a fourth digit would be ordinary text. The
            // mask below keeps the result within one byte, so \777 (511) becomes 255.
            for (int k = 0; k < 2 && !atEnd() && s_[i_] >= '0' && s_[i_] <= '7'; ++k) {
              v = v * 8 + (s_[i_++] - '0');
            }
            out += utf16ToUtf8(std::u16string(1, static_cast<char16_t>(v & 0xFF)));
          } else {
            if (e == '\n') ++line_;
            out.push_back(e);  // \" \\ \' and any other character stand for themselves
          }
      }
    }
  }

  // Reads exactly four hex digits, so "00e9" gives 0xE9. i_ moves only when all four are good.
  Result<char16_t> hex4() {
    if (i_ + 4 > s_.size()) return error("short \\U escape");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_ + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return error("bad \\U escape");
      v = v * 16 + d;
    }
    i_ += 4;
    return static_cast<char16_t>(v);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

// Joins byte pairs into UTF-16 units; the caller has already removed any byte-order mark. The
// bytes 41 00 give 0x0041 as little-endian and 0x4100 as big-endian.
Result<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return Status::invalidArgument("UTF-16 string table with an odd byte count");
  std::u16string u(bytes.size() / 2, u'\0');
  for (std::size_t k = 0; k < u.size(); ++k) {
    const auto a = static_cast<unsigned char>(bytes[2 * k]);
    const auto b = static_cast<unsigned char>(bytes[2 * k + 1]);
    u[k] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return utf16ToUtf8(u);
}

// Checks for an XML opening after leading white space. No entry of the text form can start with
// "<", which is neither a quote nor a bare character, so a well-formed text table is not mistaken
// for a plist.
bool looksLikePlist(std::string_view text) {
  const auto start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  return text.substr(0, 5) == "<?xml" || text.substr(0, 9) == "<!DOCTYPE" || text.substr(0, 6) == "<plist";
}

// ---- Language choice ---------------------------------------------------------------

std::mutex& languageMutex() {
  static std::mutex m;
  return m;
}

std::string& overrideLanguage() {
  // Allocated once and never freed, so it can still be read while other static objects are being
  // destroyed. Callers must hold languageMutex().
  static auto* s = new std::string();
  return *s;
}

std::atomic<bool> identityTables{false};

// The first folder matching a candidate, trying "zh-Hans-CN", "zh-Hans",
// "zh" in turn; "_" and "-" are treated alike.
std::string matchLanguage(const std::vector<std::string>& candidates,
                          const std::vector<std::string>& available) {
  // Used for comparing only; the folder's own spelling is what gets returned, since it becomes
  // part of a path.
  auto norm = [](std::string s) {
    std::replace(s.begin(), s.end(), '_', '-');
    return toLowerAscii(std::move(s));
  };
  for (const auto& cand : candidates) {
    std::string c = norm(cand);
    // One candidate is shortened all the way before the next is tried. With candidates
    // "zh-Hant-TW", "en" and folders "en", "zh", the first candidate shrinks to "zh" and wins over
    // the exact match for "en".
    while (!c.empty()) {
      for (const auto& a : available) {
        if (norm(a) == c) return a;
      }
      const auto dash = c.rfind('-');
      if (dash == std::string::npos) break;
      c.resize(dash);
    }
  }
  return "";
}

// Checks a path piece segment by segment. An empty piece passes, and so does "a..b", because only
// a whole segment equal to ".." is refused. An embedded NUL is refused because a C path would end
// there.
bool safeRelative(std::string_view part) {
  if (part.empty()) return true;
  if (part.front() == '/' || part.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= part.size()) {
    const auto slash = part.find('/', start);
    const auto seg = part.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

// Settles the encoding from the first bytes, then the format from the decoded text. The order
// counts: a binary plist is not text and has to get past the UTF-8 check, and the marks FF FE and
// FE FF would fail that check too.
Result<Dictionary> parseStringTable(std::string_view bytes) {
  std::string text;
  if (bytes.substr(0, 6) == "bplist") {
    text = std::string(bytes);
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xFE) {
    auto t = decodeUtf16(bytes.substr(2), false);
    if (!t) return t.status();
    text = std::move(t).value();
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    auto t = decodeUtf16(bytes.substr(2), true);
    if (!t) return t.status();
    text = std::move(t).value();
  } else if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
    // UTF-16 without a byte-order mark: the zero byte of an ASCII first
    // character tells the order.
    auto t = decodeUtf16(bytes, bytes[0] == '\0');
    if (!t) return t.status();
    text = std::move(t).value();
  } else {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!isValidUtf8(bytes)) return Status::invalidArgument("string table is not valid UTF-8");
    text = std::string(bytes);
  }

  if (text.substr(0, 6) == "bplist" || looksLikePlist(text)) {
    auto root = parsePlist(text);
    if (!root) return root.status();
    if (!root->isDictionary()) return Status::invalidArgument("plist string table is not a dictionary");
    Dictionary out;
    for (const auto& [k, v] : root->dictionary()) {
      // Entries of other types are left out, so looking up such a key falls back as for a missing
      // one.
      if (v.isString()) out.set(k, v);
    }
    return out;
  }
  return StringsParser(text).parse();
}

// ---- Bundle ---------------------------------------------------------------------

namespace {

// The main bundle as last made, and the Info.plist values that replace the
// file's; a new generation of overrides makes the next main() anew.
struct MainBundleState {
  std::mutex mu;
  std::shared_ptr<Bundle> cached;
  std::uint64_t cachedGeneration = 0;
  Dictionary infoOverrides;
  std::uint64_t generation = 0;
};

MainBundleState& mainBundleState() {
  static auto* state = new MainBundleState();
  return *state;
}

}  // namespace

// Makes a new Bundle when there is none yet, when the root has changed or when the overrides have
// a new generation. Callers share the object, and a replaced one lives on while somebody still
// holds it.
std::shared_ptr<Bundle> Bundle::main() {
  MainBundleState& s = mainBundleState();
  const std::string root = AppHome::bundleRoot();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.cached || s.cached->path() != root || s.cachedGeneration != s.generation) {
    // Built under the lock because the constructor reads infoOverrides through the pointer.
    s.cached = std::shared_ptr<Bundle>(new Bundle(root, &s.infoOverrides));
    s.cachedGeneration = s.generation;
  }
  return s.cached;
}

void Bundle::setInfoOverrides(Dictionary overrides) {
  MainBundleState& s = mainBundleState();
  std::lock_guard<std::mutex> lock(s.mu);
  s.infoOverrides = std::move(overrides);
  ++s.generation;
}

Result<std::shared_ptr<Bundle>> Bundle::open(const std::string& path) {
  if (!isFolder(path)) return Status::notFound("no bundle at " + path);
  return std::shared_ptr<Bundle>(new Bundle(path));
}

// Fills in everything except the string tables. The path, Info.plist values and language list are
// not written again afterwards, which is why their accessors need no lock. The overrides are read
// here and the pointer is not kept.
Bundle::Bundle(std::string path, const Dictionary* infoOverrides) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  const std::string infoPath = path_ + "/Info.plist";
  if (pathExists(infoPath)) {
    auto info = readPlistFile(infoPath);
    if (info && info->isDictionary()) {
      info_ = info->dictionary();
    } else {
      debugLog("bundle " + path_ + ": Info.plist unreadable: " +
               (info ? std::string("root is not a dictionary") : info.status().toString()));
    }
  }
  // Applied after the file's own values so that the overrides win, and before the development
  // region is read so that it can be overridden too.
  if (infoOverrides) {
    for (const auto& [key, value] : *infoOverrides) info_.set(key, value);
  }
  developmentRegion_ = info_.stringForKey("CFBundleDevelopmentRegion");
  if (auto names = listFolder(path_)) {
    for (const auto& n : *names) {
      constexpr std::string_view kSuffix = ".lproj";
      // The strict size test drops a folder called just ".lproj", which would give an empty
      // language name. "en.lproj" has 8 characters, and taking off 6 leaves "en".
      if (n.size() > kSuffix.size() && n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
          isFolder(path_ + "/" + n)) {
        localizations_.push_back(n.substr(0, n.size() - kSuffix.size()));
      }
    }
  }
}

// The search is that of pathForResource(), so the nested bundle may also lie in the current
// language folder. Each success makes a new object with an empty table cache.
Result<std::shared_ptr<Bundle>> Bundle::bundleNamed(std::string_view name) const {
  auto p = pathForResource(name, "bundle");
  if (!p) return Status::notFound("no bundle named " + std::string(name) + " in " + path_);
  return open(*p);
}

// Tries the override, the preferred languages in order, the development region ("en" if none is
// given), "Base", and at last the first folder listed. The answer is therefore empty only when the
// bundle has no language folders.
std::string Bundle::currentLocalization() const {
  if (localizations_.empty()) return "";
  std::vector<std::string> candidates;
  const std::string chosen = languageOverride();
  if (!chosen.empty()) candidates.push_back(chosen);
  for (auto& l : preferredLanguages()) candidates.push_back(std::move(l));
  std::string match = matchLanguage(candidates, localizations_);
  if (match.empty()) {
    match = matchLanguage({developmentRegion_.empty() ? "en" : developmentRegion_, "Base"}, localizations_);
  }
  return match.empty() ? localizations_.front() : match;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subfolder) const {
  if (name.empty() || !safeRelative(name) || !safeRelative(type) || type.find('/') != std::string_view::npos ||
      !safeRelative(subfolder)) {
    return std::nullopt;
  }
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  std::string dir = path_;
  if (!subfolder.empty()) dir += "/" + std::string(subfolder);
  // For "icon", "png", subfolder "img" and language "en" this tries img/icon.png, then
  // img/en.lproj/icon.png. The language folder is looked for inside the subfolder, not above it.
  if (const std::string p = dir + "/" + file; pathExists(p)) return p;
  if (const std::string lang = currentLocalization(); !lang.empty()) {
    if (const std::string p = dir + "/" + lang + ".lproj/" + file; pathExists(p)) return p;
  }
  return std::nullopt;
}

// The lock is held while the file is read and parsed, so two threads asking for the same table
// parse it once. The returned reference stays valid after unlocking because std::map does not move
// its elements and none is ever removed. A missing or unreadable file is stored as an empty table,
// so it is not tried again.
const Dictionary& Bundle::table(const std::string& file) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = tables_.find(file);
  if (it != tables_.end()) return it->second;
  Dictionary parsed;
  if (pathExists(file)) {
    auto bytes = readWholeText(file);
    auto t = bytes ? parseStringTable(*bytes) : Result<Dictionary>(bytes.status());
    if (t) {
      parsed = std::move(t).value();
    } else {
      debugLog("string table " + file + " unreadable: " + t.status().toString());
    }
  }
  return tables_.emplace(file, std::move(parsed)).first->second;
}

// Looks in the current language's table and then in the one at the root. A key that the language's
// table lacks can therefore still be found at the root before the default is used.
std::string Bundle::localizedString(std::string_view key, std::string_view defaultValue,
                                    std::string_view table) const {
  if (identityTables.load()) return std::string(key);
  const std::string name = std::string(table.empty() ? "Localizable" : table) + ".strings";
  std::vector<std::string> files;
  if (const std::string lang = currentLocalization(); !lang.empty()) {
    files.push_back(path_ + "/" + lang + ".lproj/" + name);
  }
  files.push_back(path_ + "/" + name);  // a language folder opened as a bundle
  for (const auto& f : files) {
    const Value& v = this->table(f)[key];
    if (v.isString()) return v.string();
  }
  return std::string(defaultValue.empty() ? key : defaultValue);
}

void Bundle::setLanguageOverride(const std::string& lang) {
  {
    std::lock_guard<std::mutex> lock(languageMutex());
    if (overrideLanguage() == lang) return;
    overrideLanguage() = lang;
  }
  // Posted after the lock is released: an observer that looks up a string reaches
  // languageOverride(), which would block on the mutex if it were still held here.
  NotificationCenter::defaultCenter().post(BundleLanguageDidChangeNotification, Value(),
                                           Dictionary{{"language", lang}});
}

std::string Bundle::languageOverride() {
  std::lock_guard<std::mutex> lock(languageMutex());
  return overrideLanguage();
}

void Bundle::setIdentityStringTables(bool on) { identityTables.store(on); }

}  // namespace platform
