#include "contacts/org_dept_cell.h"

#include "contacts/org_size_util.h"
#include "foundation/build_switches.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace contacts {

namespace ui = platform::ui;

OrgDeptCell::OrgDeptCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  const double screenWidth = platform::deviceProfile().screenWidth;
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setFrame(ui::Rect(OrgSizeUtil::getLeftScrollViewWidth() + 10, 0, screenWidth - 58 - 50, kRowHeight));
  nameLabel_->setNumberOfLines(2);
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setBackgroundColor(ui::Color::whiteColor());
  nameLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  nameLabel_->setTextColor(foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgba(0.4, 0.4, 0.4, 1)
                                                                  : ui::Color::blackColor());
  contentView().addSubview(nameLabel_);
}

OrgDeptCell::~OrgDeptCell() {
  if (button_) button_->removeTarget(this);
}

void OrgDeptCell::addRightButton() {
  if (button_) button_->removeTarget(this);
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button_->setBackgroundColor(ui::Color::grey(0.9));
  button_->setTitleColor(ui::Color::blackColor());
  button_->titleLabel().setFont(ui::Font::systemFont(14));
  button_->setTitle(std::string("设为常用联系人"));
  button_->setFrame(ui::Rect(0, 0, 114, 40));
  button_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
    if (auto d = swipeDelegate_.lock()) d->swipeTableCellTappedButtonAtIndex(*this, 0);
  });
  rightButtons_ = {button_};
}

void OrgDeptCell::removeRightButtons() {
  if (button_) button_->removeTarget(this);
  button_.reset();
  rightButtons_.clear();
  optionButtonTitle_.clear();
}

void OrgDeptCell::setOptionButtonTitle(std::string title) {
  optionButtonTitle_ = std::move(title);
  if (button_) button_->setTitle(optionButtonTitle_);
}

void OrgDeptCell::setName(std::string name) {
  name_ = std::move(name);
  nameLabel_->setText(name_);
}

}  // namespace contacts
