/*
 * Passes each conversion straight to the matching static function of ConvDAO, keeping no table or
 * state of its own.
 */
#include "broadcast/broadcast_util.h"

#include "store/conv_dao.h"

namespace broadcast {

std::int32_t BroadcastUtil::getBroadcastConvTypeWithBroadcastType(std::int32_t broadcastType) {
  return store::ConvDAO::broadcastConvType(broadcastType);
}

std::int32_t BroadcastUtil::getBroadcastTypeWithBroadcastConvType(std::int32_t convType) {
  return store::ConvDAO::broadcastKind(convType);
}

}  // namespace broadcast
