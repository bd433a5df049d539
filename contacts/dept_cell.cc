#include "contacts/dept_cell.h"

#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

ui::Image deptArrowPicture(bool open) {
  return foundation::StringUtil::getImageByResName(open ? "arrow_down.png" : "arrow_right.png");
}

}  // namespace

DeptCell::DeptCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  addCommonView(*this);
}

void DeptCell::addCommonView(ui::TableViewCell& cell) {
  ui::Image arrowPicture = deptArrowPicture(true);
  const ui::Size size = arrowPicture.size();
  auto arrow = std::make_shared<ui::ImageView>(std::move(arrowPicture));
  arrow->setTag(kArrowTag);
  arrow->setFrame(ui::Rect(10, (kRowHeight - size.height) / 2, size.width, size.height));
  cell.contentView().addSubview(arrow);

  auto name = std::make_shared<ui::Label>();
  name->setTag(kNameTag);
  name->setFrame(ui::Rect(10 + size.width + 10, 0, kNameWidth, kRowHeight));
  name->setNumberOfLines(2);
  name->setFont(ui::Font::systemFont(17));
  name->setBackgroundColor(ui::Color::clearColor());
  name->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  cell.contentView().addSubview(name);
}

void DeptCell::configCell(const store::Dept& dept) {
  if (auto* arrow = dynamic_cast<ui::ImageView*>(contentView().viewWithTag(kArrowTag))) {
    arrow->setImage(deptArrowPicture(dept.isExtended));
  }
  if (auto* name = dynamic_cast<ui::Label*>(contentView().viewWithTag(kNameTag))) {
    name->setText(dept.dept_name);
    ui::Rect frame = name->frame();
    frame.size.width = kNameWidth - dept.dept_level * indentationWidth();
    name->setFrame(frame);
  }
}

void DeptCell::setSelected(bool selected, bool animated) { ui::TableViewCell::setSelected(selected, animated); }

}  // namespace contacts
