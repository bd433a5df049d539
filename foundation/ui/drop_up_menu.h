// The drop-up menu's cell (a centred name over a thin
// line) and its item (a button with a square picture at the left). Main
// thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace foundation {

class IM_GWDropUpCell : public platform::ui::TableViewCell {
 public:
  explicit IM_GWDropUpCell(std::string reuseIdentifier = "");
  // Each read places it: (0, 0), cell width × 40, centred 13-point dark
  // grey text on one line.
  platform::ui::Label& nameLabel();
  // Each read places it: (10, 39), (cell width - 20) × 0.5, 202 grey.
  platform::ui::ImageView& lineImageView();

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::ImageView> lineImageView_;
};

class IM_MenuItem : public platform::ui::Button {
 public:
  // Title "" and no picture.
  explicit IM_MenuItem(const platform::ui::Rect& frame = {});
  IM_MenuItem(std::string title, const std::string& leftImageName);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // Made on first use: a square of the button's height at (0, 0).
  platform::ui::ImageView& leftImageView();
  // Loads the named picture into the left picture view and adds that view.
  void setImageName(const std::string& name);

 private:
  std::string title_;
  std::shared_ptr<platform::ui::ImageView> leftImageView_;
};

}  // namespace foundation
