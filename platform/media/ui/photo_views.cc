/*
 * Lays out a scrolling grid of photo thumbnails with ticks, and a scroll view that zooms one
 * photo. Each grid item handles its own taps, then calls back into its controller through a plain
 * pointer. Items can be set before the view loads, since placement waits for viewDidLoad(). In the
 * photo view a double tap goes through zoomAt() to doubleTapZoomRect(), a single tap to the weakly
 * held delegate.
 */
#include "platform/media/ui/photo_views.h"

#include <algorithm>

#include "platform/ui/gesture.h"

namespace platform::media {
namespace {

constexpr int kColumns = 4;
constexpr double kSpacing = 4;
constexpr double kTickSize = 28;

}  // namespace

// ---- Grid -----------------------------------------------------------------------

AssetGridItem::AssetGridItem(std::shared_ptr<Asset> asset, int index, AssetGridController* grid)
    : asset_(std::move(asset)), index_(index), grid_(grid) {
  image_ = std::make_shared<ui::ImageView>();
  image_->setContentMode(ui::ContentMode::ScaleAspectFill);
  image_->setImage(asset_->thumbnail());
  image_->setUserInteractionEnabled(true);
  image_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended) grid_->didSelectedAssetDetail(*this);
  }));
  addSubview(image_);
  tick_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  tick_->setTitle("○");
  tick_->setTitle("✓", ui::kControlStateSelected);
  tick_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { toggleSelection(); });
  addSubview(tick_);
}

void AssetGridItem::setSelected(bool selected) {
  selected_ = selected;
  tick_->setSelected(selected);
}

void AssetGridItem::toggleSelection() {
  // The state changes before the grid is told, so didSelectedAsset() sees the new value; an
  // override can undo it with setSelected(), which doesn't call back.
  setSelected(!selected_);
  grid_->didSelectedAsset(*this);
}

void AssetGridController::setAssets(std::vector<std::shared_ptr<Asset>> assets) {
  // The old cells are still subviews of the grid, so clearing items_ alone would leave them on
  // screen. Their ticks are lost with them.
  for (const auto& item : items_) item->removeFromSuperview();
  items_.clear();
  int index = 0;
  for (auto& a : assets) items_.push_back(std::make_shared<AssetGridItem>(std::move(a), index++, this));
  // grid_ is null until viewDidLoad(), which places the items itself.
  if (isViewLoaded()) placeItems();
}

int AssetGridController::selectedCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->isSelected(); }));
}

std::vector<std::shared_ptr<AssetGridItem>> AssetGridController::selectedItems() const {
  std::vector<std::shared_ptr<AssetGridItem>> out;
  for (const auto& i : items_) {
    if (i->isSelected()) out.push_back(i);
  }
  return out;
}

void AssetGridController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  grid_ = std::make_shared<ui::ScrollView>(view()->bounds());
  view()->addSubview(grid_);
  placeItems();
}

void AssetGridController::viewDidLayoutSubviews() {
  if (grid_ && grid_->frame() != view()->bounds()) {
    grid_->setFrame(view()->bounds());
    placeItems();
  }
}

void AssetGridController::placeItems() {
  const double width = grid_->bounds().size.width;
  // Five gaps surround four columns: a width of 320 gives (320 - 20) / 4 = 75. Item 5 is then in
  // column 1 of row 1, at x = y = 4 + 79 = 83.
  const double side = (width - kSpacing * (kColumns + 1)) / kColumns;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto& item = items_[i];
    const double x = kSpacing + (side + kSpacing) * static_cast<double>(i % kColumns);
    const double y = kSpacing + (side + kSpacing) * static_cast<double>(i / kColumns);
    item->setFrame(ui::Rect(x, y, side, side));
    item->imageView().setFrame(ui::Rect(0, 0, side, side));
    item->tickButton().setFrame(ui::Rect(side - kTickSize, 0, kTickSize, kTickSize));
    if (item->superview() != grid_.get()) grid_->addSubview(item);
  }
  // Rounds up to count a part-filled last row: 9 items give (9 + 3) / 4 = 3 rows, 4 + 79 * 3 = 241
  // high at that width.
  const std::size_t rows = (items_.size() + kColumns - 1) / kColumns;
  grid_->setContentSize(ui::Size(width, kSpacing + (side + kSpacing) * static_cast<double>(rows)));
}

// ---- Zooming photo view -------------------------------------------------------------

class ZoomingPhotoView::Zoomer : public ui::ScrollViewDelegate {
 public:
  explicit Zoomer(ZoomingPhotoView* owner) : owner_(owner) {}
  ui::View* viewForZoomingInScrollView(ui::ScrollView&) override { return owner_->image_.get(); }

 private:
  // Plain pointer because the photo view holds this object in zoomer_; a shared one would form a
  // cycle.
  ZoomingPhotoView* owner_;
};

ZoomingPhotoView::ZoomingPhotoView(const ui::Rect& frame) : ui::ScrollView(frame) {
  image_ = std::make_shared<ui::ImageView>(ui::Rect(ui::Point(), frame.size));
  image_->setContentMode(ui::ContentMode::ScaleAspectFit);
  image_->setBackgroundColor(ui::Color::clearColor());
  addSubview(image_);
  zoomer_ = std::make_shared<Zoomer>(this);
  setDelegate(zoomer_);
  setMinimumZoomScale(1);
  setMaximumZoomScale(3);
  setContentSize(frame.size);

  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Ended) zoomAt(g.locationInView(image_.get()));
  });
  doubleTap->setNumberOfTapsRequired(2);
  auto singleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureState::Ended) return;
    if (auto d = photoDelegate_.lock()) d->didTapPhotoView(*this);
  });
  // Without this the first tap of a double tap would also reach the delegate.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  addGestureRecognizer(doubleTap);
  addGestureRecognizer(singleTap);
}

void ZoomingPhotoView::setImage(ui::Image image) {
  resetZoom();
  image_->setImage(std::move(image));
}

void ZoomingPhotoView::zoomAt(ui::Point point) {
  if (isZoomed()) {
    setZoomScale(minimumZoomScale(), true);
    return;
  }
  zoomToRect(doubleTapZoomRect(point, bounds().size), true);
}

// A third of the page matches the maximum zoom scale of 3. On a 300 by 600 page a tap at (20, 590)
// gives a 100 by 200 rectangle, with x raised from -30 to 0 and y lowered from 490 to 400.
ui::Rect doubleTapZoomRect(ui::Point point, ui::Size page) {
  const double w = page.width / 3;
  const double h = page.height / 3;
  const double x = std::clamp(point.x - w / 2, 0.0, std::max(0.0, page.width - w));
  const double y = std::clamp(point.y - h / 2, 0.0, std::max(0.0, page.height - h));
  return ui::Rect(x, y, w, h);
}

}  // namespace platform::media
