/*
 * Drives the build switches through their two inputs: the bundle name, which selects at most one
 * build, and the stored app type, which decides whether the app is the combined one. Cases change
 * the input and ask again within one process, so a switch that kept its first answer would fail.
 */
#include "foundation/build_switches.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/user_defaults.h"

namespace foundation {
namespace {

using testing::FoundationTest;

// Which switches answer yes, in the order VESK, PlaHu, Qemra, BelSar,
// TORVELIN, BQKD, BRAMOS.
std::vector<bool> bundleSwitches() {
  return {UIAdapterUtil::isVESKApp(),     UIAdapterUtil::isPLAHUApp(),    UIAdapterUtil::isQemraApp(),
          UIAdapterUtil::isBelSarApp(),   UIAdapterUtil::isTORVELINApp(), UIAdapterUtil::isBQKDApp(),
          UIAdapterUtil::isBRAMOSApp()};
}

TEST_F(FoundationTest, EachBundleNameSelectsOneBuildWhateverItsCase) {
  // The -1 rows are near misses: a name with an extra character, one without its ending, and
  // "BelSarBundle", because isBelSarApp() answers to "daskelbundle".
  struct Case {
    const char* appBundleName;
    int selected;  // index into bundleSwitches(), -1 for none
  } cases[] = {
      {"VESKBundle", 0},     {"vesKbundle", 0},     {"PLAHUBUNDLE", 1},  {"QemraBundle", 2},
      {"daskelbundle", 3},   {"TORVELINBundle", 4}, {"RovenaBundle", 5}, {"BRAMOSBundle", 6},
      {"VESKBundle2", -1},   {"VESK", -1},          {"BelSarBundle", -1},
  };
  for (const Case& c : cases) {
    useOwnMainBundle(c.appBundleName);
    // Comparing whole vectors also proves that the other switches answer no. The 7 must equal the
    // number of switches in bundleSwitches().
    std::vector<bool> expected(7, false);
    if (c.selected >= 0) expected[c.selected] = true;
    EXPECT_EQ(bundleSwitches(), expected) << c.appBundleName;
  }
}

TEST_F(FoundationTest, OnlyTheStandaloneAppTypeIsNotTheCombinedApp) {
  struct Case {
    platform::Value type;
    bool combined;
  } cases[] = {
      {platform::Value("3.01.001"), false},
      {platform::Value("3.01.002"), true},
      {platform::Value(""), true},
      {platform::Value(), true},
  };
  for (const Case& c : cases) {
    UserDefaults::setAppType(c.type);
    EXPECT_EQ(UIAdapterUtil::isCombineApp(), c.combined) << c.type.description();
  }
}

}  // namespace
}  // namespace foundation
