// Host-record layouts of the roaming user-data and fixed-group answers, as
// the agent delivers them (agent/received_bodies.cc): offsets within the
// record body, numbers in host order unless said otherwise.
//
//   176 sync answer:    0 u32; 4 u8; 5 u8 data type; 6 u16 n; 8 n x u32 ids
//   178 change answer:  0 s32 result (network order); 4 u32; 8 u8;
//                       9 u32 stamp; 13 u8 data type; 14 u8 update type;
//                       15 id block
//   179 change notice:  0 u32; 4 u8; 5 u32 stamp; 9 u8 data type;
//                       10 u8 update type; 11 id block
//   id block, departments (type 2): 0 u16 n; 2 n x u32
//   id block, contacts (type 1):    0 4 x u16 group counts; 8 the ids of
//                       the four groups in turn (at most 400 in all)
//    82 fixed-group sync answer: 0 u32; 4 u16 groups to follow
//   188 fixed-group page: 0 u32 creator; 4 char[20] group id;
//                       24 char[50] name; 74 char[50]; 124 u32 creation
//                       time; 128 u16; 130 u16; 132 u16 total members;
//                       134 u16 n in this page; 136 n x {u32 id, u8 flags}
//                       (flag bit 0: administrator; n at most 300)
//   137 fixed-group delete: 0 u32 stamp; 4 u32; 8 char[20] group id
#pragma once

#include <cstddef>

namespace store::user_data_format {

inline constexpr std::size_t kSyncAckDataType = 5;
inline constexpr std::size_t kSyncAckCount = 6;
inline constexpr std::size_t kSyncAckIds = 8;

inline constexpr std::size_t kModiAckResult = 0;
inline constexpr std::size_t kModiAckStamp = 9;
inline constexpr std::size_t kModiAckDataType = 13;
inline constexpr std::size_t kModiAckUpdateType = 14;
inline constexpr std::size_t kModiAckIds = 15;

inline constexpr std::size_t kModiNoticeStamp = 5;
inline constexpr std::size_t kModiNoticeDataType = 9;
inline constexpr std::size_t kModiNoticeUpdateType = 10;
inline constexpr std::size_t kModiNoticeIds = 11;

inline constexpr std::size_t kDeptBlockIds = 2;
inline constexpr std::size_t kEmpBlockIds = 8;
inline constexpr std::size_t kRoamingIdsMax = 400;

inline constexpr std::size_t kGroupSyncAckCount = 4;

inline constexpr std::size_t kPageCreator = 0;
inline constexpr std::size_t kPageGroupId = 4;
inline constexpr std::size_t kGroupIdSize = 20;
inline constexpr std::size_t kPageName = 24;
inline constexpr std::size_t kPageNameSize = 50;
inline constexpr std::size_t kPageCreateTime = 124;
inline constexpr std::size_t kPageTotal = 132;
inline constexpr std::size_t kPageCount = 134;
inline constexpr std::size_t kPageMembers = 136;
inline constexpr std::size_t kPageMemberSize = 5;
inline constexpr std::size_t kPageMembersMax = 300;

inline constexpr std::size_t kDeleteStamp = 0;
inline constexpr std::size_t kDeleteGroupId = 8;

}  // namespace store::user_data_format
