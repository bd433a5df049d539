// What every store-task screen does the same way: its store-API calls sent
// as the call table says, the notices of an answer that carries no rows,
// the one-second dismissal after an expired login, and the menu row both
// module menus show. The answers' rows, page sizes and whether they append
// or replace stay with each screen. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/storetasks/store_task_records.h"

namespace business {

// The tab buttons' titles: the selected one and the other.
inline constexpr char kTabSelectedColour[] = "#028be6";
inline constexpr char kTabPlainColour[] = "#666666";

// The family's back button (popping the screen) and title.
void dressStoreTaskBar(platform::ui::ViewController& screen, BarFamily family, const std::string& title);

// The grouped tables' grey.
inline constexpr platform::ui::Color kGroupedTableBackground = platform::ui::Color::rgb255(239, 239, 244);

// Sends the call under its post key with the spinner on the
// view; none (and the no-network notice) while offline.
std::shared_ptr<VeskStoreRequest> sendStoreCall(const StoreTaskCall& call,
                                                std::weak_ptr<VeskStoreRequestDelegate> delegate,
                                                platform::ui::View& view);
// The same without the spinner, and sending nothing (quietly) while offline.
std::shared_ptr<VeskStoreRequest> sendStoreCallQuietly(const StoreTaskCall& call,
                                                       std::weak_ptr<VeskStoreRequestDelegate> delegate);
std::shared_ptr<VeskBusinessRequest> sendBusinessCall(const StoreTaskCall& call,
                                                      std::weak_ptr<VeskBusinessRequestDelegate> delegate,
                                                      platform::ui::View& view);

// An answer's "error_code" (its text; 6001 also dismisses the screen a
// second later) or else its "errorRequest", as a notice. `codeText` is the
// request class's table.
void noticeAnswerError(const platform::Dictionary& answer, platform::ui::ViewController& screen,
                       std::string (*codeText)(std::int64_t));
// "数据加载失败" / "网络链接超时", with the spinner hidden.
void noticeFailed(platform::ui::View& view);
void noticeTimedOut(platform::ui::View& view);
// Dismisses the screen's presentation one second from now, when it lives.
void dismissAfterASecond(platform::ui::ViewController& screen);

// Whether a drag ended with the end of the content pulled at least 52
// points up past the bottom, away from the top (the lists' load-more).
bool pulledPastEnd(const platform::ui::ScrollView& scrollView);
// The detail screens' inset: the section header scrolls away with the rows.
void scrollHeaderAway(platform::ui::ScrollView& scrollView);
// The replies' "答复人" badge (50 × 20) at the point.
std::shared_ptr<platform::ui::ImageView> repliedBadge(platform::ui::Point origin);

// Calls `follow` with the keyboard's notice and whether it shows, on every
// will-show and will-hide, while `owner` observes (it removes itself).
void observeKeyboard(const void* owner, std::function<void(const platform::Dictionary&, bool)> follow);
// Moves the view's top to `top` less the keyboard's height while it shows,
// back to 0 when it hides, in the keyboard's own animation.
void moveWithKeyboard(platform::ui::View& view, const platform::Dictionary& info, bool showing, double top);
// A tap on `view` outside its text inputs ends editing (the keyboard goes);
// the touch still reaches what is under it (a row, a button).
void endEditingOnTapOutside(platform::ui::View& view);

// A row of the module menus: the picture (19 square, 20 in) and the grey
// title 10 to its right, both centred, all × W / 375.
class ModuleMenuCell : public platform::ui::TableViewCell {
 public:
  explicit ModuleMenuCell(const std::string& reuseIdentifier);
  platform::ui::ImageView& headerImageView() { return *headerImageView_; }
  platform::ui::Label& titleLabel() { return *titleLabel_; }
  // {"title", "imageName"}: the picture read from the sub-app folder.
  void cellWithImageAndTitle(const platform::Dictionary& entry);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> headerImageView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
};

// The menu rows' height, W × 55 / 375.
double moduleMenuRowHeight();

}  // namespace business
