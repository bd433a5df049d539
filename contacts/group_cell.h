// GroupCell: the group-conversation row of the contact lists (the fixed
// groups, the frequent groups), laid out for a 60-point row: the group
// icon "Group_ios.png" (view tag 101, aspect-fit, at (10, 6, 48, 48)) and
// the title label (tag 102, at x 68, 60 high, clear, truncating at the
// end). addCommonObject builds the same two views in any row (the pickers'
// selectable group row). configCell sets the title and makes the label as
// wide as the row less 68 points. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Conversation;
}

namespace contacts {

class GroupCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = 101;
  static constexpr int kTitleTag = 102;
  static constexpr double kLogoSide = 48;
  static constexpr double kRowHeight = 60;
  // The label's width is the row's width less this (10 + 48 + 10).
  static constexpr double kTitleInset = 68;

  // initWithStyle:reuseIdentifier:.
  explicit GroupCell(const std::string& reuseIdentifier);
  const char* className() const override { return "GroupCell"; }

  // Adds the icon (tag 101) and the title label (tag 102, zero wide) to
  // the cell's content view.
  static void addCommonObject(platform::ui::TableViewCell& cell);

  void configCell(const store::Conversation& conv);

  platform::ui::ImageView& logoView() const { return *logo_; }
  platform::ui::Label& titleLabel() const { return *title_; }

 private:
  platform::ui::ImageView* logo_ = nullptr;  // owned by the content view
  platform::ui::Label* title_ = nullptr;
};

}  // namespace contacts
