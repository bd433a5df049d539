// A per-user store for the favourites tests: user 1001's file opened through
// the store (its schema steps included), a few employees, and rows put in
// the favourites table as the protocol would leave them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "connection/conn.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "foundation/tests/foundation_test_env.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace favourites::testing {

class CollectionStoreTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    session_ = loginAs("1001");
    connection::conn::getConn().userId.set("1001");
    ASSERT_TRUE(store::uVarloUser::getDatabase()->initDatabase());
    ASSERT_TRUE(platform::isFolder(foundation::StringUtil::newRcvFilePath()));  // makes the user's folder
    ASSERT_TRUE(dao().initDatabase("1001"));
    for (auto [id, name, code] : {std::tuple{1001, "王小明", "alice"}, {1002, "李四", "bob"}, {1003, "赵六", "zoe"}}) {
      sql("INSERT INTO employee (emp_id, emp_name, emp_code, emp_sex) VALUES (?, ?, ?, 1)", {id, name, code});
    }
  }
  void TearDown() override {
    // A listing fetches the files it lacks: none may reach into the next test.
    EXPECT_TRUE(platform::VirtualTime::runUntil([] { return CollectionConn::getConn().fetchesInProgress() == 0; }, 300));
    auto& d = store::uVarloDAO::getDatabase();
    if (auto db = d.getDbHandle()) db->close();
    d.setDBHandleToNil();
    d.setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
    if (auto user = store::uVarloUser::getDatabase(); user->getDbHandle()) user->getDbHandle()->close();
    store::uVarloUser::releaseDatabase();
    connection::conn::getConn().userId.set("");
  }

  static CollectionDAO& dao() { return CollectionDAO::shareDatabase(); }
  static void sql(const std::string& statement, const std::vector<platform::Value>& values = {}) {
    dao().querySql(statement, values);
  }
  // A row as a confirmed add leaves it.
  static void row(const std::string& id, std::int32_t type, std::int32_t realType, const std::string& body,
                  std::int64_t collectTime, std::int32_t sender = 1002) {
    sql("INSERT INTO collection VALUES (?,?,?,?,?,?,?,?,?,?)",
        {id, type, std::to_string(sender), body, std::to_string(collectTime), "1700000000", "", "personal", 0,
         realType});
  }

  std::shared_ptr<foundation::testing::FakeSession> session_;
};

}  // namespace favourites::testing
