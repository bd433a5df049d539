// The news and video channels' screens: one channel centre (title bar over
// a paging area of one list per channel), one list base (stored first page,
// pull-down, pull-up footer, counter taps per button after 0.2 s), the two
// row cells, the news detail and the video detail. The differences between
// news and video are the `ChannelKind` and the few overrides of each list.
//
// Failed pages end their indicator and step the page number back. The
// video list plays a row's video inside the row (channel_playback.cc).
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_orientation.h"
#include "platform/media/ui/movie_player.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/load_more_footer.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/url_image_view.h"
#include "platform/ui/web_view.h"
#include "subapps/news/centre/channel_data.h"
#include "subapps/news/centre/root_screens.h"

namespace news {

inline constexpr double kCounterTapDelay = 0.2;
inline constexpr double kFirstStartWait = 1.3;

// "yyyy-MM-dd" of milliseconds since 1970 (whole seconds), device zone.
std::string dayText(const std::string& createdTimeMillis);
// The title bar's offset that centres a button: 0 near the left, the end
// near the right.
double titleBarOffset(double buttonCentreX, double contentWidth, double screenWidth);

class ChannelCellDelegate {
 public:
  virtual ~ChannelCellDelegate() = default;
  virtual void choseTerm(platform::ui::Button& button, platform::ui::TableViewCell& cell) = 0;
};

// A row cell with its three counters; `likeTag` and `shareTag` are the
// kind's.
class ChannelCell : public platform::ui::TableViewCell {
 public:
  ChannelCell(const char* reuseIdentifier, int likeTag, int shareTag);
  std::weak_ptr<ChannelCellDelegate> delegate;
  virtual void fill(const ChannelItem& item) = 0;
  platform::ui::Button& likeButton() const { return *like_; }
  platform::ui::Button& shareButton() const { return *share_; }
  platform::ui::Button& lookButton() const { return *look_; }

 protected:
  void fillCounters(const ChannelItem& item);
  void layoutCounters(double y, double height);
  std::shared_ptr<platform::ui::Button> look_, like_, share_;
};

class VeskNewsCell : public ChannelCell {
 public:
  static constexpr int kLikeTag = 4539;
  static constexpr int kShareTag = 4540;
  static constexpr double kHeight = 348;
  VeskNewsCell();
  const char* className() const override { return "VeskNewsCell"; }
  void fill(const ChannelItem& item) override;
  void layoutSubviews() override;
  ChannelItem NewsList;
  platform::ui::URLImageView& NewsTitleImg() const { return *picture_; }
  platform::ui::Label& NewsTitle() const { return *title_; }
  platform::ui::Label& newsDetailText() const { return *summary_; }
  platform::ui::Label& sendTime() const { return *time_; }

 private:
  std::shared_ptr<platform::ui::URLImageView> picture_;
  std::shared_ptr<platform::ui::Label> title_, summary_, time_;
};

class VideoCell : public ChannelCell {
 public:
  static constexpr int kLikeTag = 4672;
  static constexpr int kShareTag = 4673;
  static constexpr double kHeight = 241;
  static constexpr char kReuseIdentifier[] = "VideoCell";
  VideoCell();
  const char* className() const override { return "VideoCell"; }
  void fill(const ChannelItem& item) override;
  void layoutSubviews() override;
  ChannelItem videos;
  platform::ui::URLImageView& backgroundIV() const { return *cover_; }
  platform::ui::Label& videlName() const { return *title_; }
  platform::ui::Label& timeText() const { return *time_; }
  platform::ui::Button& playBtn() const { return *play_; }

