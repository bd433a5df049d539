/*
 * Encodes values as XML or binary property lists, parses the bytes back and compares, and feeds
 * the parser damaged or hand-made input that it must refuse with an error. The parameterised tests
 * take one shared value builder through both formats, while the others pin the exact XML text,
 * binary object layouts, exchange with libplist and the file calls. Binary input that needs a
 * particular object graph is assembled from raw objects by a small helper. File tests work in a
 * temporary folder of their own that is deleted at scope end, so they need no set order.
 */
#include "platform/plist.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Owns a new folder for one test and deletes it, contents included, at scope end. Paths from
// file() are of use only while the object lives.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string,
    // and tmpl holds the real folder name after the call succeeds.
    std::string tmpl = (fs::temp_directory_path() / "plist_test.XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~TempDir() {
    // With an error_code, remove_all reports filesystem errors there instead of throwing; an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  // Names come in directory iteration order, which is unspecified. Callers therefore compare a
  // one-name list or just the size.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
    return out;
  }

 private:
  std::string path_;
};

// Copies raw bytes, zeros and line ends included. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The length comes from the view, so zero bytes are written too. The temporary stream is flushed
// and closed when the statement ends, so a read straight afterwards sees the bytes.
void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One value of every kind, with keys out of sorted order.
Value everyKind() {
  // The values sit at format edges. XML parsers turn a plain CR LF into LF, so "lines" survives
  // only if the writer escapes the CR. The last character of "zulu" lies beyond 16 bits and needs
  // a surrogate pair in UTF-16. The date fractions .125 and .5 are exact in binary, which lets the
  // tests compare seconds with plain equality.
  return Value(Dictionary{
      {"zulu", "text with <xml> & \"quotes\", \xE4\xB8\xAD\xE6\x96\x87 and \xF0\x9F\x98\x80"},
      {"alpha", 42},
      {"negative", -7},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"tenth", 0.1},
      {"tiny", -2.5e-300},
      {"yes", true},
      {"no", false},
      {"when", Date{1700000000.125}},
      {"before1970", Date{-86400.5}},
      {"blob", Data{0x00, 0xFF, 0x10, 0x80, 0x7F}},
      {"empty blob", Data{}},
      {"empty string", ""},
      {"lines", "a\r\nb\tc"},
      {"list", Array{1, "two", Array{}, Dictionary{}, Dictionary{{"k", 3.5}}}},
      {"nested", Dictionary{{"m", 1}, {"c", 2}, {"x", 3}}},
  });
}

