// The phone's printf-style format over Value arguments.
//
//   format("%@_%d_unread", {userId, 3})       → "u1_3_unread"
//   format("%02d:%02d:%02d.%03d", {h, m, s, ms})
//   format("%2$@ %1$@", {"world", "hello"})    → "hello world"
//
// Conversions: %@ (Value::description; absent or null → "(null)"), %d %i %u
// %x %X %o %c %C %s %f %F %e %E %g %G %a %A and %%, with the length
// modifiers hh h l ll q z t j L, flags - + space # 0, width and precision
// (digits or *), and positional arguments (%1$@). Without l/ll/q/z/t/j an
// integer conversion takes 32 bits and truncates a wider value, as the phone
// does. Arguments convert leniently (Value::longLongValue/doubleValue), so a
// string "12" prints as 12 under %d.
//
// Never undefined behaviour: an unknown or unfinished conversion is copied
// literally, a missing argument prints "(null)" for %@/%s and 0 otherwise,
// and width and precision are capped at kMaxFormatWidth. Width and precision
// of %@, %s and %c count characters (code points), never splitting one.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace platform {

inline constexpr int kMaxFormatWidth = 4096;

std::string format(std::string_view fmt, std::initializer_list<Value> args);
std::string format(std::string_view fmt, const std::vector<Value>& args);
std::string format(std::string_view fmt, const Value* args, std::size_t count);

}  // namespace platform
