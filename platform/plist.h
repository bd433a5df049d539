// Property lists: XML and binary, read into and written from Value.
//
// Kinds: dictionary (key order kept), array, string (UTF-8), integer
// (64-bit), real, bool, date and data. The root is a dictionary or an array.
// Null, absent and object values have no plist form; writing one is an error.
//
// Both formats are our own code. XML is read on libxml2, strictly: a
// truncated or malformed document is an error, never a partial result (no
// network, no entities, no DTD loading). Binary is the "bplist00" format;
// objects referenced many times are read once. XML dates carry whole seconds
// unless the value has a fraction, which is then kept to the millisecond, and
// must lie in the years 1–9999.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

enum class PlistFormat { Xml, Binary };

// Parses XML or binary (told apart by the "bplist" magic). Malformed input,
// a root that is not a dictionary or array, non-UTF-8 text or nesting deeper
// than kMaxPlistDepth → an InvalidArgument status. `format`, when given,
// receives the format that was read.
Result<Value> parsePlist(std::string_view bytes, PlistFormat* format = nullptr);

// Encodes `root` (a dictionary or array). Fails with InvalidArgument, naming
// the offending key path, for a kind a plist cannot hold, a string that is
// not UTF-8 or contains NUL, or a date out of the format's range.
Result<std::string> serializePlist(const Value& root, PlistFormat format);

// Reads and parses a file. File errors come back as files.h reports them
// (NotFound for a missing file); a bad document as InvalidArgument.
Result<Value> readPlistFile(const std::string& path, PlistFormat* format = nullptr);

// Encodes `root` and replaces `path` through atomicWrite (files.h): a
// temporary file in the same folder, fsynced, given `mode`, renamed over the
// target, then the folder fsynced. On any failure (an encoding error
// included) the target is left exactly as it was.
Status writePlistFile(const std::string& path, const Value& root, PlistFormat format,
                      mode_t mode = 0600);

inline constexpr int kMaxPlistDepth = 256;

}  // namespace platform
