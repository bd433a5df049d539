// JSON to and from Value.
//
// Reading: the top level is an object or an array unless fragments are asked
// for. Numbers written without fraction or exponent that fit in 64 bits become
// Int, every other number Double; true/false become Bool, null Null. Object
// keys keep document order; a repeated key keeps its first position and its
// last value. Ill-formed UTF-8 inside strings (and \u escapes of lone
// surrogates) become U+FFFD. Anything else that is not strict JSON (comments,
// trailing commas, NaN, raw control characters in strings, text after the
// value) is an InvalidArgument status with the line and column.
//
// Writing: compact (no white space) or pretty (two-space indent,
// `"key" : value`, an empty container as the phone prints it: "[\n\n]").
// Keys in insertion order, non-ASCII as raw UTF-8; only `"`, `\` and control
// characters are escaped ("/" is not). Doubles take their shortest
// round-trip form.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

struct JsonReadOptions {
  bool allowFragments = false;  // accept a bare string, number, bool or null
  int maxDepth = 512;           // deeper nesting is an error, not a stack overflow
};

Result<Value> parseJson(std::string_view text, const JsonReadOptions& options = {});

enum class JsonStyle { Compact, Pretty };

struct JsonWriteOptions {
  JsonStyle style = JsonStyle::Compact;
  bool allowFragments = false;  // write a top level that is not an object or array
};

// InvalidArgument (naming the key path) for a value JSON cannot hold: absent,
// data, date, object, a non-finite double or text that is not UTF-8; also for
// a top level that is not an object or array unless fragments are allowed.
Result<std::string> writeJson(const Value& v, const JsonWriteOptions& options = {});
inline Result<std::string> writeJson(const Value& v, JsonStyle style) {
  return writeJson(v, JsonWriteOptions{style, false});
}

}  // namespace platform
