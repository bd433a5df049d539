#include "platform/ui/pull_refresh_header.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/test_clock.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using TS = TouchSynthesizer;

// The owner: answers the header's questions and feeds it the scroll view's
// reports, as a list screen does.
class Owner : public PullRefreshHeaderDelegate, public ScrollViewDelegate {
 public:
  std::shared_ptr<PullRefreshHeader> header;
  bool loading = false;
  int triggers = 0;
  int dateQuestions = 0;
  void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeader&) override {
    ++triggers;
    loading = true;
  }
  bool pullRefreshHeaderIsLoading(PullRefreshHeader&) override { return loading; }
  std::optional<double> pullRefreshHeaderLastUpdated(PullRefreshHeader&) override {
    ++dateQuestions;
    return wallNow();
  }
  void scrollViewDidScroll(ScrollView& s) override { header->scrollViewDidScroll(s); }
  void scrollViewDidEndDragging(ScrollView& s, bool) override { header->scrollViewDidEndDragging(s); }
};

class PullRefreshHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    scroll_->setContentSize({320, 1000});
    scroll_->setContentInset({64, 0, 0, 0});  // the owner's own inset, under a bar
    scroll_->setContentOffset({0, -64});
    owner_->header = std::make_shared<PullRefreshHeader>(Rect(0, -460, 320, 460));
    owner_->header->setDelegate(owner_);
    scroll_->addSubview(owner_->header);
    scroll_->setDelegate(owner_);
    window_->addSubview(scroll_);
  }
  // Pulls `points` of finger travel down (half of it moves the content).
  void pull(double points, bool release = true) {
    finger_ = TS::down({100, 100});
    for (int i = 1; i <= 10; ++i) {
      TS::wait(0.1);
      TS::move(finger_, {100, 100 + points * i / 10});
    }
    if (release) TS::up(finger_);
  }

  ScopedManualClock clock_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ScrollView> scroll_ = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  int finger_ = 0;
};

TEST_F(PullRefreshHeaderTest, APullFarEnoughTriggersOnceAndFinishingRestoresTheOwnersInset) {
  pull(100);  // 50 points: not far enough
  VirtualTime::advance(2);
  EXPECT_EQ(owner_->triggers, 0);
  EXPECT_EQ(owner_->header->state(), PullRefreshHeader::State::Normal);
  EXPECT_EQ(owner_->header->statusText(), "下拉刷新");

  pull(200, false);
  EXPECT_EQ(owner_->header->state(), PullRefreshHeader::State::Pulling);
  EXPECT_EQ(owner_->header->statusText(), "松开即可刷新");
  TS::up(finger_);
  VirtualTime::advance(2);
  EXPECT_EQ(owner_->triggers, 1);
  EXPECT_EQ(owner_->header->state(), PullRefreshHeader::State::Loading);
  EXPECT_EQ(scroll_->contentInset().top, 64 + PullRefreshHeader::kLoadingInset);

  // While the owner is loading a further pull triggers nothing.
  pull(200);
  VirtualTime::advance(2);
  EXPECT_EQ(owner_->triggers, 1);

  const int asked = owner_->dateQuestions;
  owner_->loading = false;
  owner_->header->scrollViewDataSourceDidFinishedLoading(*scroll_);
  EXPECT_EQ(owner_->header->state(), PullRefreshHeader::State::Normal);
  EXPECT_EQ(scroll_->contentInset().top, 64);
  EXPECT_EQ(scroll_->contentOffset().y, -64);
  EXPECT_EQ(owner_->dateQuestions, asked + 1);
  EXPECT_EQ(owner_->header->lastUpdatedText().rfind("最后更新: 2026-01-01 08:", 0), 0u)
      << owner_->header->lastUpdatedText();
}

TEST_F(PullRefreshHeaderTest, TheOwnerNamesTheStatesTexts) {
  owner_->header->setStatusTexts("下拉可刷新数据", "松开加载数据", "正在获取数据");
  EXPECT_EQ(owner_->header->statusText(), "下拉可刷新数据");
  pull(200, false);
  EXPECT_EQ(owner_->header->statusText(), "松开加载数据");
  TS::up(finger_);
  VirtualTime::advance(2);
  EXPECT_EQ(owner_->header->statusText(), "正在获取数据");
}

}  // namespace
}  // namespace platform::ui
