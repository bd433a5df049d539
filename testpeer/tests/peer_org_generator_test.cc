// The large organisation: a sound tree, every employee placed, and its
// pages and files carrying every record.
#include "testpeer/peer_org_generator.h"

#include <gtest/gtest.h>

#include <set>

#include "testpeer/peer_lists.h"
#include "testpeer/peer_org_files.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

TEST(OrgGeneratorTest, TwentyThousandEmployeesInAThousandDepartments) {
  PeerFixture f;
  f.accounts.push_back({"alice", "pw", 1001, "Alice", "", 2, "", false});
  generateOrganisation(f, {});
  ASSERT_EQ(f.departments.size(), 1000u);
  ASSERT_EQ(f.employees.size(), 20000u);
  EXPECT_EQ(f.accounts.size(), 1u);  // the rest of the fixture stays
  std::set<std::uint32_t> seen;
  for (const PeerDepartment& d : f.departments) {
    // Parents come before their children, so the tree has no cycle.
    EXPECT_TRUE(d.parent == 0 || seen.count(d.parent)) << d.id;
    seen.insert(d.id);
  }
  std::size_t links = 0;
  std::set<std::string> codes;
  for (const PeerEmployee& e : f.employees) {
    codes.insert(e.code);
    for (const PeerEmployeeDept& l : e.departments) {
      EXPECT_TRUE(seen.count(l.deptId)) << e.id;
      ++links;
    }
  }
  EXPECT_EQ(codes.size(), 20000u);
  EXPECT_EQ(links, 22000u);

  std::vector<Bytes> records;
  for (const PeerEmployee& e : f.employees) {
    for (const PeerEmployeeDept& l : e.departments) records.push_back(empDeptRecord(e, l));
  }
  const auto pages = pageRecords(records);
  std::size_t paged = 0;
  for (const ListPage& p : pages) {
    ASSERT_EQ(p.area.size(), list_area::kSize);
    const std::size_t end = std::stoul(std::string(p.area.begin(), p.area.begin() + 4));
    EXPECT_LE(end, list_area::kSize);
    paged += p.records;
  }
  EXPECT_EQ(paged, links);
  const std::string text = linkFileText(f);
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), links);
}

}  // namespace
}  // namespace testpeer
