#include "contacts/group_cell.h"

#include <algorithm>

#include "foundation/ui/person_logo.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "store/conversation.h"

namespace contacts {

namespace ui = platform::ui;

GroupCell::GroupCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  logo_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, kLogoSide, kLogoSide));
  logo_->setTag(kLogoTag);
  contentView().addSubview(logo_);
  title_ = std::make_shared<ui::Label>(ui::Rect(60, 10, 200, kLogoSide));
  title_->setTag(kTitleTag);
  title_->setFont(ui::Font::systemFont(16));
  title_->setTextColor(ui::Color::blackColor());
  title_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(title_);
}

void GroupCell::configCell(const store::Conversation& conv) {
  foundation::LogoConversation logo;
  logo.convId = conv.conv_id;
  logo.convType = store::kConvTypeGroup;
  logo.displayMergeLogo = conv.displayMergeLogo;
  ui::Image picture = foundation::UserDisplayUtil::getImageWithConv(logo);
  if (picture.isNull()) picture = foundation::ImageUtil::bundleImage("Group_ios");
  logo_->setImage(std::move(picture));
  title_->setText(conv.conv_title);
  ui::Rect f = title_->frame();
  f.size.width = std::max(0.0, frame().size.width - kTitleInset);
  title_->setFrame(f);
}

}  // namespace contacts
