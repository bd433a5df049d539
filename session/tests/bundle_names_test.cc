// Every picture name and text key the sources look up literally must ship in
// the build bundle (pictures at the densities the lookup tries, texts in both
// string tables), so no screen can show a blank picture or a raw key.
//
// The scan reads the library sources (not tests), finds the look-up calls and
// the one-line wrappers around them (a function or lambda passing one or more
// of its parameters on to look-ups), and takes the string literals of each
// looked-up argument; an argument naming a constant of the same file is
// resolved to the literals of its initialiser. Literal "name.png"/"name.gif" texts anywhere
// count as picture names too.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle.h"
#include "platform/files.h"

namespace session {
namespace {

const std::string kRoot = UVARLO_TEST_SOURCE_ROOT;
const std::string kBundle = kRoot + "/resources/VESKBundle.bundle";
// The business sub-app's pictures, read by file path from their own folder.
const std::string kSubAppFolder = kRoot + "/resources/VeskSubApplication.bundle";
// The news centre's pictures, read by file path from their own folder.
const std::string kNewsFolder = kRoot + "/resources/DERivi.bundle";
const char* const kLanguages[] = {"zh-Hans", "en"};
const char* const kSourceFolders[] = {
    "agent", "apps", "apps/ps", "apps/ui", "apps/web", "broadcast", "broadcast/ui", "chat", "chat/history",
    "chat/pictures", "chat/render", "connection", "contacts", "conversations", "conversations/records",
    "favourites", "favourites/ui", "files", "files/sorbi", "files/ui", "foundation", "foundation/ui", "members",
    "message", "message/location", "message/voice", "schedule", "schedule/calendar", "schedule/ui",
    "session", "settings", "settings/mail", "settings/ui", "store"};

// What a look-up needs from the bundle.
enum class Need {
  Picture,     // by resource name with density variants ("x" or "x.png")
  PngFile,     // exactly "<name>.png" in the build bundle
  MainBundle,  // a file of that name in the main bundle (resources/)
  Text,        // "Localizable" of both languages
  AppText,     // "AppLocalized" or "Localizable" of both languages
  SubAppFile,  // a picture of the sub-app folder ("png" when it has no extension), at every density
  NewsFile,    // a picture of the news centre's folder, likewise
};

struct Lookup {
  Need need;
  std::size_t arg;         // which argument carries the name
  std::size_t arity = 0;   // the call's argument count when it tells overloads apart (0: any)
  std::string header = {};  // a wrapper's header: files that include it may call it
};

// Look-ups by the called name; a wrapper passing several of its parameters
// on to look-ups has one entry per parameter.
using Lookups = std::multimap<std::string, Lookup>;

// Adds `l` under `name` unless the same look-up is there already.
void addLookup(Lookups& to, const std::string& name, const Lookup& l) {
  for (auto [it, end] = to.equal_range(name); it != end; ++it) {
    if (it->second.need == l.need && it->second.arg == l.arg && it->second.arity == l.arity) return;
  }
  to.emplace(name, l);
}

// The look-up calls themselves. Wrappers are found from these.
const std::map<std::string, Lookup>& baseLookups() {
  static const std::map<std::string, Lookup> lookups = {
      {"getImageByResName", {Need::Picture, 0}},
      {"getImagePathByResName", {Need::Picture, 0}},
      {"imageWithResourcesName", {Need::MainBundle, 0}},
      {"imageNamed", {Need::MainBundle, 1}},
      {"bundleImage", {Need::PngFile, 0}},
      {"subAppImage", {Need::SubAppFile, 0}},
      {"newsImage", {Need::NewsFile, 0}},
      {"getLocalizableString", {Need::Text, 0}},
      {"getLocalStringRelatedWithAppNameByKey", {Need::Text, 0}},
      {"getAppLocalizableString", {Need::AppText, 0}},
      {"localizedString", {Need::Text, 0, 1}},  // the access step's environment (a bundle's takes a table)
      {"localize", {Need::Text, 0}},         // the text function a login result is given
  };
  return lookups;
}

// Names reached only through a table the scan cannot follow (a loop over
// records): the file that holds them and what they need.
struct TableNames {
  const char* file;
  Need need;
  std::vector<std::string> names;
};
const std::vector<TableNames> kTables = {
    {"foundation/ui/user_display_util.cc", Need::PngFile, {"cell_phone", "status_leave", "pc_login", "offline_icon"}},
};

// ---- Lexing -------------------------------------------------------------------

struct Token {
  enum Kind { Ident, String, Punct } kind;
  std::string text;  // a string's value (adjacent literals joined)
};

std::vector<Token> lex(const std::string& src) {
  std::vector<Token> out;
  std::size_t i = 0;
  const std::size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      const std::size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else if (c == '#' && (out.empty() || i == 0 || src[i - 1] == '\n')) {
      while (i < n && src[i] != '\n') ++i;  // preprocessor lines
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
      const std::size_t open = src.find('(', i);
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = src.find(close, open);
      const std::string value = src.substr(open + 1, end - open - 1);
      i = end == std::string::npos ? n : end + close.size();
      out.push_back({Token::String, value});
    } else if (c == '"') {
      std::string value;
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < n) {
          value += src[i + 1] == 'n' ? '\n' : src[i + 1];
          i += 2;
        } else {
          value += src[i++];
        }
      }
      ++i;
      if (!out.empty() && out.back().kind == Token::String) {
        out.back().text += value;
      } else {
        out.push_back({Token::String, value});
      }
    } else if (c == '\'') {
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
      out.push_back({Token::Punct, "'"});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_')) ++j;
      out.push_back({Token::Ident, src.substr(i, j - i)});
      i = j;
    } else if (std::isspace(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      out.push_back({Token::Punct, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

bool is(const Token& t, std::string_view punct) { return t.kind == Token::Punct && t.text == punct; }

// The index just past the bracket that closes the one at `open`.
std::size_t closing(const std::vector<Token>& t, std::size_t open) {
  const std::string o = t[open].text;
  const std::string c = o == "(" ? ")" : o == "[" ? "]" : "}";
  int depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (is(t[i], o)) ++depth;
    if (is(t[i], c) && --depth == 0) return i + 1;
  }
  return t.size();
}

// The arguments of the call whose "(" is at `open`, as token ranges.
std::vector<std::pair<std::size_t, std::size_t>> arguments(const std::vector<Token>& t, std::size_t open) {
  std::vector<std::pair<std::size_t, std::size_t>> args;
  const std::size_t end = closing(t, open) - 1;
  std::size_t start = open + 1;
  for (std::size_t i = open + 1; i < end; ++i) {
    if (is(t[i], "(") || is(t[i], "[") || is(t[i], "{")) {
      i = closing(t, i) - 1;
    } else if (is(t[i], "<") && i > 0 && t[i - 1].kind == Token::Ident && t[i - 1].text.starts_with("static_cast")) {
      while (i < end && !is(t[i], ">")) ++i;
    } else if (is(t[i], ",")) {
      args.push_back({start, i});
      start = i + 1;
    }
  }
  if (start < end) args.push_back({start, end});
  return args;
}

struct Source {
  std::string path;  // relative to the root
  std::vector<Token> tokens;
  std::set<std::string> includes;  // the project headers it includes
};

// ---- Wrappers -----------------------------------------------------------------

// A function or lambda whose parameter goes straight into a look-up:
//   name(params) [qualifiers] { ... lookup(param) ... }
//   auto name = [captures](params) { ... }
// Returns name → the look-ups it amounts to, one per parameter passed on.
const std::set<std::string> kKeywords = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"};

Lookups wrappersIn(const Source& s, const Lookups& known) {
  Lookups found;
  const auto& t = s.tokens;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != Token::Ident || kKeywords.count(t[i].text)) continue;
    std::size_t open = i + 1;
    if (open + 1 < t.size() && is(t[open], "=") && is(t[open + 1], "[")) open = closing(t, open + 1);
    if (open >= t.size() || !is(t[open], "(")) continue;
    std::size_t after = closing(t, open);
    // Qualifiers between ")" and "{": const, override, noexcept, -> type.
    while (after < t.size() && !is(t[after], "{") && !is(t[after], ";") && !is(t[after], "(") &&
           !is(t[after], ")") && !is(t[after], ",") && after - closing(t, open) < 8) {
      ++after;
    }
    if (after >= t.size() || !is(t[after], "{")) continue;
    // Parameter names: the last identifier of each parameter (before a default).
    std::vector<std::string> params;
    for (auto [b, e] : arguments(t, open)) {
      std::string name;
      for (std::size_t k = b; k < e && !is(t[k], "="); ++k) {
        if (t[k].kind == Token::Ident) name = t[k].text;
      }
      params.push_back(name);
    }
    if (params.empty()) continue;
    const std::size_t bodyEnd = closing(t, after);
    for (std::size_t k = after; k + 1 < bodyEnd; ++k) {
      if (t[k].kind != Token::Ident || !is(t[k + 1], "(") || t[k].text == t[i].text) continue;
      const auto args = arguments(t, k + 1);
      for (auto [lookup, end] = known.equal_range(t[k].text); lookup != end; ++lookup) {
        if (lookup->second.arg >= args.size() || (lookup->second.arity && args.size() != lookup->second.arity)) continue;
        const auto [b, e] = args[lookup->second.arg];
        if (e - b != 1 || t[b].kind != Token::Ident) continue;
        for (std::size_t p = 0; p < params.size(); ++p) {
          if (t[b].text == params[p]) addLookup(found, t[i].text, Lookup{lookup->second.need, p});
        }
      }
    }
  }
  return found;
}

// ---- Names ----------------------------------------------------------------------

struct Use {
  Need need;
  std::string name;
  std::string where;
};

// The literals of a constant's initialiser: "NAME = ...;" or "NAME[] = {...};"
// (a value computed by a call is no constant of the source).
std::vector<std::string> constantLiterals(const Source& s, const std::string& name) {
  std::vector<std::string> out;
  const auto& t = s.tokens;
  for (std::size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != Token::Ident || t[i].text != name) continue;
    std::size_t k = i + 1;
    if (is(t[k], "[") && k + 1 < t.size() && is(t[k + 1], "]")) k += 2;
    if (k >= t.size() || !is(t[k], "=") || (k + 1 < t.size() && is(t[k + 1], "="))) continue;
    // Only a constant: literals, names and operators, no call computing it.
    std::vector<std::string> literals;
    bool computed = false;
    for (++k; k < t.size() && !is(t[k], ";"); ++k) {
      if (t[k].kind == Token::String) literals.push_back(t[k].text);
      if (t[k].kind == Token::Ident && k + 1 < t.size() && is(t[k + 1], "(")) computed = true;
    }
    if (!computed) out.insert(out.end(), literals.begin(), literals.end());
  }
  return out;
}

bool isPictureFileName(const std::string& s) {
  const std::size_t dot = s.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string type = s.substr(dot + 1);
  if (type != "png" && type != "gif") return false;
  for (std::size_t i = 0; i < dot; ++i) {
    const char c = s[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '@') return false;
  }
  return true;
}

// A literal that is only part of a name put together at run time ("fly_" +
// number + ".png"): the whole name is not in the source to check.
// Likewise a suffix ("_disable.png") or a format ("play_%d.png").
bool joined(const std::vector<Token>& t, std::size_t i) {
  const std::string& text = t[i].text;
  if (text.find('%') != std::string::npos || text.starts_with('_') || text.starts_with('.')) return true;
  return (i > 0 && is(t[i - 1], "+")) || (i + 1 < t.size() && is(t[i + 1], "+"));
}

std::vector<Use> usesIn(const Source& s, const Lookups& lookups) {
  std::vector<Use> uses;
  const auto& t = s.tokens;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Token::String && isPictureFileName(t[i].text) && !joined(t, i)) {
      uses.push_back({s.path.starts_with("subapps/") ? Need::SubAppFile : Need::Picture, t[i].text, s.path});
    }
    if (t[i].kind != Token::Ident || i + 1 >= t.size() || !is(t[i + 1], "(")) continue;
    auto [lookup, end] = lookups.equal_range(t[i].text);
    if (lookup == end) continue;
    const auto args = arguments(t, i + 1);
    for (; lookup != end; ++lookup) {
      if (lookup->second.arg >= args.size() || (lookup->second.arity && args.size() != lookup->second.arity)) continue;
      const auto [b, e] = args[lookup->second.arg];
      std::vector<std::string> names;
      for (std::size_t k = b; k < e; ++k) {
        if (t[k].kind == Token::String && !joined(t, k)) names.push_back(t[k].text);
      }
      if (names.empty() && t[b].kind == Token::Ident) names = constantLiterals(s, t[b].text);
      for (auto& name : names) uses.push_back({lookup->second.need, name, s.path});
    }
  }
  // The build bundle's own files by type: getResPath("name", "png").
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != Token::Ident || t[i].text != "getResPath" || !is(t[i + 1], "(")) continue;
    const auto args = arguments(t, i + 1);
    if (args.size() == 2 && t[args[0].first].kind == Token::String && t[args[1].first].kind == Token::String &&
        t[args[1].first].text == "png") {
      uses.push_back({Need::PngFile, t[args[0].first].text, s.path});
    }
  }
  return uses;
}

