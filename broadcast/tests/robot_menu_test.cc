/*
 * Feeds menu documents to the parser and checks the topics, their sub-topics and the update time
 * it keeps. The parser's result lives in the object and is replaced only by a document that
 * parses, so one parser is used across good and bad input to show what survives.
 */
#include <gtest/gtest.h>

#include "broadcast/robot_menu.h"
#include "foundation/tests/foundation_test_env.h"

namespace broadcast {
namespace {

class RobotMenuTest : public foundation::testing::FoundationTest {};

TEST_F(RobotMenuTest, TopicsAndSubTopicsInDocumentOrder) {
  RobotMenuParser p;
  ASSERT_TRUE(p.parseRobotMenu(std::string(
      "<?xml version=\"1.0\"?><m update_time=\"A1\"><topMenu name=\"Pay\" key=\"12\"><menu name=\"Days\" key=\"121\"/>"
      "<x><menu name=\"deep\"/></x><menu name=\"Rates\"/></topMenu><other name=\"o\"/><topMenu name=\"X &amp; Y\" "
      "key=\"x\"/><topMenu/></m>")));
  EXPECT_EQ(p.updateTime, "A1");
  ASSERT_EQ(p.menuArray.size(), 3u);
  EXPECT_EQ(p.menuArray[0].menuName, "Pay");
  EXPECT_EQ(p.menuArray[0].menuKey, "12");
  // The order is the key read as a number: "12" gives 12, while the key "x" further down gives 0.
  EXPECT_EQ(p.menuArray[0].menuOrder, 12);
  ASSERT_EQ(p.menuArray[0].subMenu.size(), 2u) << "only direct children";
  EXPECT_EQ(p.menuArray[0].subMenu[0].menuOrder, 121);
  EXPECT_EQ(p.menuArray[0].subMenu[1].menuKey, std::nullopt);
  EXPECT_EQ(p.menuArray[1].menuName, "X & Y");
  EXPECT_EQ(p.menuArray[1].menuOrder, 0);
  EXPECT_TRUE(p.menuArray[1].subMenu.empty());
  EXPECT_EQ(p.menuArray[2].menuName, std::nullopt);
}

// Entities nested ten deep per level: a few hundred bytes that would name
// hundreds of megabytes.
std::string entityBomb() {
  std::string d = "<!DOCTYPE m [<!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
  // Each level names the one below ten times, so a7 stands for ten million copies of a0.
  for (int i = 1; i <= 7; ++i) {
    d += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) d += "&a" + std::to_string(i - 1) + ";";
    d += "\">";
  }
  return d + "]><m update_time=\"&a7;\"><topMenu name=\"&a7;\" key=\"1\"/></m>";
}

TEST_F(RobotMenuTest, ADocumentThatDoesNotParseChangesNothing) {
  RobotMenuParser p;
  ASSERT_TRUE(p.parseRobotMenu(std::string("<m update_time=\"1\"><topMenu name=\"a\" key=\"1\"/></m>")));
  // The last input is well-formed and is refused for its length alone: the blanks by themselves
  // already reach kMaxRobotMenuBytes.
  for (const std::optional<std::string>& bad :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("<m><topMenu></m>"),
        std::optional<std::string>("<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><m update_time=\"&e;\"/>"),
        std::optional<std::string>(entityBomb()),
        std::optional<std::string>("<m update_time=\"2\"/>" + std::string(kMaxRobotMenuBytes, ' '))}) {
    EXPECT_FALSE(p.parseRobotMenu(bad)) << bad.value_or("(none)").substr(0, 80);
    EXPECT_EQ(p.updateTime, "1");
    EXPECT_EQ(p.menuArray.size(), 1u);
  }
  // An empty menu does parse, so it clears the old topics and the update time.
  ASSERT_TRUE(p.parseRobotMenu(std::string("<m/>")));
  EXPECT_EQ(p.updateTime, std::nullopt);
  EXPECT_TRUE(p.menuArray.empty());
}

}  // namespace
}  // namespace broadcast
