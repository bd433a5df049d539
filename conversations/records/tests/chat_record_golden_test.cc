// The chat-record list as a user sees it, on the golden device with the
// pinned fonts and the shipped bundle: the newest of two pages (rows with
// group grids and partner logos, unread counts, dates), the search bar and
// the pager bar with first and previous on; checked against a golden picture.
#include <gtest/gtest.h>

#include "conversations/records/chat_record_view_controller.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

class ChatRecordGoldenTest : public store::testing::ConvStoreTest {
 protected:
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(ChatRecordGoldenTest, NewestPageMatchesTheGolden) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
  // 22 conversations: partners and groups, a few with unread messages, on
  // days long past (shown as dates whatever the clock says).
  for (int i = 1; i <= 22; ++i) {
    const std::string id = i % 3 == 0 ? "team" + std::to_string(i) : std::to_string(4000 + i);
    addConv(id, i % 3 == 0 ? store::kConvGroup : store::kConvSingle);
    ASSERT_EQ(raw->exec("UPDATE conversation SET conv_title='" +
                        std::string(i % 3 == 0 ? "项目组 " : "同事 ") + std::to_string(i) +
                        "', last_msg_time='" + std::to_string(1700000000 + i * 86400) + "' WHERE conv_id='" + id +
                        "'"),
              "");
  }
  for (const char* conv : {"4022", "4020"}) {
    dao().addConvRecord_temp(msg(conv, 2002, std::string("u") + conv, "1701900000"));
  }

  auto window = std::make_shared<ui::Window>();
  auto screen = std::make_shared<chatRecordViewController>();
  auto nav = std::make_shared<ui::NavigationController>(screen);
  foundation::UIAdapterUtil::customNavigationBar(nav->navigationBar());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  ui::UIDriver driver;
  driver.settle();
  ASSERT_EQ(screen->pageLabel()->text(), "2/2");
  ui::Window::layoutVisibleWindows();
  const ui::GoldenResult r =
      ui::checkGolden(ui::Window::renderScreen(), "conversations/records/tests/goldens/chat-records.png");
  EXPECT_TRUE(r.passed) << r.message;
  window->setRootViewController(nullptr);
  driver.settle();
}

}  // namespace
}  // namespace conversations