// Assembles a "bplist00" file from encoded objects (object i is objects[i];
// refs inside them are `refSize` bytes), with a two-byte offset table.
std::string bplist(const std::vector<std::string>& objects, char refSize = 1) {
  // These eight header bytes count towards the offsets, so object 0 always starts at offset 8.
  std::string out = "bplist00";
  std::vector<std::size_t> offsets;
  for (const std::string& o : objects) {
    offsets.push_back(out.size());
    out += o;
  }
  // The offset table follows the last object directly. Two objects of two bytes each have offsets
  // 8 and 10, and the table then starts at 12.
  const std::size_t table = out.size();
  for (std::size_t off : offsets) {
    // High byte first: offset 300 becomes 0x01 0x2C. Two bytes can express offsets up to 65535, so
    // the objects must stay below that.
    out += static_cast<char>(off >> 8);
    out += static_cast<char>(off & 0xFF);
  }
  auto be64 = [&](std::uint64_t v) {
    for (int i = 7; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The trailer is 32 bytes in fixed order: six zeros, the two size bytes, then three big-endian
  // 64-bit numbers for the object count, the root index and the table offset. Readers find it by
  // counting back from the end, so nothing may follow it. The root index is 0, so objects[0] must
  // be the top container.
  out.append(6, '\0');
  out += '\x02';  // offset size
  out += refSize;
  be64(objects.size());
  be64(0);
  be64(table);
  return out;
}

// The parameter is the format to write. A TEST_P body must hold for both formats, since the
// instantiation further down runs it once with each.
class PlistFormatTest : public ::testing::TestWithParam<PlistFormat> {};

TEST_P(PlistFormatTest, RoundTripsEveryKindAndKeepsKeyOrder) {
  Value original = everyKind();
  Result<std::string> bytes = serializePlist(original, GetParam());
  ASSERT_TRUE(bytes.ok()) << bytes.status().toString();
  PlistFormat seen;
  Result<Value> back = parsePlist(*bytes, &seen);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ(seen, GetParam());
  EXPECT_EQ(*back, original);
  // Key order is compared by itself, so the check holds whether or not dictionary equality looks
  // at order.
  EXPECT_EQ(back->dictionary().keys(), original.dictionary().keys());
  EXPECT_EQ((*back)["nested"].dictionary().keys(), (std::vector<std::string>{"m", "c", "x"}));
  // Kinds are checked apart from values, so an integer that came back as a real would show up
  // here.
  EXPECT_EQ((*back)["alpha"].kind(), Value::Kind::Int);
  EXPECT_EQ((*back)["tenth"].kind(), Value::Kind::Double);
  EXPECT_EQ((*back)["when"].date()->seconds, 1700000000.125);
}

TEST_P(PlistFormatTest, ArrayRoot) {
  Value original(Array{"a", 1});
  Result<std::string> bytes = serializePlist(original, GetParam());
  ASSERT_TRUE(bytes.ok());
  Result<Value> back = parsePlist(*bytes);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ(*back, original);
}

// The path in a message joins dictionary keys with dots and gives array positions in brackets, so
// a null under "b" inside "a" is reported as "a.b" and the second array element as "[1]". A bad
// value at the top is called "root".
TEST_P(PlistFormatTest, UnwritableValuesAreErrorsNamingThePath) {
  // An arbitrary C++ type, held by the "obj" case as an object value, for which neither format has
  // an encoding.
  struct Rec {};
  // Strings with an explicit length are needed where a zero byte sits inside, as in the three-byte
  // "a\0b"; a plain literal would end at the zero. The key "k\xC3" ends on the first byte of a
  // two-byte UTF-8 sequence, so it is invalid as a key rather than as a value.
  struct Case {
    Value value;
    const char* pathInMessage;
  } cases[] = {
      {Value(Dictionary{{"a", Dictionary{{"b", Value::null()}}}}), "a.b"},
      {Value(Dictionary{{"obj", Value::object(std::make_shared<Rec>())}}), "obj"},
      {Value(Array{"ok", "bad \xFF utf8"}), "[1]"},
      {Value(Dictionary{{"nul", std::string("a\0b", 3)}}), "nul"},
      {Value(Dictionary{{std::string("k\xC3", 2), 1}}), "k"},
      {Value(Dictionary{{"nan date", Date{std::nan("")}}}), "nan date"},
      {Value("not a container"), "root"},
  };
  for (const Case& c : cases) {
    Result<std::string> bytes = serializePlist(c.value, GetParam());
    ASSERT_FALSE(bytes.ok()) << c.pathInMessage;
    EXPECT_EQ(bytes.status().code(), Status::Code::InvalidArgument);
    EXPECT_NE(bytes.status().message().find(c.pathInMessage), std::string::npos)
        << bytes.status().message();
  }
}

TEST_P(PlistFormatTest, EveryTruncationIsAnError) {
  Result<std::string> bytes = serializePlist(everyKind(), GetParam());
  ASSERT_TRUE(bytes.ok());
  // Tries every proper prefix, from zero bytes to one short of the whole. The binary form has no
  // byte to spare, because its trailer is located from the end.
  for (std::size_t n = 0; n < bytes->size(); ++n) {
    // A trailing newline after </plist> is not part of the document.
    if (GetParam() == PlistFormat::Xml && n + 1 == bytes->size()) continue;
    // substr on a view makes no copy, so the bytes after the cut are still there in memory. The
    // parser must stop at the given length instead of reading on.
    Result<Value> v = parsePlist(std::string_view(*bytes).substr(0, n));
    EXPECT_FALSE(v.ok()) << "accepted a document cut at " << n << " of " << bytes->size();
  }
}

TEST_P(PlistFormatTest, NestingLimitIsAnErrorNotACrash) {
  // Counting this innermost empty array, the loop leaves kMaxPlistDepth + 6 arrays nested, just
  // past the limit. This covers the writer; the reader's limit has its own test below.
  Value deep = Value(Array{});
  for (int i = 0; i < kMaxPlistDepth + 5; ++i) deep = Value(Array{deep});
  EXPECT_FALSE(serializePlist(deep, GetParam()).ok());
}

TEST(PlistNestingTest, DeepDocumentsAreErrorsNotStackOverflows) {
  // Far deeper than a parser that recurses once per element could be expected to manage on an
  // ordinary thread stack.
  const int depth = 100000;
  std::string xml = "<plist>";
  for (int i = 0; i < depth; ++i) xml += "<array>";
  for (int i = 0; i < depth; ++i) xml += "</array>";
  xml += "</plist>";
  EXPECT_FALSE(parsePlist(xml).ok());

  std::vector<std::string> chain;  // each array holds the next
  for (int i = 1; i <= kMaxPlistDepth + 10; ++i) {
    // 0xA1 is an array with one element, followed by a two-byte reference, high byte first. Object
    // 0 refers to 1, object 1 to 2 and so on; for i = 300 the reference is 0x01 0x2C.
    chain.push_back("\xA1" + std::string(1, static_cast<char>(i >> 8)) + static_cast<char>(i & 0xFF));
  }
  // The last array refers to index kMaxPlistDepth + 10, which is this object, the boolean true.
  // The chain is thus well formed and has no fault but its depth.
  chain.push_back("\x09");
  Result<Value> v = parsePlist(bplist(chain, 2));
  ASSERT_FALSE(v.ok());
  // Checking the wording proves that the depth limit refused the file, not some slip in the
  // assembled bytes.
  EXPECT_NE(v.status().message().find("deep"), std::string::npos) << v.status().message();
}

// The lambda supplies readable suffixes, so a failure is listed as
// Formats/PlistFormatTest.ArrayRoot/Xml instead of by number.
INSTANTIATE_TEST_SUITE_P(Formats, PlistFormatTest,
                         ::testing::Values(PlistFormat::Xml, PlistFormat::Binary),
                         [](const auto& info) { return info.param == PlistFormat::Xml ? "Xml" : "Binary"; });

TEST(PlistXmlTest, WritesThePhoneLayout) {
  Result<std::string> xml = serializePlist(
      Value(Dictionary{{"b", 1}, {"a", Array{true, 2.5}}, {"e", Dictionary{}}, {"d", Date{0}}}),
      PlistFormat::Xml);
  ASSERT_TRUE(xml.ok());
  // The whole text is compared, so indentation, header and final newline are all fixed. Keys stay
  // in insertion order b, a, e, d, an empty dictionary shrinks to a single tag, and second 0
  // prints as the start of 1970 without a fraction.
  EXPECT_EQ(*xml,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>b</key>\n"
            "\t<integer>1</integer>\n"
            "\t<key>a</key>\n"
            "\t<array>\n"
            "\t\t<true/>\n"
            "\t\t<real>2.5</real>\n"
            "\t</array>\n"
            "\t<key>e</key>\n"
            "\t<dict/>\n"
            "\t<key>d</key>\n"
            "\t<date>1970-01-01T00:00:00Z</date>\n"
            "</dict>\n"
            "</plist>\n");
}

// Found by fuzzing: a binary plist may hold text that XML cannot, and
// writing it raw made an XML file that could not be read back.
TEST(PlistXmlTest, TextXmlCannotHoldIsRefusedButBinaryKeepsIt) {
  // The bytes EF BF BF are U+FFFF, valid UTF-8 but outside the characters XML 1.0 allows. The
  // literal is split before "b" because b is a hex digit and would otherwise be read as part of
  // the escape.
  const Value root(Dictionary{{"k", std::string("a\xEF\xBF\xBF" "b")}});
  Result<std::string> xml = serializePlist(root, PlistFormat::Xml);
  ASSERT_FALSE(xml.ok());
  EXPECT_NE(xml.status().message().find("k"), std::string::npos) << xml.status().message();
  Result<std::string> binary = serializePlist(root, PlistFormat::Binary);
  ASSERT_TRUE(binary.ok());
  Result<Value> back = parsePlist(*binary);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, root);
}

TEST(PlistXmlTest, ReadsHandWrittenDocuments) {
  Result<Value> v = parsePlist(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<!-- a comment --><key>n</key><integer> 0x1F </integer>"
      "<key>s</key><string><![CDATA[<raw>]]> &amp; more</string>"
      "<key>d</key><data>\n  AAEC\n  Aw==\n</data>"
      "<key>r</key><real>-1.5E2</real>"
      "<key>n</key><integer>-3</integer>"  // a repeated key: the last one wins
      "</dict></plist>");
  ASSERT_TRUE(v.ok()) << v.status().toString();
  EXPECT_EQ((*v)["n"].longLongValue(), -3);
  // The repeated key takes the new value but keeps its first position, so "n" still comes before
  // "s".
  EXPECT_EQ(v->dictionary().keys().front(), "n");
  EXPECT_EQ((*v)["s"].string(), "<raw> & more");
  // The line breaks and spaces inside the data element are skipped. AAEC decodes to 0, 1, 2 and
  // Aw== to 3.
  EXPECT_EQ((*v)["d"].data(), (Data{0, 1, 2, 3}));
  EXPECT_EQ((*v)["r"].doubleValue(), -150);
}

TEST(PlistXmlTest, MalformedDocumentsAreErrors) {
  // Apart from the first two, these are complete documents with one thing wrong, such as a key
  // without a value, an integer too large for 64 bits, month 13 or base64 padding in the middle.
  // The last one defines its entity properly and is still refused, so entities declared by a
  // document are not expanded.
  const char* cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key><integer>abc</integer></dict></plist>",
      "<plist><dict><key>a</key><integer>1</integer><key>b</key></dict></plist>",
      "<plist><dict><integer>1</integer><key>a</key></dict></plist>",
      "<plist><dict>stray<key>a</key><true/></dict></plist>",
      "<plist><dict><key>a</key><real>1.5x</real></dict></plist>",
      "<plist><dict><key>a</key><integer>99999999999999999999999</integer></dict></plist>",
      "<plist><dict><key>a</key><date>garbage</date></dict></plist>",
      "<plist><dict><key>a</key><date>2024-13-01T00:00:00Z</date></dict></plist>",
      "<plist><dict><key>a</key><data>!!!</data></dict></plist>",
      "<plist><dict><key>a</key><data>AA=A</data></dict></plist>",
      "<plist><dict><key>a</key><true>x</true></dict></plist>",
      "<plist><dict><key>a</key><string><b/></string></dict></plist>",
      "<plist><dict><key>a</key><foo/></dict></plist>",
      "<plist><string>root string</string></plist>",
      "<plist><dict/><dict/></plist>",
      "<plist><dict><key>a</key><string>bad \xFF\xFE bytes</string></dict></plist>",
      "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><array><string>&e;</string></array></plist>",
  };
  for (const char* c : cases) {
    Result<Value> v = parsePlist(c);
    EXPECT_FALSE(v.ok()) << "accepted: " << c;
    EXPECT_EQ(v.status().code(), Status::Code::InvalidArgument) << c;
  }
}

