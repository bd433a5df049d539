// The news and video channels' data: one record for both, one data class
// for both, the differences as data (`ChannelKind`: flag, page sizes, the
// cached-page and liked keys, how "id" goes out, the end-of-refresh name).
//
// Pages are "/app/c" {"flag", "tid", "page", "pageSize"}; searches add
// "title". A non-empty first page replaces the channel's stored page
// (nulls dropped so it can be stored); later pages and searches never touch
// it. Failures reach the caller so a screen can end its indicator; a first
// page that times out also posts the kind's end-of-refresh name. Main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "platform/value.h"
#include "subapps/news/centre/news_requests.h"

namespace news {

inline constexpr char kTitleScrollKey[] = "titleScroll";
inline constexpr char kFirstStartKey[] = "firstStart";

// One article or one video. Texts are empty when the item lacks the key;
// JSON numbers arrive as their decimal text (an "id" of 123 is "123").
struct ChannelItem {
  std::string id, title, summary, text, createdTime, taxonomy, thumbnail, likeCount, shareCount, viewCount, sharedUrl,
      month;
  platform::Array images;
  // Video only.
  std::string cover, video, updatedTime, orderNumber;
  bool isSelected = false;
  std::int64_t timeid = 0;
  // The item as received (the searches open their rows from it).
  platform::Dictionary item;

  static ChannelItem fromDict(const platform::Dictionary& item);
  static std::vector<ChannelItem> models(const platform::Array& items);
  // Keyed archiving keeps only "timeid".
  platform::Dictionary archived() const;
  static ChannelItem unarchived(const platform::Dictionary& archive);
};
using VeskNewsModel = ChannelItem;
using VideoModel = ChannelItem;

struct ChannelKind {
  const char* flag;                // "news" / "video"
  const char* cacheKeySuffix;      // "%ld" + "OneNews" / "OneVideos"
  const char* likedKeySuffix;      // "%ld" + "news" / "videos"
  const char* endRefresh;          // "newsEndRefresh" / "videoEndRefresh"
  const char* searchIndexKey;      // "searchPgId" / "searchVdId"
  const char* centreTitle;         // "新闻中心" / "视频中心"
  int listPageSize = 20;
  int searchPageSize = 10;
};
extern const ChannelKind kNewsKind;
extern const ChannelKind kVideoKind;

// "12OneNews" for channel 12 of the news.
std::string cachedPageKey(const ChannelKind& kind, std::int64_t channel);
// "305news", "57videos".
std::string likedKey(const ChannelKind& kind, std::int64_t id);
// A text's leading integer (0 for none).
std::int64_t integerOf(std::string_view text);

// The stored channel list ("titleScroll"), empty when none.
platform::Array storedChannels();
// The channel a search covers: the stored index under the kind's search
// key, channel 0 of the list when the index is missing or outside it, tid 0
// without a list.
std::int64_t searchChannelId(const ChannelKind& kind);

class ChannelListDatas {
 public:
  // Nothing: the reply held no "data"."list".
  using ItemsCompletion = std::function<void(const std::optional<std::vector<ChannelItem>>& items)>;

  // `lastTimeid` is the list's own and never sent.
  static std::shared_ptr<platform::HttpTask> getList(const ChannelKind& kind, int pageSize, int page,
                                                     std::int64_t channel, std::int64_t lastTimeid,
                                                     ItemsCompletion completion, NewsFailure failure = nullptr);
  static std::shared_ptr<platform::HttpTask> search(const ChannelKind& kind, int pageSize, int page,
                                                    std::int64_t channel, const std::string& title,
                                                    ItemsCompletion completion, NewsFailure failure = nullptr);
  // The channel's stored first page (item dictionaries), empty when none.
  static platform::Array storedFirstPage(const ChannelKind& kind, std::int64_t channel);

  // The like toggle: "likeDown" when the liked flag reads "YES", else
  // "likeUp"; a done request sets the flag. `done` false: refused or failed.
  static std::shared_ptr<platform::HttpTask> toggleLike(const ChannelKind& kind, const platform::Value& id,
                                                        std::function<void(bool done, bool liked)> completion);
};

// The news names.
class NewsListDatas {
 public:
  // The channel list: the reply's "data" (absent when the reply has none).
  static std::shared_ptr<platform::HttpTask> getNewComputer(std::function<void(const platform::Value& data)> completion,
                                                            NewsFailure failure = nullptr);
  static std::shared_ptr<platform::HttpTask> getNewsList(int pageSize, int page, const std::string& flag,
                                                         std::int64_t channel, std::int64_t lastTimeid,
                                                         ChannelListDatas::ItemsCompletion completion,
                                                         NewsFailure failure = nullptr);
  static std::shared_ptr<platform::HttpTask> searchNewsList(int pageSize, int page, const std::string& flag,
                                                            std::int64_t channel, const std::string& title,
                                                            ChannelListDatas::ItemsCompletion completion,
                                                            NewsFailure failure = nullptr);
};

class VideoListDatas {
 public:
  static std::shared_ptr<platform::HttpTask> getVideoList(int pageSize, int page, const std::string& flag,
                                                          std::int64_t channel, std::int64_t lastTimeid,
                                                          ChannelListDatas::ItemsCompletion completion,
                                                          NewsFailure failure = nullptr);
  static std::shared_ptr<platform::HttpTask> searchVideoList(int pageSize, int page, const std::string& flag,
                                                             std::int64_t channel, const std::string& title,
                                                             ChannelListDatas::ItemsCompletion completion,
                                                             NewsFailure failure = nullptr);
};

// A counter request with "id" as given (a number from the lists, the text
// from the news detail and the video view count).
std::shared_ptr<platform::HttpTask> sendCounterWithId(std::string_view path, const platform::Value& id,
                                                      std::function<void(bool done)> completion,
                                                      NewsFailure failure = nullptr);

}  // namespace news
