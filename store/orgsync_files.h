// The organisation's records as the sync hands them to the organisation
// store, and the data files of the file-mode sync that carry them.
//
// Data files: UTF-8 text, one record per line (lines end with LF), fields
// joined by "|":
//
//   departments  0 id | 1 parent | 2 name | 3 English name | 4 update type
//                | 5 sort | 6 telephone [| ignored ...]
//   links        0 department | 1 employee | 2 code | 3 name
//                | 4 English name (the mobile number in builds that search
//                  by phone) | 5 sex | 6 sort [| 7 update type [| ignored ...]]
//
// A line of fewer than 7 fields (an empty last line too) is skipped. Numbers
// are read from a field's leading decimal digits (0 when there are none).
// Update type 3 deletes the record; any other value adds or changes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "store/org_records.h"

namespace store::orgsync {

inline constexpr std::int32_t kUpdateDelete = 3;
inline constexpr std::size_t kMinFields = 7;

// Markers in the relative path of each kind's text file inside its archive.
inline constexpr std::string_view kDeptFileMarker = "_dept_";
inline constexpr std::string_view kLinkFileMarker = "_deptuser_";

// The number at the start of `field` (clamped to the int32 range); 0 when
// the field does not start with a digit.
std::int32_t leadingNumber(std::string_view field);

// One department record for OrgDAO::addDept: "dept_id", "dept_parent",
// "dept_name", "dept_name_eng", "dept_sort", "dept_tel" and "sub_dept" (its
// own id; the store extends it for departments with children) as texts,
// "update_type" as a number.
platform::Dictionary makeDeptRecord(std::string deptId, std::string parentId, std::string name, std::string nameEng,
                                    std::int32_t updateType, std::string sort, std::string telephone);

// The records of a department file / a link file, in file order. Links get
// empLogo "0" and rank, profession and area 0 (files carry none).
std::vector<platform::Dictionary> parseDeptFile(std::string_view text);
std::vector<EmpDeptDL> parseEmpDeptFile(std::string_view text);

}  // namespace store::orgsync