// The sub-apps' library folders, found under subapps/ (tests left out).
std::vector<std::string> subAppFolders(const std::string& folder = "subapps") {
  std::vector<std::string> out;
  auto names = platform::listFolder(kRoot + "/" + folder);
  if (!names.ok()) return out;
  for (const auto& name : *names) {
    const std::string path = folder + "/" + name;
    if (name == "tests" || !platform::isFolder(kRoot + "/" + path)) continue;
    out.push_back(path);
    for (auto& inner : subAppFolders(path)) out.push_back(std::move(inner));
  }
  return out;
}

std::vector<Source> readSources() {
  std::vector<Source> sources;
  std::vector<std::string> folders(std::begin(kSourceFolders), std::end(kSourceFolders));
  for (auto& folder : subAppFolders()) folders.push_back(std::move(folder));
  for (const std::string& folder : folders) {
    auto names = platform::listFolder(kRoot + "/" + folder);
    if (!names.ok()) continue;
    for (const auto& name : *names) {
      if (!name.ends_with(".cc") && !name.ends_with(".h")) continue;
      const std::string path = folder + "/" + name;
      auto text = platform::readWholeText(kRoot + "/" + path);
      if (!text.ok()) continue;
      Source source{path, lex(*text), {}};
      for (std::size_t at = text->find("#include \""); at != std::string::npos; at = text->find("#include \"", at + 1)) {
        const std::size_t begin = at + 10;
        source.includes.insert(text->substr(begin, text->find('"', begin) - begin));
      }
      sources.push_back(std::move(source));
    }
  }
  return sources;
}

