// The search within one conversation as a user sees it, on the golden device
// with the pinned fonts and the shipped bundle: the active bar with its text
// and cancel key over three hit rows (logo with presence, sender, the body
// with the search text in the highlight colour, the date); checked against a
// golden picture.
#include <gtest/gtest.h>

#include "conversations/records/chat_history_search_view.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

class ChatHistorySearchGoldenTest : public store::testing::ConvStoreTest {
 protected:
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(ChatHistorySearchGoldenTest, HitsMatchTheGolden) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
  addConv("2006", store::kConvSingle);
  // Days long past: shown as dates whatever the clock says.
  auto hit = [](int id, const char* body, const char* time, int status) {
    return platform::Dictionary{{"last_msg_id", id}, {"msg_time", time},    {"msg_body", body},
                                {"emp_id", 2006},    {"emp_name", "赵磊"},  {"emp_sex", 1},
                                {"emp_status", status}, {"emp_login_type", 1}, {"msg_type", 0}};
  };
  const ChatHistorySearchView::Hits hits = {hit(3, "盘点结束后请汇总差异", "1701900000", 0),
                                            hit(2, "盘点表已经发到群里了", "1701800000", 1),
                                            hit(1, "下周一开始季度盘点，请各门店提前准备好库存表", "1701700000", 2)};

  auto window = std::make_shared<ui::Window>();
  auto root = std::make_shared<ui::ViewController>();
  auto nav = std::make_shared<ui::NavigationController>(root);
  foundation::UIAdapterUtil::customNavigationBar(nav->navigationBar());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  ui::UIDriver driver;
  driver.settle();
  auto screen = std::make_shared<ChatHistorySearchView>();
  screen->convId = "2006";
  screen->convName = "赵磊";
  screen->setQuery([hits](const std::string&, const std::string&, std::int32_t) { return hits; });
  nav->pushViewController(screen, false);
  driver.settle();
  screen->searchBar().setText("盘点");
  screen->searchBar().searchField().pressReturn();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return screen->searchResults().size() == 3; }, 5));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return !foundation::KVRLoadingView::currentIndicator()->isBlockingTouches(); }, 5));
  driver.waitForAnimations();
  ui::Window::layoutVisibleWindows();
  const ui::GoldenResult r =
      ui::checkGolden(ui::Window::renderScreen(), "conversations/records/tests/goldens/history-search.png");
  EXPECT_TRUE(r.passed) << r.message;
  window->setRootViewController(nullptr);
  driver.settle();
}

}  // namespace
}  // namespace conversations
