// The marks of app icons and tab buttons:
// - NewAppTagView: the fixed "New" tag beside a newly added app's name;
// - NewAPPTagUtil: one badge per host view, a hidden "app_new_push" picture
//   (tag 100) holding its label (tag 101), showing the word "new", a dot or
//   an unread number. On a tablet a transparent holder (tag 50, 80 × 44,
//   centred at the top of a tab button) carries the tab badge instead of the
//   button.
// Which text a badge shows is the caller's. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Label;
}  // namespace platform::ui

namespace apps {

class NewAppTagView : public platform::ui::View {
 public:
  static constexpr char kText[] = "New";
  explicit NewAppTagView(const platform::ui::Rect& frame);
  const char* className() const override { return "NewAppTagView"; }

  platform::ui::ImageView& badge() const { return *badge_; }
  platform::ui::Label& label() const { return *label_; }

 private:
  std::shared_ptr<platform::ui::ImageView> badge_;
  std::shared_ptr<platform::ui::Label> label_;
};

}  // namespace apps

namespace apps::NewAPPTagUtil {

inline constexpr int kBadgeTag = 100;
inline constexpr int kBadgeLabelTag = 101;
inline constexpr int kHolderTag = 50;
// The width tab badges are placed in, centred on the icon (a tablet's holder).
inline constexpr double kTabBadgeAreaWidth = 80;

// Adds the hidden badge once (a view that has one keeps it). On a tablet the
// holder is added too, once, carrying its own badge.
void addAppTagView(platform::ui::View& view);
// The view the tab badge of `view` lives on: its holder on a tablet (null
// when it has none), else the view itself.
platform::ui::View* badgeCarrier(platform::ui::View& view);
// Grid icons: "new" the word; any other non-empty text a 12 × 12 dot (the
// label keeps its text); empty or none hides. A view without a badge: nothing.
void displayaddAppTagView(platform::ui::View& view, std::optional<std::string_view> text);
// Tab buttons: "new" the word; "Push" a dot (9 in the VESK build, else 12);
// otherwise the text's leading integer (none or not a number: 0): 0 hides,
// a negative number changes nothing, 1–9 a 20 × 20 badge, from 10 one
// widened by the extra digits, from 100 "99+"; each on the icon at every
// phone width (kTabBadgeAreaWidth).
void displayaddTagViewOnTabar(platform::ui::View& view, std::optional<std::string_view> text);

}  // namespace apps::NewAPPTagUtil
