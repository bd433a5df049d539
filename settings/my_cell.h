// The own-user header cells at the top of a table.
//
// myCell: the user's logo (iconView), name (nameLable) and a second line
// (deptLable) in an 86-point row. The logo is 54 points wide and keeps the
// default logo's proportions, centred vertically; in the PLAHU build it is
// a round 54 × 54 view with a one-point border.
// myCutomCell: logo and name, and in the BelSar build the "NEW VERSION" tag
// (newButton) that its user moves right of the name or hides.
//
// Both show a disclosure indicator and the shared selected background; they
// load nothing themselves and are made fresh for each row. Main thread.
#pragma once

#include <memory>
#include <string>

#include "foundation/ui/vertically_aligned_label.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace settings {

class myCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 86;
  static constexpr double kIconWidth = 54;
  static constexpr int kNameTag = 103;

  myCell();
  const char* className() const override { return "myCell"; }

  // Logo, display name and department of `emp`.
  void configureWithEmp(const store::Emp& emp);

  foundation::VerticallyAlignedLabel& nameLable() const { return *nameLable_; }
  foundation::VerticallyAlignedLabel& deptLable() const { return *deptLable_; }
  platform::ui::ImageView& iconView() const { return *iconView_; }

 private:
  std::shared_ptr<foundation::VerticallyAlignedLabel> nameLable_;
  std::shared_ptr<foundation::VerticallyAlignedLabel> deptLable_;
  std::shared_ptr<platform::ui::ImageView> iconView_;
};

class myCutomCell : public platform::ui::TableViewCell {
 public:
  myCutomCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  const char* className() const override { return "myCutomCell"; }

  foundation::VerticallyAlignedLabel& nameLable() const { return *nameLable_; }
  platform::ui::ImageView& iconView() const { return *iconView_; }
  // Only in the BelSar build; null elsewhere.
  platform::ui::Button* newButton() const { return newButton_.get(); }
  // Hides the tag; nothing when the build has none.
  void hideNewButton();
  // Shows the tag right of the name's text.
  void showNewButtonAfterName();

 private:
  std::shared_ptr<foundation::VerticallyAlignedLabel> nameLable_;
  std::shared_ptr<platform::ui::ImageView> iconView_;
  std::shared_ptr<platform::ui::Button> newButton_;
};

// The icon frame both cells use: 54 wide, the default logo's proportions,
// centred in the 86-point row.
platform::ui::Rect headerIconFrame();

}  // namespace settings
