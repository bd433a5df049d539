/*
 * Builds a conversation row, a logo with a name beside it, in two forms, and fills it from a
 * conversation. Both constructors first set whether room for an arrow is kept and then run the
 * same layout method, which reads that flag, so this order must stay. configCell fills the views
 * made there and sets no frames itself.
 */
#include "contacts/new_group_cell.h"

#include <algorithm>
#include <cstdio>

#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/ui/merged_group_logo.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/emp_logo_person.h"
#include "store/conversation.h"
#include "store/emp.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

// Room kept at the right for the disclosure arrow.
constexpr double kNewGroupArrowRoom = 30;
constexpr double kNewGroupTransferLogoX = 10;

ui::Color newGroupNameColour() {
  return foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgba(0.4, 0.4, 0.4, 1) : ui::Color::blackColor();
}

}  // namespace

NewGroupCell::NewGroupCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  hasRightArrow_ = true;
  addGroupCellViewWithLogoX(OrgSizeUtil::getLeftScrollViewWidth() + OrgSizeUtil::getSpaceBetweenDeptNavAndContent());
}

NewGroupCell::NewGroupCell(const std::string& reuseIdentifier, TransferForm)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  hasRightArrow_ = false;
  addGroupCellViewWithLogoX(kNewGroupTransferLogoX);
}

std::shared_ptr<NewGroupCell> NewGroupCell::makeForTransfer(const std::string& reuseIdentifier) {
  // The constructor is private, so std::make_shared cannot reach it and new is called here.
  return std::shared_ptr<NewGroupCell>(new NewGroupCell(reuseIdentifier, TransferForm{}));
}

void NewGroupCell::addGroupCellViewWithLogoX(double logoX) {
  // A second call replaces the views; without the removal the old logo and name would stay beneath
  // the new ones with the same tags.
  if (logo_) logo_->removeFromSuperview();
  if (name_) name_->removeFromSuperview();
  logo_ = foundation::UserDisplayUtil::getUserLogoView();
  logo_->setTag(kLogoTag);
  ui::Rect f = logo_->frame();
  f.origin = ui::Point(logoX, (kRowHeight - f.size.height) / 2);
  logo_->setFrame(f);
  logo_->setContentMode(ui::ContentMode::ScaleAspectFit);
  foundation::GroupLogoGrid::addTo(*logo_);
  contentView().addSubview(logo_);

  const double x = f.maxX() + 10;
  // Measured from the screen's width, not the cell's. On a 375-point screen with x at 150 this
  // gives 215, or 185 with the arrow's room taken off.
  double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth() - x - 10;
  if (hasRightArrow_) width -= kNewGroupArrowRoom;
  name_ = std::make_shared<ui::Label>(ui::Rect(x, 0, std::max(0.0, width), kRowHeight));
  name_->setTag(kNameTag);
  name_->setTextColor(newGroupNameColour());
  name_->setBackgroundColor(ui::Color::clearColor());
  name_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(name_);
}

void NewGroupCell::configCell(const store::Conversation& conv) {
  foundation::UserDisplayUtil::setUserLogoView(*logo_, settings::logoConversationOf(conv));
  // Run on each fill, since a reused row may have shown another conversation's tiles.
  settings::fillGroupLogoGrid(*logo_, conv);
  name_->setTextColor(newGroupNameColour());
  if (conv.conv_type == store::kConvTypeGroup) {
    // A group titled "Sales" with 12 members reads "Sales(12)".
    name_->setText(conv.conv_title + "(" + std::to_string(conv.totalEmpCount) + ")");
  } else {
    name_->setText(conv.conv_title);
  }
}

}  // namespace contacts
