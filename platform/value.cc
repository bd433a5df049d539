/*
 * Implements a tagged value whose constant payload sits behind a shared pointer, the
 * insertion-ordered dictionary built from such values, and the text and number conversions both
 * rely on. A getter looks at kind() before it touches the payload; a kind it cannot convert is
 * logged and read as zero, empty or absent, so lookups can be chained without checks. Conversions
 * saturate where a plain cast would be undefined. Dictionary scans its entries while it is small
 * and keeps a key index beside them once it grows, and set and erase must keep the two in step.
 */
#include "platform/value.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <type_traits>
#include <locale.h>
#include <variant>

#include "platform/log.h"

namespace platform {

// Alternatives in Kind order after Absent (absent is a null rep_).
struct Value::Rep {
  std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data,
               platform::Date, platform::Array, platform::Dictionary, ObjectRef>
      v;
};

namespace {

// The shared fallbacks below are returned by reference from failed lookups. They are allocated
// once and not freed, so such a reference stays valid even while statics are destroyed.
const Value& absentValue() {
  static const Value* v = new Value();
  return *v;
}
const std::string& emptyString() {
  static const std::string* s = new std::string();
  return *s;
}
const Data& emptyData() {
  static const Data* d = new Data();
  return *d;
}
const Array& emptyArray() {
  static const Array* a = new Array();
  return *a;
}
const Dictionary& emptyDictionary() {
  static const Dictionary* d = new Dictionary();
  return *d;
}

const char* kindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::Absent: return "absent";
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Int: return "int";
    case Value::Kind::Double: return "double";
    case Value::Kind::String: return "string";
    case Value::Kind::Data: return "data";
    case Value::Kind::Date: return "date";
    case Value::Kind::Array: return "array";
    case Value::Kind::Dictionary: return "dictionary";
    case Value::Kind::Object: return "object";
  }
  return "?";
}

// Absent is the normal "missing key" case and stays quiet; any other kind that
// does not fit the getter is worth a line.
void logWrongKind(const char* getter, Value::Kind k) {
  if (k == Value::Kind::Absent) return;
  debugLog(std::string("Value: ") + getter + " on a " + kindName(k) + " value");
}

// A fixed ASCII set, so parsing does not change with the process locale and a negative char is
// harmless.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading white space, optional sign, decimal digits; saturates at [lo, hi].
std::int64_t parseInteger(std::string_view s, std::int64_t lo, std::int64_t hi) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Accumulate towards the signed limit so the most negative value fits.
  const std::uint64_t limit =
      negative ? static_cast<std::uint64_t>(-(lo + 1)) + 1 : static_cast<std::uint64_t>(hi);
  // For the int32 range the limit is 2147483647, or 2147483648 after a minus sign. Computing it as
  // -(lo + 1) + 1 avoids negating the lowest int64, which would overflow.
  std::uint64_t acc = 0;
  bool saturated = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (saturated) continue;
    std::uint64_t digit = static_cast<std::uint64_t>(s[i] - '0');
    // Tests for overflow before multiplying. With limit 2147483647 and acc 214748364, digit 7
    // gives (limit - 7) / 10 = 214748364 and is accepted, while digit 8 gives 214748363 and
    // saturates.
    if (acc > (limit - digit) / 10) {
      saturated = true;
      acc = limit;
    } else {
      acc = acc * 10 + digit;
    }
  }
  if (!negative) return static_cast<std::int64_t>(acc);
  // Zero must leave here, because acc - 1 below would wrap around.
  if (acc == 0) return 0;
  // The magnitude can be 2^63, which does not fit a signed integer. Taking one off before the cast
  // and again after the negation reaches the lowest int64 without overflow.
  return -static_cast<std::int64_t>(acc - 1) - 1;
}

// Created on the first call and reused, so a later setlocale cannot change how doubleValueOf reads
// a decimal point.
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

