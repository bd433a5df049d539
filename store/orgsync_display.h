// The department display configuration as the store applies it: which
// departments the organisation tree lists (display_flag 0 hidden, 1 listed
// without people, 2 listed with people).
//
// Two sources: the paged IM answer (collected by the connection layer, then
// applyDeptShowConfig), and one client build's HTTP rule service
// (getPDDeptShowConfig), a signed JSON POST:
//
//   request  {"t": server time, "updatetime": old stamp, "userid": "<id>",
//             "mdkey": md5hex(t + userid + signing key), "terminal": 2}
//   answer   {"status": 0, "result": [{"deptid": n, "updateType": 1 show /
//             other hide}, ...]}
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/org_dao.h"

namespace store::orgsync {

// Every department gets `defaultFlag`, then each listed one its level. True
// when both updates succeeded (only then is the new stamp stored).
bool applyDeptShowConfig(OrgDAO& org, std::int32_t defaultFlag, const std::vector<DeptDisplayFlag>& levels);

// mdkey of the rule request: MD5 hex of the time's decimal text, the user id
// and the signing key, joined without separators.
std::string pdShowConfigSignature(std::int32_t serverTime, const std::string& userId, const std::string& key);

// The JSON body of the rule request (pretty-printed).
std::string pdShowConfigBody(std::int32_t serverTime, std::int32_t oldStamp, const std::string& userId,
                             const std::string& mdkey);

// Applies a rule answer's body (already known to be status 200). With
// entries: an update (old stamp not 0) hides the hide list with descendants,
// then shows the show list with ancestors and descendants; a first sync
// hides everything first, then shows the show list or, when none, the
// user's default branch. Without entries only a first sync changes anything
// (everything hidden, the default branch shown). None when the body is not
// a JSON object with "status" 0 (nothing changed); else true.
std::optional<bool> applyPDShowConfigAnswer(OrgDAO& org, const std::string& body, std::int32_t oldStamp);

// The whole HTTP variant on the calling thread: POSTs to the build's rule
// URL and applies the answer. `serverTime` reads the server-adjusted
// clock. Answers the new stamp (the server time once the answer is applied)
// to store, or none when nothing was applied.
std::optional<std::int32_t> getPDDeptShowConfig(OrgDAO& org, std::int32_t oldStamp, const std::string& userId,
                                                const std::function<std::int32_t()>& serverTime);

}  // namespace store::orgsync