// Names of the functions a file defines (name(...) ... {).
std::set<std::string> definedIn(const Source& s) {
  std::set<std::string> names;
  const auto& t = s.tokens;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].kind != Token::Ident || kKeywords.count(t[i].text) || !is(t[i + 1], "(")) continue;
    const std::size_t after = closing(t, i + 1);
    if (after < t.size() && (is(t[after], "{") || (t[after].kind == Token::Ident && t[after].text == "const"))) {
      names.insert(t[i].text);
    }
  }
  return names;
}

// Every literal use of the sources, wrappers included. A wrapper declared in
// its file's header serves the files that include that header; any other
// serves its own file; a file's own function of the same name hides it.
std::vector<Use> scanSources() {
  const std::vector<Source> sources = readSources();
  Lookups global;
  std::map<std::string, Lookups> local;
  // A name the file's own wrappers take hides the headers' and the base
  // look-ups of that name.
  auto lookupsFor = [&](const Source& s) {
    Lookups known = local[s.path];
    std::set<std::string> taken;
    for (const auto& entry : known) taken.insert(entry.first);
    const std::set<std::string> own = definedIn(s);
    for (const auto& [name, l] : global) {
      if (!taken.count(name) && !own.count(name) && (s.includes.count(l.header) || s.path == l.header)) {
        addLookup(known, name, l);
      }
    }
    for (const auto& [name, l] : baseLookups()) {
      if (!known.count(name)) addLookup(known, name, l);
    }
    return known;
  };
  for (int round = 0; round < 3; ++round) {
    for (const auto& s : sources) {
      for (auto [name, l] : wrappersIn(s, lookupsFor(s))) {
        if (baseLookups().count(name)) continue;
        const std::string header = s.path.substr(0, s.path.rfind('.')) + ".h";
        bool declared = false;
        for (const auto& h : sources) {
          if (h.path != header) continue;
          for (std::size_t k = 0; k + 1 < h.tokens.size(); ++k) {
            if (h.tokens[k].kind == Token::Ident && h.tokens[k].text == name && is(h.tokens[k + 1], "(")) declared = true;
          }
        }
        if (declared) {
          l.header = header;
          addLookup(global, name, l);
        }
        addLookup(local[s.path], name, l);
      }
    }
  }
  std::vector<Use> uses;
  for (const auto& s : sources) {
    for (auto& u : usesIn(s, lookupsFor(s))) uses.push_back(std::move(u));
  }
  return uses;
}

