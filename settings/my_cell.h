// myCell: the profile header row of the own-profile screen: the user's logo
// (iconView), name (nameLable) and department (deptLable). The least form:
// the own-profile screens complete it in place. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace settings {

class myCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 80;

  myCell();
  const char* className() const override { return "myCell"; }

  // Logo, display name and department of `emp`.
  void configureWithEmp(const store::Emp& emp);

  platform::ui::Label& nameLable() const { return *nameLable_; }
  platform::ui::Label& deptLable() const { return *deptLable_; }
  platform::ui::ImageView& iconView() const { return *iconView_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLable_;
  std::shared_ptr<platform::ui::Label> deptLable_;
  std::shared_ptr<platform::ui::ImageView> iconView_;
};

}  // namespace settings