 private:
  std::shared_ptr<platform::ui::URLImageView> cover_;
  std::shared_ptr<platform::ui::Label> title_, time_;
  std::shared_ptr<platform::ui::Button> play_;
};

// One channel's list: what the news and video lists share.
class ChannelListController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public ChannelCellDelegate {
 public:
  ChannelListController(const ChannelKind& kind, const platform::Dictionary& channel);
  ~ChannelListController() override;
  const ChannelKind& kind() const { return kind_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void launchRefresh();
  void bottomDragRefreshData();  // pull-down: page 1 replaces
  void topDragRefreshData();     // pull-up: the next page appended
  void endRefresh();
  void titleButtonRepeatClick();
  void tabBarButtonRepeatClick();
  void isReadyChange() { isReady_ = true; }

  std::int64_t pgmid() const { return pgmid_; }
  const std::vector<ChannelItem>& items() const { return items_; }
  int refreshCount() const { return refreshCount_; }
  bool isReady() const { return isReady_; }
  std::int64_t lastTimeid() const { return lastTimeid_; }
  platform::ui::TableView* tableView() const { return table_.get(); }
  platform::ui::RefreshControl* header() const { return header_.get(); }
  platform::ui::LoadMoreFooter* footer() const { return footer_.get(); }
  // Whether its view is in a window and its table is the scroll-to-top one.
  bool isFrontList();

  void choseTerm(platform::ui::Button& button, platform::ui::TableViewCell& cell) override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

 protected:
  virtual double rowHeight() const = 0;
  void reload();
  // The counter actions, run 0.2 s after the last tap on a button, for the
  // item the tap found.
  void likeItem(platform::ui::Button& button, const ChannelItem& item);
  void shareItem(const ChannelItem& item);
  ChannelItem* itemWithId(const std::string& id);

  const ChannelKind& kind_;
  std::int64_t pgmid_ = 0;
  std::vector<ChannelItem> items_;
  int refreshCount_ = 1;
  bool isReady_ = true;
  std::int64_t lastTimeid_ = 0;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::RefreshControl> header_;
  std::shared_ptr<platform::ui::LoadMoreFooter> footer_;

 private:
  void applyFirstPage(const std::optional<std::vector<ChannelItem>>& items);
  void setLastTimeid();
};

class VeskNewsListController : public ChannelListController {
 public:
  explicit VeskNewsListController(const platform::Dictionary& channel) : ChannelListController(kNewsKind, channel) {}
  ~VeskNewsListController() override;
  const char* className() const override { return "VeskNewsListController"; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  double rowHeight() const override { return VeskNewsCell::kHeight; }
};

class VeskVideoListTableController : public ChannelListController {
 public:
  explicit VeskVideoListTableController(const platform::Dictionary& channel)
      : ChannelListController(kVideoKind, channel) {}
  ~VeskVideoListTableController() override;
  const char* className() const override { return "VeskVideoListTableController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  // ---- Inline playback ----
  void startPlayVideo(platform::ui::Button& playButton);
  void closeAllVideo();
  void videoDidFinished();
  void fullScreenBtnClick(bool selected);
  void onDeviceOrientationChange();
  void toFullScreenWithInterfaceOrientation(int orientation);
  void toCell();
  void releasePlayer();
  void videosNumCountAdd(const ChannelItem& item);

  platform::media::PlayerView* playerView() const { return playerView_.get(); }
  std::optional<platform::ui::IndexPath> currentIndexPath() const { return currentIndexPath_; }
  VideoCell* currentCell() const { return currentCell_.lock().get(); }

 protected:
  double rowHeight() const override { return VideoCell::kHeight; }

 private:
  void observePlayer();
  void adjustPlayback(VideoCell& cell, platform::ui::IndexPath indexPath);
  bool playerInAView() const;

  std::shared_ptr<platform::media::PlayerView> playerView_;
  std::optional<platform::ui::IndexPath> currentIndexPath_;
  std::weak_ptr<VideoCell> currentCell_;
  bool observingOrientation_ = false;
};

// The channel centre of a kind: the title bar and the paging area.
class ChannelCenterController : public VeskBasicViewController, public platform::ui::ScrollViewDelegate {
 public:
  explicit ChannelCenterController(const ChannelKind& kind) : kind_(kind) {}
  ~ChannelCenterController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void titleViewBtnClick(platform::ui::Button& button);
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void showTargetViewWithIndex(std::size_t index);
  void searchBtn();

  const ChannelKind& kind() const { return kind_; }
  const platform::Array& titleData() const { return titleData_; }
  const std::vector<std::shared_ptr<ChannelListController>>& lists() const { return lists_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& titleBtnArray() const { return titleBtnArray_; }
  platform::ui::Button* selectedBtn() const { return selectedBtn_; }
  platform::ui::ScrollView* titleScrollView() const { return titleScrollView_.get(); }
  platform::ui::ScrollView* contentScrollView() const { return contentScrollView_.get(); }
  // The positions placed, in order (tests read which neighbours came).
  const std::vector<std::size_t>& placements() const { return placements_; }
  // The results screen the search bar opens for `keyWord`.
  virtual std::shared_ptr<platform::ui::ViewController> makeSearch(const std::string& keyWord) const = 0;

 protected:
  virtual std::shared_ptr<ChannelListController> makeList(const platform::Dictionary& channel) const = 0;
  // After every title tap (the video centre closes every player).
  virtual void afterTitleTap() {}

 private:
  void buildFromStoredChannels();
  void setAllChildController();
  void setAllPrepare();
  void setLayout(ChannelListController& list, std::size_t index);

  const ChannelKind& kind_;
  platform::Array titleData_;
  bool built_ = false;
  bool waitingFirstStart_ = false;
  std::vector<std::shared_ptr<ChannelListController>> lists_;
  std::vector<std::shared_ptr<platform::ui::Button>> titleBtnArray_;
  platform::ui::Button* selectedBtn_ = nullptr;
  std::shared_ptr<platform::ui::ScrollView> titleScrollView_, contentScrollView_;
  std::vector<std::size_t> placements_;
};

class VeskNewsCenterController : public ChannelCenterController {
 public:
  VeskNewsCenterController() : ChannelCenterController(kNewsKind) {}
  const char* className() const override { return kNewsCenterClassName; }
  std::shared_ptr<platform::ui::ViewController> makeSearch(const std::string& keyWord) const override;

