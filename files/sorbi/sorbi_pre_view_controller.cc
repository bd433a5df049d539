/*
 * Builds a sideways pager when the view loads: one image view for each path in dataArray_, with a
 * page control over them. Sizes are not settled at that point, so layoutPages runs once at the end
 * of the build and again whenever a layout pass reports a new view size. The page control's
 * current page is the position both sides share: a finished swipe writes it, and a new layout
 * reads it to restore the scroll offset.
 */
#include "files/sorbi/sorbi_pre_view_controller.h"

#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"

namespace files {
namespace {

namespace ui = platform::ui;

constexpr ui::Color kSorbiPreviewBackground = ui::Color::rgb255(235, 240, 244);

}  // namespace

SorbiPreViewController::SorbiPreViewController() = default;
SorbiPreViewController::~SorbiPreViewController() = default;

void SorbiPreViewController::viewDidLoad() {
  setTitle("图片查看");
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(kSorbiPreviewBackground);
  // The button's handler holds the screen weakly, so the handler does not keep it alive and a
  // press after it is gone does nothing.
  std::weak_ptr<SorbiPreViewController> weak = sharedAs<SorbiPreViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  showScrollview();
}

void SorbiPreViewController::showScrollview() {
  scrollview_ = std::make_shared<ui::ScrollView>();
  scrollview_->setTag(kScrollTag);
  scrollview_->setPagingEnabled(true);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setBounces(false);
  scrollview_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  pages_.clear();
  for (const auto& path : dataArray_) {
    auto page = std::make_shared<ui::ImageView>();
    page->setContentMode(ui::ContentMode::ScaleAspectFill);
    page->setClipsToBounds(true);
    // A file that fails to load still gets its page, so page i stays photo i and the count matches
    // the indicator's.
    if (auto image = ui::Image::load(path); image.ok()) page->setImage(*image);
    scrollview_->addSubview(page);
    pages_.push_back(std::move(page));
  }
  view()->addSubview(scrollview_);
  pageControl_ = std::make_shared<ui::PageControl>();
  pageControl_->setNumberOfPages(static_cast<int>(dataArray_.size()));
  pageControl_->setCurrentPage(0);
  view()->addSubview(pageControl_);
  // Must come after the page control is made, because layoutPages reads its current page.
  layoutPages();
}

void SorbiPreViewController::viewDidLayoutSubviews() {
  // The size the navigation bar leaves the view.
  if (scrollview_ && view()->bounds().size != laidOutSize_) layoutPages();
}

void SorbiPreViewController::layoutPages() {
  const ui::Rect bounds = view()->bounds();
  laidOutSize_ = bounds.size;
  const double w = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  const double h = bounds.height();
  scrollview_->setFrame({0, 0, bounds.width(), h});
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setFrame({w * static_cast<double>(i), 0, w, h});
  scrollview_->setContentSize({static_cast<double>(pages_.size()) * w, h - 64});
  // Keeps the same photo in view after a size change: on page 2 with w = 320 the offset becomes
  // 640.
  scrollview_->setContentOffset({w * pageControl_->currentPage(), 0});
  pageControl_->setFrame({20, h - 70, 280, 20});
}

void SorbiPreViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = view()->bounds().width();
  if (width <= 0 || !pageControl_) return;
  // The cast drops the fraction: offset 640 over width 320 gives page 2.
  pageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void SorbiPreViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace files
