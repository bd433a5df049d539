/*
 * Builds the icon and title of a group row and fills in the title. The views are created by a
 * static function that works on any cell and marks them with tags, and the constructor then finds
 * its own two through those tags.
 */
#include "contacts/group_cell.h"

#include <algorithm>

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/conversation.h"

namespace contacts {

namespace ui = platform::ui;

GroupCell::GroupCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  // Must come before the lookups: configCell and the accessors dereference both pointers without a
  // check.
  addCommonObject(*this);
  logo_ = dynamic_cast<ui::ImageView*>(contentView().viewWithTag(kLogoTag));
  title_ = dynamic_cast<ui::Label*>(contentView().viewWithTag(kTitleTag));
}

void GroupCell::addCommonObject(ui::TableViewCell& cell) {
  auto icon = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("Group_ios.png"));
  icon->setFrame(ui::Rect(10, 6, kLogoSide, kLogoSide));
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  icon->setTag(kLogoTag);
  cell.contentView().addSubview(icon);

  auto title = std::make_shared<ui::Label>(ui::Rect(kTitleInset, 0, 0, kRowHeight));
  title->setTag(kTitleTag);
  title->setBackgroundColor(ui::Color::clearColor());
  title->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  cell.contentView().addSubview(title);
}

void GroupCell::configCell(const store::Conversation& conv) {
  ui::Label& title = *title_;
  title.setText(conv.conv_title);
  ui::Rect f = title.frame();
  // Uses the cell's current width, so set the frame first: 320 gives 252, and under 68 gives 0.
  f.size.width = std::max(0.0, frame().size.width - kTitleInset);
  title.setFrame(f);
}

}  // namespace contacts