 protected:
  std::shared_ptr<ChannelListController> makeList(const platform::Dictionary& channel) const override;
};

class VeskVideoCenterController : public ChannelCenterController {
 public:
  VeskVideoCenterController() : ChannelCenterController(kVideoKind) {}
  const char* className() const override { return kVideoCenterClassName; }
  void viewWillAppear(bool animated) override;
  std::shared_ptr<platform::ui::ViewController> makeSearch(const std::string& keyWord) const override;

 protected:
  std::shared_ptr<ChannelListController> makeList(const platform::Dictionary& channel) const override;
  void afterTitleTap() override;
};

// One article's page with its counters.
class VeskNewsDetailController : public VeskBasicViewController {
 public:
  static constexpr char kClassName[] = "VeskNewsDetailController";
  ~VeskNewsDetailController() override;
  const char* className() const override { return kClassName; }
  ChannelItem newsModel;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  std::string pageHtml() const;
  void viewCountNumAdd();
  void likeNumAdd(platform::ui::Button& button);
  void todoSomething(platform::ui::Button& button);
  void shareNumAdd(platform::ui::Button& button);

  std::int64_t likeNum() const { return likeNum_; }
  std::int64_t shareNum() const { return shareNum_; }
  std::int64_t viewCountNum() const { return viewCountNum_; }
  platform::ui::WebView* myWebView() const { return myWebView_.get(); }
  platform::ui::View* thirdBootm() const { return thirdBootm_.get(); }
  platform::ui::Button* leftBtn() const { return leftBtn_.get(); }
  platform::ui::Button* likeBtn() const { return likeBtn_.get(); }
  platform::ui::Button* shareBtn() const { return shareBtn_.get(); }

 private:
  void configBottomView();
  platform::Value idText() const { return platform::Value(newsModel.id); }

  std::int64_t likeNum_ = 0, shareNum_ = 0, viewCountNum_ = 0;
  std::shared_ptr<platform::ui::WebView> myWebView_;
  std::shared_ptr<platform::ui::View> thirdBootm_;
  std::shared_ptr<platform::ui::Button> leftBtn_, likeBtn_, shareBtn_;
};

// The bottom bar's button widths on a screen `width` wide ({share and like,
// view}).
std::pair<double, double> newsDetailButtonWidths(double width, double height);

// One video full width under the navigation bar, with the list's
// full-screen layouts.
class VeskVideoDetailController : public VeskBasicViewController {
 public:
  static constexpr char kClassName[] = "VeskVideoDetailController";
  ~VeskVideoDetailController() override;
  const char* className() const override { return kClassName; }
  std::string URLString;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void fullScreenBtnClick(bool selected);
  void onDeviceOrientationChange();
  void toFullScreenWithInterfaceOrientation(int orientation);
  void toNormal();
  void releasePlayer();

  const platform::ui::Rect& playerFrame() const { return playerFrame_; }
  platform::media::PlayerView* playerView() const { return playerView_.get(); }

 private:
  platform::ui::Rect playerFrame_;
  std::shared_ptr<platform::media::PlayerView> playerView_;
  bool observingOrientation_ = false;
};

// What turning the device does to a playing video: 3 or 4 full screen
// turned so, 1 back into its place, 0 nothing.
int playbackTurnFor(platform::DeviceOrientation orientation, bool fullscreen);

// Playback layouts the list and the detail share. `o` is 3 (+90°) or 4
// (−90°); the player goes onto the key window over `screen`'s size.
void playerToFullScreen(platform::media::PlayerView& player, const platform::ui::View& screen, int orientation);
// Back into `parent` at `frame` over 0.5 s; then the flag and the
// full-screen button clear and the status bar shows.
void playerToFrame(const std::shared_ptr<platform::media::PlayerView>& player, platform::ui::View& parent,
                   const platform::ui::Rect& frame);
// Cancels the item's seeks and loading, pauses, takes the view and its
// layer out and empties the player.
void releasePlayerView(std::shared_ptr<platform::media::PlayerView>& player);

}  // namespace news
