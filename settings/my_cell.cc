#include "settings/my_cell.h"

#include "foundation/ui/person_logo.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace settings {

namespace ui = platform::ui;

myCell::myCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "myCell") {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  iconView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 10, 60, 60));
  contentView().addSubview(iconView_);
  nameLable_ = std::make_shared<ui::Label>();
  nameLable_->setFrame(ui::Rect(90, 14, 220, 26));
  nameLable_->setFont(ui::Font::boldSystemFont(18));
  nameLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(nameLable_);
  deptLable_ = std::make_shared<ui::Label>();
  deptLable_->setFrame(ui::Rect(90, 44, 220, 22));
  deptLable_->setFont(ui::Font::systemFont(14));
  deptLable_->setTextColor(ui::Color::grayColor());
  deptLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(deptLable_);
}

void myCell::configureWithEmp(const store::Emp& emp) {
  nameLable_->setText(emp.getEmpName().value_or(""));
  deptLable_->setText(emp.deptName.get());
  iconView_->setImage(foundation::ImageUtil::getLogo(logoPersonOf(emp)));
}

}  // namespace settings