TEST(PlistXmlTest, ExternalEntityIsNotResolved) {
  TempDir dir;
  std::string secretPath = dir.file("secret.txt");
  writeFile(secretPath, "TOP-SECRET");
  std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file://" + secretPath +
                    "\">]><plist><array><string>&xxe;</string></array></plist>";
  Result<Value> v = parsePlist(doc);
  ASSERT_FALSE(v.ok());
  // The message is searched as well, because a parser could refuse the document and still quote
  // the loaded file in its error.
  EXPECT_EQ(v.status().message().find("TOP-SECRET"), std::string::npos);
}

TEST(PlistBinaryTest, BadTextIsAnError) {
  // In these objects 0xA1 0x01 is an array holding object 1. The high half of a string marker
  // gives its type, 5 for ASCII and 6 for UTF-16, and the low half its length in characters or
  // 16-bit units. The literal "\x52" is split from "a" because a would extend the hex escape.
  const std::string cases[] = {
      bplist({"\xA1\x01", "\x52" "a\xFF"}),                  // ASCII string with a high byte
      bplist({"\xA1\x01", "\x61\xD8\x3D"}),                  // UTF-16 lone high surrogate
      bplist({"\xA1\x01", "\x62\xDE\x00\x00\x41"}),        // UTF-16 lone low surrogate
  };
  for (const std::string& bin : cases) {
    Result<Value> v = parsePlist(bin);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.status().code(), Status::Code::InvalidArgument);
  }
  // The matching good case: D83D and DE00 combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600,
  // which is F0 9F 98 80 in UTF-8. The length 5 is given because the last byte is zero.
  Result<Value> ok = parsePlist(bplist({"\xA1\x01", std::string("\x62\xD8\x3D\xDE\x00", 5)}));
  ASSERT_TRUE(ok.ok()) << ok.status().toString();
  EXPECT_EQ(ok->at(0).string(), "\xF0\x9F\x98\x80");
}