// ---- The bundle ------------------------------------------------------------------

// Keys of a ".strings" table as the bundle parses it; each file read once.
const std::set<std::string>& tableKeys(const std::string& path) {
  static auto* cache = new std::map<std::string, std::set<std::string>>();
  auto [it, fresh] = cache->try_emplace(path);
  if (!fresh) return it->second;
  auto text = platform::readWholeText(path);
  if (!text.ok()) return it->second;
  auto table = platform::parseStringTable(*text);
  EXPECT_TRUE(table.ok()) << path << ": " << table.status().message();
  if (table.ok()) {
    for (auto& key : table->keys()) it->second.insert(std::move(key));
  }
  return it->second;
}

// "name.gif" → ("name", "gif"); a name without a type is a PNG's.
std::pair<std::string, std::string> stemAndType(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, "png"};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string missing(const Use& u) {
  auto has = [](const std::string& path) { return platform::pathExists(path); };
  switch (u.need) {
    case Need::Picture: {
      const auto [base, type] = stemAndType(u.name);
      if (base.ends_with("@2x") || base.ends_with("@3x")) {
        return has(kBundle + "/" + u.name) || has(kRoot + "/resources/" + u.name) ? "" : "the file " + u.name;
      }
      // The main bundle's picture of the whole name serves as well.
      if (has(kRoot + "/resources/" + u.name)) return "";
      for (const char* density : {"@2x", "@3x"}) {
        const std::string file = base + density + "." + type;
        if (!has(kBundle + "/" + file)) return "the picture " + file;
      }
      return "";
    }
    case Need::PngFile:
      return has(kBundle + "/" + u.name + ".png") ? "" : "the picture " + u.name + ".png";
    case Need::SubAppFile:
    case Need::NewsFile: {
      const auto [base, type] = stemAndType(u.name);
      const std::string& folder = u.need == Need::NewsFile ? kNewsFolder : kSubAppFolder;
      for (const char* density : {"", "@2x", "@3x"}) {
        const std::string file = base + density + "." + type;
        if (!has(folder + "/" + file)) return "the sub-app picture " + file;
      }
      return "";
    }
    case Need::MainBundle:
      return has(kRoot + "/resources/" + u.name) ? "" : "the main bundle's " + u.name;
    case Need::Text:
    case Need::AppText:
      for (const char* lang : kLanguages) {
        const std::string folder = kBundle + "/" + lang + ".lproj/";
        const bool found = tableKeys(folder + "Localizable.strings").count(u.name) ||
                           (u.need == Need::AppText && tableKeys(folder + "AppLocalized.strings").count(u.name));
        if (!found) return std::string("the ") + lang + " text \"" + u.name + "\"";
      }
      return "";
  }
  return "";
}

