/*
 * Builds the picture screen once, when its view loads: the bar first, then, if an image has been
 * set by that time, an image view sized from the image itself.
 */
#include "subapps/business/storetasks/manager/picture_view.h"

#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;

void VeskBusiness_ImageViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  view()->setClipsToBounds(true);
  dressStoreTaskBar(*this, BarFamily::Business, "图片");
  if (image_.isNull()) return;
  const ui::Size size = image_.size();
  // The origin here is only a starting point, because setting the centre below moves the frame;
  // the size is what counts.
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, size.width, size.height));
  imageView_->setImage(image_);
  imageView_->setTag(kImageTag);
  imageView_->setCenter(view()->bounds().center());
  // Centred however the view's size settles.
  imageView_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                  ui::kFlexibleBottomMargin);
  view()->addSubview(imageView_);
}

}  // namespace business