std::int32_t saturateInt32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Truncates toward zero, saturating; NaN reads as 0.
std::int64_t doubleToInt64(double d) {
  if (std::isnan(d)) return 0;
  // The constant is 2^63. The largest int64 has no exact double and would round up to it, so the
  // upper test includes equality; -2^63 is exact and fits, so the lower test does not.
  if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (d < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// Exact comparison of an integer with a double (no rounding of large ints).
bool intEqualsDouble(std::int64_t i, double d) {
  // Fractions and NaN fail here, infinities at the range check below. Comparing as integers keeps
  // 9007199254740993 different from 9007199254740992.0, which converting the integer to double
  // would make equal.
  if (std::isnan(d) || std::trunc(d) != d) return false;
  if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return false;
  return static_cast<std::int64_t>(d) == i;
}

// The first UTF-16 unit of a code point: what decides the order between a
// supplementary character and a BMP one.
char32_t firstUnit(char32_t cp) {
  // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D.
  return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10);
}

void appendIndent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 4, ' '); }

// Strings inside container descriptions are quoted unless they are a plain
// word, as the phone prints them.
void appendQuotedIfNeeded(std::string& out, const std::string& s) {
  // An empty string starts as not plain, so it prints as a visible pair of quotes. Bytes from 0x80
  // up count as plain, which leaves non-ASCII words unquoted, whereas a hyphen or a space forces
  // quotes.
  bool plain = !s.empty();
  for (unsigned char c : s) {
    if (!(isDigit(static_cast<char>(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          c == '_' || c == '.' || c >= 0x80)) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

void describe(const Value& v, std::string& out, int depth);

// Quoting applies only to strings inside a container; a string described on its own is returned
// raw by Value::description.
void describeNested(const Value& v, std::string& out, int depth) {
  if (v.isString()) {
    appendQuotedIfNeeded(out, v.string());
  } else {
    describe(v, out, depth);
  }
}

// The depth is that of the line the value starts on. The opening bracket gets no indent, since the
// caller has already written the indent or "key = " before it; children go one level deeper and
// the closing bracket returns to this depth.
void describe(const Value& v, std::string& out, int depth) {
  switch (v.kind()) {
    case Value::Kind::Array: {
      out += "(\n";
      const Array& a = v.array();
      for (std::size_t i = 0; i < a.size(); ++i) {
        appendIndent(out, depth + 1);
        describeNested(a[i], out, depth + 1);
        out += i + 1 < a.size() ? ",\n" : "\n";
      }
      appendIndent(out, depth);
      out += ')';
      return;
    }
    case Value::Kind::Dictionary: {
      out += "{\n";
      for (const auto& [key, value] : v.dictionary()) {
        appendIndent(out, depth + 1);
        appendQuotedIfNeeded(out, key);
        out += " = ";
        describeNested(value, out, depth + 1);
        out += ";\n";
      }
      appendIndent(out, depth);
      out += '}';
      return;
    }
    default:
      // This does not loop: description() calls back into describe only for arrays and
      // dictionaries, and both are handled above. Handling nested containers here also preserves
      // their depth, which description() would restart at 0.
      out += v.description();
  }
}

}  // namespace

// ---- Text → number ---------------------------------------------------------

std::int32_t intValueOf(std::string_view s) {
  // The cast loses nothing because parseInteger has already clamped to the int32 range. Text after
  // the digits is ignored, so "12abc" reads as 12, and text without leading digits reads as 0.
  return static_cast<std::int32_t>(parseInteger(s, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
}

std::int64_t longLongValueOf(std::string_view s) {
  return parseInteger(s, std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max());
}

double doubleValueOf(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts digits on both sides of the point together, so ".5" and "5." are numbers while "." and
  // "-" read as 0.
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only when it has digits ("1e" reads as 1).
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // A second index looks ahead, so i moves past the 'e' only once a digit is found after it.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) ++j;
      i = j;
    }
  }
  // The prefix holds only digits, sign, '.' and an exponent, so strtod cannot
  // wander into hex or "inf"; the C locale fixes the decimal point.
  std::string prefix(s.substr(start, i - start));
  // strtod_l needs a terminated string, which a string_view does not promise, hence the copy. An
  // exponent too large for a double gives infinity, not an error.
  return strtod_l(prefix.c_str(), nullptr, cLocale());
}

// After white space, one sign and any zeros, the next character alone decides. "007", "-3" and
// "yes" are true; "0.5" is false because the character after the zero is a point, and "on" is
// false as well.
bool boolValueOf(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && s[i] == '0') ++i;
  if (i >= s.size()) return false;
  char c = s[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string shortestDoubleText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  if (d == 0) return std::signbit(d) ? "-0" : "0";
  // Shortest round-trip digits from to_chars, laid out the way "%.17g" lays
  // them out: plain notation for exponents -5 < e < 17, else scientific.
  char buf[64];
  // The scientific form splits neatly into digits and exponent: 1234.5 arrives as "1.2345e+03",
  // leaving digits "12345" and exp 3. The branches below only place the point or pad with zeros.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exp = 0;
  // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  // At the edges, 0.0001 and 1e16 are still written out in full, while 0.00001 becomes "1e-05" and
  // 1e17 becomes "1e+17".
  if (exp < -4 || exp >= 17) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += ebuf;
  } else if (exp < 0) {
    out += "0.";
    // For 0.05 the digits are "5" and exp is -2, so one zero goes in after the point.
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
  } else if (static_cast<std::size_t>(exp) + 1 >= digits.size()) {
    // A whole number: 1200 has digits "12" and exp 3, so two zeros are appended. No ".0" is added,
    // so the double 3 prints just like the integer 3.
    out += digits;
    out.append(static_cast<std::size_t>(exp) + 1 - digits.size(), '0');
  } else {
    // The point falls inside the digits: "12345" with exp 3 splits after four of them into
    // "1234.5".
    out.append(digits, 0, static_cast<std::size_t>(exp) + 1);
    out += '.';
    out.append(digits, static_cast<std::size_t>(exp) + 1);
  }
  return out;
}

// Orders strings as their UTF-16 forms would sort, without converting them. U+1F600 comes before
// U+FF5E because 0xD83D is less than 0xFF5E, although byte order says the opposite. Malformed
// sequences decode to U+FFFD, so two different malformed strings can compare as 0.
int compareUtf16(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = decodeUtf8(a, i);
    char32_t cb = decodeUtf8(b, j);
    if (ca == cb) continue;
    // Both BMP or both supplementary: code point order is unit order.
    if ((ca < 0x10000) == (cb < 0x10000)) return ca < cb ? -1 : 1;
    char32_t ua = firstUnit(ca), ub = firstUnit(cb);
    if (ua != ub) return ua < ub ? -1 : 1;
    return ca < cb ? -1 : 1;  // unreachable for decoded input; keeps the order total
  }
  // One string is a prefix of the other here, and the longer one sorts later.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// ---- Value -----------------------------------------------------------------

Value::Value() = default;
Value::Value(std::shared_ptr<const Rep> r) : rep_(std::move(r)) {}

// Null owns a payload, the monostate, whereas absent has no payload at all. That difference lets a
// dictionary store null as an entry.
Value Value::null() { return Value(std::make_shared<const Rep>(Rep{std::monostate{}})); }
Value::Value(bool b) : rep_(std::make_shared<const Rep>(Rep{b})) {}
// Integers are stored as int64 whatever their width. Those typed unsigned long take the unsigned
// long long path, where a value such as 2^63 becomes a double.
Value::Value(int i) : Value(static_cast<long long>(i)) {}
Value::Value(unsigned i) : Value(static_cast<long long>(i)) {}
Value::Value(long i) : Value(static_cast<long long>(i)) {}
Value::Value(unsigned long i) : Value(static_cast<unsigned long long>(i)) {}
Value::Value(long long i) : rep_(std::make_shared<const Rep>(Rep{static_cast<std::int64_t>(i)})) {}
// Past the int64 range the magnitude matters more than the last digits.
Value::Value(unsigned long long i)
    : rep_(i > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())
               ? std::make_shared<const Rep>(Rep{static_cast<double>(i)})
               : std::make_shared<const Rep>(Rep{static_cast<std::int64_t>(i)})) {}
// A whole double keeps its kind: 1.0 stays Double, though operator== finds it equal to the integer
// 1.
Value::Value(double d) : rep_(std::make_shared<const Rep>(Rep{d})) {}
// A null C string is a null value rather than a crash.
Value::Value(const char* s)
    : rep_(s ? std::make_shared<const Rep>(Rep{std::string(s)})
             : std::make_shared<const Rep>(Rep{std::monostate{}})) {}
Value::Value(std::string s) : rep_(std::make_shared<const Rep>(Rep{std::move(s)})) {}
Value::Value(std::string_view s) : rep_(std::make_shared<const Rep>(Rep{std::string(s)})) {}
Value::Value(platform::Data d) : rep_(std::make_shared<const Rep>(Rep{std::move(d)})) {}
Value::Value(platform::Date d) : rep_(std::make_shared<const Rep>(Rep{d})) {}
Value::Value(platform::Array a) : rep_(std::make_shared<const Rep>(Rep{std::move(a)})) {}
Value::Value(platform::Dictionary d) : rep_(std::make_shared<const Rep>(Rep{std::move(d)})) {}
Value::Value(ObjectRef o) : rep_(std::make_shared<const Rep>(Rep{std::move(o)})) {}

Value::Kind Value::kind() const {
  if (!rep_) return Kind::Absent;
  // The variant index is turned straight into a Kind, so the two orders must change together. For
  // example, int64 is alternative 2 and must match the Kind with value 3.
  return static_cast<Kind>(rep_->v.index() + 1);
}

// Bool counts as a number, which operator== relies on to compare true with 1.
bool Value::isNumber() const {
  Kind k = kind();
  return k == Kind::Bool || k == Kind::Int || k == Kind::Double;
}

bool Value::boolValue() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(rep_->v);
    case Kind::Int: return std::get<std::int64_t>(rep_->v) != 0;
    // Any nonzero double is true, including 0.5 and NaN. The string "0.5" goes through boolValueOf
    // instead and is false.
    case Kind::Double: return std::get<double>(rep_->v) != 0;
    case Kind::String: return boolValueOf(std::get<std::string>(rep_->v));
    default: logWrongKind("boolValue", kind()); return false;
  }
}

