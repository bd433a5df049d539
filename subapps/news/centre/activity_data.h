// The activity channel's data: the activity record, the list, search and
// like requests to the news server's activity paths, and the stored first
// page ("newOneActivity"). Completions and failures run on the main loop;
// a failure reaches the caller (so a screen can end its indicator), and a
// first page that times out also posts "activityEndRefresh" once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/value.h"
#include "subapps/news/centre/news_requests.h"

namespace news {

// One activity. Texts are empty when the item lacks the key; numbers arrive
// as their decimal text; `images` is the item's array as received.
struct ActivityCellModel {
  platform::Array list;
  std::string pageSize, totalPage, totalRow, firstPage, lastPage;
  std::string title, summary, text, likeCount, month, shareCount, viewCount, createdTime, thumbnail, applyUrl,
      taxonomy, id;
  platform::Array images;
  // The item as received (a search row of another channel opens from it).
  platform::Dictionary item;

  static ActivityCellModel fromDict(const platform::Dictionary& item);
  // Only title, createdTime, text and the "img" pictures.
  static ActivityCellModel detailWithDict(const platform::Dictionary& item);
  static std::vector<ActivityCellModel> models(const platform::Array& items);
  static std::vector<std::vector<ActivityCellModel>> sections(const std::vector<platform::Array>& groups);
};

// The row cell's declared model; nothing fills it.
struct ActivitiesCellModel {
  std::string title, text, likeCount, month, shareCount, viewCount, createdTime, thumbnail;
};

// A value without its JSON nulls (dictionary entries dropped, array
// elements dropped), so that it can be stored as a property list.
platform::Value withoutNulls(const platform::Value& value);

class ActivityGetListDatas {
 public:
  static constexpr int kCentrePageSize = 20;
  static constexpr int kSearchPageSize = 10;

  using ListCompletion = std::function<void(const std::optional<platform::Array>& list)>;
  using ModelsCompletion = std::function<void(const std::optional<std::vector<ActivityCellModel>>& models)>;

  // "/app/ac" {"page", "pageSize"}; the completion gets reply.data.list
  // (nothing when absent). A non-empty first page replaces the stored one.
  static std::shared_ptr<platform::HttpTask> getActivityList(int pageSize, int page, ListCompletion completion,
                                                             NewsFailure failure = nullptr);
  // "/app/ac" {"title", "page", "pageSize"}, the list as models.
  static std::shared_ptr<platform::HttpTask> searchActList(int pageSize, int page, const std::string& title,
                                                           ModelsCompletion completion, NewsFailure failure = nullptr);
  // The same with "year" before the title (passed on unchanged).
  static std::shared_ptr<platform::HttpTask> searchActivityList(int pageSize, int page, const platform::Value& year,
                                                                const std::string& title, ModelsCompletion completion,
                                                                NewsFailure failure = nullptr);
  // "/app/ac/likeUp" {"id"}; the whole reply.
  static std::shared_ptr<platform::HttpTask> getActivityLike(std::int64_t id, NewsSuccess completion);

  // The stored first page (item dictionaries), empty when none.
  static platform::Array storedFirstPage();
};

// A counter request ("/app/ac/likeUp", "likeDown", "shareUp", "viewCount")
// for one id: done when the server answers "data" 1.
std::shared_ptr<platform::HttpTask> sendCounter(std::string_view path, std::int64_t id,
                                                std::function<void(bool done)> completion,
                                                NewsFailure failure = nullptr);

}  // namespace news
