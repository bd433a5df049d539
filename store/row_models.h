// The small organisation and user row models the store, the connection layer
// and the screens pass around. Value holders only: each is built fresh by
// its query or answer handler and lives as long as the list that holds it.
// Texts that may be absent are std::optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace store {

// A group row under the recent-groups entry of the member pickers.
struct RecentGroup {
  static constexpr std::int32_t kGroupTypeId = 11;

  std::int32_t type_id = 0;  // group rows carry kGroupTypeId
  std::optional<std::string> type_name;  // the group conversation's title
  std::optional<std::string> ftype_name;
  std::int32_t type_parent = 0;  // group rows carry 1
  std::int32_t type_comp_id = 0;
  bool isChecked = false;
  bool isExtended = false;
  std::int32_t type_level = 0;  // group rows carry 1
  bool display = false;
  bool firstExend = false;
  std::int32_t totalNum = 0;
  std::int32_t onlineNum = 0;
  std::optional<std::string> conv_id;
  std::optional<std::string> type_tel;
};

// An area (city) of the advanced contact search. A new one has an empty but
// present name.
struct Area {
  bool isChecked = false;
  std::int32_t areaId = 0;
  std::int32_t parentArea = 0;  // 0 for a top-level area
  std::string areaName;
};

// A virtual group in the contact lists.
struct VirGroupObj {
  std::optional<std::string> virgroup_id;
  std::optional<std::string> virgroup_name;
  std::optional<std::string> virgroup_updatetime;
  std::int32_t virgroup_usernum = 0;
  bool isExtended = false;
  std::int32_t virgroup_level = 0;
};

// One member entry of a server virtual-group notice.
struct VirtualGroupMemberModel {
  std::int32_t userid = 0;
  std::int32_t svc_status = 0;
  std::int32_t update_type = 0;
  std::optional<std::string> groupid;
  std::optional<std::string> update_time;  // the notice's time as decimal text
};

// One white-list entry of a special (restricted) user.
struct WhiteListModel {
  static constexpr std::int32_t kAdd = 1;
  static constexpr std::int32_t kDelete = 3;

  std::int32_t userId = 0;
  std::int32_t userType = 0;
  std::int32_t whiteUserId = 0;
  std::int32_t updateType = 0;
};

// One app reminder of the app message lists.
struct RemindModel {
  std::int32_t remindTime = 0;
  std::int32_t remindType = 0;
  std::optional<std::string> fromSystem;
  std::optional<std::string> remindDetail;
  std::optional<std::string> remindTitle;
  std::optional<std::string> remindURL;
  std::optional<std::string> remindMsgId;
};

}  // namespace store
