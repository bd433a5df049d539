/*
 * Builds the cell's picture, tick button and caption when each is first asked for and keeps them
 * for later calls. A touch on the tick goes through clickButton to the weakly held delegate, and
 * layoutSubviews fits the picture and the tick to the current bounds.
 */
#include "chat/pictures/my_collection_view_cell.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace message {

namespace ui = platform::ui;

MyCollectionViewCell::MyCollectionViewCell() = default;
MyCollectionViewCell::~MyCollectionViewCell() = default;

ui::ImageView& MyCollectionViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(imageView_);
    // The tick stays above the picture whichever part was made first.
    if (overlayView_) bringSubviewToFront(overlayView_.get());
  }
  return *imageView_;
}

ui::Button& MyCollectionViewCell::overlayView() {
  if (!overlayView_) {
    overlayView_ = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect(bounds().width() - kTickSide, 0, kTickSide, kTickSide));
    overlayView_->addTarget(this, ui::kControlEventTouchUpInside,
                            [this](ui::Control& control, ui::ControlEvent) {
                              clickButton(static_cast<ui::Button&>(control));
                            });
    addSubview(overlayView_);
  }
  return *overlayView_;
}

ui::Label& MyCollectionViewCell::title() {
  if (!title_) {
    title_ = std::make_shared<ui::Label>(ui::Rect(0, 40, 80, 20));
    title_->setTextColor(ui::Color::orangeColor());
    addSubview(title_);
  }
  return *title_;
}

void MyCollectionViewCell::clickButton(ui::Button& button) {
  // lock() gives null once the delegate is gone, or if none was set, and the touch is then
  // ignored.
  if (auto d = delegate_.lock()) d->clickButton(button);
}

void MyCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  // Parts not yet asked for are skipped, not created. In a cell 100 wide the tick's x is 100 - 35
  // = 65.
  if (imageView_) imageView_->setFrame(bounds());
  if (overlayView_) overlayView_->setFrame(ui::Rect(bounds().width() - kTickSide, 0, kTickSide, kTickSide));
}

}  // namespace message
