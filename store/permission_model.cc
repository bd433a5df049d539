/*
 * Keeps the low eight bits of a value as text, highest first: 5 becomes "00000101".
 */
#include "store/permission_model.h"

namespace store {

void PermissionModel::setPermission(std::int32_t value) {
  bits_.assign(8, '0');
  for (int i = 0; i < 8; ++i) {
    if (value & (1 << i)) bits_[7 - i] = '1';
  }
}

bool PermissionModel::has(int bit) const {
  // Bit 4 is halved twice, moving the index from 7 to 5.
  int index = 7;
  for (int v = bit; v > 1; v >>= 1) --index;
  return bits_[static_cast<std::size_t>(index)] == '1';
}

}  // namespace store
