// The organisation's data files of the file-mode sync: one line per record,
// fields joined by "|", lines ended by LF.
//
//   departments: id|parent|name|English name|update type|sort|telephone
//   links:       department|employee|code|name|English name|sex|sort|update type
//
// The archive names them so the client finds them: the department file's
// path holds "_dept_", the link file's "_deptuser_", both end in ".txt".
#pragma once

#include <string>

#include "testpeer/peer_fixture.h"

namespace testpeer {

std::string deptFileText(const PeerFixture& fixture);
std::string linkFileText(const PeerFixture& fixture);

inline constexpr char kDeptFileName[] = "org_dept_list.txt";
inline constexpr char kLinkFileName[] = "org_deptuser_list.txt";

}  // namespace testpeer
