#include "apps/new_app_tag_util.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "foundation/build_switches.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/person_logo.h"
#include "platform/device_profile.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace apps {

namespace ui = platform::ui;

namespace {

constexpr char kTagPicture[] = "app_new_push";
constexpr char kWordText[] = "new";
constexpr char kDotText[] = "Push";

ui::Image tagPicture() { return foundation::ImageUtil::bundleImage(kTagPicture); }

ui::Image stretchedTagPicture(const ui::EdgeInsets& caps) {
  ui::Image picture = tagPicture();
  return picture.isNull() ? picture : picture.resizable(caps);
}

// How much wider `text` is than the one digit "9" in bold `size`.
double widthOverNine(std::string_view text, double size) {
  const ui::Font font = ui::Font::boldSystemFont(size);
  auto measurer = ui::textMeasurer();
  return measurer->singleLineSize(text, font).width - measurer->singleLineSize("9", font).width;
}

bool isPadDevice() { return platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad; }

struct TagBadge {
  ui::ImageView* picture = nullptr;
  ui::Label* label = nullptr;
};

TagBadge findTagBadge(ui::View& view) {
  TagBadge b;
  b.picture = dynamic_cast<ui::ImageView*>(view.viewWithTag(NewAPPTagUtil::kBadgeTag));
  if (b.picture) b.label = dynamic_cast<ui::Label*>(b.picture->viewWithTag(NewAPPTagUtil::kBadgeLabelTag));
  return b;
}

void hideTagBadge(const TagBadge& b) {
  b.picture->setHidden(true);
  if (b.label) b.label->setHidden(true);
}

// Shows the badge at `frame`, its label filling it with `text`.
void showTagBadge(const TagBadge& b, const ui::Rect& frame, const std::string& text, double labelWidth) {
  b.picture->setImage(stretchedTagPicture({8, 8, 8, 8}));
  b.picture->setFrame(frame);
  b.picture->setHidden(false);
  if (!b.label) return;
  b.label->setText(text);
  b.label->setFrame({0, 0, labelWidth, frame.height()});
  b.label->setHidden(false);
}

// The plain picture as a dot of side `side` at (x, y).
void showTagDot(const TagBadge& b, double x, double y, double side) {
  b.picture->setImage(tagPicture());
  b.picture->setFrame({x, y, side, side});
  b.picture->setHidden(false);
}

// The leading integer of a text, as the phone's intValue reads it: blanks,
// a sign, digits; anything else (or nothing) is 0.
long leadingInteger(std::string_view text) {
  std::string copy(text);
  char* end = nullptr;
  const long n = std::strtol(copy.c_str(), &end, 10);
  return end == copy.c_str() ? 0 : n;
}

}  // namespace

// ---- NewAppTagView ----

NewAppTagView::NewAppTagView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  const double w = widthOverNine(kText, 12) + 20;
  badge_ = std::make_shared<ui::ImageView>(ui::Rect(2, frame.height() / 2 - 10, w, 20));
  badge_->setImage(stretchedTagPicture({4, 9, 4, 9}));
  label_ = std::make_shared<ui::Label>(ui::Rect(0, 0, w, 20));
  label_->setText(kText);
  label_->setFont(ui::Font::boldSystemFont(12));
  label_->setTextColor(ui::Color::whiteColor());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setBackgroundColor(ui::Color::clearColor());
  badge_->addSubview(label_);
  addSubview(badge_);
}

// ---- NewAPPTagUtil ----

namespace NewAPPTagUtil {

namespace {

// The same hidden picture and label as an unread badge.
void addTagBadgeTo(ui::View& view) {
  if (!view.viewWithTag(kBadgeTag)) foundation::NewMsgNumberUtil::addNewMsgNumberView(view);
}

}  // namespace

void addAppTagView(ui::View& view) {
  if (!isPadDevice()) {
    addTagBadgeTo(view);
    return;
  }
  if (view.viewWithTag(kHolderTag)) return;
  auto holder = std::make_shared<ui::View>(
      ui::Rect((view.bounds().width() - kTabBadgeAreaWidth) / 2, 0, kTabBadgeAreaWidth, 44));
  holder->setTag(kHolderTag);
  holder->setBackgroundColor(ui::Color::clearColor());
  holder->setUserInteractionEnabled(false);
  holder->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);
  addTagBadgeTo(*holder);
  view.addSubview(holder);
}

ui::View* badgeCarrier(ui::View& view) {
  if (!isPadDevice()) return &view;
  return view.viewWithTag(kHolderTag);
}

void displayaddAppTagView(ui::View& view, std::optional<std::string_view> text) {
  const TagBadge b = findTagBadge(view);
  if (!b.picture) return;
  const double w = view.bounds().width();
  if (!text || text->empty()) {
    hideTagBadge(b);
  } else if (*text == kWordText) {
    const double d = widthOverNine(*text, 10);
    showTagBadge(b, {w - 13 - d / 2, -5, d + 18, 18}, std::string(*text), d + 18);
  } else {
    showTagDot(b, w - 7, -5, 12);
    if (b.label) {
      b.label->setFrame({0, 0, 12, 12});
      b.label->setHidden(false);
    }
  }
}

void displayaddTagViewOnTabar(ui::View& view, std::optional<std::string_view> text) {
  const TagBadge b = findTagBadge(view);
  if (!b.picture) return;
  // Placed from the right edge of an area centred on the icon, no wider
  // than the 80-point button of four tabs on a 320-point phone (the tablet's
  // holder): on wider phones the badge stays on the icon instead of drifting
  // towards the button's edge.
  const double w = std::min(view.bounds().width(), (view.bounds().width() + kTabBadgeAreaWidth) / 2);
  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  if (text && *text == kWordText) {
    const double d = widthOverNine(*text, 10);
    const double k = vesk ? -2 : 3;
    showTagBadge(b, {w - 18 + k - d / 2 - 10, 6, d + 18, 18}, std::string(*text), d + 18);
    return;
  }
  if (text && *text == kDotText) {
    const double s = vesk ? 9 : 12;
    const double m = vesk ? 2 : 5;
    showTagDot(b, w - s + m - 26, 5, s);
    // An empty label draws nothing; it stays hidden so the dot reads as one.
    if (b.label) {
      b.label->setText("");
      b.label->setFrame({0, 0, s, s});
      b.label->setHidden(true);
    }
    return;
  }
  const long n = text ? leadingInteger(*text) : 0;
  if (n == 0) {
    hideTagBadge(b);
  } else if (n < 0) {
    return;
  } else if (n < 10) {
    showTagBadge(b, {w - 35, 4, 20, 20}, std::to_string(n), 20);
  } else {
    const std::string shown = n < 100 ? std::to_string(n) : "99+";
    const double d = widthOverNine(shown, 12);
    // From 100 the picture is 2 points narrower than its label.
    const double narrower = n < 100 ? 0 : 2;
    showTagBadge(b, {w - 15 - d / 2 - 18, 4, d + 20 - narrower, 20}, shown, d + 20);
  }
}

}  // namespace NewAPPTagUtil

}  // namespace apps
