// The photo-picker facility's screens that screens extend: the grid of
// library photos with a tick per photo, its picker navigation, and the
// zoomable view of one photo.
#pragma once

#include <memory>
#include <vector>

#include "platform/media/ui/photo_library.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace platform::media {

class AssetGridController;

// One cell of the grid: the photo's thumbnail and its tick. A tap on the
// tick toggles the chosen state and tells the grid (didSelectedAsset); a tap
// on the photo asks for its detail (didSelectedAssetDetail).
class AssetGridItem : public ui::View {
 public:
  AssetGridItem(std::shared_ptr<Asset> asset, int index, AssetGridController* grid);
  const char* className() const override { return "ELCAsset"; }
  const std::shared_ptr<Asset>& asset() const { return asset_; }
  int index() const { return index_; }
  bool isSelected() const { return selected_; }
  // Sets the state and the tick's look, telling nobody.
  void setSelected(bool selected);
  ui::Button& tickButton() { return *tick_; }
  ui::ImageView& imageView() { return *image_; }
  // What the tick's tap does: toggle, then the grid's didSelectedAsset.
  void toggleSelection();

 private:
  std::shared_ptr<Asset> asset_;
  int index_;
  AssetGridController* grid_;  // owns the item
  bool selected_ = false;
  std::shared_ptr<ui::ImageView> image_;
  std::shared_ptr<ui::Button> tick_;
};

// Grid of photos, four a row, in the order given. Subclasses react to the
// two item calls and read the choice.
class AssetGridController : public ui::ViewController {
 public:
  const char* className() const override { return "ELCAssetTablePicker"; }
  void setAssets(std::vector<std::shared_ptr<Asset>> assets);
  const std::vector<std::shared_ptr<AssetGridItem>>& items() const { return items_; }
  int selectedCount() const;
  // The chosen items in grid order.
  std::vector<std::shared_ptr<AssetGridItem>> selectedItems() const;

  virtual void didSelectedAsset(AssetGridItem& /*item*/) {}
  virtual void didSelectedAssetDetail(AssetGridItem& /*item*/) {}

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  ui::ScrollView* gridView() const { return grid_.get(); }

 private:
  void placeItems();
  std::vector<std::shared_ptr<AssetGridItem>> items_;
  std::shared_ptr<ui::ScrollView> grid_;
};

// The navigation the grid is shown in, presented modally.
class AssetPickerController : public ui::NavigationController {
 public:
  explicit AssetPickerController(std::shared_ptr<ui::ViewController> root) : ui::NavigationController(std::move(root)) {}
  const char* className() const override { return "ELCImagePickerController"; }
};

// The double tap's zoom target on a page of `page` size: a third of its
// width and height centred on `point`, kept inside the page.
ui::Rect doubleTapZoomRect(ui::Point point, ui::Size page);

class ZoomingPhotoView;
class ZoomingPhotoViewDelegate {
 public:
  virtual ~ZoomingPhotoViewDelegate() = default;
  virtual void didTapPhotoView(ZoomingPhotoView& /*view*/) {}
};

// One photo, fitted, zoomable between 1 and 3: a double tap zooms to a
// rectangle of a third of the view centred on the touch (or back out when
// zoomed); a single tap (once a double tap is ruled out) tells the delegate.
class ZoomingPhotoView : public ui::ScrollView {
 public:
  explicit ZoomingPhotoView(const ui::Rect& frame);
  const char* className() const override { return "MWZoomingScrollView"; }
  void setImage(ui::Image image);
  ui::ImageView& imageView() { return *image_; }
  void setPhotoDelegate(std::weak_ptr<ZoomingPhotoViewDelegate> d) { photoDelegate_ = std::move(d); }
  bool isZoomed() const { return zoomScale() > minimumZoomScale(); }
  void resetZoom() { setZoomScale(minimumZoomScale(), false); }
  // The double tap's action at `point` (in this view's content).
  void zoomAt(ui::Point point);

 private:
  class Zoomer;
  std::shared_ptr<ui::ImageView> image_;
  std::shared_ptr<Zoomer> zoomer_;
  std::weak_ptr<ZoomingPhotoViewDelegate> photoDelegate_;
};

}  // namespace platform::media
