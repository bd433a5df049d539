// A first login against an organisation of many pages, once in packet mode
// and once in file mode: both store the same organisation, table by table.
// The sync saves every link in one step on the message thread, which the
// test clock's watchdog times in real time, so the size stays modest (a
// loaded machine under the sanitizers must finish that step in well under
// 10 s); bench/connection_orgsync_bench.cc runs both modes at company size.
#include <gtest/gtest.h>

#include "connection/orgsync_conn.h"
#include "connection/tests/orgsync_test_support.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "testpeer/peer_org_generator.h"

namespace connection::testing {
namespace {

constexpr std::size_t kDepartments = 50;
constexpr std::size_t kEmployees = 1000;
constexpr std::size_t kLinks = kEmployees + kEmployees / 10;  // every tenth in a second department

void largeOrganisation(testpeer::PeerFixture& f) {
  testpeer::generateOrganisation(
      f, {.departments = kDepartments, .employees = kEmployees, .firstDept = 1, .firstEmployee = 100000});
  // The data files carry no rank, profession or area.
  for (auto& e : f.employees) {
    for (auto& l : e.departments) l.rank = l.profession = 0, l.area = 0;
  }
}

class OrgSyncEndToEndTest : public OrgSyncPeerTest {
 protected:
  void SetUp() override {
    OrgSyncPeerTest::SetUp();
    largeOrganisation(fixture_);
    im().updateFixture(largeOrganisation);
  }

  // Every row of a table, ordered, as one text (the values quoted and
  // joined by SQLite itself, so the rows stay cheap to compare).
  static std::string dump(const std::string& table, const std::string& order) {
    std::string columns;
    for (const auto& c : store::uVarloDAO::getDatabase().querySql("SELECT name FROM pragma_table_info('" + table + "')")) {
      columns += (columns.empty() ? "quote(" : "||'|'||quote(") + c.stringForKey("name") + ")";
    }
    const auto rows = store::uVarloDAO::getDatabase().querySql(
        "SELECT count(*) AS n, group_concat(line, char(10)) AS text FROM (SELECT " + columns + " AS line FROM " +
        table + " ORDER BY " + order + ")");
    return rows.empty() ? "" : rows[0].stringForKey("n") + "\n" + rows[0].stringForKey("text");
  }
  struct Organisation {
    std::string departments, employees, links;
  };
  static Organisation dumpAll() {
    return {dump("department", "dept_id"), dump("employee", "emp_id"), dump("emp_dept", "emp_id, dept_id")};
  }
  // The first line where two dumps differ.
  static std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "";
    const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return a.substr(start, a.find('\n', at) - start) + "  vs  " + b.substr(start, b.find('\n', at) - start);
  }

  // Ends the session and forgets everything this device stored.
  void forgetDevice() {
    c().shutdown();
    closeStores();
    platform::removeItem(foundation::StringUtil::getHomeDir() + "/1001");
    platform::removeItem(foundation::StringUtil::getHomeDir() + "/uvarlo_user.sqlite");
  }
};

TEST_F(OrgSyncEndToEndTest, PacketAndFileModeStoreTheSameOrganisation) {
  loginAndSync();
  const Organisation packets = dumpAll();
  ASSERT_EQ(packets.departments.substr(0, packets.departments.find('\n')), std::to_string(kDepartments));
  ASSERT_EQ(packets.links.substr(0, packets.links.find('\n')), std::to_string(kLinks));
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 1u);

  forgetDevice();
  installOrgSync(c(), {.useSyncType = true});
  im().setSyncType(0, peer_->http().serveDeptArchive(fixture_, "pw-e2e", 1700000001),
                   peer_->http().serveLinkArchive(fixture_, "pw-e2e", 1700000003));
  loginAndSync();
  const Organisation files = dumpAll();
  EXPECT_EQ(requests(agent::CMD_GETDEPTLIST), 1u);  // none more: the archives served
  EXPECT_EQ(firstDifference(files.departments, packets.departments), "");
  EXPECT_EQ(firstDifference(files.employees, packets.employees), "");
  EXPECT_EQ(firstDifference(files.links, packets.links), "");
}

}  // namespace
}  // namespace connection::testing
