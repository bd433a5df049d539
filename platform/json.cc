/*
 * Turns JSON text into a Value tree with a recursive-descent Parser, and a Value tree back into
 * text with a Writer. The parser moves one cursor, pos_, over the borrowed text: parseValue picks
 * a routine from the next byte, and the object and array routines call it again with their depth.
 * An error ends the descent at once and is handed up with the position where the cursor stood. The
 * writer walks the tree the same way, appending to out_ and passing a key path down so that a
 * refusal can name the value. Both limit depth because both recurse.
 */
#include "platform/json.h"
#include "platform/utf8.h"

#include <cmath>
#include <cstdio>
#include <charconv>
#include <limits>

namespace platform {
namespace {

// ---- Reading ------------------------------------------------------------------

class Parser {
 public:
  // Keeps a view of the text and a reference to the options, so both must outlive the parser.
  // parseJson uses it within one expression, which ensures that.
  Parser(std::string_view text, const JsonReadOptions& options) : s_(text), options_(options) {}

  Result<Value> parseDocument() {
    // A UTF-8 byte-order mark is tolerated, as the phone's reader does.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    skipSpace();
    // Must come before the read of s_[pos_]: empty text, or nothing but white space, ends here.
    if (pos_ >= s_.size()) return fail("no JSON text");
    char c = s_[pos_];
    if (!options_.allowFragments && c != '{' && c != '[') return fail("top level is not an object or array");
    Result<Value> v = parseValue(0);
    if (!v.ok()) return v;
    skipSpace();
    if (pos_ != s_.size()) return fail("unexpected text after the JSON value");
    return v;
  }

 private:
  Status fail(const std::string& what) const {
    // Line and column (1-based, in bytes) of the current position.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    return Status::invalidArgument("JSON: " + what + " at line " + std::to_string(line) + ", column " +
                                   std::to_string(col));
  }