std::int32_t Value::intValue() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(rep_->v) ? 1 : 0;
    case Kind::Int: return saturateInt32(std::get<std::int64_t>(rep_->v));
    // Truncates to int64 first and clamps afterwards, so 3e9 reads as 2147483647, -2.9 as -2 and
    // NaN as 0.
    case Kind::Double: return saturateInt32(doubleToInt64(std::get<double>(rep_->v)));
    case Kind::String: return intValueOf(std::get<std::string>(rep_->v));
    default: logWrongKind("intValue", kind()); return 0;
  }
}

std::int64_t Value::longLongValue() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(rep_->v) ? 1 : 0;
    case Kind::Int: return std::get<std::int64_t>(rep_->v);
    case Kind::Double: return doubleToInt64(std::get<double>(rep_->v));
    case Kind::String: return longLongValueOf(std::get<std::string>(rep_->v));
    default: logWrongKind("longLongValue", kind()); return 0;
  }
}

double Value::doubleValue() const {
  switch (kind()) {
    case Kind::Bool: return std::get<bool>(rep_->v) ? 1 : 0;
    // Integers beyond 2^53 may round to a neighbouring double.
    case Kind::Int: return static_cast<double>(std::get<std::int64_t>(rep_->v));
    case Kind::Double: return std::get<double>(rep_->v);
    case Kind::String: return doubleValueOf(std::get<std::string>(rep_->v));
    default: logWrongKind("doubleValue", kind()); return 0;
  }
}

