// Whether a display model or optional field the record preparation may set
// is there: neither missing nor an explicit null.
#pragma once

#include "platform/value.h"

namespace chat {

inline bool hasRecordModel(const platform::Value& value) { return !value.isAbsent() && !value.isNull(); }

}  // namespace chat
