/*
 * Fetches, searches, stores and likes the rows of two channels, news and video, which run through
 * the same code and differ by the ChannelKind passed in. The news and video wrappers forward to
 * ChannelListDatas, which builds the parameters, sends them with getSigned and turns the reply
 * into ChannelItem rows. User defaults are the shared state: the channel list, the chosen search
 * index, the first page of each channel and the liked flags. A usable first page is stored before
 * its completion runs, so a screen that reads the stored page from there meets the new rows.
 */
#include "subapps/news/centre/channel_data.h"

#include <charconv>

#include "foundation/log_util.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "subapps/news/centre/activity_data.h"
#include "subapps/news/centre/common_method.h"

namespace news {

// The values are positional and must follow the field order of ChannelKind. The suffixes are part
// of the keys in user defaults, so changing one leaves pages or liked flags already stored under
// the old key unread.
const ChannelKind kNewsKind{"news", "OneNews", "news", kNewsEndRefresh, "searchPgId", "新闻中心", 20, 10};
const ChannelKind kVideoKind{"video", "OneVideos", "videos", kVideoEndRefresh, "searchVdId", "视频中心", 20, 10};

// The counts stay text here while timeid becomes a number; use integerOf where a text field has to
// be calculated with.
ChannelItem ChannelItem::fromDict(const platform::Dictionary& item) {
  ChannelItem m;
  m.id = textOf(item["id"]);
  m.title = textOf(item["title"]);
  m.summary = textOf(item["summary"]);
  m.text = textOf(item["text"]);
  m.createdTime = textOf(item["createdTime"]);
  m.taxonomy = textOf(item["taxonomy"]);
  m.thumbnail = textOf(item["thumbnail"]);
  m.likeCount = textOf(item["likeCount"]);
  m.shareCount = textOf(item["shareCount"]);
  m.viewCount = textOf(item["viewCount"]);
  m.sharedUrl = textOf(item["sharedUrl"]);
  m.month = textOf(item["month"]);
  // Any other type, or a missing key, leaves the images at their default.
  if (item["images"].isArray()) m.images = item["images"].array();
  m.cover = textOf(item["cover"]);
  m.video = textOf(item["video"]);
  m.updatedTime = textOf(item["updatedTime"]);
  m.orderNumber = textOf(item["orderNumber"]);
  m.isSelected = item["isSelected"].boolValue();
  m.timeid = item["timeid"].longLongValue();
  // The whole source dictionary is kept too, so fields not picked out above can still be reached.
  m.item = item;
  return m;
}

// Entries that are not dictionaries are dropped and the order is kept. A list of dictionary, text,
// dictionary gives two items, so the result can be shorter than the page the server sent.
std::vector<ChannelItem> ChannelItem::models(const platform::Array& items) {
  std::vector<ChannelItem> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (item.isDictionary()) out.push_back(fromDict(item.dictionary()));
  }
  return out;
}

// Only timeid survives archiving; after a round trip through unarchived the other fields have
// their defaults.
platform::Dictionary ChannelItem::archived() const {
  return platform::Dictionary{{"timeid", static_cast<long long>(timeid)}};
}

ChannelItem ChannelItem::unarchived(const platform::Dictionary& archive) {
  ChannelItem m;
  m.timeid = archive["timeid"].longLongValue();
  return m;
}

// The number comes first, then the suffix. News and video with the same channel number stay apart
// only because their suffixes differ.
std::string cachedPageKey(const ChannelKind& kind, std::int64_t channel) {
  return std::to_string(channel) + kind.cacheKeySuffix;
}

// Built like the page key, so the two suffixes of a kind must differ too: otherwise channel 7 and
// item 7 would share one entry.
std::string likedKey(const ChannelKind& kind, std::int64_t id) { return std::to_string(id) + kind.likedKeySuffix; }

// Reads the leading integer and ignores what follows: " +42abc" gives 42, "-5" gives -5, and "abc"
// or empty text gives 0.
std::int64_t integerOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // std::from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  // The result code is not needed: without digits, or with a number too large for 64 bits, v is
  // left at 0.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

