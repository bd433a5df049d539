// Pull up to load more: a table footer (a centred one-line title and a
// spinner left of it) that a list sets as its table's footer view and feeds
// its scroll reports. When the list says more can be loaded and the user
// pulls the content's end more than kTriggerDistance points above the
// visible area's bottom edge (bottom inset left out), the footer starts
// loading: the spinner shows and turns, and the list's load runs
// kLoadDelay seconds later on the main loop. Further pulls do nothing
// until endLoading. The title is the list's ("pull up for more", "no more
// records", or none).
//
// Main thread. The pending load is dropped when the footer is released
// first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {

class ActivityIndicatorView;
class Label;
class ScrollView;

class LoadMoreFooter : public View {
 public:
  static constexpr double kHeight = 40;
  static constexpr double kTitleWidth = 200;
  static constexpr double kTriggerDistance = 40;
  static constexpr double kLoadDelay = 0.5;

  explicit LoadMoreFooter(double width);
  const char* className() const override { return "LoadMoreFooter"; }

  Label& titleLabel() const { return *title_; }
  void setTitle(std::string title);
  ActivityIndicatorView& spinner() const { return *spinner_; }
  bool isLoading() const { return loading_; }

  // How far the content's end lies above the visible area's bottom edge
  // (negative while the end is below it).
  static double pullDistance(const ScrollView& scrollView);

  // How far the pull must pass (kTriggerDistance by default). A self-
  // starting footer takes -kHeight: it loads once its top edge comes above
  // the visible bottom (bottom inset left out), with no pull past the end.
  double triggerDistance() const { return triggerDistance_; }
  void setTriggerDistance(double distance) { triggerDistance_ = distance; }

  // A scroll report: starts loading (and answers true) when `hasMore`,
  // nothing is loading and the pull is past the trigger distance; `load`
  // runs after kLoadDelay unless the footer is gone by then.
  bool scrollViewDidScroll(const ScrollView& scrollView, bool hasMore, std::function<void()> load);
  // The load is over: the spinner stops and hides, pulls count again.
  void endLoading();

  void layoutSubviews() override;

 private:
  std::shared_ptr<Label> title_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  bool loading_ = false;
  double triggerDistance_ = kTriggerDistance;
};

}  // namespace platform::ui
