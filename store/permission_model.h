// PermissionModel: a person's rights and visibility in the directory, kept as
// the 8-character binary text of the permission value (most significant bit
// first), as the server sends it.
#pragma once

#include <cstdint>
#include <string>

namespace store {

class PermissionModel {
 public:
  // May send messages, hides nothing.
  PermissionModel() { setPermission(0); }
  explicit PermissionModel(std::int32_t value) { setPermission(value); }

  void setPermission(std::int32_t value);
  const std::string& permission() const { return bits_; }

  bool isHidden() const { return has(1); }
  bool isHidePartInfo() const { return has(2); }
  bool hideState() const { return has(4); }
  bool canSendMsg() const { return !has(8); }
  bool isHideAllInfo() const { return false; }

 private:
  bool has(int bit) const;
  std::string bits_;
};

}  // namespace store
