// The special-task model's tile joins the app list once, and only with a
// tile and a list; its control line names what is missing.
#include <gtest/gtest.h>

#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_special.h"

namespace testpeer {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

TEST(PeerSpecial, TileJoinsTheAppListOnce) {
  PeerSpecial special;
  PeerAppsHttp apps;
  apps.setApps(Array{Value(Dictionary{{"appid", Value(130)}})});
  EXPECT_FALSE(special.addAppToList());  // no list yet
  special.setAppService(&apps);
  EXPECT_FALSE(special.addAppToList());  // no tile
  special.load(Dictionary{{"app", Value(Dictionary{{"appid", Value(120)}, {"iosbudleid", Value("KTWSpecialMainViewController")}})}});
  setControlledSpecial(&special);
  EXPECT_EQ(specialControl("app"), "");
  EXPECT_EQ(specialControl("app"), "");
  EXPECT_FALSE(specialControl("other").has_value());
  setControlledSpecial(nullptr);
  ASSERT_EQ(apps.apps().size(), 2u);
  EXPECT_EQ(apps.apps()[1]["iosbudleid"].stringValue(), "KTWSpecialMainViewController");
  EXPECT_EQ(specialControl("app"), "special: there is no special-task model");
}

}  // namespace
}  // namespace testpeer