TEST(PlistBinaryTest, CyclesAndSharedObjects) {
  // An array that contains itself.
  EXPECT_FALSE(parsePlist(bplist({"\xA1\x00"})).ok());
  // A dictionary whose key is not a string.
  EXPECT_FALSE(parsePlist(bplist({"\xD1\x01\x01", "\x10\x05"})).ok());
  // Forty levels of arrays each holding the next one twice: 2^40 paths, but
  // every object is read once.
  std::vector<std::string> objects;
  // Object i is a two-element array (0xA2) with both references on object i + 1. The last one,
  // object 39, refers to 40, the integer 7 added after the loop. One-byte references are enough
  // for these 41 objects.
  for (int i = 0; i < 40; ++i) objects.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
  objects.push_back("\x10\x07");
  Result<Value> v = parsePlist(bplist(objects));
  ASSERT_TRUE(v.ok()) << v.status().toString();
  const Value* leaf = &*v;
  // Takes the second reference at every level, which shows that a repeated object is delivered in
  // full and not just at its first use. The pointer looks into v, so v must stay alive.
  for (int i = 0; i < 40; ++i) leaf = &leaf->at(1);
  EXPECT_EQ(leaf->intValue(), 7);
}

TEST(PlistBinaryTest, LargeCountsAndWideReferences) {
  Array many;
  // Of the 1000 elements 334 are distinct integers, so even a writer that merges equal objects has
  // more than 256 and needs references wider than a byte. Counts such as 1000 and 300 also exceed
  // the 14 that fits in a marker byte, which forces the separate count form.
  for (int i = 0; i < 1000; ++i) many.push_back(i % 3 == 0 ? Value(i * 1000) : Value("s" + std::to_string(i % 500)));
  Value original(Dictionary{{"many", many}, {"long", std::string(300, 'x')}, {"blob", Data(40, 7)}});
  Result<std::string> bytes = serializePlist(original, PlistFormat::Binary);
  ASSERT_TRUE(bytes.ok());
  Result<Value> back = parsePlist(*bytes);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ(*back, original);
}

