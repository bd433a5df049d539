/*
 * Implements an input row and a display row of stars. The input row creates its five buttons once
 * and afterwards changes just their selected flags; taps and owner calls both end in
 * setCurrentStar, which reports to the delegate. The display row is rebuilt on each call.
 */
#include "subapps/business/evaluation/review/star_views.h"

#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

KTWGradeStarView::KTWGradeStarView() { createStar(); }

void KTWGradeStarView::createStar() {
  // Runs from the constructor, so the width comes from the screen and not from this view's bounds:
  // 375 gives buttons 75 wide.
  const double w = ui::Screen::bounds().width();
  for (int i = 0; i < 5; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(i * w / 5, 0, w / 5, scaled(kHeight)));
    button->setTag(i);
    button->setImage(subAppImage("EvaluationUnselectedStar"));
    button->setImage(subAppImage("EvaluationSelectedStar"), ui::kControlStateSelected);
    // The buttons live only as this view's subviews.
    onTap(*button, [this, i] { starBtnClick(i); });
    addSubview(button);
    stars_[static_cast<std::size_t>(i)] = button;
  }
}

void KTWGradeStarView::setStarWithValue(std::int64_t n) {
  // Set before setCurrentStar, which passes style_ on to the delegate.
  style_ = 0;
  for (int i = 0; i < 5; ++i) stars_[static_cast<std::size_t>(i)]->setSelected(i < n);
  setCurrentStar(n);
}

void KTWGradeStarView::starBtnClick(int tag) {
  style_ = 1;
  // Tags count from 0 and values from 1: tag 2 lights three stars and stores 3.
  for (int i = 0; i < 5; ++i) stars_[static_cast<std::size_t>(i)]->setSelected(i <= tag);
  setCurrentStar(tag + 1);
}

void KTWGradeStarView::setCurrentStar(std::int64_t star) {
  currentStar_ = star;
  if (auto d = delegate_.lock()) d->getGradeScore(currentStar_, style_);
}

void KTWShowStar::showWithStarNum(std::int64_t n) {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  for (std::int64_t k = 0; k < n; ++k) {
    auto star = std::make_shared<ui::ImageView>(subAppImage("EvaluationScoreStar"));
    // Each star is 19 wide in a step of 23, leaving a gap of 4.
    star->setFrame(ui::Rect(scaled(23) * static_cast<double>(k), 0, scaled(19), scaled(18)));
    addSubview(star);
  }
}

}  // namespace business
