// The unread back button: its title at once, the store's unread total added
// when the count comes back from the store's counting queue (never counted
// on the main thread), and nothing set on a button gone by then.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/ps_back_button_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "store/tests/conv_test_support.h"

namespace apps {
namespace {

class PSBackButtonTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", 0);
    for (int i = 0; i < 3; ++i) dao().addConvRecord_temp(msg("2002", 2002, "a" + std::to_string(i), "100"));
  }
};

TEST_F(PSBackButtonTest, TheUnreadTotalJoinsTheTitleWhenItsCountArrives) {
  auto button = foundation::PSBackButtonUtil::initBackButton("消息");
  PSBackButtonUtil::showNoReadNum(*button, "消息");
  EXPECT_EQ(button->currentTitle(), "消息") << "the main thread does not wait for the count";
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return button->currentTitle() == "消息(3)"; }, 5));
  EXPECT_DOUBLE_EQ(button->frame().width(), foundation::PSBackButtonUtil::initBackButton("消息(3)")->frame().width());

  // A button dropped before the answer is left alone (the sanitizer checks).
  std::weak_ptr<platform::ui::Button> gone;
  {
    auto dropped = foundation::PSBackButtonUtil::initBackButton("");
    PSBackButtonUtil::showNoReadNum(*dropped);
    gone = dropped;
  }
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace apps
