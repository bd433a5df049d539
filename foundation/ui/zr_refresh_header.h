// ZRRefreshHeader: the favourites list's pull-to-refresh header: a state
// text, an arrow that turns when a release would refresh, and a spinner
// while refreshing. 50 points high. Main thread.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform::ui

namespace foundation {

class ZRRefreshHeader : public platform::ui::View {
 public:
  enum class State { Idle, Pulling, Refreshing };
  static constexpr double kHeight = 50;

  ZRRefreshHeader();

  State state() const { return state_; }
  // A change to the current state does nothing.
  void setState(State state);

  platform::ui::Label& label() { return *label_; }
  platform::ui::ImageView& logo() { return *logo_; }
  platform::ui::ActivityIndicatorView& loading() { return *loading_; }

  void layoutSubviews() override;

 private:
  State state_ = State::Idle;
  bool entered_ = false;  // no state applied yet
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loading_;
};

}  // namespace foundation
