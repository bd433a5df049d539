#include "subapps/business/shell/lists/switch_view.h"

#include "platform/ui/window.h"

namespace business {

namespace ui = platform::ui;

std::shared_ptr<ui::View> JXSwitchViewControllerDelegate::viewWithSwithViewController(ui::ViewController& child) {
  return child.view();
}

ui::Rect JXSwitchViewControllerDelegate::rectOfView() {
  const ui::Rect screen = ui::Screen::bounds();
  return ui::Rect(0, 0, screen.width(), screen.height() - 64);
}

void JXSwitchViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(ui::Color::whiteColor());
  switchBackgroundView().reloadData();
}

ui::CollectionView& JXSwitchViewController::switchBackgroundView() {
  if (switchBackgroundView_) return *switchBackgroundView_;
  ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = ui::CollectionScrollDirection::Horizontal;
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  switchBackgroundView_ = std::make_shared<ui::CollectionView>(rectOfView(), layout);
  switchBackgroundView_->registerClass(kCellIdentifier, [] { return std::make_shared<JXSwitchCell>(); });
  switchBackgroundView_->setBackgroundColor(ui::Color::whiteColor());
  switchBackgroundView_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
  switchBackgroundView_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
  switchBackgroundView_->setPagingEnabled(true);
  switchBackgroundView_->setShowsHorizontalScrollIndicator(false);
  switchBackgroundView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(switchBackgroundView_);
  return *switchBackgroundView_;
}

std::size_t JXSwitchViewController::numberOfItems(ui::CollectionView&, std::size_t) {
  return numberOfSwitchViewController();
}

std::optional<ui::Size> JXSwitchViewController::sizeForItem(ui::CollectionView&, ui::IndexPath) {
  return rectOfView().size;
}

std::shared_ptr<ui::CollectionViewCell> JXSwitchViewController::cellForItem(ui::CollectionView& view,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<JXSwitchCell>(view.dequeueReusableCell(kCellIdentifier, indexPath));
  if (!cell) return nullptr;
  const auto old = cell->contentView().subviews();
  for (const auto& subview : old) subview->removeFromSuperview();
  if (auto previous = cell->thisViewController.lock()) {
    previous->willMoveToParentViewController(nullptr);
    previous->removeFromParentViewController();
  }
  auto child = switchViewControllerDidGetViewControllerAtIndex(indexPath.row);
  cell->thisViewController = child;
  if (!child) return cell;
  addChildViewController(child);
  if (auto page = viewWithSwithViewController(*child)) {
    page->setFrame(ui::Rect(ui::Point{0, 0}, rectOfView().size));
    page->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    cell->contentView().addSubview(page);
  }
  child->didMoveToParentViewController(this);
  return cell;
}

std::int64_t JXSwitchViewController::showingIndex() {
  ui::CollectionView& pages = switchBackgroundView();
  const ui::Rect screen = ui::Screen::bounds();
  const ui::Point offset = pages.contentOffset();
  const auto path = pages.indexPathForItemAtPoint({offset.x + screen.width() / 2, offset.y + screen.height() / 2});
  return path ? static_cast<std::int64_t>(path->row) : -1;
}

void JXSwitchViewController::setShowingIndex(std::size_t index, bool animate) {
  ui::CollectionView& pages = switchBackgroundView();
  const ui::Rect item = pages.frameForItem({0, index});
  if (item.isNull()) return;
  const std::int64_t before = showingIndex();
  pages.setContentOffset({item.maxX() - pages.bounds().width(), pages.contentOffset().y}, animate);
  switchViewControllerDidStopAtIndex(animate ? before : showingIndex());
}

void JXSwitchViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  switchViewControllerDidscoll(scrollView.contentOffset());
}

void JXSwitchViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  if (!willDecelerate) switchViewControllerDidStopAtIndex(showingIndex());
  const double x = scrollView.contentOffset().x;
  if (x < 0) switchViewControllerDidDragLeft();
  if (x + scrollView.bounds().width() > scrollView.contentSize().width) switchViewControllerDidDragRight();
}

void JXSwitchViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  switchViewControllerDidStopAtIndex(showingIndex());
}

void JXSwitchViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  switchViewControllerDidStopAtIndex(showingIndex());
}

}  // namespace business
