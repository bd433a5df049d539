/*
 * Expands a printf-style template in one left-to-right scan: text between percent signs is copied
 * as it stands, and each conversion is parsed into a Spec, paired with an argument and given to an
 * append helper that adds to the same output. Text and characters are padded here by code points,
 * while numbers go through snprintf with a rebuilt format. The argument cursor is the only parsing
 * state carried from one conversion to the next. The initializer-list and vector overloads forward
 * to the pointer version.
 */
#include "platform/format.h"
#include "platform/utf8.h"

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

struct Spec {
  std::string flags;  // any of "-+ #0", each at most once
  int width = -1;     // -1: none
  int precision = -1;  // -1: none
  enum class Length { Default, Char, Short, Long, LongDouble } length = Length::Default;
  char conversion = 0;
};

// Stands in for an argument past the end of the list, so callers can hold a reference just as they
// do for a real one. It is created once and never deleted, so the reference stays valid during
// static destruction too.
const Value& missingArgument() {
  static const Value* absent = new Value();
  return *absent;
}

// Reads decimal digits at fmt[i], capping the result; returns -1 when there
// are none.
int readNumber(std::string_view fmt, std::size_t& i) {
  if (i >= fmt.size() || fmt[i] < '0' || fmt[i] > '9') return -1;
  long long n = 0;
  while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
    // Digits are consumed even after the cap is passed, so the tail of a long number is not taken
    // for the conversion. "99999" stops growing at 9999, far from overflow, and the result is
    // 4096.
    if (n <= kMaxFormatWidth) n = n * 10 + (fmt[i] - '0');
    ++i;
  }
  return static_cast<int>(n > kMaxFormatWidth ? kMaxFormatWidth : n);
}

bool hasFlag(const Spec& s, char f) { return s.flags.find(f) != std::string::npos; }

// Byte length of the first `chars` code points of s (all of s if fewer).
std::size_t prefixBytes(std::string_view s, std::size_t chars) {
  // Bytes of the form 10xxxxxx continue a code point, so the inner loop takes them along with the
  // byte that started it. For a two-byte letter followed by "a", chars = 1 gives 2.
  std::size_t i = 0;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

std::size_t countChars(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Text conversions: precision truncates, width pads with spaces.
void appendText(std::string& out, std::string_view text, const Spec& spec) {
  // Cutting comes before counting, because the pad must fill up what is really printed: "hello"
  // with width 6 and precision 3 becomes three spaces and "hel".
  if (spec.precision >= 0) text = text.substr(0, prefixBytes(text, static_cast<std::size_t>(spec.precision)));
  std::size_t chars = countChars(text);
  std::size_t pad = spec.width > 0 && static_cast<std::size_t>(spec.width) > chars
                        ? static_cast<std::size_t>(spec.width) - chars
                        : 0;
  if (!hasFlag(spec, '-')) out.append(pad, ' ');
  out.append(text);
  if (hasFlag(spec, '-')) out.append(pad, ' ');
}

// Runs snprintf on a format we built ourselves from validated parts.
template <class T>
void appendPrintf(std::string& out, const Spec& spec, const char* lengthMod, char conversion, T value) {
  // Flags "0", width 5, modifier "ll" and 'd' give "%05lld". The modifier and conversion must fit
  // T, since snprintf takes the value untyped: the callers pair "ll" with long long types and ""
  // with double.
  std::string f = "%" + spec.flags;
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  f += lengthMod;
  f += conversion;
  char small[128];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  // snprintf returns the full length even when it had to cut the text. A length of 128 does not
  // fit, because the terminator needs a byte as well; the second pass then prints into n + 1 bytes
  // and the terminator is left out.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), value);
  out.append(big.data(), static_cast<std::size_t>(n));
}

// Narrows to the size the template names, then widens again so that one printf path serves every
// length. Only the low bits count: 4294967297 under %d prints 1, and 255 under %hhd prints -1.
void appendSigned(std::string& out, const Spec& spec, std::int64_t v) {
  switch (spec.length) {
    case Spec::Length::Char: v = static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); break;
    case Spec::Length::Short: v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); break;
    case Spec::Length::Default: v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); break;
    default: break;
  }
  appendPrintf(out, spec, "ll", 'd', static_cast<long long>(v));
}

void appendUnsigned(std::string& out, const Spec& spec, std::int64_t v, char conversion) {
  // A negative value keeps its bit pattern: -1 prints 4294967295 under %u and 18446744073709551615
  // under %llu.
  auto u = static_cast<std::uint64_t>(v);
  switch (spec.length) {
    case Spec::Length::Char: u = static_cast<std::uint8_t>(u); break;
    case Spec::Length::Short: u = static_cast<std::uint16_t>(u); break;
    case Spec::Length::Default: u = static_cast<std::uint32_t>(u); break;
    default: break;
  }
  appendPrintf(out, spec, "ll", conversion, static_cast<unsigned long long>(u));
}

bool isDoubleConversion(char c) {
  return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'a' || c == 'A';
}

}  // namespace

