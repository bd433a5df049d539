// The chat-record browser's partner icon against the local peer with alice
// logged in the way the application logs in: a partner whose details were
// never fetched is asked for while online and the card opens on the answer;
// a failure or time-out opens it with the details at hand, and the answer
// that comes later opens nothing more.
#include <gtest/gtest.h>

#include "contacts/person_info_view_controller.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "conversations/records/talk_record_view_controller.h"
#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "store/org_records.h"
#include "testpeer/peer_protocol.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

constexpr std::int32_t kTrPeerDave = 1004;  // no details stored

class TalkRecordBrowserPeerTest : public contacts::testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    if (HasFatalFailure()) return;
    installTalkRecordBrowser();
    store::EmpDeptDL link;
    link.empId = kTrPeerDave;
    link.deptId = 2;
    link.empCode = "dave";
    link.empName = "Dave";
    link.empSex = 1;
    ASSERT_TRUE(db().saveEmpDepts({link}));
    db().addConversation({platform::Dictionary{{"conv_id", std::to_string(kTrPeerDave)}, {"conv_type", 0},
                                               {"conv_title", "Dave"}, {"create_emp_id", 1001},
                                               {"create_time", "1900000000"}}});
    showRoot();
    screen_ = std::make_shared<talkRecordViewController>();
    nav_->pushViewController(screen_, false);
    driver_.settle();
    screen_->fastnextAction();  // the newest page holds Dave's row
  }

  std::size_t daveRow() {
    const auto& items = screen_->itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->conv_id == std::to_string(kTrPeerDave)) return i;
    }
    ADD_FAILURE() << "no row for Dave";
    return 0;
  }
  std::size_t detailsRequests() { return im().received(testpeer::cmd::kGetEmployeeInfo).size(); }
  contacts::personInfoViewController* card() {
    return dynamic_cast<contacts::personInfoViewController*>(nav_->topViewController());
  }

  std::shared_ptr<talkRecordViewController> screen_;
};

TEST_F(TalkRecordBrowserPeerTest, OnlineTheCardWaitsForTheAnswer) {
  const std::size_t asked = detailsRequests();
  screen_->iconAction(daveRow());
  EXPECT_EQ(screen_->awaitedEmpId(), kTrPeerDave);
  EXPECT_TRUE(loadingShown());
  EXPECT_EQ(nav_->topViewController(), screen_.get()) << "nothing opens before the answer";
  ASSERT_TRUE(waitFor([&] { return card() != nullptr; }));
  EXPECT_EQ(detailsRequests(), asked + 1);
  ASSERT_NE(card()->emp, nullptr);
  EXPECT_EQ(card()->emp->emp_id, kTrPeerDave);
  EXPECT_TRUE(card()->emp->info_flag) << "the card shows the stored answer";
  EXPECT_EQ(screen_->awaitedEmpId(), std::nullopt);
  driver_.waitForAnimations();
  EXPECT_FALSE(loadingShown());
}

TEST_F(TalkRecordBrowserPeerTest, AFailureOrTimeOutOpensTheCardAtOnceAndTheLateAnswerNothingMore) {
  for (int cmd : {foundation::kUserInfoFailed, foundation::kUserInfoTimedOut}) {
    SCOPED_TRACE(cmd);
    db().querySql("UPDATE employee SET emp_info_flag='N' WHERE emp_id=?", {kTrPeerDave});
    const std::size_t asked = detailsRequests();
    screen_->iconAction(daveRow());
    ASSERT_EQ(screen_->awaitedEmpId(), kTrPeerDave);
    platform::NotificationCenter::defaultCenter().post(foundation::GETUSERINFO_NOTIFICATION,
                                                       foundation::uVarloNotification::make(cmd));
    driver_.waitForAnimations();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->emp->emp_id, kTrPeerDave);
    EXPECT_FALSE(loadingShown());
    // The peer's answer still comes (to the browser's request and the card's
    // own); the stack stays as it is.
    const std::size_t depth = nav_->viewControllers().size();
    ASSERT_TRUE(waitFor([&] { return detailsRequests() > asked && db().getEmpInfo("1004")->info_flag; }));
    driver_.waitForAnimations();
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    nav_->popToViewController(screen_.get(), false);
    driver_.settle();
  }
}

}  // namespace
}  // namespace conversations
