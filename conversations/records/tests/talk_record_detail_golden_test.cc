// The record detail pager as a user sees it, on the golden device with the
// pinned fonts and the shipped bundle: a colleague's newest page under his
// name cut to four characters and the page count, a text and a picture whose
// small picture is still coming (its row spins, as the media leaves it while
// it fetches), over the chat background and the pager's five keys with the
// trash can; checked against a golden picture.
#include <gtest/gtest.h>

#include "chat/chat_seams.h"
#include "chat/render/parent_msg_cell.h"
#include "conversations/records/talk_record_detail_view_controller.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/tests/conv_test_support.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

// A picture row without its files spins, as while its small picture is
// fetched; nothing else happens.
class TrdgFetchingMedia final : public TalkRecordDetailMediaPort {
 public:
  void configureRow(ui::TableViewCell& cell, const RecordPtr& r) override {
    if (r->msg_type == store::kMsgTypePic) chat::spinRowIndicator(cell.viewWithTag(chat::msgtag::kSpinner), true);
  }
  void onClickImage(const RecordPtr&, ui::View&) override {}
  void startPlayAudio(const RecordPtr&, ui::View&) override {}
  void downloadFile(std::int32_t, ui::TableViewCell*) override {}
  bool stopPlayAudio() override { return true; }
  void playbackQueueStopped(const platform::Notification&) override {}
};

class TalkRecordDetailGoldenTest : public store::testing::ConvStoreTest {
 protected:
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(TalkRecordDetailGoldenTest, APageWithAPictureBeingFetchedMatchesTheGolden) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
  // The main bundle's own trash can, as the application ships it.
  for (const char* suffix : {"", "@2x", "@3x"}) {
    const std::string file = std::string("delete") + suffix + ".png";
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/" + file,
                                   platform::AppHome::bundleRoot() + "/" + file, platform::ExistingTarget::Replace)
                    .isOk());
  }
  addConv("2002", store::kConvSingle);
  ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, "trdg1", "1701900000", "全员大会下周三召开")));
  ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, "trdg2", "1701900030", "trdgpicture", store::kMsgTypePic)));

  installTalkRecordDetail();
  auto screen = talkRecordDetailViewController::shared();
  screen->resetForTesting();
  screen->setMedia(std::make_shared<TrdgFetchingMedia>());
  screen->convId = "2002";
  screen->convName = "Oliver Brandt";
  screen->convType = 0;
  screen->conv = dao().getConversationByConvId("2002");

  auto window = std::make_shared<ui::Window>();
  auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  foundation::UIAdapterUtil::customNavigationBar(nav->navigationBar());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  nav->pushViewController(screen, false);
  ui::UIDriver driver;
  driver.settle();
  ASSERT_EQ(screen->title(), "Oliv...[1/1]");
  ASSERT_EQ(screen->itemArray.size(), 2u);
  ui::Window::layoutVisibleWindows();
  const ui::GoldenResult r =
      ui::checkGolden(ui::Window::renderScreen(), "conversations/records/tests/goldens/record-detail.png");
  EXPECT_TRUE(r.passed) << r.message;

  nav->popToRootViewController(false);
  driver.settle();
  window->setRootViewController(nullptr);
  screen->setMedia(nullptr);
  screen->resetForTesting();
}

}  // namespace
}  // namespace conversations
