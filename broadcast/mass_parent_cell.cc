#include "broadcast/mass_parent_cell.h"

#include <cstdlib>

#include "platform/device_profile.h"

namespace broadcast {

MassParentCell::MassParentCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {}

bool MassParentCell::insetsContent() { return std::atoi(platform::deviceProfile().systemVersion.c_str()) >= 7; }

void MassParentCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  if (!insetsContent()) return;
  platform::ui::View& content = contentView();
  const platform::ui::Rect f = content.frame();
  content.setFrame(
      platform::ui::Rect(kContentInset, f.origin.y, frame().width() - 2 * kContentInset, f.height()));
}

}  // namespace broadcast
