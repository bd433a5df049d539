// Pull to refresh. Attached to a scroll view (ScrollView::setRefreshControl)
// it sits just above the content and follows the drags: idle → pulling
// (pulled more than 60 points past the top while dragging) → refreshing
// (released while pulling). Entering refreshing from a pull sends
// value-changed once and grows the top inset by the control's height, so the
// content rests below it; endRefreshing shrinks the inset again and returns
// to idle. beginRefreshing (from code) shows the refreshing state without
// the event.
#pragma once

#include <string>

#include "platform/ui/control.h"

namespace platform::ui {

class ScrollView;

class RefreshControl : public Control {
 public:
  enum class State { Idle, Pulling, Refreshing };
  static constexpr double kHeight = 60;
  static constexpr double kTriggerDistance = 60;

  RefreshControl();
  const char* className() const override { return "UIRefreshControl"; }

  State refreshState() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }
  void beginRefreshing();
  void endRefreshing();
  // Text under the spinner.
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  void drawRect(Context& context, const Rect& rect) const override;

  // Called by the scroll view it is attached to.
  void scrollViewDidScroll(ScrollView& scrollView);
  void scrollViewDidEndDragging(ScrollView& scrollView);
  void placeInScrollView(ScrollView& scrollView);

 private:
  // How far the content is pulled past its resting top.
  double pullDistance(const ScrollView& scrollView) const;
  void setInsetGrown(ScrollView& scrollView, bool grown);

  State state_ = State::Idle;
  bool insetGrown_ = false;
  std::string title_;
};

}  // namespace platform::ui
