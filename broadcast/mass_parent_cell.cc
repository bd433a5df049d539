#include "broadcast/mass_parent_cell.h"

namespace broadcast {

MassParentCell::MassParentCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void MassParentCell::layoutSubviews() {
  platform::ui::TableViewCell::layoutSubviews();
  platform::ui::View& content = contentView();
  const platform::ui::Rect f = content.frame();
  content.setFrame(platform::ui::Rect(10, f.origin.y, frame().width() - 20, f.height()));
}

}  // namespace broadcast
