// Shared set-up of the organisation sync tests: the connection tests' peer
// environment with the organisation sync installed and the switches that
// compute the derived department values, plus readers of what was stored.
#pragma once

#include <string>
#include <vector>

#include "connection/orgsync_conn.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/uvarlo_config.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_lists.h"

namespace connection::testing {

class OrgSyncPeerTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    installOrgSync(c(), options());
  }
  virtual OrgSyncOptions options() const { return {}; }

  // Logs alice in and waits until the session is ready.
  void loginAndSync() {
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady()) << "state " << c().connStatus();
    ASSERT_TRUE(waitIdle());
  }

  // The first column of every row of a query on the user's database.
  static std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& row : store::uVarloDAO::getDatabase().querySql(sql)) {
      out.push_back(row.empty() ? "" : row.begin()->second.stringValue());
    }
    return out;
  }
  static std::string one(const std::string& sql) {
    auto rows = column(sql);
    return rows.empty() ? "<none>" : rows[0];
  }
  // A stamp column of alice's row in the per-install database.
  static std::string stamp(const char* name) {
    auto row = store::uVarloUser::getDatabase()->searchUserByUserid("1001");
    return row ? (*row)[name].stringValue() : "<no row>";
  }
  std::string serverStamp(std::size_t index) const { return std::to_string(fixture_.stamp(index)); }
  std::size_t requests(std::uint16_t command) { return im().received(command).size(); }
};

// A list page of the organisation answers whose announced record count or
// record bytes are made wrong.
inline testpeer::Reply brokenListPage(std::uint16_t answer, bool withFlagByte, std::vector<testpeer::Bytes> records,
                                      std::uint16_t toCome, bool announceOneMore, bool breakFirstRecord = false) {
  auto pages = testpeer::pageRecords(records);
  testpeer::ListPage page = pages.front();
  if (announceOneMore) ++page.records;
  if (breakFirstRecord) page.area[5] ^= 0x7f;  // low byte of the first record's length
  return {answer, testpeer::buildListAnswer(withFlagByte, 0, toCome, page)};
}

// Good pages of `records`, `perPage` each, numbered to come as the peer does.
inline std::vector<testpeer::Reply> listPages(std::uint16_t answer, bool withFlagByte,
                                              const std::vector<testpeer::Bytes>& records, std::size_t perPage) {
  auto pages = testpeer::pageRecords(records, perPage);
  std::vector<testpeer::Reply> out;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    out.push_back({answer, testpeer::buildListAnswer(withFlagByte, 0, static_cast<std::uint16_t>(pages.size() - 1 - i),
                                                     pages[i])});
  }
  return out;
}

}  // namespace connection::testing
