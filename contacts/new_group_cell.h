// NewGroupCell: a conversation row of the contacts tab and the member
// picker (logo right of the navigation strip, room kept for a disclosure
// arrow) and, in its transfer form, of the forward-target picker (logo at
// x 10, no arrow). The logo view (tag 101) holds the hidden four-tile group
// logo; the name (tag 102) reads "title(count)" for a group conversation,
// the title alone otherwise. Laid out for a 60-point row. Main thread.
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

class NewGroupCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr double kRowHeight = 60;

  // initWithStyle:reuseIdentifier:: the selected background, room for the
  // arrow, the logo at the strip's edge (OrgSizeUtil width + spacing).
  explicit NewGroupCell(const std::string& reuseIdentifier);
  // initForTransferWithStyle:reuseIdentifier:.
  static std::shared_ptr<NewGroupCell> makeForTransfer(const std::string& reuseIdentifier);
  const char* className() const override { return "NewGroupCell"; }

  // The logo view at `logoX` and the name label after it.
  void addGroupCellViewWithLogoX(double logoX);
  void configCell(const store::Conversation& conv);

  bool hasRightArrow() const { return hasRightArrow_; }
  platform::ui::ImageView& logoView() const { return *logo_; }
  platform::ui::Label& nameLabel() const { return *name_; }

 private:
  struct TransferForm {};
  NewGroupCell(const std::string& reuseIdentifier, TransferForm);

  bool hasRightArrow_ = true;
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> name_;
};

}  // namespace contacts
