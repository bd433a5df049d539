// Shared set-up of the presence tests without a server: virtual time, a
// fresh home, alice's (1001) per-user database holding a small organisation,
// and the presence features installed on `conn` with the last
// post-login steps recorded instead of run.
//
//   1001 Ada    dept 10
//   1002 Bob    dept 10, dept 20 (presence hidden in 20)
//   1003 Cy     dept 10
//   1004 Robo   dept 10, a robot
//   1005 Dee    dept 20 (presence hidden)
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "agent/commands.h"
#include "agent/packet.h"
#include "connection/conn.h"
#include "connection/directory.h"
#include "connection/offline_phase.h"
#include "connection/presence.h"
#include "connection/status_conn.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/conn_events.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace connection::testing {

// A status entry as the server sends it (server status 1 online, 2 away,
// anything else offline).
struct WireEntry {
  std::uint32_t id;
  std::uint8_t serverStatus;
  std::uint8_t loginType;
};

// Host-order records, as the agent hands them over: a head, then the
// entries from `at`.
inline agent::HostRecord statusRecord(std::uint16_t command, std::span<const std::uint8_t> head, std::size_t at,
                                      const std::vector<WireEntry>& entries) {
  agent::HostRecord r;
  r.reset(command);
  auto body = r.body();
  std::memcpy(body.data(), head.data(), head.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* e = body.data() + at + i * 6;
    std::memcpy(e, &entries[i].id, 4);
    e[4] = entries[i].serverStatus;
    e[5] = entries[i].loginType;
  }
  r.setBodyLength(at + entries.size() * 6);
  return r;
}

inline agent::HostRecord statusNotice(const std::vector<WireEntry>& entries) {
  const auto n = static_cast<std::uint32_t>(entries.size());
  std::uint8_t head[4];
  std::memcpy(head, &n, 4);
  return statusRecord(agent::CMD_USERSTATUSNOTICE, head, 4, entries);
}

inline agent::HostRecord userStateList(std::int32_t result, bool more, const std::vector<WireEntry>& entries) {
  const std::uint16_t flag = more ? 1 : 0;
  const auto n = static_cast<std::uint16_t>(entries.size());
  std::uint8_t head[8];
  std::memcpy(head, &result, 4);
  std::memcpy(head + 4, &flag, 2);
  std::memcpy(head + 6, &n, 2);
  return statusRecord(agent::CMD_GETUSERSTATELISTACK, head, 8, entries);
}

class PresenceTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(dao().initDatabase("1001"));
    c().userId.set("1001");
    c().offline().cancel();
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
    presence_ = &installPresence(c());
    for (int s = 0; s < static_cast<int>(AfterStatusStep::Count); ++s) {
      presence_->setAfterStatusStep(static_cast<AfterStatusStep>(s), [this, s] { steps.push_back(s); });
    }
    exec("INSERT INTO department(dept_id,dept_name,dept_parent) VALUES(10,'Ten',0),(20,'Twenty',0)");
    exec("INSERT INTO employee(emp_id,emp_name,emp_code,emp_status,emp_login_type) VALUES"
         "(1001,'Ada','ada',0,3),(1002,'Bob','bob',2,3),(1003,'Cy','cy',2,3),(1004,'Robo','robo',2,3),"
         "(1005,'Dee','dee',2,3)");
    exec("INSERT INTO emp_dept(emp_id,dept_id,is_special,permission) VALUES"
         "(1001,10,0,0),(1002,10,0,0),(1002,20,1,4),(1003,10,0,0),(1004,10,0,0),(1005,20,1,4)");
    exec("INSERT INTO robot(robot_id) VALUES(1004)");
  }

  void TearDown() override {
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return c().isDataSaved(); }, 10));
    platform::VirtualTime::settle();
    // The steps above point into this fixture; the next installation puts
    // the real ones back.
    for (int s = 0; s < static_cast<int>(AfterStatusStep::Count); ++s) {
      presence_->setAfterStatusStep(static_cast<AfterStatusStep>(s), {});
    }
    StatusConn::getConn().stopGetStatusTimer();
    StatusConn::getConn().setCurViewController({});
    StatusConn::getConn().setCommonEmpArray({});
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
    c().offline().cancel();
    c().userId.set("");
    if (auto db = dao().getDbHandle()) db->close();
    dao().setDBHandleToNil();
    dao().setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
  }

  static conn& c() { return conn::getConn(); }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
  Presence& presence() { return *presence_; }

  static void exec(const std::string& sql) {
    ASSERT_TRUE(dao().operateSql(sql, dao().getDbHandle(), nullptr)) << sql;
  }
  static std::string one(const std::string& sql) {
    auto rows = dao().querySql(sql);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0].begin()->second.stringValue();
  }
  // "status|login type" of the person's row.
  static std::string stored(int empId) {
    return one("SELECT emp_status || '|' || emp_login_type AS v FROM employee WHERE emp_id=" + std::to_string(empId));
  }
  // "status|login type" of each in-memory record of the person, in link order.
  static std::vector<std::string> inMemory(int empId) {
    std::vector<std::string> out;
    for (const auto& e : store::OrgMemory::shared().recordsOf(empId)) {
      out.push_back(std::to_string(e->emp_status()) + "|" + std::to_string(e->loginType()));
    }
    return out;
  }
  static bool loadDirectory() {
    directory()->getAllEmpArray();
    return platform::VirtualTime::runUntil([] { return store::OrgMemory::shared().employees() != nullptr; }, 10);
  }
  static bool idle() {
    return platform::VirtualTime::runUntil([] { return c().isDataSaved(); }, 10);
  }
  // The entries of every EMP_STATUS_CHANGE_NOTIFICATION, "id:status:type".
  static std::vector<std::vector<std::string>> announced(const platform::NotificationRecorder& rec) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : rec.named(foundation::EMP_STATUS_CHANGE_NOTIFICATION)) {
      std::vector<std::string> post;
      for (const auto& e : r.userInfo["status_change_array"].array()) {
        post.push_back(e["emp_id"].stringValue() + ":" + e["emp_status"].stringValue() + ":" +
                       e["emp_login_type"].stringValue());
      }
      out.push_back(std::move(post));
    }
    return out;
  }

  std::vector<int> steps;  // after-status steps run, in order

 private:
  FeaturePlugs plugs_;  // made before the installation, undoes it after the tear-down
  Presence* presence_ = nullptr;
};

}  // namespace connection::testing
