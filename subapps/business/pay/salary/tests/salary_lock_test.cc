// The salary lock and keypad against the peer's salary model: each row of
// the flow, the keypad's entry rules and the message card.
#include "subapps/business/pay/salary/salary_lock.h"

#include "subapps/business/pay/salary/salary_slip.h"
#include "subapps/business/pay/salary/tests/salary_test_support.h"

namespace business::testing {
namespace {

using Secret = KTWEmolumentSecretViewController;

// ASSERT_ macros in the void helpers end only the helper, so a test goes on after a failed key
// press and its own later checks still run.
class SalaryLockTest : public SalaryTest {
 protected:
  // The type is set before the screen is shown, because showing it is what triggers the question
  // to the server: type 0 asks "emp003", type 1 asks nothing.
  std::shared_ptr<KTWEmolumentMainViewController> lock(long type = 0) {
    auto screen = std::make_shared<KTWEmolumentMainViewController>();
    screen->setType(type);
    return screen;
  }
  // Looks at the top screen afresh on each call, so after a push it means the new keypad, and it
  // is null once a lock or a slip is on top.
  Secret* keypad() const { return dynamic_cast<Secret*>(top()); }
  // The keypad is looked up again for each digit and must be on top for each one. Settling comes
  // only after the last digit, so whatever the sixth digit starts (a push, a request, a card) has
  // run its course when this returns.
  void typeDigits(const std::string& digits) {
    for (char c : digits) {
      ASSERT_NE(keypad(), nullptr);
      ASSERT_TRUE(driver_.tap(*keypad()->digitButton(c))) << c;
    }
    settle();
  }
  void next(KTWEmolumentMainViewController& screen, const std::string& typed) {
    screen.imPasswordField().setText(typed);
    ASSERT_TRUE(driver_.tap(screen.nextButton()));
    settle();
  }
  // Dots are numbered from 1, so after five digits dots 1 to 5 show and the count is 5.
  std::size_t shownDots(const Secret& pad) const {
    std::size_t n = 0;
    for (int box = 1; box <= 6; ++box) n += pad.dot(box)->isHidden() ? 0 : 1;
    return n;
  }
};

TEST_F(SalaryLockTest, TheServersAnswerChoosesBetweenTheEnterKeypadAndTheLock) {
  const struct {
    const char* who;
    const char* account;
    const char* token;
    const char* empNo;
    bool errorCode;
    bool keypad;
  } cases[] = {{"a password set", "wangfang", "vesk3e8b50", "2002", false, true},
               {"none set", "demo", "vesk7a21c9", "2001", false, false},
               {"an error code", "wangfang", "vesk3e8b50", "2002", true, false}};
  // Each row logs in again and gets a new lock in a new container. The requests are cleared at the
  // end of a row, so the single "emp003" expected belongs to that row alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    logInAs(c.account, "pw", c.token, c.empNo);
    api_.setMode(c.errorCode ? testpeer::PeerStaffApi::Mode::ErrorCode : testpeer::PeerStaffApi::Mode::Normal);
    auto screen = lock();
    show(screen);
    EXPECT_EQ(codesAsked(), std::vector<std::string>{"emp003"});
    // The keypad is pushed over the lock rather than replacing it, so one step back makes the lock
    // the top screen, as it is from the start in the other two rows. An error code is thus treated
    // like no password set: the user stays on the lock.
    if (c.keypad) {
      ASSERT_NE(keypad(), nullptr);
      EXPECT_EQ(keypad()->type(), Secret::kEnter);
      EXPECT_FALSE(keypad()->forgetButton()->isHidden());
      nav_->back();
      settle();
    }
    EXPECT_EQ(top(), screen.get());
    api_.clearRequests();
  }
}

TEST_F(SalaryLockTest, TheLockTakesOnlyTheLoginPasswordExactly) {
  const struct {
    const char* typed;
    // The rows share one screen, so the accepted password has to come last: it leaves the lock.
    // The first two show that case counts and that a trailing space is not trimmed.
    const char* alert;
  } cases[] = {{"Demo1234", "密码错误"}, {"demo1234 ", "密码错误"}, {"", "请输入密码后点击"}, {"demo1234", ""}};
  auto screen = lock(1);
  show(screen);
  EXPECT_TRUE(api_.requests().empty()) << "a lock of type 1 asks nothing";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    next(*screen, c.typed);
    EXPECT_EQ(topAlert(), c.alert);
    // An empty expected text means no alert, which is also what topAlert gives when no dialog is
    // up.
    if (*c.alert) {
      dismissAlert();
      EXPECT_EQ(top(), screen.get());
      EXPECT_EQ(screen->imPasswordField().text(), c.typed);  // kept
    }
  }
  ASSERT_NE(keypad(), nullptr);
  EXPECT_EQ(keypad()->type(), Secret::kSet);
  EXPECT_TRUE(keypad()->forgetButton()->isHidden());
  // Even the accepted password caused no request: the lock compares it on the device.
  EXPECT_TRUE(api_.requests().empty());
}

