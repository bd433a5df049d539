// A large organisation for tests and benchmarks: departments in a tree
// (each level ten times the one above, so every department has about ten
// children) and employees spread over them, each in one department and
// every tenth in a second. Names and codes are plain and numbered:
// department "Dept <n>", employee code "emp<n>", name "Employee <n>".
// Ids start at `firstDept` and `firstEmployee`. Deterministic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testpeer/peer_fixture.h"

namespace testpeer {

struct OrgShape {
  std::size_t departments = 1000;
  std::size_t employees = 20000;
  std::uint32_t firstDept = 1;
  std::uint32_t firstEmployee = 100000;
};

// Replaces the organisation of `fixture` (departments and employees; the
// rest stays) with one of `shape`.
void generateOrganisation(PeerFixture& fixture, const OrgShape& shape);

}  // namespace testpeer