TEST(BundleNamesTest, EveryLiteralPictureAndTextOfTheSourcesShips) {
  const std::vector<Use> uses = scanSources();
  // The scan must see the look-ups it is about, else it proves nothing.
  std::set<std::string> seen;
  for (const auto& u : uses) seen.insert(u.name);
  for (const char* expected : {"login_logo", "checkbox_checked.png", "tick", "1.gif", "delete123.png", "cancel",
                               "main_chats", "guide_page_1", "connResult_noLogin", "userInfo_upload_fail",
                               "group_notify_x_invite_y_join_group", "local_notification_someone_send_a_file",
                               "server_config.png", "big_group_logo_bg", "arrow@2x.png", "navigationBack",
                               "goBack_normal.png"}) {
    EXPECT_TRUE(seen.count(expected)) << "the scan no longer finds " << expected;
  }

  std::set<std::string> reported;
  for (const auto& u : uses) {
    const std::string what = missing(u);
    if (!what.empty() && reported.insert(what).second) ADD_FAILURE() << u.where << " asks for " << what;
  }
  for (const auto& table : kTables) {
    auto text = platform::readWholeText(kRoot + "/" + table.file);
    ASSERT_TRUE(text.ok()) << table.file;
    for (const auto& name : table.names) {
      EXPECT_NE(text->find("\"" + name + "\""), std::string::npos) << table.file << " no longer names " << name;
      const std::string what = missing({table.need, name, table.file});
      EXPECT_TRUE(what.empty()) << table.file << " asks for " << what;
    }
  }
}