TEST_F(SalaryLockTest, WithoutAKeptLoginPasswordNextDoesNothingButAnEmptyFieldStillAsks) {
  logInAs("emma", "emma1234", "vesk91d4f6", "2007");
  auto keychain = platform::Keychain::shared();
  // Removes the copy in the keychain only. The one logInAs put in the user defaults stays, so the
  // silence after the right password shows that the lock does not fall back on it.
  keychain->deleteGenericPassword(store::kKTWPasswordService, "emma");
  auto screen = lock(1);
  show(screen);
  next(*screen, "emma1234");
  EXPECT_EQ(topAlert(), "");
  EXPECT_EQ(top(), screen.get());
  // The check for an empty field comes before the kept password is needed, so its alert appears
  // even with none kept.
  next(*screen, "");
  EXPECT_EQ(topAlert(), "请输入密码后点击");
}

TEST_F(SalaryLockTest, SetThenAMismatchCardThenTheFirstEntryAgainSetsThePasswordAndOpensTheSlip) {
  auto screen = lock(1);
  show(screen);
  next(*screen, "demo1234");
  Secret* set = keypad();
  ASSERT_NE(set, nullptr);
  typeDigits("135790");
  // The confirm step is a second keypad pushed over the first. The set keypad stays alive beneath
  // it in the container, so its pointer can still be read for the cleared entry.
  ASSERT_NE(keypad(), set);
  EXPECT_EQ(keypad()->type(), Secret::kConfirm);
  EXPECT_EQ(keypad()->firstEntry(), "135790");
  EXPECT_EQ(set->currentIndex(), 0) << "the set keypad cleared as it was covered";
  EXPECT_TRUE(set->numArr().empty());

  // Two mismatches: one card, the second in place of the first.
  for (const char* other : {"135791", "999999"}) {
    typeDigits(other);
    std::size_t cards = 0;
    // Counts the subviews by tag, since viewWithTag gives a single view and would not reveal a
    // second card.
    for (const auto& v : keypad()->view()->subviews()) cards += v->tag() == kEmolumentAlertTag ? 1 : 0;
    EXPECT_EQ(cards, 1u);
    auto* card = dynamic_cast<KTWEmolumentAlertView*>(keypad()->view()->viewWithTag(kEmolumentAlertTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->messageLabel().text(), "对不起，您两次输入的密码不一致，请重新输入");
    ASSERT_TRUE(driver_.tap(card->sureButton()));
    settle();
    EXPECT_EQ(keypad()->view()->viewWithTag(kEmolumentAlertTag), nullptr);
    EXPECT_EQ(keypad()->currentIndex(), 0);
    EXPECT_EQ(shownDots(*keypad()), 0u);
  }
  EXPECT_EQ(std::count(codesAsked().begin(), codesAsked().end(), "pwd001"), 0);
  // The first entry has outlived both mismatches: typing it once more matches, sets the password
  // ("pwd001") and opens the slip, which fetches its month ("wage001").
  typeDigits("135790");
  EXPECT_EQ(codesAsked(), (std::vector<std::string>{"pwd001", "wage001"}));
  EXPECT_NE(dynamic_cast<KTWEmolumentDetailViewController*>(top()), nullptr);
  EXPECT_EQ(salary_.password("demo"), "135790");
}

TEST_F(SalaryLockTest, TheEnterKeypadRefusesAWrongPasswordAndClearsItThenOpensTheSlip) {
  salary_.setPassword("demo", "246802");
  // The keypad is pushed straight onto the home, with no lock below it, so no "emp003" appears
  // among the codes asked.
  show(std::make_shared<Secret>(Secret::kEnter));
  typeDigits("246800");
  EXPECT_EQ(topAlert(), "密码错误");
  dismissAlert();
  EXPECT_EQ(keypad()->currentIndex(), 0);
  EXPECT_EQ(shownDots(*keypad()), 0u);
  typeDigits("246802");
  // One "pwd002" for each full entry, the refused and the accepted one; "wage001" comes from the
  // slip screen.
  EXPECT_EQ(codesAsked(), (std::vector<std::string>{"pwd002", "pwd002", "wage001"}));
  EXPECT_NE(dynamic_cast<KTWEmolumentDetailViewController*>(top()), nullptr);
}

TEST_F(SalaryLockTest, ARefusedSetAndATransportFailureLeaveTheDigitsShown) {
  // "6002" to a set: the alert, the six digits stay.
  api_.setMode(testpeer::PeerStaffApi::Mode::ErrorCode);
  api_.setErrorCode("6002");
  // Given its first entry in the constructor, the confirm keypad needs no set step. The same
  // digits are typed so that the comparison on the device passes and the request reaches the peer.
  show(std::make_shared<Secret>(Secret::kConfirm, "135790"));
  typeDigits("135790");
  EXPECT_EQ(topAlert(), "密码错误");
  dismissAlert();
  // Unlike the enter keypad, which empties itself on a wrong password, a refused set keeps all six
  // digits.
  EXPECT_EQ(keypad()->currentIndex(), 6);
  // A time-out on the enter keypad: the client's tip, the digits stay.
  nav_->pushViewController(std::make_shared<Secret>(Secret::kEnter), false);
  settle();
  api_.setMode(testpeer::PeerStaffApi::Mode::Stall);
  typeDigits("135790");
  platform::VirtualTime::advance(kStaffApiTimeoutSeconds + 1);
  settle();
  // The tips are gathered over the whole test, so this exact list also shows that the refusal
  // before gave an alert but no tip.
  EXPECT_EQ(tips_, std::vector<std::string>{kStaffApiTimeoutTip});
  EXPECT_EQ(keypad()->currentIndex(), 6);
  EXPECT_EQ(shownDots(*keypad()), 6u);
  EXPECT_EQ(topAlert(), "");
}

TEST_F(SalaryLockTest, TheEntryTakesSixDigitsDeletesOneAndIsEmptyWhenSeenAgain) {
  salary_.setPassword("demo", "111111");
  show(std::make_shared<Secret>(Secret::kEnter));
  Secret* pad = keypad();
  // Deleting from an empty entry does nothing; the index does not go below 0.
  ASSERT_TRUE(driver_.tap(*pad->deleteButton()));
  EXPECT_EQ(pad->currentIndex(), 0);
  // A stalled answer keeps the entry at six digits, the state in which a seventh has to be turned
  // away.
  api_.setMode(testpeer::PeerStaffApi::Mode::Stall);
  typeDigits("123456");
  // A seventh digit is not taken and asks nothing more (the overlay
  // would also keep the key from being pressed).
  pad->digitBtnClick(*pad->digitButton('7'));
  settle();
  EXPECT_EQ(pad->numArr(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(codesAsked(), std::vector<std::string>{"pwd002"});
  platform::VirtualTime::advance(kStaffApiTimeoutSeconds + 1);
  settle();
  // The time-out left the six digits in place, so deleting takes the index from 6 to 5 and hides
  // dot 6 only.
  ASSERT_TRUE(driver_.tap(*pad->deleteButton()));
  EXPECT_EQ(pad->currentIndex(), 5);
  EXPECT_TRUE(pad->dot(6)->isHidden());
  EXPECT_FALSE(pad->dot(5)->isHidden());
  // "忘记密码？": a lock of type 1, which asks nothing; back shows an empty entry.
  api_.setMode(testpeer::PeerStaffApi::Mode::Normal);
  // Drops the earlier "pwd002", so that the empty list below speaks for the forgotten-password
  // lock alone.
  api_.clearRequests();
  ASSERT_TRUE(driver_.tap(*pad->forgetButton()));
  settle();
  auto* forgot = dynamic_cast<KTWEmolumentMainViewController*>(top());
  ASSERT_NE(forgot, nullptr);
  EXPECT_EQ(forgot->type(), 1);
  EXPECT_TRUE(api_.requests().empty());
  nav_->back();
  settle();
  EXPECT_EQ(top(), pad);
  EXPECT_EQ(pad->currentIndex(), 0);
  EXPECT_TRUE(pad->numArr().empty());
  EXPECT_EQ(shownDots(*pad), 0u);
}

TEST_F(SalaryLockTest, TheCardsButtonWithoutADelegateLeavesTheCard) {
  auto card = std::make_shared<KTWEmolumentAlertView>(ui::Rect(0, 0, 300, 98), "x");
  auto parent = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 200));
  parent->addSubview(card);
  // The handler is called directly because the card is in no window. The card does not remove
  // itself; that is left to its delegate.
  card->buttonClick(card->sureButton());
  EXPECT_EQ(card->superview(), parent.get());
}

TEST_F(SalaryLockTest, AnErrorCodeReachesTheScreenAsTheTablesText) {
  api_.setMode(testpeer::PeerStaffApi::Mode::ErrorCode);
  api_.setErrorCode("6001");
  auto screen = lock();
  // Not settled here: settling moves the clock on until overlays end, and the text could be gone
  // before it is looked for.
  show(screen, false);
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return driver_.findByText("您的登录已失效，请重新登录"); }, 10));
  settle();
  EXPECT_EQ(top(), screen.get());
}

}  // namespace
}  // namespace business::testing