std::string Value::description() const {
  switch (kind()) {
    case Kind::Absent:
    case Kind::Null: return "(null)";
    case Kind::Bool: return std::get<bool>(rep_->v) ? "1" : "0";
    case Kind::Int: return std::to_string(std::get<std::int64_t>(rep_->v));
    case Kind::Double: return shortestDoubleText(std::get<double>(rep_->v));
    case Kind::String: return std::get<std::string>(rep_->v);
    case Kind::Data: {
      // "<0a1b2c3d 4e5f>": hex in groups of four bytes.
      static const char kHex[] = "0123456789abcdef";
      const Data& d = std::get<platform::Data>(rep_->v);
      std::string out = "<";
      for (std::size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && i % 4 == 0) out += ' ';
        out += kHex[d[i] >> 4];
        out += kHex[d[i] & 0xF];
      }
      out += '>';
      return out;
    }
    case Kind::Date: {
      // Rounds down rather than toward zero, so half a second before the epoch prints as 23:59:59
      // of the previous day.
      double secs = std::floor(std::get<platform::Date>(rep_->v).seconds);
      // Written as a negated range so that NaN, which fails both comparisons, is rejected too,
      // before the cast to time_t that it would make undefined.
      if (!(secs > -6.7e13 && secs < 6.7e13)) return "(invalid date)";
      std::time_t t = static_cast<std::time_t>(secs);
      std::tm tm{};
      if (!gmtime_r(&t, &tm)) return "(invalid date)";
      char buf[64];
      std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
      return buf;
    }
    case Kind::Array:
    case Kind::Dictionary: {
      std::string out;
      describe(*this, out, 0);
      return out;
    }
    case Kind::Object: {
      char buf[64];
      // Prints the pointer itself, so the text differs between objects and between runs and cannot
      // serve as a stable key.
      std::snprintf(buf, sizeof buf, "<object %p>", std::get<ObjectRef>(rep_->v).ptr.get());
      return buf;
    }
  }
  return {};
}

