// MyCollectionViewCell: the cell of a conversation's picture grid (reuse id
// "cellID"): the picture filling the cell, a 35-point tick button in the top-
// right corner and an optional orange caption. The grid sets itself as the
// delegate and writes "section,item" into the tick's title, so a tick tells
// it which cell was meant. Parts are made on first access. Main thread.
#pragma once

#include <memory>

#include "platform/ui/collection_view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace message {

inline constexpr const char* kPictureGridCellId = "cellID";
inline constexpr const char* kPictureGridHeaderId = "headerID";

// What a picture-grid cell's tick reports to.
class MyCollectionViewCellDelegate {
 public:
  virtual ~MyCollectionViewCellDelegate() = default;
  virtual void clickButton(platform::ui::Button& button) = 0;
};

class MyCollectionViewCell : public platform::ui::CollectionViewCell {
 public:
  static constexpr double kTickSide = 35;

  MyCollectionViewCell();
  ~MyCollectionViewCell() override;
  const char* className() const override { return "MyCollectionViewCell"; }

  // The picture, stretched over the cell's bounds.
  platform::ui::ImageView& imageView();
  // The tick: 35 × 35 at the top-right corner; touch-up inside calls
  // clickButton.
  platform::ui::Button& overlayView();
  // The caption: 0, 40, 80 × 20, orange.
  platform::ui::Label& title();

  void setDelegate(std::weak_ptr<MyCollectionViewCellDelegate> d) { delegate_ = std::move(d); }
  // Forwards the tick to the delegate, when there is one.
  void clickButton(platform::ui::Button& button);

  void layoutSubviews() override;

 private:
  std::weak_ptr<MyCollectionViewCellDelegate> delegate_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Button> overlayView_;
  std::shared_ptr<platform::ui::Label> title_;
};

}  // namespace message
