// The region picker's data and its choice with fall-backs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "platform/home.h"
#include "platform/log.h"
#include "subapps/business/crm/crm_regions.h"

namespace business::crm {
namespace {

constexpr char kRegions[] = R"({"p": ["A", "B", "C"],
  "c": {"A": ["A1", "A2", "A3"], "B": ["B1"]},
  "a": {"A-A1": ["x"], "A-A2": ["y1", "y2", "y3"], "B-B1": ["b1", "b2"]}})";

TEST(CrmRegions, ParsesColumnsAndFallsBackWithinLists) {
  const auto provinces = parseRegions(kRegions);
  ASSERT_EQ(provinces.size(), 3u);
  EXPECT_EQ(cityColumn(provinces, 0), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(areaColumn(provinces, 0, 1).size(), 3u);
  EXPECT_TRUE(areaColumn(provinces, 0, 2).empty());  // no "a" entry
  EXPECT_TRUE(areaColumn(provinces, 1, 1).empty());  // past B's cities
  EXPECT_TRUE(cityColumn(provinces, 2).empty());     // no "c" entry
  const struct {
    std::size_t p, c, a;
    RegionChoice choice;
  } cases[] = {
      {0, 1, 2, {"A", "A2", "y3"}},
      {1, 1, 2, {"B", "B1", "b2"}},  // A/A2 then B: B's last city and its last area
      {0, 2, 0, {"A", "A3", ""}},    // a city without areas
      {2, 0, 0, {"C", "", ""}},      // a province without cities
      {9, 9, 9, {"C", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseRegion(provinces, c.p, c.c, c.a), c.choice) << c.p << c.c << c.a;
  }
  EXPECT_EQ(chooseRegion({}, 0, 0, 0), RegionChoice{});
}

TEST(CrmRegions, InvalidJsonIsLoggedAndGivesNothing) {
  std::vector<std::string> lines;
  platform::setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_TRUE(parseRegions("{\"p\": [").empty());
  platform::setDebugLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("json解析失败：", 0), 0u);
}

// The shipped file: the 31 provinces, every one with cities and every city
// with areas, keyed as the picker reads them.
TEST(CrmRegions, TheShippedFileHoldsTheProvincesCitiesAndAreas) {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  const std::string before = platform::AppHome::bundleRoot();
  platform::AppHome::setBundleRoot(std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources");
  const auto provinces = loadBundleRegions();
  platform::AppHome::setBundleRoot(before);
  ASSERT_EQ(provinces.size(), 31u);
  EXPECT_EQ(provinces.front().name, "北京市");
  EXPECT_EQ(chooseRegion(provinces, 0, 0, 0), (RegionChoice{"北京市", "市辖区", "东城区"}));
  for (const auto& p : provinces) {
    EXPECT_FALSE(p.cityModels.empty()) << p.name;
    for (const auto& c : p.cityModels) EXPECT_FALSE(c.areas.empty()) << p.name << c.cityName;
  }
}

}  // namespace
}  // namespace business::crm