TEST(PlistBinaryTest, RandomCorruptionNeverCrashes) {
  Result<std::string> bytes = serializePlist(everyKind(), PlistFormat::Binary);
  ASSERT_TRUE(bytes.ok());
  // A fixed seed gives the same damage on every run, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = *bytes;
    // Flips one bit at an index from 8 to the last byte, leaving the header intact so that the
    // input still counts as binary. The shift by 8 drops the generator's low bits, which repeat
    // after short periods.
    damaged[8 + (next() >> 8) % (damaged.size() - 8)] ^= static_cast<char>(1u << ((next() >> 8) % 8));
    Result<Value> v = parsePlist(damaged);
    // Success is allowed, since a flipped bit inside a number or text can give another valid
    // document. The root must still be a container.
    if (v.ok()) {
      EXPECT_TRUE(v->isDictionary() || v->isArray());
    }
  }
}

// libplist is an independent reader and writer of the same format: it must
// read what we write, and we must read what it writes.
TEST(PlistBinaryTest, InteroperatesWithLibplist) {
  Value original = everyKind();
  Result<std::string> ours = serializePlist(original, PlistFormat::Binary);
  ASSERT_TRUE(ours.ok());
  plist_t node = nullptr;
  plist_from_bin(ours->data(), static_cast<std::uint32_t>(ours->size()), &node);
  // node stays null when libplist cannot read our bytes, and the calls below need a real node.
  ASSERT_NE(node, nullptr);
  char* xml = nullptr;
  std::uint32_t xmlLen = 0;
  plist_to_xml(node, &xml, &xmlLen);
  char* bin = nullptr;
  std::uint32_t binLen = 0;
  plist_to_bin(node, &bin, &binLen);
  plist_free(node);
  // The output buffers belong to libplist and are released just below, so they are copied first.
  // The lengths are passed because the binary form contains zero bytes.
  std::string theirXml(xml, xmlLen), theirBin(bin, binLen);
  plist_to_xml_free(xml);
  plist_to_bin_free(bin);

  Result<Value> fromBin = parsePlist(theirBin);
  ASSERT_TRUE(fromBin.ok()) << fromBin.status().toString();
  EXPECT_EQ(*fromBin, original);
  EXPECT_EQ(fromBin->dictionary().keys(), original.dictionary().keys());
  // libplist's XML prints reals with 17 digits and dates to the second.
  Result<Value> fromXml = parsePlist(theirXml);
  ASSERT_TRUE(fromXml.ok()) << fromXml.status().toString();
  // Selected entries are compared here instead of the whole value, because the dates in the
  // original carry fractions that whole seconds lose. Seventeen significant digits do restore a
  // double exactly, so "tenth" can be compared for equality.
  EXPECT_EQ((*fromXml)["zulu"], original["zulu"]);
  EXPECT_EQ((*fromXml)["min"], original["min"]);
  EXPECT_EQ((*fromXml)["tenth"], original["tenth"]);
  EXPECT_EQ((*fromXml)["blob"], original["blob"]);
  EXPECT_EQ(fromXml->dictionary().keys(), original.dictionary().keys());
}

