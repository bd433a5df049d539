// The robot as the running client has it: installed by the application's
// launch, with nothing installed by the test.
#include <gtest/gtest.h>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_conn.h"
#include "broadcast/robot_dao.h"
#include "connection/service_hooks.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class RobotLaunchTest : public SessionPeerTest {};

TEST_F(RobotLaunchTest, TheLaunchSyncsTheRobotsGreetsAndParsesAnswers) {
  // Dave is the chat robot of this company.
  im().updateFixture([](testpeer::PeerFixture& f) {
    for (auto& e : f.employees) {
      if (e.id == 1004) e.code = "iRobot";
    }
    f.robots = {{1004, 0, 1, "Hi, I am Dave"}};
  });
  forgetIncomingHook(&connection::IncomingHooks::parseRobotAnswer);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());

  EXPECT_EQ(broadcast::RobotDAO::getDatabase().robots(),
            (std::vector<broadcast::RobotEntry>{{1004, 1, 0, "Hi, I am Dave"}}));
  EXPECT_EQ(store::uVarloDAO::getDatabase()
                .querySql("SELECT msg_body FROM conv_records WHERE conv_id='1004' AND read_flag=1")
                .size(),
            1u)
      << "the login greeting";
  auto hooks = connection::incomingHooks();
  ASSERT_TRUE(hooks.parseRobotAnswer);
  EXPECT_FALSE(hooks.parseRobotAnswer("<soap:Body><robotResponse><name>x</name></robotResponse></soap:Body>")
                   .isAbsent());
  // Questions to the chat robot go out under the selected topic.
  broadcast::RobotMenu pay;
  pay.menuName = "Pay";
  pay.menuKey = "3";
  broadcast::setSelectRobotMenu(pay);
  EXPECT_NE(c().formatRobotText("leave").find("<theme>Pay</theme>"), std::string::npos);
  broadcast::setSelectRobotMenu(std::nullopt);
}

}  // namespace
}  // namespace session::testing
