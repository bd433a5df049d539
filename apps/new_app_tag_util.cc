#include "apps/new_app_tag_util.h"

#include <charconv>
#include <string>

#include "foundation/build_switches.h"
#include "foundation/ui/new_msg_number_util.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace apps::NewAPPTagUtil {

namespace ui = platform::ui;
namespace Badge = foundation::NewMsgNumberUtil;

namespace {

constexpr char kWord[] = "new";
constexpr char kDot[] = "Push";
// A tab icon's half width when the carrier shows none itself.
constexpr double kIconHalfWidth = 12;
constexpr double kIconTop = 8;

bool isPad() { return platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad; }

// Centre of the badge: the icon's top-right corner.
void place(ui::View& carrier, ui::View& badge) {
  double half = kIconHalfWidth;
  if (auto* button = dynamic_cast<ui::Button*>(&carrier)) {
    const ui::Image image = button->currentImage();
    if (!image.isNull()) half = image.size().width / 2;
  }
  const ui::Size size = badge.frame().size;
  badge.setFrame({carrier.bounds().width() / 2 + half - size.width / 2, kIconTop - size.height / 2, size.width,
                  size.height});
}

}  // namespace

void addAppTagView(ui::View& view) {
  if (!isPad()) {
    if (!view.viewWithTag(Badge::kBadgeTag)) Badge::addNewMsgNumberView(view);
    return;
  }
  if (view.viewWithTag(kHolderTag)) return;
  auto holder = std::make_shared<ui::View>(ui::Rect((view.bounds().width() - 80) / 2, 0, 80, 44));
  holder->setTag(kHolderTag);
  holder->setBackgroundColor(ui::Color::clearColor());
  holder->setUserInteractionEnabled(false);
  holder->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);
  Badge::addNewMsgNumberView(*holder);
  view.addSubview(holder);
}

ui::View* badgeCarrier(ui::View& view) {
  if (!isPad()) return &view;
  return view.viewWithTag(kHolderTag);
}

void displayaddTagViewOnTabar(ui::View& carrier, std::string_view text) {
  ui::View* badge = carrier.viewWithTag(Badge::kBadgeTag);
  if (!badge) return;
  auto* label = dynamic_cast<ui::Label*>(badge->viewWithTag(Badge::kBadgeLabelTag));
  if (text == kWord) {
    const ui::Font font = ui::Font::boldSystemFont(11);
    const double width = ui::textMeasurer()->singleLineSize(kWord, font).width + 10;
    badge->setFrame({0, 0, width, 18});
    badge->setHidden(false);
    if (label) {
      label->setFont(font);
      label->setText(kWord);
      label->setFrame({0, 0, width, 18});
      label->setHidden(false);
    }
  } else if (text == kDot) {
    const double side = foundation::UIAdapterUtil::isVESKApp() ? 9 : 12;
    badge->setFrame({0, 0, side, side});
    badge->setHidden(false);
    if (label) label->setHidden(true);
  } else {
    int count = 0;
    if (!text.empty()) {
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (ec != std::errc() || end != text.data() + text.size() || count < 0) return;
    }
    if (label) label->setFont(ui::Font::boldSystemFont(12));
    Badge::displayNewMsgNumber(carrier, count);
  }
  place(carrier, *badge);
}

}  // namespace apps::NewAPPTagUtil
