#include "subapps/news/centre/activity_data.h"

#include "foundation/log_util.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "subapps/news/centre/channel_data.h"
#include "subapps/news/centre/common_method.h"

namespace news {

ActivityCellModel ActivityCellModel::fromDict(const platform::Dictionary& item) {
  ActivityCellModel m;
  if (item["list"].isArray()) m.list = item["list"].array();
  m.pageSize = textOf(item["pageSize"]);
  m.totalPage = textOf(item["totalPage"]);
  m.totalRow = textOf(item["totalRow"]);
  m.firstPage = textOf(item["firstPage"]);
  m.lastPage = textOf(item["lastPage"]);
  m.title = textOf(item["title"]);
  m.summary = textOf(item["summary"]);
  m.text = textOf(item["text"]);
  m.likeCount = textOf(item["likeCount"]);
  m.month = textOf(item["month"]);
  m.shareCount = textOf(item["shareCount"]);
  m.viewCount = textOf(item["viewCount"]);
  m.createdTime = textOf(item["createdTime"]);
  m.thumbnail = textOf(item["thumbnail"]);
  m.applyUrl = textOf(item["applyUrl"]);
  m.taxonomy = textOf(item["taxonomy"]);
  m.id = textOf(item["id"]);
  if (item["images"].isArray()) m.images = item["images"].array();
  m.item = item;
  return m;
}

ActivityCellModel ActivityCellModel::detailWithDict(const platform::Dictionary& item) {
  ActivityCellModel m;
  m.title = textOf(item["title"]);
  m.createdTime = textOf(item["createdTime"]);
  m.text = textOf(item["text"]);
  for (const auto& img : item["img"].array()) {
    if (!img.isDictionary()) continue;
    const auto picture = DetailImageWebModel::detailImgWithDict(img.dictionary());
    m.images.push_back(platform::Dictionary{
        {"ref", picture.ref}, {"src", picture.src}, {"width", picture.width}, {"height", picture.height}});
  }
  return m;
}

std::vector<ActivityCellModel> ActivityCellModel::models(const platform::Array& items) {
  std::vector<ActivityCellModel> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (item.isDictionary()) out.push_back(fromDict(item.dictionary()));
  }
  return out;
}

std::vector<std::vector<ActivityCellModel>> ActivityCellModel::sections(const std::vector<platform::Array>& groups) {
  std::vector<std::vector<ActivityCellModel>> out;
  out.reserve(groups.size());
  for (const auto& g : groups) out.push_back(models(g));
  return out;
}

platform::Value withoutNulls(const platform::Value& value) {
  if (value.isArray()) {
    platform::Array out;
    for (const auto& v : value.array()) {
      if (!v.isNull()) out.push_back(withoutNulls(v));
    }
    return out;
  }
  if (value.isDictionary()) {
    platform::Dictionary out;
    for (const auto& [key, v] : value.dictionary()) {
      if (!v.isNull()) out.set(key, withoutNulls(v));
    }
    return out;
  }
  return value;
}

namespace {

platform::Dictionary pageParams(int pageSize, int page) {
  return platform::Dictionary{{"page", page}, {"pageSize", pageSize}};
}

std::shared_ptr<platform::HttpTask> search(platform::Dictionary params, ActivityGetListDatas::ModelsCompletion completion,
                                           NewsFailure failure) {
  return getSigned(
      kActivityPath, params,
      [completion](const platform::Value& reply) {
        auto list = replyList(reply);
        if (!completion) return;
        if (!list) {
          completion(std::nullopt);
          return;
        }
        completion(ActivityCellModel::models(*list));
      },
      [failure](const NewsError& e) {
        foundation::LogUtil::debug("ActivityGetListDatas search: " + e.message);
        if (failure) failure(e);
      });
}

}  // namespace

std::shared_ptr<platform::HttpTask> ActivityGetListDatas::getActivityList(int pageSize, int page,
                                                                          ListCompletion completion,
                                                                          NewsFailure failure) {
  return getSigned(
      kActivityPath, pageParams(pageSize, page),
      [page, completion](const platform::Value& reply) {
        auto list = replyList(reply);
        if (page == 1 && list && !list->empty()) {
          auto defaults = platform::UserDefaults::standard();
          defaults->removeObjectForKey(kNewOneActivity);
          if (auto st = defaults->set(kNewOneActivity, withoutNulls(*list)); !st.isOk()) {
            foundation::LogUtil::debug("ActivityGetListDatas getActivityList: first page not stored: " + st.message());
          }
        }
        if (completion) completion(list);
      },
      [page, failure](const NewsError& e) {
        if (page == 1) {
          foundation::LogUtil::debug("ActivityGetListDatas getActivityList: first page failed: " + e.message);
          if (e.code == kTimedOutCode) {
            platform::NotificationCenter::defaultCenter().post(kActivityEndRefresh);
          }
        }
        if (failure) failure(e);
      });
}

std::shared_ptr<platform::HttpTask> ActivityGetListDatas::searchActList(int pageSize, int page,
                                                                        const std::string& title,
                                                                        ModelsCompletion completion,
                                                                        NewsFailure failure) {
  platform::Dictionary params{{"title", title}, {"page", page}, {"pageSize", pageSize}};
  return search(std::move(params), std::move(completion), std::move(failure));
}

std::shared_ptr<platform::HttpTask> ActivityGetListDatas::searchActivityList(int pageSize, int page,
                                                                             const platform::Value& year,
                                                                             const std::string& title,
                                                                             ModelsCompletion completion,
                                                                             NewsFailure failure) {
  platform::Dictionary params{{"year", year}, {"title", title}, {"page", page}, {"pageSize", pageSize}};
  return search(std::move(params), std::move(completion), std::move(failure));
}

std::shared_ptr<platform::HttpTask> ActivityGetListDatas::getActivityLike(std::int64_t id, NewsSuccess completion) {
  return getSigned(kLikeUpPath, platform::Dictionary{{"id", static_cast<long long>(id)}}, std::move(completion),
                   [](const NewsError& e) { foundation::LogUtil::debug("ActivityGetListDatas getActivityLike: " + e.message); });
}

platform::Array ActivityGetListDatas::storedFirstPage() {
  return platform::UserDefaults::standard()->arrayForKey(kNewOneActivity);
}

std::shared_ptr<platform::HttpTask> sendCounter(std::string_view path, std::int64_t id,
                                                std::function<void(bool done)> completion, NewsFailure failure) {
  return sendCounterWithId(path, platform::Value(static_cast<long long>(id)), std::move(completion), std::move(failure));
}

}  // namespace news