platform::Array storedChannels() { return platform::UserDefaults::standard()->arrayForKey(kTitleScrollKey); }

// The channel a search runs in, or 0 when no channels are stored. With three channels, a stored
// index of "2" picks the third, while "5", "-1" or text without a number picks the first.
std::int64_t searchChannelId(const ChannelKind& kind) {
  const platform::Array channels = storedChannels();
  if (channels.empty()) return 0;
  std::int64_t index = integerOf(platform::UserDefaults::standard()->objectForKey(kind.searchIndexKey).stringValue());
  // The channel list may have become shorter since the index was stored. The check must precede
  // the cast below, where a negative index would turn into a huge one.
  if (index < 0 || index >= static_cast<std::int64_t>(channels.size())) index = 0;
  return integerOf(textOf(channels[static_cast<std::size_t>(index)]["orgId"]));
}

namespace {

platform::Dictionary pageParams(const ChannelKind& kind, int pageSize, int page, std::int64_t channel) {
  return platform::Dictionary{{"flag", kind.flag},
                              {"tid", static_cast<long long>(channel)},
                              {"page", page},
                              {"pageSize", pageSize}};
}

// Keeps two outcomes apart: an empty optional when the reply holds no list, an empty vector when
// the list holds no dictionaries.
void deliver(const platform::Value& reply, const ChannelListDatas::ItemsCompletion& completion) {
  if (!completion) return;
  auto list = replyList(reply);
  if (!list) {
    completion(std::nullopt);
    return;
  }
  completion(ChannelItem::models(*list));
}

}  // namespace

std::shared_ptr<platform::HttpTask> ChannelListDatas::getList(const ChannelKind& kind, int pageSize, int page,
                                                              std::int64_t channel, std::int64_t /*lastTimeid*/,
                                                              ItemsCompletion completion, NewsFailure failure) {
  // The callbacks run after this function has returned and hold only this pointer, so the kind
  // must outlive the request. kNewsKind and kVideoKind do; a local ChannelKind would not.
  const ChannelKind* k = &kind;
  return getSigned(
      kListPath, pageParams(kind, pageSize, page, channel),
      [k, page, channel, completion](const platform::Value& reply) {
        if (page == 1) {
          auto list = replyList(reply);
          // A first page without usable rows leaves the earlier stored page in place.
          if (list && !ChannelItem::models(*list).empty()) {
            auto defaults = platform::UserDefaults::standard();
            const std::string key = cachedPageKey(*k, channel);
            // Since the old page goes first, a failed set leaves nothing stored for the channel
            // instead of outdated rows.
            defaults->removeObjectForKey(key);
            // A failed write is only logged; the rows are still delivered below.
            if (auto st = defaults->set(key, withoutNulls(*list)); !st.isOk()) {
              foundation::LogUtil::debug(std::string(k->flag) + " first page not stored: " + st.message());
            }
          }
        }
        deliver(reply, completion);
      },
      [k, page, failure](const NewsError& e) {
        if (page == 1) {
          foundation::LogUtil::debug(std::string(k->flag) + " list: first page failed: " + e.message);
          // Other errors, and timeouts on later pages, are reported through the failure callback
          // alone. Here the notification goes out before that callback.
          if (e.code == kTimedOutCode) platform::NotificationCenter::defaultCenter().post(k->endRefresh);
        }
        if (failure) failure(e);
      });
}

// The same path and parameters as the list, plus the title. Results are neither stored nor
// announced, so a search for page 1 cannot replace the channel's stored first page.
std::shared_ptr<platform::HttpTask> ChannelListDatas::search(const ChannelKind& kind, int pageSize, int page,
                                                             std::int64_t channel, const std::string& title,
                                                             ItemsCompletion completion, NewsFailure failure) {
  platform::Dictionary params = pageParams(kind, pageSize, page, channel);
  params.set("title", title);
  return getSigned(
      kListPath, params, [completion](const platform::Value& reply) { deliver(reply, completion); },
      [failure](const NewsError& e) {
        if (failure) failure(e);
      });
}