  // Only the four white-space bytes JSON knows are skipped; a form feed, for example, is left to
  // fail as an unexpected character.
  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Moves the cursor only on a match. Text shorter than the word compares unequal, as substr cuts
  // the length at the end. What follows the word is not looked at: in "[truex]" the x is refused
  // by parseArray.
  bool consumeLiteral(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // depth is the number of containers already open around this value. The outermost object or
  // array therefore runs at depth 1, and with a maxDepth of 512 the 513th nested one is refused.
  Result<Value> parseValue(int depth) {
    if (pos_ >= s_.size()) return fail("unexpected end of text");
    switch (s_[pos_]) {
      case '{': return parseObject(depth + 1);
      case '[': return parseArray(depth + 1);
      case '"': {
        Result<std::string> str = parseString();
        if (!str.ok()) return str.status();
        return Value(std::move(str).value());
      }
      case 't':
        if (consumeLiteral("true")) return Value(true);
        break;
      case 'f':
        if (consumeLiteral("false")) return Value(false);
        break;
      case 'n':
        if (consumeLiteral("null")) return Value::null();
        break;
      default:
        if (s_[pos_] == '-' || (s_[pos_] >= '0' && s_[pos_] <= '9')) return parseNumber();
    }
    // Also reached by a t, f or n that does not begin its literal. The cursor has not moved, so
    // the error points at that first letter.
    return fail("unexpected character");
  }

  Result<Value> parseObject(int depth) {
    if (depth > options_.maxDepth) return fail("nesting too deep");
    ++pos_;  // '{'
    Dictionary d;
    skipSpace();
    // The empty object is accepted only here, ahead of the loop. After a comma the loop insists on
    // a quote, so a trailing comma is an error.
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return Value(std::move(d));
    }
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a string key");
      Result<std::string> key = parseString();
      if (!key.ok()) return key.status();
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
      ++pos_;
      skipSpace();
      Result<Value> v = parseValue(depth);
      if (!v.ok()) return v;
      d.set(std::move(key).value(), std::move(v).value());  // a repeated key: the last value wins
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return Value(std::move(d));
      }
      return fail("expected ',' or '}'");
    }
  }

  Result<Value> parseArray(int depth) {
    if (depth > options_.maxDepth) return fail("nesting too deep");
    ++pos_;  // '['
    Array a;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return Value(std::move(a));
    }
    // A closing bracket right after a comma goes to parseValue, which refuses it, so a trailing
    // comma fails here too.
    for (;;) {
      skipSpace();
      Result<Value> v = parseValue(depth);
      if (!v.ok()) return v;
      a.push_back(std::move(v).value());
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return Value(std::move(a));
      }
      return fail("expected ',' or ']'");
    }
  }

  // Reads four hex digits, most significant first: "20AC" gives 0x20AC. The cursor moves only when
  // all four are good, so a malformed escape is reported at its first digit place.
  std::optional<char32_t> hex4() {
    if (pos_ + 4 > s_.size()) return std::nullopt;
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_ + i];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    pos_ += 4;
    return v;
  }

  Result<std::string> parseString() {
    ++pos_;  // '"'
    std::string out;
    for (;;) {
      // Copy the run up to the next quote, backslash or control character.
      std::size_t start = pos_;
      // The cast matters where char is signed: bytes of 0x80 and up would be negative, look like
      // control characters and stop the run.
      while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\\' &&
             static_cast<unsigned char>(s_[pos_]) >= 0x20) {
        ++pos_;
      }
      out.append(s_, start, pos_ - start);
      if (pos_ >= s_.size()) return fail("unterminated string");
      char c = s_[pos_];
      if (c == '"') {
        ++pos_;
        break;
      }
      if (c != '\\') return fail("unescaped control character in string");
      ++pos_;
      if (pos_ >= s_.size()) return fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          auto u = hex4();
          if (!u) return fail("malformed \\u escape");
          char32_t cp = *u;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate needs a low one next; alone it is replaced.
            std::size_t save = pos_;
            std::optional<char32_t> lo;
            if (s_.substr(pos_, 2) == "\\u") {
              pos_ += 2;
              lo = hex4();
            }
            if (lo && *lo >= 0xDC00 && *lo <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
            } else {
              pos_ = save;
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          // Steps back onto the letter after the backslash, so that the reported column points at
          // it.
          --pos_;
          return fail("unknown escape");
      }
    }
    // Escapes only ever add whole sequences, so repairing the joined text
    // replaces exactly the ill-formed raw bytes.
    if (!isValidUtf8(out)) out = toValidUtf8(out);
    return out;
  }

  Result<Value> parseNumber() {
    const std::size_t start = pos_;
    if (s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return fail("malformed number");
    // A leading zero stands alone. In "01" the number ends after the 0, and the caller then
    // refuses the 1.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    }
    // The spelling decides the kind, not the value: "1" becomes an Int, while "1.0" and "1e0"
    // become Doubles.
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      ++pos_;
      std::size_t digits = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return fail("malformed number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      std::size_t digits = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return fail("malformed number");
    }
    std::string_view text = s_.substr(start, pos_ - start);
    if (integral) {
      // longLongValueOf saturates; a saturated result that does not match
      // the text means the number is out of range and becomes a double.
      std::int64_t i = longLongValueOf(text);
      // Comparing text is enough because the scan above admits no leading zeros or plus sign, so
      // each limit has one spelling. "9223372036854775807" stays an Int; "9223372036854775808"
      // saturates to the same value, differs as text and becomes a Double.
      bool saturated = (i == std::numeric_limits<std::int64_t>::max() && text != "9223372036854775807") ||
                       (i == std::numeric_limits<std::int64_t>::min() && text != "-9223372036854775808");
      if (!saturated) return Value(static_cast<long long>(i));
    }
    return Value(doubleValueOf(text));
  }

  std::string_view s_;
  const JsonReadOptions& options_;
  // Offset of the next unread byte. It never passes s_.size(), which the substr calls rely on, as
  // they throw beyond the end.
  std::size_t pos_ = 0;
};

// ---- Writing ------------------------------------------------------------------

constexpr int kMaxWriteDepth = 512;

