// The business modules' short notices and small widgets:
// - toasts on the progress overlay (success, error, message; on a view or,
//   without one, the key window), ktwTip's one-line notice;
// - VeskStaff_CommentConfig's loading overlays; VeskSpecial_AlertShow's
//   one-button alert;
// - AttributedLabel (coloured, re-fonted, underlined ranges), SearchView
//   (four fields, search and clear) and VeskSpecial_ProgressButton.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/alert.h"
#include "platform/ui/attributed_string.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/text_input.h"

namespace business {

// The toasts' time on screen.
inline constexpr double kToastSeconds = 2.0;

// ---- Toasts (a missing view: the key window; null when there is none) ----

// The named icon of the sub-app folder above the text, hidden after 2 s.
std::shared_ptr<platform::ui::ProgressOverlay> show(const std::string& text, const std::string& icon,
                                                    platform::ui::View* view);
std::shared_ptr<platform::ui::ProgressOverlay> showError(const std::string& text, platform::ui::View* view);
std::shared_ptr<platform::ui::ProgressOverlay> showSuccess(const std::string& text, platform::ui::View* view);
// On an overlay already shown: the icon and text, hidden after `delay`.
void showSuccess(platform::ui::ProgressOverlay& overlay, const std::string& text, double delay = kToastSeconds);
void showError(platform::ui::ProgressOverlay& overlay, const std::string& text, double delay = kToastSeconds);
// A spinner for an empty text, else the text alone; touches are swallowed
// only over a window. Hidden after 2 s.
std::shared_ptr<platform::ui::ProgressOverlay> showMessage(const std::string& text, platform::ui::View* view);
// The same, the overlay's own touch setting kept, hidden after `delay`.
std::shared_ptr<platform::ui::ProgressOverlay> showMessage(const std::string& text, platform::ui::View* view,
                                                           double delay);
std::shared_ptr<platform::ui::ProgressOverlay> showMessage(const std::string& text, platform::ui::View* view,
                                                           bool userInteractionEnabled, double delay);
// A spinner that stays until the caller hides it.
std::shared_ptr<platform::ui::ProgressOverlay> showMessag(const std::string& text, platform::ui::View* view);

// A one-line grey notice on the key window for 1 s; an empty text shows
// nothing.
std::shared_ptr<platform::ui::ProgressOverlay> ktwTip(const std::string& text);

class VeskStaff_CommentConfig {
 public:
  static std::shared_ptr<platform::ui::ProgressOverlay> showHud(platform::ui::View& view, const std::string& text);
  static void hideHud(platform::ui::View& view);
  // The named sub-app image and text for 1 s.
  static std::shared_ptr<platform::ui::ProgressOverlay> showHudSuccess(const std::string& text,
                                                                       platform::ui::View& view,
                                                                       const std::string& imageName);
  // The same, added to the view only after the current main-loop turn.
  static std::shared_ptr<platform::ui::ProgressOverlay> showHudFailed(const std::string& text,
                                                                      platform::ui::View& view,
                                                                      const std::string& imageName);
};

struct VeskSpecial_AlertShow {
  // No title, the message and the one button "确定".
  static std::shared_ptr<platform::ui::AlertView> alertShow(const std::string& message,
                                                            std::weak_ptr<platform::ui::AlertViewDelegate> delegate);
};

class AttributedLabel : public platform::ui::Label {
 public:
  using Label::Label;
  const char* className() const override { return "UILabel"; }
  // The text, and attString of it (nothing for none).
  void setText(const std::optional<std::string>& text);
  const std::optional<platform::ui::AttributedString>& attString() const { return attString_; }
  // Each acts only on a range that lies within the text.
  void setColor(platform::ui::Color color, int index, int length);
  using Label::setFont;
  void setFont(const platform::ui::Font& font, int index, int length);
  void setStyle(int underlineStyle, int index, int length);
  // attString drawn in place of the label's own text.
  void drawRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;

 private:
  bool edit(int index, int length, const std::function<void(platform::ui::TextAttributes&)>& change);
  std::optional<platform::ui::AttributedString> attString_;
};

class SearchView : public platform::ui::View {
 public:
  explicit SearchView(const platform::ui::Rect& frame);
  const char* className() const override { return "SearchView"; }
  platform::ui::TextField& feeDetailType() { return *feeDetailType_; }
  platform::ui::TextField& startTime() { return *startTime_; }
  platform::ui::TextField& endTime() { return *endTime_; }
  platform::ui::TextField& formCode() { return *formCode_; }
  platform::ui::Button& searchBtn() { return *searchBtn_; }
  platform::ui::Button& clearBtn() { return *clearBtn_; }
  void setSearchBlock(std::function<void()> block) { searchBlock_ = std::move(block); }
  // 1: the start date, 2: the end date.
  void setSelectDateBlock(std::function<void(int)> block) { selectDateBlock_ = std::move(block); }

  void onSearchBtnClick();
  void onStartDateButtonClick();
  void onEndDateButtonClick();
  // Empties the four fields.
  void clearDatas();
  void onTap();

 private:
  std::shared_ptr<platform::ui::TextField> feeDetailType_, startTime_, endTime_, formCode_;
  std::shared_ptr<platform::ui::Button> searchBtn_, clearBtn_;
  std::function<void()> searchBlock_;
  std::function<void(int)> selectDateBlock_;
};

class VeskSpecial_ProgressButton : public platform::ui::Button {
 public:
  explicit VeskSpecial_ProgressButton(const platform::ui::Rect& frame);
  // Pure blue, zero frame until the owner sizes it to the progress.
  platform::ui::View& pregressView() { return *pregressView_; }

 private:
  std::shared_ptr<platform::ui::View> pregressView_;
};

}  // namespace business
