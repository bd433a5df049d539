// The launch installs the favourites and the schedules: after the launched
// client logs in, its favourites sync brings the server's favourites into
// the store, and a schedule the server forwards is stored.
#include <gtest/gtest.h>

#include "favourites/collection_dao.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_schedule.h"

namespace session::testing {
namespace {

class FavouritesScheduleLaunchTest : public SessionPeerTest {};

TEST_F(FavouritesScheduleLaunchTest, TheLoggedInClientSyncsFavouritesAndTakesSchedules) {
  testpeer::CollectionService favourites;
  favourites.addStored(1001, testpeer::CollectionItemSpec{.collectTime = 1700000100, .sender = 1002, .kind = 0,
                                                          .groupId = "", .originId = 91, .msgTime = 1700000000,
                                                          .type = 0, .body = testpeer::collectionTextBody("kept"),
                                                          .length = std::nullopt});
  testpeer::installCollectionService(im(), favourites);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return !favourites::CollectionDAO::shareDatabase().querySql("SELECT * FROM collection").empty(); }, 30));

  testpeer::ScheduleSeen s;
  s.creator = 1002;
  s.id = "1700000000000010021";
  s.groupId = s.id;
  s.title = "Launch";
  s.start = 1800000000;
  s.end = 1800003600;
  s.ringType = 0;
  s.operation = 1;
  s.members = {1001, 1002};
  im().sendPacketTo(1001, testpeer::cmd::kScheduleNotice, testpeer::buildScheduleNotice(s));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return store::uVarloDAO::getDatabase().getTheDateScheduleByID(s.id).has_value(); }, 10));
}

}  // namespace
}  // namespace session::testing
