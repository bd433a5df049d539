// Profile field changes against the peer: the request's bytes, the edit
// screens' answers (accepted, refused, silent, late), the sex screen.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/text_input.h"
#include "settings/profile_edit_screens.h"
#include "settings/tests/profile_test_support.h"
#include "testpeer/peer_answers.h"

namespace settings {
namespace {

using testing::kAliceId;
using testpeer::ProfileChangeAnswer;

class ProfileChangeTest : public testing::ProfilePeerTest {
 protected:
  // A text screen shown with `old`, the field emptied and `typed` typed in.
  template <class T>
  std::shared_ptr<T> editWith(std::shared_ptr<T> screen, const std::string& old, const std::string& typed) {
    screen->setOldValue(old);
    push(screen);
    auto* field = screen->textField();
    field->setSelectedRange({0, field->text16().size()});
    field->deleteBackward();
    driver_.type(typed);
    return screen;
  }
  bool save(ProfileEditViewController& screen) {
    screen.addButtonPressed();
    return waitFor([&] { return !screen.isWaiting(); }, 5);
  }
};

TEST_F(ProfileChangeTest, RequestBodiesAsThePeerDecodesThem) {
  const std::vector<std::pair<int, std::string>> sent = {
      {0, "1"},          {3, "合肥路 8 号"}, {4, "0551-6200"}, {5, "13800001111"}, {6, "n3w-pass"}, {8, "签名"},
      {10, "0551-1234"}, {11, "120"},        {13, "经理"},      {14, "a@b.cn"},      {15, "1767225600"}};
  for (const auto& [field, value] : sent) ASSERT_TRUE(c().modifyUserInfo(field, value)) << field;
  ASSERT_TRUE(waitFor([&] { return im().profileChanges().size() == sent.size(); }));
  const auto seen = im().profileChanges();
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(seen[i].userId, kAliceId);
    EXPECT_EQ(seen[i].field, sent[i].first);
    EXPECT_EQ(seen[i].value, sent[i].second);  // the length byte agreed with the UTF-8 bytes
  }
  // The request carries a one-byte length: a longer value never leaves.
  EXPECT_FALSE(c().modifyUserInfo(13, std::string(256, 'a')));
}

TEST_F(ProfileChangeTest, AcceptedChangeStoresTheColumnAndTheRecordsAndCloses) {
  auto screen = editWith(std::make_shared<modifySignatureViewController>(), "旧签名", "新的签名");
  ASSERT_TRUE(save(*screen));
  EXPECT_EQ(changes(), std::vector<std::string>{"8:新的签名"});
  ASSERT_TRUE(waitFor([&] { return top() == root_.get(); }));
  EXPECT_EQ(alice()->signature.get(), "新的签名");
  for (const auto& e : c().getEmpByEmpId(kAliceId)) EXPECT_EQ(e->signature.get(), "新的签名");
  EXPECT_FALSE(loadingShown());
}

TEST_F(ProfileChangeTest, RefusalAndSilenceKeepTheScreenAndALateAnswerStillStores) {
  im().setProfileChangeAnswer(ProfileChangeAnswer::Refused);
  auto screen = editWith(std::make_shared<modifyPositionViewController>(), "工程师", "经理");
  ASSERT_TRUE(save(*screen));
  EXPECT_EQ(topAlert(), "提示/修改失败");
  dismissDialogs();
  EXPECT_EQ(top(), screen.get());

  im().setProfileChangeAnswer(ProfileChangeAnswer::Silent);
  screen->addButtonPressed();
  ASSERT_TRUE(waitFor([&] { return im().profileChanges().size() == 2; }));
  EXPECT_TRUE(loadingShown());
  EXPECT_TRUE(platform::Application::shared().isIgnoringInteractionEvents());
  // Another request's time-out is not this change's.
  platform::NotificationCenter::defaultCenter().post(foundation::TIMEOUT_NOTIFICATION,
                                                     foundation::uVarloNotification::make(foundation::kRequestTimedOut));
  EXPECT_TRUE(screen->isWaiting());
  runFor(29.5);
  EXPECT_EQ(topAlert(), "");
  runFor(1);
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/通讯超时");
  EXPECT_FALSE(loadingShown());
  EXPECT_FALSE(platform::Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(screen->textField()->text(), "经理");
  dismissDialogs();
  // The answer that comes after all.
  im().sendPacketTo(kAliceId, 30, testpeer::buildModiInfoAck(0));
  ASSERT_TRUE(waitFor([&] { return top() == root_.get(); }));
  EXPECT_EQ(alice()->titleName.get(), "经理");
}

// A change the end of the session cut off is not what a later request's
// time-out belongs to.
TEST_F(ProfileChangeTest, AChangeCutOffByTheSessionsEndTakesNoLaterTimeOut) {
  im().setProfileChangeAnswer(ProfileChangeAnswer::Silent);
  ASSERT_TRUE(c().modifyUserInfo(kProfileFieldSignature, "签名"));
  ASSERT_TRUE(waitFor([&] { return im().profileChanges().size() == 1; }));
  c().shutdown();
  editWith(std::make_shared<modifySignatureViewController>(), "旧签名", "新签名");
  c().startTimeoutTimer(5);  // a request of another kind
  runFor(6);
  EXPECT_EQ(topAlert(), "");
}

TEST_F(ProfileChangeTest, UnchangedAndTooLongValuesSendNothing) {
  auto mobile = std::make_shared<modifyTelephoneViewController>();
  mobile->setModifyType(0);
  mobile->setOldMobile("138000011112");  // twelve digits, as stored elsewhere
  push(mobile);
  driver_.type("3");  // a thirteenth digit is refused while typing
  EXPECT_EQ(mobile->textField()->text(), "138000011112");
  mobile->addButtonPressed();
  EXPECT_EQ(topAlert(), "长度超出范围/");
  dismissDialogs();

  auto position = editWith(std::make_shared<modifyPositionViewController>(), "", std::string(255, 'a'));
  position->textField()->paste("bc");  // one paste carries it past the typing limit
  position->addButtonPressed();
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + L("post_too_long"));
  dismissDialogs();

  auto mail = editWith(std::make_shared<modifyMailViewController>(), "a@b.cn", "a@b.cn");
  mail->addButtonPressed();
  EXPECT_TRUE(waitFor([&] { return top() != mail.get(); }));
  runFor(1);
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(ProfileChangeTest, SexScreen) {
  auto screen = std::make_shared<modifySexViewController>();
  screen->setSextype(2);  // neither
  push(screen);
  auto marked = [&](int row) { return screen->rowButton(row)->currentImage().name() == "Selection_01_ok"; };
  EXPECT_FALSE(marked(0));
  EXPECT_FALSE(marked(1));
  screen->boyAction();  // the male button changes nothing from a stored 2
  EXPECT_EQ(screen->sextype(), 2);
  screen->didSelectRow(*screen->tableView(), {0, 1});  // the female row does
  EXPECT_EQ(screen->sextype(), 0);
  screen->boyAction();
  EXPECT_EQ(screen->sextype(), 1);
  EXPECT_TRUE(marked(0));
  ASSERT_TRUE(save(*screen));
  EXPECT_EQ(changes(), std::vector<std::string>{"0:1"});
  ASSERT_TRUE(waitFor([&] { return top() == root_.get(); }));
  EXPECT_EQ(alice()->emp_sex, 1);

  auto again = push(std::make_shared<modifySexViewController>());
  again->setSextype(1);
  again->viewWillAppear(false);
  again->addButtonPressed();  // the starting sex again: nothing sent
  runFor(1);
  EXPECT_EQ(changes().size(), 1u);
}

}  // namespace
}  // namespace settings
