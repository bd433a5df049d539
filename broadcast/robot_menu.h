// The chat robot's knowledge topics: a small XML document from the robot
// service. The root element (any name) carries update_time, the menu's
// version; its "topMenu" children are the topics, each with "menu" children
// as sub-topics, all with the attributes name and key. Only direct children
// are read; everything else is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broadcast {

// A menu is a few topics; a document larger than this is not one.
inline constexpr std::size_t kMaxRobotMenuBytes = 1 << 20;

struct RobotMenu {
  std::optional<std::string> menuKey;   // the key attribute as text
  std::optional<std::string> menuName;  // the name attribute
  std::int32_t menuOrder = 0;           // the key's leading integer, 0 when none
  std::vector<RobotMenu> subMenu;
  bool isSelected = false;
};

class RobotMenuParser {
 public:
  // Fills menuArray and updateTime from the document. False for no text, a
  // document above kMaxRobotMenuBytes or one that does not parse (logged);
  // the fields then keep what they held.
  bool parseRobotMenu(const std::optional<std::string>& text);

  std::vector<RobotMenu> menuArray;
  std::optional<std::string> updateTime;
};

}  // namespace broadcast
