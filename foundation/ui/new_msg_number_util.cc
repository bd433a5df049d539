/*
 * Builds and updates an unread badge whose only state is the views themselves: addNewMsgNumberView
 * attaches them, and the other functions look them up by tag at each call and do nothing when the
 * badge is absent. The display functions settle visibility, text and size, and overwrite the
 * badge's position whenever a dot or number shows. setUnreadViewFrame reads that size to place the
 * badge on the corner, so it has to come after the display call.
 */
#include "foundation/ui/new_msg_number_util.h"

#include <string>

#include "foundation/ui/person_logo.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace foundation::NewMsgNumberUtil {
namespace ui = platform::ui;
namespace {

struct Badge {
  ui::View* background = nullptr;
  ui::Label* label = nullptr;
};

Badge findBadge(ui::View& view) {
  Badge b;
  b.background = view.viewWithTag(kBadgeTag);
  if (b.background) b.label = dynamic_cast<ui::Label*>(b.background->viewWithTag(kBadgeLabelTag));
  return b;
}

// How much wider the text is than one digit.
double extraWidth(const std::string& text, double fontSize) {
  const ui::Font font = ui::Font::boldSystemFont(fontSize);
  auto measurer = ui::textMeasurer();
  // A single digit already fits the square badge, so only the surplus over one digit widens it.
  return measurer->singleLineSize(text, font).width - measurer->singleLineSize("9", font).width;
}

void showText(const Badge& b, const std::string& text, const ui::Rect& frame) {
  if (!b.label) return;
  b.label->setHidden(false);
  b.label->setText(text);
  b.label->setFrame(frame);
}

// The common start of both variants: 0 hides everything, a negative count
// shows the bare dot in `dotFrame`. True when a count is left to show.
bool showsCount(const Badge& b, int count, const ui::Rect& dotFrame) {
  // The callers have already checked the background; the label alone may still be null here.
  if (count == 0) {
    b.background->setHidden(true);
    if (b.label) b.label->setHidden(true);
    return false;
  }
  b.background->setHidden(false);
  if (count > 0) return true;
  b.background->setFrame(dotFrame);
  if (b.label) b.label->setHidden(true);
  return false;
}

}  // namespace

void addNewMsgNumberView(ui::View& view) {
  ui::Image picture = ImageUtil::bundleImage("app_new_push");
  // The insets of 9 keep the picture's edges unstretched when the badge widens for longer numbers.
  if (!picture.isNull()) picture = picture.resizable({9, 9, 9, 9});
  auto background = std::make_shared<ui::ImageView>(picture);
  background->setTag(kBadgeTag);
  background->setHidden(true);
  auto label = std::make_shared<ui::Label>(ui::Rect());
  label->setTag(kBadgeLabelTag);
  label->setHidden(true);
  label->setFont(ui::Font::boldSystemFont(11));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  // As a child of the background the label moves with the badge, and its frames are in the badge's
  // own coordinates.
  background->addSubview(label);
  view.addSubview(background);
}

void displayNewMsgNumber(ui::View& view, int count) { displayNewMsgNumber(view, count, 20, 12); }

void displayNewMsgNumber(ui::View& view, int count, double h, double fontSize) {
  const Badge b = findBadge(view);
  if (!b.background || !showsCount(b, count, {0, 0, 12, 12})) return;
  if (count < 10) {
    b.background->setFrame({0, 0, h, h});
    showText(b, std::to_string(count), {0, 0, h, h});
    return;
  }
  const std::string text = count < 100 ? std::to_string(count) : "99+";
  const double w = h + extraWidth(text, fontSize);
  b.background->setFrame({0, 0, w, h});
  showText(b, text, {0, 0, w, h});
}

void displayNewMsgNumberForMyViewCtrl(ui::View& view, int count) {
  const Badge b = findBadge(view);
  if (!b.background || !showsCount(b, count, {view.bounds().width() - 10, -5, 15, 15})) return;
  const std::string text = std::to_string(count);
  const double d = count < 10 ? 0 : extraWidth(text, 12);
  // Moving left by half the extra width keeps the badge's centre at x 10: with d at 8 it runs from
  // -4 to 24.
  b.background->setFrame({-d / 2, -5, 20 + d, 20});
  showText(b, text, {0, 0, 20 + d, 20});
}

void setUnreadViewFrame(ui::View& view) {
  ui::View* badge = view.viewWithTag(kBadgeTag);
  if (!badge) return;
  const ui::Size bs = badge->frame().size;
  const ui::Size vs = view.bounds().size;
  ui::Point origin{vs.width - bs.width / 2, -bs.height / 2};
  if (auto* button = dynamic_cast<ui::Button*>(&view)) {
    const ui::Image image = button->currentImage();
    const ui::Size is = image.size();
    if (!image.isNull() && is.width < vs.width && is.height < vs.height) {
      // With a 40 × 40 button, a 24 × 24 picture and a 20 × 20 badge, the picture's corner is at
      // (32, 8) and the badge's origin becomes (22, -2).
      origin = {(vs.width - is.width) / 2 + is.width - bs.width / 2, (vs.height - is.height) / 2 - bs.height / 2};
    }
  }
  badge->setFrame({origin, bs});
}

}  // namespace foundation::NewMsgNumberUtil