// Faces are named by message text, not by the sources: the face codes the
// demo's messages send must have their pictures in the bundle's face folder
// ("[/r_N]" the animated "rtx_face_N.gif", any other "<FacePrefix>_<name>.png").
TEST(BundleNamesTest, TheFacesTheDemoSendsShip) {
  auto demo = platform::readWholeText(kRoot + "/scripts/demo.sh");
  auto config = platform::readWholeText(kBundle + "/DefaultConfig.plist");
  ASSERT_TRUE(demo.ok() && config.ok());
  const std::string key = "<key>FacePrefix</key>";
  const std::size_t open = config->find("<string>", config->find(key));
  ASSERT_NE(open, std::string::npos);
  const std::string prefix = config->substr(open + 8, config->find("</string>", open) - open - 8);
  // A robot answer's "[/link]" is markup, never a face.
  std::set<std::string> codes;
  for (std::size_t at = demo->find("[/"); at != std::string::npos; at = demo->find("[/", at + 2)) {
    const std::size_t lineStart = demo->rfind('\n', at) + 1;
    const std::size_t end = demo->find(']', at);
    const std::size_t lineEnd = demo->find('\n', at);
    if (end == std::string::npos || end > lineEnd) continue;
    if (demo->substr(lineStart, lineEnd - lineStart).find("<soap:Body>") != std::string::npos) continue;
    codes.insert(demo->substr(at + 2, end - at - 2));
  }
  EXPECT_TRUE(codes.count("wx") && codes.count("r_3")) << "the demo no longer sends a still and an animated face";
  for (const auto& name : codes) {
    const std::string file = name.starts_with("r_") ? "rtx_face_" + name.substr(2) + ".gif" : prefix + "_" + name + ".png";
    EXPECT_TRUE(platform::pathExists(kBundle + "/faces/" + file)) << "[/" << name << "] needs faces/" << file;
  }
}

TEST(BundleNamesTest, BothLanguagesHaveTheSameKeys) {
  for (const char* table : {"Localizable", "AppLocalized", "InfoPlist"}) {
    const auto zh = tableKeys(kBundle + "/zh-Hans.lproj/" + table + ".strings");
    const auto en = tableKeys(kBundle + "/en.lproj/" + table + ".strings");
    EXPECT_FALSE(zh.empty()) << table;
    for (const auto& k : zh) EXPECT_TRUE(en.count(k)) << table << ": en lacks " << k;
    for (const auto& k : en) EXPECT_TRUE(zh.count(k)) << table << ": zh-Hans lacks " << k;
  }
}

}  // namespace
}  // namespace session
