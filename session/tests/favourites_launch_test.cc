// The favourites in the launched client: the login's sync stores what the
// server keeps for the user, and the list the launch registered by name,
// opened on the conversation tab, shows it; a row opens the registered
// detail.
#include <gtest/gtest.h>

#include "conversations/tabbar_util.h"
#include "favourites/ui/collection_controller.h"
#include "favourites/ui/collection_detail_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "session/main_screen.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_collection.h"

namespace session::testing {
namespace {

// Checks that a favourite held by the peer reaches the list screen after login. The item is stored
// for user 1001 before the client launches, so the login's sync has something to bring. The test
// then creates the list by its class name, pushes it on the conversation tab, reloads until the
// item appears and selects its row to reach the detail screen.
class FavouritesLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    testpeer::installCollectionService(im(), favourites_);
    favourites_.addStored(1001, testpeer::CollectionItemSpec{
                                    .collectTime = 1700000100, .sender = 1002, .kind = 0, .groupId = "",
                                    .originId = 61, .msgTime = 1700000000, .type = 0,
                                    .body = testpeer::collectionTextBody("kept on the server"), .length = std::nullopt});
  }

  testpeer::CollectionService favourites_;
};

TEST_F(FavouritesLaunchTest, TheLoginsSyncFillsTheListOpenedByName) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  ui::ViewController* top = conversations::TabbarUtil::getConvTabTopVC();
  ASSERT_TRUE(top && top->navigationController());
  // Creating the screen by name and casting it proves both that the name is registered and that it
  // yields the real list class.
  auto list = std::dynamic_pointer_cast<favourites::CollectionController>(
      ui::makeScreen(favourites::CollectionController::kClassName));
  ASSERT_TRUE(list);
  top->navigationController()->pushViewController(list, false);
  // The sync may finish after the list opens, so each poll calls loadData() again; waiting without
  // reloading could keep seeing the first, empty result.
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        list->loadData();
        return list->myCollectionData().size() == 1;
      },
      30));
  EXPECT_EQ(list->myCollectionData()[0]->body, "kept on the server");
  list->didSelectRow(list->collectionTableView(), ui::IndexPath{0, 0});
  platform::VirtualTime::advance(1);
  // The detail is recognised by its class name on the stack the list itself was pushed onto.
  EXPECT_STREQ(list->navigationController()->topViewController()->className(),
               favourites::CollectionDetailController::kClassName);
  // A second screen name that must also resolve to its own class after the launch.
  EXPECT_STREQ(ui::makeScreen("LookFileViewController")->className(), "LookFileViewController");
}

}  // namespace
}  // namespace session::testing