// Gives the rows as dictionaries, as they were stored; ChannelItem::models turns them into items.
platform::Array ChannelListDatas::storedFirstPage(const ChannelKind& kind, std::int64_t channel) {
  return platform::UserDefaults::standard()->arrayForKey(cachedPageKey(kind, channel));
}

// Sends the opposite of the stored flag; a missing flag counts as not liked. The flag changes only
// when the reply confirms, so wait for the completion before calling again for the same id.
std::shared_ptr<platform::HttpTask> ChannelListDatas::toggleLike(const ChannelKind& kind, const platform::Value& id,
                                                                 std::function<void(bool done, bool liked)> completion) {
  // The key uses the id parsed as an integer, while the request carries the id unchanged.
  const std::string key = likedKey(kind, integerOf(id.stringValue()));
  const bool withdraw = platform::UserDefaults::standard()->stringForKey(key) == "YES";
  return sendCounterWithId(withdraw ? kLikeDownPath : kLikeUpPath, id, [key, withdraw, completion](bool done) {
    if (done) (void)platform::UserDefaults::standard()->set(key, withdraw ? "NO" : "YES");
    // From not liked, a confirmed reply reports (true, true) and a refused one (false, false).
    // From liked, they are (true, false) and (false, true).
    if (completion) completion(done, done ? !withdraw : withdraw);
  });
}

// Hands on only the reply's "data" member, not the whole reply.
std::shared_ptr<platform::HttpTask> NewsListDatas::getNewComputer(
    std::function<void(const platform::Value& data)> completion, NewsFailure failure) {
  return getChannelList(
      [completion](const platform::Value& reply) {
        if (completion) completion(reply["data"]);
      },
      [failure](const NewsError& e) {
        if (failure) failure(e);
      });
}

std::shared_ptr<platform::HttpTask> NewsListDatas::getNewsList(int pageSize, int page, const std::string&,
                                                               std::int64_t channel, std::int64_t lastTimeid,
                                                               ChannelListDatas::ItemsCompletion completion,
                                                               NewsFailure failure) {
  // getList keeps a pointer to the kind, which is why a namespace-scope object is passed.
  return ChannelListDatas::getList(kNewsKind, pageSize, page, channel, lastTimeid, std::move(completion),
                                   std::move(failure));
}

std::shared_ptr<platform::HttpTask> NewsListDatas::searchNewsList(int pageSize, int page, const std::string&,
                                                                  std::int64_t channel, const std::string& title,
                                                                  ChannelListDatas::ItemsCompletion completion,
                                                                  NewsFailure failure) {
  return ChannelListDatas::search(kNewsKind, pageSize, page, channel, title, std::move(completion),
                                  std::move(failure));
}

std::shared_ptr<platform::HttpTask> VideoListDatas::getVideoList(int pageSize, int page, const std::string&,
                                                                 std::int64_t channel, std::int64_t lastTimeid,
                                                                 ChannelListDatas::ItemsCompletion completion,
                                                                 NewsFailure failure) {
  return ChannelListDatas::getList(kVideoKind, pageSize, page, channel, lastTimeid, std::move(completion),
                                   std::move(failure));
}

std::shared_ptr<platform::HttpTask> VideoListDatas::searchVideoList(int pageSize, int page, const std::string&,
                                                                    std::int64_t channel, const std::string& title,
                                                                    ChannelListDatas::ItemsCompletion completion,
                                                                    NewsFailure failure) {
  return ChannelListDatas::search(kVideoKind, pageSize, page, channel, title, std::move(completion),
                                  std::move(failure));
}

std::shared_ptr<platform::HttpTask> sendCounterWithId(std::string_view path, const platform::Value& id,
                                                      std::function<void(bool done)> completion, NewsFailure failure) {
  // The path is only a view, so it is copied for the failure callback, which may run after the
  // caller's text is gone.
  const std::string where(path);
  return getSigned(
      path, platform::Dictionary{{"id", id}},
      [completion](const platform::Value& reply) {
        // A reply alone does not mean success; counterDone decides from its content.
        if (completion) completion(counterDone(reply));
      },
      [where, failure](const NewsError& e) {
        foundation::LogUtil::debug("news counter " + where + ": " + e.message);
        if (failure) failure(e);
      });
}

}  // namespace news