TEST(PlistFileTest, WritesAtomicallyWithModeAndReadsBack) {
  TempDir dir;
  std::string path = dir.file("UserConfig.plist");
  Value v(Dictionary{{"sound", true}, {"name", "x"}});
  ASSERT_TRUE(writePlistFile(path, v, PlistFormat::Binary).isOk());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // No mode was passed, so this pins the default: readable and writable by the owner alone. The
  // mask removes the file type bits from st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  PlistFormat format;
  Result<Value> back = readPlistFile(path, &format);
  ASSERT_TRUE(back.ok()) << back.status().toString();
  EXPECT_EQ(*back, v);
  EXPECT_EQ(format, PlistFormat::Binary);

  // Writes over the existing file with another format and an explicit mode, so the read below must
  // see the new content and none of the old.
  ASSERT_TRUE(writePlistFile(path, Value(Array{1}), PlistFormat::Xml, 0644).isOk());
  EXPECT_EQ(*readPlistFile(path), Value(Array{1}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"UserConfig.plist"}) << "no temporary file may remain";
}

TEST(PlistFileTest, FailedWritesLeaveTheTargetUntouched) {
  TempDir dir;
  std::string path = dir.file("keep.plist");
  ASSERT_TRUE(writePlistFile(path, Value(Dictionary{{"kept", 1}}), PlistFormat::Xml).isOk());
  const std::string before = readFile(path);

  // A value that cannot be encoded.
  Status s = writePlistFile(path, Value(Dictionary{{"bad", Value::null()}}), PlistFormat::Xml);
  EXPECT_EQ(s.code(), Status::Code::InvalidArgument);
  EXPECT_EQ(readFile(path), before);

  // The rename step fails: the target is a non-empty folder.
  std::string folderTarget = dir.file("folder.plist");
  // A regular file cannot be renamed onto a folder, so encoding and writing succeed and the
  // failure comes at the last step, when a temporary file already exists.
  fs::create_directory(folderTarget);
  writeFile(folderTarget + "/inside", "x");
  EXPECT_FALSE(writePlistFile(folderTarget, Value(Array{1}), PlistFormat::Binary).isOk());
  EXPECT_EQ(readFile(folderTarget + "/inside"), "x");
  // The two names are keep.plist and folder.plist.
  EXPECT_EQ(dir.names().size(), 2u) << "the temporary file must be removed after a failure";

  // The folder does not exist.
  EXPECT_FALSE(writePlistFile(dir.file("missing/x.plist"), Value(Array{}), PlistFormat::Xml).isOk());
}

TEST(PlistFileTest, ReadErrors) {
  TempDir dir;
  Result<Value> missing = readPlistFile(dir.file("nope.plist"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.status().code(), Status::Code::NotFound);

  std::string corrupt = dir.file("corrupt.plist");
  // The text is 40 bytes: the binary header, which selects the binary reader, and then exactly 32
  // bytes of words where the trailer is expected. The sizes and offsets read from it make no
  // sense. The error code differs from that of an absent file, so callers can tell the two apart.
  writeFile(corrupt, "bplist00 garbage garbage garbage garbage");
  Result<Value> bad = readPlistFile(corrupt);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.status().code(), Status::Code::InvalidArgument);
  EXPECT_EQ(readFile(corrupt), "bplist00 garbage garbage garbage garbage");
}

}  // namespace
}  // namespace platform
