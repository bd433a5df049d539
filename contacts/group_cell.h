// GroupCell: the group-conversation row of the contact lists: the group
// logo (view tag 101, 40 x 40 at (10, 10)) and the title label (tag 102).
// configCell sets the title to conv_title and the label's width to the
// cell's width less 68 points; the logo is the group's merged logo file
// when one has been written, else the bundle's group picture. Lists move
// the two views as their row height needs. Main thread.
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
  static constexpr double kLogoSide = 40;
  // The label's width is the cell's width less this.
  static constexpr double kTitleInset = 68;

  // initWithStyle:reuseIdentifier:.
  explicit GroupCell(const std::string& reuseIdentifier);
  const char* className() const override { return "GroupCell"; }

  void configCell(const store::Conversation& conv);

  platform::ui::ImageView& logoView() const { return *logo_; }
  platform::ui::Label& titleLabel() const { return *title_; }

 private:
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> title_;
};

}  // namespace contacts
