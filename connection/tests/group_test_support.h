// Shared set-up of the group tests: the user's database opened as alice
// (1001, "Ada") with two colleagues, `conn` knowing the user, tip texts in
// the build's strings, a recorder of posts, and host-order bodies built by
// offset like the agent delivers them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "agent/packet.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/lan_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/merged_logo_store.h"
#include "store/org_dao.h"
#include "store/uvarlo_dao.h"

namespace connection::testing {

// A host-order body of the agent's record size.
class HostBody {
 public:
  // The zero fill does part of the work: a result not set reads as 0, and the bytes behind a text
  // end it.
  HostBody() : bytes_(agent::kHostRecordBodyCapacity, 0) {}
  HostBody& u8(std::size_t at, std::uint8_t v) {
    bytes_[at] = v;
    return *this;
  }
  HostBody& u16(std::size_t at, std::uint16_t v) {
    // Copied byte by byte because many offsets are odd (25, 75, 79), where a direct 16 or 32 bit
    // store would be misaligned. The value keeps the machine's byte order.
    std::memcpy(bytes_.data() + at, &v, 2);
    return *this;
  }
  HostBody& u32(std::size_t at, std::uint32_t v) {
    std::memcpy(bytes_.data() + at, &v, 4);
    return *this;
  }
  HostBody& text(std::size_t at, const std::string& s) {
    // Writes neither a terminator nor padding and knows no field width. A text must be shorter
    // than its field, or it runs into the next one, and it must end within the body.
    std::memcpy(bytes_.data() + at, s.data(), s.size());
    return *this;
  }
  // A u16 count at `countAt` and the u32 ids from `listAt`.
  HostBody& ids(std::size_t countAt, std::size_t listAt, const std::vector<std::uint32_t>& ids) {
    u16(countAt, static_cast<std::uint16_t>(ids.size()));
    // With a list at 81, three ids land at 81, 85 and 89.
    for (std::size_t i = 0; i < ids.size(); ++i) u32(listAt + 4 * i, ids[i]);
    return *this;
  }
  // The span borrows the bytes. A body built inside a call's argument lives until that call
  // returns, which is enough for the handlers called directly; a span kept longer would dangle.
  operator std::span<const std::uint8_t>() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Each %@ is filled in the order of the arguments, first the person who acts. The tests compare
// whole tip texts, so a changed word here breaks their expectations.
inline constexpr const char* kTipStrings =
    "\"group_notify_big_you\" = \"You\";\n"
    "\"group_notify_you\" = \"you\";\n"
    "\"group_notify_x_invite_y_join_group\" = \"%@ invited %@ to join the group\";\n"
    "\"group_notify_x_invite_y_and_z_to_group\" = \"%@ invited you and %@ to the group\";\n"
    "\"group_notify_x_remove_y_from_group\" = \"%@ removed %@ from the group\";\n"
    "\"group_notify_x_change_group_name_to_y\" = \"%@ renamed the group to %@\";\n"
    "\"group_notify_you_change_group_name_to_x\" = \"You renamed the group to %@\";\n"
    "\"group_notify_x_quit_group\" = \"%@ left the group\";\n";

class GroupTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    const std::string bundle = useOwnMainBundle("VESKBundle");
    // The table must be on disk before the first tip text is looked up in "en".
    foundation::testing::writeText(bundle + "/en.lproj/Localizable.strings", kTipStrings);
    foundation::LanUtil::setUserlanguage("en");
    loginAs("1001");
    conn& c = conn::getConn();
    c.userId.set("1001");
    c.userName.set("Ada");
    // Made before the database is opened, because SQLite creates a missing file but not a missing
    // folder.
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(dao().initDatabase("1001"));
    // The names in the expected tips come from these rows: 2002 is Bob and 3003 is Cy. A new
    // member id in a test needs a row here to have a name.
    store::OrgDAO().addEmp({platform::Dictionary{{"emp_id", "1001"}, {"emp_name", "Ada"}, {"emp_name_eng", "Ada"}, {"emp_code", "ada"}},
                            platform::Dictionary{{"emp_id", "2002"}, {"emp_name", "Bob"}, {"emp_name_eng", "Bob"}, {"emp_code", "bob"}},
                            platform::Dictionary{{"emp_id", "3003"}, {"emp_name", "Cy"}, {"emp_name_eng", "Cy"}, {"emp_code", "cy"}}});
    store::setMergedLogoDrawer(nullptr);
  }
  void TearDown() override {
    while (store::MergedLogoDAO::buildsInFlight() > 0) platform::VirtualTime::advance(0.01);
    // From here on no logo build is in flight, so nothing of that kind can still be using the
    // database while it is closed.
    conn::getConn().userId.set("");
    auto& d = dao();
    if (auto db = d.getDbHandle()) db->close();
    d.setDBHandleToNil();
    // The next test is user 1001 again, so the remembered user goes together with the handle.
    // releaseDatabase() comes last because `d` refers to the object it releases.
    d.setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // A placeholder group as an early message leaves it: title, no creator.
  static void addPlaceholder(const std::string& id, const std::string& title = "early") {
    dao().addConversation({platform::Dictionary{{"conv_id", id}, {"conv_type", 1}, {"conv_title", title}}});
  }
  static void addMessage(const std::string& conv, int sender, const std::string& time, const std::string& body) {
    // The origin id is made from the time, "74000" for 4000, so two messages with the same time
    // would share it.
    dao().addConvRecord({platform::Dictionary{{"conv_id", conv},
                                              {"emp_id", sender},
                                              {"msg_type", 0},
                                              {"msg_body", body},
                                              {"msg_time", time},
                                              {"read_flag", 1},
                                              {"msg_flag", 1},
                                              {"send_flag", 1},
                                              {"origin_msg_id", "7" + time}}});
  }

  static std::vector<std::string> column(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    std::vector<std::string> out;
    // Takes one value per row, so a query should select a single column; several have to be joined
    // in SQL.
    for (const auto& row : dao().querySql(sql, values)) out.push_back(row.empty() ? "" : row.begin()->second.stringValue());
    return out;
  }
  static std::string one(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    auto c = column(sql, values);
    return c.empty() ? "<none>" : c[0];
  }
  // "time|body" of the group's tip records, oldest first.
  static std::vector<std::string> tips(const std::string& group) {
    // Sorted by row id, the order in which tips were stored, whatever their msg_time says.
    return column("SELECT msg_time || '|' || msg_body FROM conv_records WHERE conv_id=? AND msg_type=8 ORDER BY id",
                  {group});
  }
  static std::string members(const std::string& group) {
    return one("SELECT ifnull(group_concat(emp_id, ','), '') FROM (SELECT emp_id FROM conv_emp WHERE conv_id=? "
               "AND is_valid=0 ORDER BY emp_id)",
               {group});
  }
  std::vector<int> cmdIds(std::string_view name) const {
    std::vector<int> out;
    for (const auto& r : rec_.named(name)) {
      auto n = r.object.object<foundation::uVarloNotification>();
      // A post without the expected object counts as -1, so it shows up in a comparison instead of
      // vanishing.
      out.push_back(n ? n->cmdId() : -1);
    }
    return out;
  }

  // Made with the fixture, before SetUp runs, so it may hold posts from the preparation; tests
  // that compare exact lists clear it first.
  platform::NotificationRecorder rec_;
};

}  // namespace connection::testing
