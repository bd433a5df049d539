// BroadcastUtil: the broadcast type of a received broadcast and the
// conversation type under which its summary is listed, both ways (3 <-> 11,
// 2 <-> 6, anything else -> 5 and back to 0). The mapping itself is the
// conversation store's (ConvDAO::broadcastConvType / broadcastKind), which
// files broadcasts with it; this class only names it for the screens.
#pragma once

#include <cstdint>

namespace broadcast {

class BroadcastUtil {
 public:
  static std::int32_t getBroadcastConvTypeWithBroadcastType(std::int32_t broadcastType);
  static std::int32_t getBroadcastTypeWithBroadcastConvType(std::int32_t convType);
};

}  // namespace broadcast