// Only strings and numbers convert. Data, dates and containers give "" here, although
// description() has text for them.
std::string Value::stringValue() const {
  switch (kind()) {
    case Kind::String: return std::get<std::string>(rep_->v);
    case Kind::Bool:
    case Kind::Int:
    case Kind::Double: return description();
    default: logWrongKind("stringValue", kind()); return {};
  }
}

// Unlike stringValue, this does not convert: a number gives the empty string and a log line. The
// reference points into the payload, so it lasts only while some Value still holds that payload;
// UserDefaults::arrayForKey therefore returns a copy of what array() gives it.
const std::string& Value::string() const {
  if (kind() == Kind::String) return std::get<std::string>(rep_->v);
  logWrongKind("string", kind());
  return emptyString();
}

const platform::Data& Value::data() const {
  if (kind() == Kind::Data) return std::get<platform::Data>(rep_->v);
  logWrongKind("data", kind());
  return emptyData();
}

// An optional, because no date could stand for "none" the way an empty string or array does.
std::optional<platform::Date> Value::date() const {
  if (kind() == Kind::Date) return std::get<platform::Date>(rep_->v);
  logWrongKind("date", kind());
  return std::nullopt;
}

const platform::Array& Value::array() const {
  if (kind() == Kind::Array) return std::get<platform::Array>(rep_->v);
  logWrongKind("array", kind());
  return emptyArray();
}

const platform::Dictionary& Value::dictionary() const {
  if (kind() == Kind::Dictionary) return std::get<platform::Dictionary>(rep_->v);
  logWrongKind("dictionary", kind());
  return emptyDictionary();
}

// Does not log a mismatch, so it can be used to test whether a value is an object.
const ObjectRef* Value::objectRef() const {
  if (kind() == Kind::Object) return &std::get<ObjectRef>(rep_->v);
  return nullptr;
}

// Returning the absent value lets v["a"]["b"]["c"] run through missing levels. If "a" holds a
// string, the lookup of "b" logs one line and the lookup of "c" stays quiet, since it then works
// on an absent value.
const Value& Value::operator[](std::string_view key) const {
  if (kind() != Kind::Dictionary) {
    logWrongKind("key lookup", kind());
    return absentValue();
  }
  return std::get<platform::Dictionary>(rep_->v)[key];
}

const Value& Value::at(std::size_t i) const {
  if (kind() != Kind::Array) {
    logWrongKind("element lookup", kind());
    return absentValue();
  }
  const Array& a = std::get<platform::Array>(rep_->v);
  // An index past the end is treated like a missing key: absent, with no log line.
  return i < a.size() ? a[i] : absentValue();
}

std::size_t Value::size() const {
  switch (kind()) {
    case Kind::Array: return std::get<platform::Array>(rep_->v).size();
    case Kind::Dictionary: return std::get<platform::Dictionary>(rep_->v).size();
    default: return 0;
  }
}

