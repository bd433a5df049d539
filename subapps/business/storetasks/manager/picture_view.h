// VeskBusiness_ImageViewController: one picture on a screen of its own
// ("图片"), at the picture's own size (never scaled), centred on the view, so
// a picture larger than the screen is cut off at its edges. Without a
// picture only the bar shows. Main thread.
#pragma once

#include <memory>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

namespace business {

class VeskBusiness_ImageViewController : public platform::ui::ViewController {
 public:
  static constexpr char kClassName[] = "VeskBusiness_ImageViewController";
  static constexpr int kImageTag = 1;
  const char* className() const override { return kClassName; }
  // Set before the screen is pushed.
  void setImage(platform::ui::Image image) { image_ = std::move(image); }
  const platform::ui::Image& image() const { return image_; }
  void viewDidLoad() override;
  // The picture's view; none without a picture.
  platform::ui::ImageView* imageView() const { return imageView_.get(); }

 private:
  platform::ui::Image image_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
};

}  // namespace business