class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}

  // Appends v to out_ and returns at the first value JSON cannot hold. out_ then keeps a partial
  // text, so the caller must drop it, as writeJson does.
  Status write(const Value& v, int depth, const std::string& path) {
    if (depth > kMaxWriteDepth) return invalid("nesting too deep", path);
    switch (v.kind()) {
      case Value::Kind::Null: out_ += "null"; return Status::ok();
      case Value::Kind::Bool: out_ += v.boolValue() ? "true" : "false"; return Status::ok();
      case Value::Kind::Int: out_ += std::to_string(v.longLongValue()); return Status::ok();
      case Value::Kind::Double: {
        double d = v.doubleValue();
        if (!std::isfinite(d)) return invalid("a non-finite number", path);
        // Past 2^53 a whole double's plain digits would read back as a
        // different integer; the exponent form reads back as this double.
        if (std::fabs(d) >= 9007199254740992.0) {
          char buf[32];
          // to_chars writes no terminating zero, so r.ptr marks the end. 2^53 comes out as
          // "9.007199254740992e+15", whose point and exponent make parseNumber read a Double
          // again.
          auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
          out_.append(buf, r.ptr);
        } else {
          out_ += shortestDoubleText(d);
        }
        return Status::ok();
      }
      case Value::Kind::String: return writeString(v.string(), path);
      case Value::Kind::Array: {
        const Array& a = v.array();
        out_ += '[';
        if (a.empty()) return closeEmpty(']', depth);
        for (std::size_t i = 0; i < a.size(); ++i) {
          if (i > 0) out_ += ',';
          newline(depth + 1);
          // Paths grow as the walk descends: key "items", then index 2, then key "name" give
          // "items[2].name". In a top-level array the path starts as "[2]".
          std::string childPath = path + "[" + std::to_string(i) + "]";
          if (Status st = write(a[i], depth + 1, childPath); !st.isOk()) return st;
        }
        newline(depth);
        out_ += ']';
        return Status::ok();
      }
      case Value::Kind::Dictionary: {
        const Dictionary& d = v.dictionary();
        out_ += '{';
        if (d.empty()) return closeEmpty('}', depth);
        bool first = true;
        for (const auto& [key, child] : d) {
          if (!first) out_ += ',';
          first = false;
          newline(depth + 1);
          std::string childPath = path.empty() ? key : path + "." + key;
          if (Status st = writeString(key, childPath); !st.isOk()) return st;
          out_ += pretty_ ? " : " : ":";
          if (Status st = write(child, depth + 1, childPath); !st.isOk()) return st;
        }
        newline(depth);
        out_ += '}';
        return Status::ok();
      }
      case Value::Kind::Absent: return invalid("an absent value", path);
      case Value::Kind::Data: return invalid("data", path);
      case Value::Kind::Date: return invalid("a date", path);
      case Value::Kind::Object: return invalid("an object", path);
    }
    return invalid("an unknown value", path);
  }

  // Moves the text out, so call it once, after write() has succeeded.
  std::string take() { return std::move(out_); }

 private:
  static Status invalid(const std::string& what, const std::string& path) {
    return Status::invalidArgument("JSON cannot hold " + what + (path.empty() ? " at the top level" : " at " + path));
  }

  // Does nothing in compact style, so callers need not test for it. At depth 2 it indents by four
  // spaces.
  void newline(int depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  // The phone prints an empty container on three lines: "[", "", "]".
  Status closeEmpty(char close, int depth) {
    if (pretty_) {
      // This line break and the one in newline() leave the blank line between the brackets; only
      // the closing one is indented.
      out_ += '\n';
      newline(depth);
    }
    out_ += close;
    return Status::ok();
  }

  Status writeString(const std::string& s, const std::string& path) {
    // Checked before anything is appended, because bytes from 0x80 up are copied raw below and
    // would otherwise carry ill-formed text into the output.
    if (!isValidUtf8(s)) return invalid("text that is not UTF-8", path);
    out_ += '"';
    for (char c : s) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out_ += buf;
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
    return Status::ok();
  }

  bool pretty_;
  std::string out_;
};

}  // namespace

Result<Value> parseJson(std::string_view text, const JsonReadOptions& options) {
  return Parser(text, options).parseDocument();
}

Result<std::string> writeJson(const Value& v, const JsonWriteOptions& options) {
  // Tested on the Value before any writing, so this refusal carries no key path.
  if (!options.allowFragments && !v.isArray() && !v.isDictionary()) {
    return Status::invalidArgument("JSON top level must be an object or array");
  }
  Writer w(options.style == JsonStyle::Pretty);
  if (Status st = w.write(v, 0, ""); !st.isOk()) return st;
  return w.take();
}

}  // namespace platform