bool operator==(const Value& a, const Value& b) {
  // Settles values that share a payload, and two absent ones, without looking inside. A NaN
  // therefore equals a Value sharing its payload, but not a NaN built separately.
  if (a.rep_ == b.rep_) return true;
  // Numbers are compared before the kinds are, since true, 1 and 1.0 must be equal across kinds.
  if (a.isNumber() && b.isNumber()) {
    using K = Value::Kind;
    // Bool takes part as 0/1, as the phone's numbers do.
    auto asInt = [](const Value& v) -> std::optional<std::int64_t> {
      if (v.kind() == K::Bool) return std::get<bool>(v.rep_->v) ? 1 : 0;
      if (v.kind() == K::Int) return std::get<std::int64_t>(v.rep_->v);
      return std::nullopt;
    };
    auto ia = asInt(a), ib = asInt(b);
    if (ia && ib) return *ia == *ib;
    // When only one side is an integer the other must be a double, so this std::get cannot throw.
    if (ia) return intEqualsDouble(*ia, std::get<double>(b.rep_->v));
    if (ib) return intEqualsDouble(*ib, std::get<double>(a.rep_->v));
    return std::get<double>(a.rep_->v) == std::get<double>(b.rep_->v);
  }
  if (a.kind() != b.kind()) return false;
  if (a.kind() == Value::Kind::Absent) return true;
  // Same UTF-16 units means the same bytes for well-formed UTF-8, so strings
  // compare bytewise.
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        // The kinds matched above, so b holds the same alternative as a.
        const T& y = std::get<T>(b.rep_->v);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, ObjectRef>) {
          // Objects are equal only by identity; their contents are not compared.
          return x.ptr.get() == y.ptr.get();
        } else {
          return x == y;
        }
      },
      a.rep_->v);
}

// ---- Dictionary ------------------------------------------------------------

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  // Going through set means a repeated key keeps its first position and takes the last value.
  for (const Entry& e : entries) set(e.first, e.second);
}

// Relies on index_ being either empty or complete. A partly filled index would make existing keys
// look missing, because the scan is not tried once the index has entries.
std::ptrdiff_t Dictionary::find(std::string_view key) const {
  if (!index_.empty()) {
    auto it = index_.find(key);
    return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void Dictionary::rebuildIndex() {
  index_.clear();
  // At or below the threshold the index stays empty, which is what sends find back to scanning.
  if (entries_.size() <= kIndexThreshold) return;
  index_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

// The reference points into the dictionary's own entries. Do not keep it across set or erase,
// which can overwrite or shift them.
const Value& Dictionary::operator[](std::string_view key) const {
  std::ptrdiff_t i = find(key);
  return i < 0 ? absentValue() : entries_[static_cast<std::size_t>(i)].second;
}

bool Dictionary::contains(std::string_view key) const { return find(key) >= 0; }

void Dictionary::set(std::string key, Value v) {
  if (v.isAbsent()) {
    // An absent value is never stored by set, so an absent result from operator[] can be taken to
    // mean that the key is missing. A null value is stored like any other.
    erase(key);
    return;
  }
  std::ptrdiff_t i = find(key);
  if (i >= 0) {
    // Replacing in place keeps the key's position, so the index needs no update.
    entries_[static_cast<std::size_t>(i)].second = std::move(v);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(v));
  // An index already in use gains just the new entry; otherwise the first insertion past the
  // threshold builds it for all entries. The key is read back from entries_ because the parameter
  // has been moved from.
  if (!index_.empty()) {
    index_.emplace(entries_.back().first, entries_.size() - 1);
  } else if (entries_.size() > kIndexThreshold) {
    rebuildIndex();
  }
}

bool Dictionary::erase(std::string_view key) {
  std::ptrdiff_t i = find(key);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  // Removing an entry shifts every later one down by one, so the stored positions are stale: after
  // slot 2 goes, the old slot 3 is slot 2. If the size has dropped to the threshold, the rebuild
  // leaves the index empty.
  if (!index_.empty()) rebuildIndex();
  return true;
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.first);
  return out;
}

std::string Dictionary::stringForKey(std::string_view key) const { return (*this)[key].stringValue(); }

// A missing key gives the shared empty array, so the result can be iterated without a check.
const Array& Dictionary::arrayForKey(std::string_view key) const { return (*this)[key].array(); }

const Dictionary& Dictionary::dictionaryForKey(std::string_view key) const {
  return (*this)[key].dictionary();
}

// Order-independent, as the phone compares dictionaries.
bool operator==(const Dictionary& a, const Dictionary& b) {
  // With equal sizes and no repeated keys, finding each entry of a in b is enough; b cannot hold
  // an extra key.
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const Value& other = b[key];
    if (other.isAbsent() || !(value == other)) return false;
  }
  return true;
}

}  // namespace platform
