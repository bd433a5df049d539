// MassParentCell: the base of the mass-message cells, of the chat's group
// notice cell in mass-message chats and of the service-account message rows:
// a table cell whose content view keeps 10 points from the cell's left and
// right edges (from system version 7 on; older systems draw the content view
// edge to edge). Main thread only.
#pragma once

#include <string>

#include "platform/ui/table_view.h"

namespace broadcast {

class MassParentCell : public platform::ui::TableViewCell {
 public:
  explicit MassParentCell(platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
                          std::string reuseIdentifier = "");
  const char* className() const override { return "MassParentCell"; }

  // The left and right inset of the content view.
  static constexpr double kContentInset = 10;
  // Whether the device's system insets the content view (version 7 or
  // later).
  static bool insetsContent();

  // After the base layout, on system version 7 or later: content view at
  // x 10, its y, the cell's width − 20, its height.
  void layoutSubviews() override;
};

}  // namespace broadcast
