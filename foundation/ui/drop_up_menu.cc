/*
 * Builds a menu cell and a menu item whose inner views are placed when asked for, not by a layout
 * pass. The cell makes both views in its constructor, and each accessor sets the frame from the
 * cell's current width, so a width change takes effect at the next read. The item makes its
 * picture view once and reuses it for later pictures.
 */
#include "foundation/ui/drop_up_menu.h"

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace foundation {
namespace ui = platform::ui;

IM_GWDropUpCell::IM_GWDropUpCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setFont(ui::Font::systemFont(13));
  nameLabel_->setTextColor(ui::Color::darkGrayColor());
  nameLabel_->setNumberOfLines(1);
  lineImageView_ = std::make_shared<ui::ImageView>();
  lineImageView_->setBackgroundColor(ui::Color::rgb255(202, 202, 202));
  contentView().addSubview(nameLabel_);
  contentView().addSubview(lineImageView_);
}

ui::Label& IM_GWDropUpCell::nameLabel() {
  nameLabel_->setFrame({0, 0, frame().width(), 40});
  return *nameLabel_;
}

ui::ImageView& IM_GWDropUpCell::lineImageView() {
  // At width 320 the line runs from x 10 to 310, inside the 40-point height of the name label.
  lineImageView_->setFrame({10, 39, frame().width() - 20, 0.5});
  return *lineImageView_;
}

IM_MenuItem::IM_MenuItem(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {}

IM_MenuItem::IM_MenuItem(std::string title, const std::string& leftImageName)
    : ui::Button(ui::ButtonType::Custom), title_(std::move(title)) {
  setImageName(leftImageName);
}

ui::ImageView& IM_MenuItem::leftImageView() {
  if (!leftImageView_) {
    const double side = frame().height();
    leftImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, side, side));
  }
  return *leftImageView_;
}

void IM_MenuItem::setImageName(const std::string& name) {
  leftImageView().setImage(StringUtil::getImageByResName(name));
  // The call above has made leftImageView_, so it is not null here.
  addSubview(leftImageView_);
}

}  // namespace foundation
