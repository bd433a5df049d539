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
  std::weak_ptr<SorbiPreViewController> weak = sharedAs<SorbiPreViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  showScrollview();
}

void SorbiPreViewController::showScrollview() {
  const ui::Rect bounds = view()->bounds();
  const double w = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  const double h = bounds.height();
  scrollview_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, bounds.width(), h});
  scrollview_->setPagingEnabled(true);
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setBounces(false);
  scrollview_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
  pages_.clear();
  for (std::size_t i = 0; i < dataArray_.size(); ++i) {
    auto page = std::make_shared<ui::ImageView>(ui::Rect{w * static_cast<double>(i), 0, w, h});
    page->setContentMode(ui::ContentMode::ScaleAspectFill);
    page->setClipsToBounds(true);
    if (auto image = ui::Image::load(dataArray_[i]); image.ok()) page->setImage(*image);
    scrollview_->addSubview(page);
    pages_.push_back(std::move(page));
  }
  scrollview_->setContentSize({static_cast<double>(dataArray_.size()) * w, h - 64});
  view()->addSubview(scrollview_);

  pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{20, h - 70, 280, 20});
  pageControl_->setNumberOfPages(static_cast<int>(dataArray_.size()));
  pageControl_->setCurrentPage(0);
  view()->addSubview(pageControl_);
}

void SorbiPreViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double width = view()->bounds().width();
  if (width <= 0 || !pageControl_) return;
  pageControl_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void SorbiPreViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace files
