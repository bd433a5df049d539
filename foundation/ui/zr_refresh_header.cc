#include "foundation/ui/zr_refresh_header.h"

#include <numbers>

#include "platform/home.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace foundation {
namespace ui = platform::ui;

ZRRefreshHeader::ZRRefreshHeader() : ui::View(ui::Rect(0, 0, 0, kHeight)) {
  label_ = std::make_shared<ui::Label>();
  label_->setTextColor(ui::Color::grey(0.35));
  label_->setFont(ui::Font::systemFont(15));
  addSubview(label_);
  auto arrow = ui::imageNamed(platform::AppHome::bundleRoot(), "arrow@2x.png", 2);
  logo_ = std::make_shared<ui::ImageView>(arrow.ok() ? *arrow : ui::Image());
  logo_->setFrame({0, 0, 15, 27});
  addSubview(logo_);
  loading_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  addSubview(loading_);
  setState(State::Idle);
}

void ZRRefreshHeader::layoutSubviews() {
  const ui::Rect b = bounds();
  label_->setFrame({b.x(), 50, b.width(), b.height()});
  const ui::Point centre{b.width() * 0.35, b.height() / 2 + 50};
  logo_->setCenter(centre);
  const ui::Size s = loading_->sizeThatFits({});
  loading_->setFrame({centre.x - s.width / 2, centre.y - s.height / 2, s.width, s.height});
}

void ZRRefreshHeader::setState(State state) {
  if (entered_ && state == state_) return;
  entered_ = true;
  state_ = state;
  switch (state) {
    case State::Idle:
      label_->setText("下拉刷新");
      logo_->setAlpha(1);
      logo_->setTransform(ui::AffineTransform::identity());
      loading_->stopAnimating();
      break;
    case State::Pulling:
      label_->setText("松开刷新");
      ui::animate(0.3, [this] { logo_->setTransform(ui::AffineTransform::rotation(-std::numbers::pi)); });
      loading_->stopAnimating();
      break;
    case State::Refreshing:
      label_->setText("     加载数据中...");
      logo_->setAlpha(0);
      loading_->startAnimating();
      break;
  }
}

}  // namespace foundation