std::string format(std::string_view fmt, const Value* args, std::size_t count) {
  std::string out;
  out.reserve(fmt.size() + 16 * count);
  std::size_t nextArg = 0;
  auto argAt = [&](std::size_t index) -> const Value& {
    return index < count ? args[index] : missingArgument();
  };

  std::size_t i = 0;
  while (i < fmt.size()) {
    std::size_t pct = fmt.find('%', i);
    if (pct == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, pct - i));
    i = pct + 1;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }

    Spec spec;
    // Positional "%n$": digits then '$'; otherwise the digits are a width.
    std::size_t argIndex = nextArg;
    bool positional = false;
    {
      std::size_t j = i;
      int n = readNumber(fmt, j);
      // The number is read through j, so i moves only when a '$' follows. "%2$@" selects index 1,
      // while "%10d" leaves its digits to be read again as a width. Numbering starts at 1, so
      // "%0$" is not positional.
      if (n > 0 && j < fmt.size() && fmt[j] == '$') {
        argIndex = static_cast<std::size_t>(n - 1);
        positional = true;
        i = j + 1;
      }
    }
    while (i < fmt.size() && std::string_view("-+ #0'").find(fmt[i]) != std::string_view::npos) {
      // The grouping flag depends on the C locale's separator, which is
      // empty: dropping it prints the same digits.
      if (fmt[i] != '\'' && !hasFlag(spec, fmt[i])) spec.flags += fmt[i];
      ++i;
    }
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      // A star takes its argument ahead of the value: "%*d" with {5, 42} prints 42 in width 5. A
      // negative width means left alignment, and INT64_MIN is handled apart because it cannot be
      // negated.
      std::int64_t w = argAt(positional ? argIndex++ : nextArg++).longLongValue();
      if (w < 0) {
        if (!hasFlag(spec, '-')) spec.flags += '-';
        w = w == INT64_MIN ? kMaxFormatWidth : -w;
      }
      spec.width = static_cast<int>(w > kMaxFormatWidth ? kMaxFormatWidth : w);
    } else {
      spec.width = readNumber(fmt, i);
    }
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      if (i < fmt.size() && fmt[i] == '*') {
        ++i;
        std::int64_t p = argAt(positional ? argIndex++ : nextArg++).longLongValue();
        spec.precision = p < 0 ? -1 : static_cast<int>(p > kMaxFormatWidth ? kMaxFormatWidth : p);
      } else {
        int p = readNumber(fmt, i);
        spec.precision = p < 0 ? 0 : p;  // "%.f" means precision 0
      }
    }
    if (i < fmt.size()) {
      char c = fmt[i];
      if (c == 'h') {
        ++i;
        spec.length = Spec::Length::Short;
        if (i < fmt.size() && fmt[i] == 'h') ++i, spec.length = Spec::Length::Char;
      } else if (c == 'l') {
        ++i;
        spec.length = Spec::Length::Long;
        if (i < fmt.size() && fmt[i] == 'l') ++i;
      } else if (c == 'q' || c == 'z' || c == 't' || c == 'j') {
        ++i;
        spec.length = Spec::Length::Long;
      } else if (c == 'L') {
        ++i;
        spec.length = Spec::Length::LongDouble;
      }
    }
    if (i >= fmt.size()) {
      out.append(fmt.substr(pct));  // unfinished: literal
      break;
    }
    spec.conversion = fmt[i++];
    // Stars may have advanced nextArg since argIndex was copied from it, so the value's index is
    // taken afresh.
    if (!positional) argIndex = nextArg;

    const char conv = spec.conversion;
    bool known = true;
    if (conv == '@' || conv == 's') {
      const Value& v = argAt(argIndex);
      appendText(out, v.isString() ? std::string_view(v.string()) : std::string_view(v.description()), spec);
    } else if (conv == 'd' || conv == 'i') {
      appendSigned(out, spec, argAt(argIndex).longLongValue());
    } else if (conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o') {
      appendUnsigned(out, spec, argAt(argIndex).longLongValue(), conv);
    } else if (conv == 'c' || conv == 'C') {
      const Value& v = argAt(argIndex);
      std::int64_t code = v.longLongValue();
      // %c is one byte, taken as Latin-1; %C a UTF-16 unit. Surrogate halves
      // and NUL print nothing, so the output stays valid UTF-8.
      char32_t cp = conv == 'c' ? static_cast<std::uint8_t>(code) : static_cast<std::uint16_t>(code);
      std::string ch;
      if (cp != 0 && (cp < 0xD800 || cp > 0xDFFF)) appendUtf8(ch, cp);
      Spec textSpec = spec;
      // Precision would cut the single character, so "%.0c" still prints it; only the width
      // applies.
      textSpec.precision = -1;
      appendText(out, ch, textSpec);
    } else if (isDoubleConversion(conv)) {
      appendPrintf(out, spec, "", conv, argAt(argIndex).doubleValue());
    } else {
      known = false;
    }
    if (!known) {
      // nextArg does not move past a value here, so the next conversion gets the argument this one
      // would have used.
      out.append(fmt.substr(pct, i - pct));  // unknown conversion: literal
      continue;
    }
    nextArg = argIndex + 1;  // after "%2$@" a plain "%@" takes the third
  }
  return out;
}

std::string format(std::string_view fmt, std::initializer_list<Value> args) {
  return format(fmt, args.begin(), args.size());
}

std::string format(std::string_view fmt, const std::vector<Value>& args) {
  return format(fmt, args.data(), args.size());
}

}  // namespace platform
