// The organisation answers as the connection layer reads them: host bodies
// (agent/received_bodies.h turned their numbers to host order) of the list
// answers, the sync-type answer, the display configuration, the company
// answer and the special lists. Offsets within the body:
//
//   38, 42, 44 list answers     0 u16 | 2 s8 | 3 s32 result | 7 u16 pages
//                               still to come | 9 u16 records | 11 area
//   118, 120, 122 (rank, prof., 0 u16 | 2 s32 result | 6 u16 to come |
//   area)                       8 u16 records | 10 area
//   212 display configuration   0 u16 | 2 u32 user | 6 u8 | 7 u8 has update
//                               | 8 u32 new stamp | 12 u8 default flag |
//                               13 u16 to come | 15 u16 records | 17 area
//   107 sync type (387 bytes)   2 s32 result | 6 u8 file kind, departments
//                               | 7 u8 file kind, links | 9 u8 mode,
//                               departments | 10 u8 mode, links (0 file,
//                               1 packets) | 12 char[100] department URL |
//                               112 char[21] its password | 133 char[100]
//                               link URL | 233 char[21] its password |
//                               375 u32 department file stamp | 379 u32
//                               link file stamp
//   34 company                  0 s32 result | 4 u32 company id | 18
//                               char[50] name
//   131 special lists           0 s32 result | 4 u32 special stamp | 8 u16
//                               specials | 10 u16 whites | 12 specials |
//                               712 whites
//   132 special list notice     0 u64 | 8 u32 special stamp | 12 u16 | 14
//                               u16 | 16 specials | 716 whites
//   special entry (7 bytes)     u32 user | u8 update type | u8 user type |
//                               u8 hide type
//   white entry (14 bytes)      u32 user | u32 white user | u32 update time
//                               | u8 update type | u8 user type
//
// The area holds text-coded records (agent/list_records.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/org_dao.h"
#include "store/org_records.h"
#include "store/orgsync_permission.h"
#include "store/orgsync_save.h"

namespace connection::orgsync {

using Body = std::span<const std::uint8_t>;

// Header of one page of a paged answer.
struct PageHeader {
  std::int32_t result = 0;
  std::uint16_t toCome = 0;  // pages still to come after this one
  std::uint16_t records = 0;
  Body area;
};
// 38, 42, 44.
PageHeader readListPage(Body body);
// 118, 120, 122.
PageHeader readRpaPage(Body body);

struct ShowConfigPage {
  bool hasUpdate = false;
  std::uint32_t stamp = 0;
  std::uint8_t defaultFlag = 0;
  std::uint16_t toCome = 0;
  std::uint16_t records = 0;
  Body area;
};
ShowConfigPage readShowConfigPage(Body body);

// The records of one page. A reader error or a count different from the
// page's breaks the page: nothing of it may be used.
enum class PageState { Ok, ReaderError, CountMismatch };
template <typename Record>
struct PageRecords {
  PageState state = PageState::Ok;
  std::vector<Record> records;
};

// Departments as OrgDAO::addDept takes them.
PageRecords<platform::Dictionary> readDeptRecords(const PageHeader& page);
// Changed employees: {"emp_id": decimal text, "update_type": number}.
PageRecords<platform::Dictionary> readUserListRecords(const PageHeader& page);
// Links (empLogo "0").
PageRecords<store::EmpDeptDL> readUserDeptRecords(const PageHeader& page);
// Ranks, professions or areas with their update type.
struct RpaEntry {
  store::orgsync::RpaRecord record;
  std::int32_t updateType = 0;
};
PageRecords<RpaEntry> readRpaRecords(store::orgsync::RpaKind kind, const PageHeader& page);
PageRecords<store::DeptDisplayFlag> readShowConfigRecords(const ShowConfigPage& page);

// The sync-type answer. A kind's URL, password, file kind and file stamp are
// kept only when the kind is in file mode with a URL and a password;
// otherwise the kind uses packet mode (1).
struct OrgSyncTypeAck {
  std::int32_t syncTypeDept = 1;
  std::int32_t syncTypeEmpDept = 1;
  std::int32_t fileTypeDept = 0;
  std::int32_t fileTypeEmpDept = 0;
  std::string filePathDept;
  std::string filePasswordDept;
  std::string filePathEmpDept;
  std::string filePasswordEmpDept;
  std::uint32_t updateTimeDept = 0;
  std::uint32_t updateTimeEmpDept = 0;
};
inline constexpr std::int32_t kFileMode = 0;
inline constexpr std::int32_t kPacketMode = 1;
// The answer's result and, when it is 0, the modes.
std::int32_t syncTypeResult(Body body);
OrgSyncTypeAck readSyncTypeAck(Body body);

struct CompanyAnswer {
  std::int32_t result = 0;
  std::uint32_t companyId = 0;
  std::string name;
};
CompanyAnswer readCompanyAnswer(Body body);

// The special and white lists of 131 (`notice` false) or 132 (true). The
// counts are those of the body, at most 100 each.
struct SpecialLists {
  std::int32_t result = 0;  // 131 only
  std::uint32_t specialStamp = 0;
  std::vector<store::SpecialListModel> specials;
  std::vector<store::WhiteListModel> whites;
  std::vector<std::uint32_t> whiteTimes;  // update time of each white entry
};
SpecialLists readSpecialLists(Body body, bool notice);

}  // namespace connection::orgsync
