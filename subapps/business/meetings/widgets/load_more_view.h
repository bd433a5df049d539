// LoadMoreView: the footer of a paged table. It watches its table's content
// offset (the scroll view's offset watchers); scrolled past the end while
// ready (state 1) it turns to loading (0) and calls the owner's block. The
// owner sets the outcome: ready again (1), failed (2, a tap retries) or all
// shown (3). Other codes are stored and change nothing. The footer holds
// the table weakly and stops watching when it goes. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace meetings {

class LoadMoreView : public platform::ui::View {
 public:
  static constexpr int kLoading = 0;
  static constexpr int kReady = 1;
  static constexpr int kFailed = 2;
  static constexpr int kAllShown = 3;
  static constexpr char kLoadingText[] = "加载中..";
  static constexpr char kFailedText[] = "加载失败，点击重新加载";
  static constexpr char kAllShownText[] = "已显示全部";

  explicit LoadMoreView(const platform::ui::Rect& frame);
  ~LoadMoreView() override;
  const char* className() const override { return "LoadMoreView"; }

  std::int32_t state() const { return state_; }
  void setState(std::int32_t state);
  void setTableView(const std::shared_ptr<platform::ui::ScrollView>& tableView);
  platform::ui::ScrollView* tableView() const { return table_.lock().get(); }
  void setLoadMoreBlock(std::function<void()> block) { loadMoreBlock_ = std::move(block); }

  // The footer's tap: in state 2 it asks again.
  void onTap();

  platform::ui::Label& stateLabel() const { return *stateLabel_; }
  platform::ui::ActivityIndicatorView& progressView() const { return *progressView_; }

 private:
  void contentOffsetChanged(platform::ui::ScrollView& table);
  void stopWatching();

  std::shared_ptr<platform::ui::ActivityIndicatorView> progressView_;
  std::shared_ptr<platform::ui::Label> stateLabel_;
  std::int32_t state_ = kLoading;
  std::function<void()> loadMoreBlock_;
  std::weak_ptr<platform::ui::ScrollView> table_;
  std::uint64_t watch_ = 0;
};

}  // namespace meetings
