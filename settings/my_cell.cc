#include "settings/my_cell.h"

#include "foundation/build_switches.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "settings/emp_logo_person.h"
#include "settings/new_my_view_controller.h"
#include "store/emp.h"

namespace settings {
namespace {

namespace ui = platform::ui;
using foundation::VerticallyAlignedLabel;

constexpr double kHeaderCellRowHeight = myCell::kRowHeight;
constexpr double kHeaderLabelX = 77;
constexpr double kHeaderRoundSide = 54;
constexpr double kNewButtonWidth = 100;
constexpr double kNewButtonHeight = 20;
constexpr double kNewButtonY = 12;

double labelWidth() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth() - 90; }

std::shared_ptr<VerticallyAlignedLabel> headerLabel(const ui::Rect& frame, const ui::Font& font, ui::Color colour,
                                                    int alignment) {
  auto label = std::make_shared<VerticallyAlignedLabel>(frame);
  label->setFont(font);
  label->setTextColor(colour);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setVerticalAlignment(alignment);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

}  // namespace

ui::Rect headerIconFrame() {
  const ui::Size logo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  const double height = logo.width > 0 ? myCell::kIconWidth * logo.height / logo.width : myCell::kIconWidth;
  return ui::Rect(10, (kHeaderCellRowHeight - height) / 2, myCell::kIconWidth, height);
}

myCell::myCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "myCell") {
  setFrame(ui::Rect(0, 0, foundation::UIAdapterUtil::getDeviceMainScreenWidth(), kHeaderCellRowHeight));
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  if (foundation::UIAdapterUtil::isPLAHUApp()) {
    iconView_ = std::make_shared<ui::ImageView>(ui::Rect(10, 15, kHeaderRoundSide, kHeaderRoundSide));
    iconView_->setCornerRadius(kHeaderRoundSide / 2);
    iconView_->setClipsToBounds(true);
    iconView_->setBorderWidth(1);
  } else {
    iconView_ = std::make_shared<ui::ImageView>(headerIconFrame());
  }
  contentView().addSubview(iconView_);
  nameLable_ = headerLabel(ui::Rect(kHeaderLabelX, 18, labelWidth(), 40), ui::Font::boldSystemFont(18),
                           ui::Color::blackColor(), VerticallyAlignedLabel::kTop);
  nameLable_->setTag(kNameTag);
  contentView().addSubview(nameLable_);
  deptLable_ = headerLabel(ui::Rect(kHeaderLabelX, 51, labelWidth(), 30), ui::Font::systemFont(16), ui::Color::grayColor(),
                           VerticallyAlignedLabel::kTop);
  deptLable_->setNumberOfLines(0);
  contentView().addSubview(deptLable_);
}

void myCell::configureWithEmp(const store::Emp& emp) {
  nameLable_->setText(emp.getEmpName().value_or(""));
  deptLable_->setText(emp.deptName.get());
  foundation::LogoPerson person = logoPersonOf(emp);
  person.empLogo = emp.emp_logo();
  // The photo when there is one, else the default picture by sex.
  iconView_->setImage(foundation::ImageUtil::getEmpLogo(person));
}

myCutomCell::myCutomCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setFrame(ui::Rect(0, 0, foundation::UIAdapterUtil::getDeviceMainScreenWidth(), kHeaderCellRowHeight));
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
  const ui::Rect icon = headerIconFrame();
  iconView_ = std::make_shared<ui::ImageView>(icon);
  contentView().addSubview(iconView_);
  nameLable_ = headerLabel(ui::Rect(kHeaderLabelX, icon.size.height / 2 - 5, labelWidth(), 30),
                           ui::Font::boldSystemFont(18), ui::Color::blackColor(), VerticallyAlignedLabel::kMiddle);
  nameLable_->setTag(myCell::kNameTag);
  contentView().addSubview(nameLable_);
  if (!foundation::UIAdapterUtil::isBelSarApp()) return;
  const double textWidth = NewMyViewControllerOfCustomTableview::widthOfString(
      textLabel().text(), textLabel().font(), kNewButtonHeight);
  newButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect(30 + textWidth, kNewButtonY, kNewButtonWidth, kNewButtonHeight));
  newButton_->setBackgroundImage(
      foundation::StringUtil::getImageByResName("app_new_push.png").resizable(ui::EdgeInsets{9, 9, 9, 9}));
  newButton_->setTitle(std::string("NEW VERSION"));
  newButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  contentView().addSubview(newButton_);
}

void myCutomCell::hideNewButton() {
  if (newButton_) newButton_->setHidden(true);
}

void myCutomCell::showNewButtonAfterName() {
  if (!newButton_) return;
  const double width =
      NewMyViewControllerOfCustomTableview::widthOfString(nameLable_->text(), nameLable_->font(), kNewButtonHeight);
  ui::Rect frame = newButton_->frame();
  frame.origin.x = nameLable_->frame().origin.x + width + 5;
  newButton_->setFrame(frame);
  newButton_->setHidden(false);
}

}  // namespace settings
