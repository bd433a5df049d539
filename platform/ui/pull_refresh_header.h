// A pull-to-refresh header driven by its owner: a tall view (460 points)
// the owner adds above a scroll view's content, and feeds the scroll view's
// scrolls and drag ends. Unlike RefreshControl it keeps no state of the
// list: it asks its delegate whether loading is under way and when the data
// was last updated, and tells it when the user pulled far enough.
//
//   normal → pulling (dragged more than kTriggerDistance past the top while
//   the delegate is not loading) → loading (released while pulling: the
//   delegate is told once and the top inset grows by up to kLoadingInset,
//   so the header's foot rests in view) → normal again when the owner says
//   loading finished (the inset shrinks back and the date is refreshed).
//
// The owner's own top inset is kept: the header only adds to it. Main
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {

class ActivityIndicatorView;
class PullRefreshHeader;
class ScrollView;

class PullRefreshHeaderDelegate {
 public:
  virtual ~PullRefreshHeaderDelegate() = default;
  // The user pulled far enough and let go.
  virtual void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeader& header) = 0;
  virtual bool pullRefreshHeaderIsLoading(PullRefreshHeader& header) = 0;
  // Wall time of the last update; none shows no date.
  virtual std::optional<double> pullRefreshHeaderLastUpdated(PullRefreshHeader& /*header*/) { return std::nullopt; }
};

class PullRefreshHeader : public View {
 public:
  enum class State { Normal, Pulling, Loading };
  static constexpr double kHeight = 460;
  static constexpr double kTriggerDistance = 65;
  static constexpr double kLoadingInset = 60;

  explicit PullRefreshHeader(const Rect& frame);
  ~PullRefreshHeader() override;
  const char* className() const override { return "PullRefreshHeader"; }

  void setDelegate(std::weak_ptr<PullRefreshHeaderDelegate> delegate) { delegate_ = std::move(delegate); }
  State state() const { return state_; }
  // "下拉刷新", "松开即可刷新", "加载中..." unless the owner set its own.
  const std::string& statusText() const { return status_; }
  // The texts of the normal, pulling and loading states.
  void setStatusTexts(std::string normal, std::string pulling, std::string loading);
  // "最后更新: yyyy-MM-dd HH:mm", or "" when the delegate gives no date.
  const std::string& lastUpdatedText() const { return updated_; }
  // Asks the delegate for the date again.
  void refreshLastUpdatedDate();

  void scrollViewDidScroll(ScrollView& scrollView);
  void scrollViewDidEndDragging(ScrollView& scrollView);
  // Loading ended: back to normal, the inset as it was.
  void scrollViewDataSourceDidFinishedLoading(ScrollView& scrollView);

  void drawRect(Context& context, const Rect& rect) const override;

 private:
  void setState(State state);
  bool delegateIsLoading();
  // How far the content is pulled past the owner's resting top.
  double pullDistance(const ScrollView& scrollView) const;
  void setAddedInset(ScrollView& scrollView, double added);

  std::weak_ptr<PullRefreshHeaderDelegate> delegate_;
  State state_ = State::Normal;
  double addedInset_ = 0;
  std::string status_;
  std::string texts_[3] = {"下拉刷新", "松开即可刷新", "加载中..."};
  std::string updated_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace platform::ui
