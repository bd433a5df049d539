/*
 * Small helpers that turn raw values into display text, records, groups and request data, keeping
 * no state between calls. Detail records are filled through textOf, with DetailWebModel nesting
 * one DetailImageWebModel for each dictionary in its picture list. smartTime picks its wording by
 * asking isThisYear, isYesterday and isToday in that order. Both showAlertView overloads end in
 * showAlert, which defers to the main queue, while setTimeidAttributeWithModelArray edits the
 * caller's models in place.
 */
#include "subapps/news/centre/common_method.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

#include "platform/dates.h"
#include "platform/queue.h"
#include "platform/ui/alert.h"
#include "settings/build_settings.h"

namespace news {

// ---- VeskCommonMethod ----

std::string countTitle(std::int64_t count, std::string_view defaultTitle) {
  if (count == 0) return std::string(defaultTitle);
  if (count <= 9999) return std::to_string(count);
  // Whole thousands are cut off in integers first, so "%.1f" has nothing left to round: 19999
  // gives 19 and prints 1.9万, where dividing directly would print 2.0万.
  const std::int64_t thousands = count / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f万", static_cast<double>(thousands) / 10.0);
  std::string out = text;
  // 1.0万 → 1万; 10.0万 → 10万 (the value is truncated, never rounded up).
  if (out.size() > 5 && out.compare(out.size() - 5, 5, ".0万") == 0) out.erase(out.size() - 5, 2);
  return out;
}

void setTitleWithButton(platform::ui::Button& button, std::int64_t count, std::string_view defaultTitle) {
  button.setTitle(countTitle(count, defaultTitle));
}

std::string filterHTML(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('>', open + 1);
    // Leaving the loop keeps `at` just past the last complete tag, so the final append copies the
    // rest unchanged: "a<b>c<d" gives "ac<d".
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

namespace {

bool isDecimal(const std::string& s) {
  // The cap of 18 digits keeps std::stoll in monthBefore within 64 bits, so it cannot throw;
  // longer digit strings are compared as text.
  return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool monthBefore(const std::string& a, const std::string& b) {
  if (isDecimal(a) && isDecimal(b)) return std::stoll(a) > std::stoll(b);
  return a > b;
}

std::vector<platform::Array> newActivityData(const platform::Array& items) {
  std::vector<std::string> months;
  for (const auto& item : items) {
    const std::string month = item["month"].description();
    if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
  }
  std::stable_sort(months.begin(), months.end(), monthBefore);
  // The positions are taken after the sort, so a group's index is its month's place in descending
  // order. Months 9, 12, 9 are collected as 9, 12, sorted to 12, 9, and give a group of one item
  // followed by a group of two.
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < months.size(); ++i) index[months[i]] = i;
  std::vector<platform::Array> groups(months.size());
  for (const auto& item : items) groups[index[item["month"].description()]].push_back(item);
  return groups;
}

// ---- Detail-page records ----

std::string textOf(const platform::Value& value) {
  if (value.isString()) return value.string();
  if (value.isNumber()) return value.description();
  return {};
}

DetailImageWebModel DetailImageWebModel::detailImgWithDict(const platform::Dictionary& dict) {
  return {textOf(dict["ref"]), textOf(dict["width"]), textOf(dict["height"]), textOf(dict["src"])};
}

DetailWebModel DetailWebModel::detailWithDict(const platform::Dictionary& dict) {
  DetailWebModel m{textOf(dict["title"]), textOf(dict["ptime"]), textOf(dict["body"]), {}};
  for (const auto& img : dict["img"].array()) {
    if (img.isDictionary()) m.img.push_back(DetailImageWebModel::detailImgWithDict(img.dictionary()));
  }
  return m;
}

// ---- Time ----

bool isThisYear(double date, double now) { return platform::Calendar::current().isSameYear(date, now); }

bool isToday(double date, double now) { return platform::Calendar::current().isSameDay(date, now); }

bool isYesterday(double date, double now) {
  const platform::Calendar calendar = platform::Calendar::current();
  // Steps one calendar day from midnight instead of adding 86400 seconds, so days made shorter or
  // longer by a clock change still count as one. A failed date calculation answers false.
  auto next = calendar.dateByAdding(platform::DateComponents{.day = 1}, calendar.startOfDay(date));
  return next.ok() && calendar.isSameDay(*next, now);
}

std::string smartTime(std::string_view seconds, double now) {
  double date = 0;
  try {
    date = std::stod(std::string(seconds));
  } catch (...) {
    date = 0;
  }
  // The year is tested first, so 31 December seen on 1 January gets the full date and not "昨天".
  // Text that does not parse has become 0 and is formatted as a 1970 date.
  if (!isThisYear(date, now)) return platform::DateFormatter("yyyy-MM-dd HH:mm").format(date);
  if (isYesterday(date, now)) return platform::DateFormatter("昨天 HH:mm").format(date);
  if (isToday(date, now)) {
    const auto difference = static_cast<std::int64_t>(now - date);
    // Both divisions truncate toward zero: 5400 seconds is 1 hour and shows "1小时前", 59 seconds
    // shows "刚刚". A time later today gives values of zero or below and also reads "刚刚".
    const std::int64_t hours = difference / 3600;
    const std::int64_t minutes = (difference % 3600) / 60;
    if (hours < 1) return minutes < 1 ? "刚刚" : std::to_string(minutes) + "分钟前";
    return std::to_string(hours) + "小时前";
  }
  return platform::DateFormatter("MM-dd HH:mm").format(date);
}

// ---- Views ----

namespace {

platform::ui::View* lastSubviewOn(const platform::ui::View& view, double (*coordinate)(const platform::ui::View&)) {
  platform::ui::View* best = nullptr;
  for (const auto& sub : view.subviews()) {
    if (!best || coordinate(*sub) > coordinate(*best)) best = sub.get();
  }
  return best;
}

void showAlert(const std::string& title, const std::string& message,
               std::optional<std::weak_ptr<platform::ui::AlertViewDelegate>> delegate) {
  // The lambda copies its arguments because it runs after the caller has returned. The delegate
  // stays weak, so a waiting alert does not keep it alive.
  platform::mainQueue().async([title, message, delegate] {
    auto alert = std::make_shared<platform::ui::AlertView>(
        title, message, delegate.value_or(std::weak_ptr<platform::ui::AlertViewDelegate>()), "确定",
        std::vector<std::string>{});
    // Tests whether a delegate was passed, not whether it still exists, so an expired one still
    // gets the tag.
    if (delegate) alert->setTag(kDelegatedAlertTag);
    alert->show();
  });
}

}  // namespace

platform::ui::View* lastSubviewOnX(const platform::ui::View& view) {
  return lastSubviewOn(view, [](const platform::ui::View& v) { return v.frame().x(); });
}

platform::ui::View* lastSubviewOnY(const platform::ui::View& view) {
  return lastSubviewOn(view, [](const platform::ui::View& v) { return v.frame().y(); });
}

void showAlertView(const std::string& title, const std::string& message) { showAlert(title, message, std::nullopt); }

void showAlertView(const std::string& title, const std::string& message,
                   std::weak_ptr<platform::ui::AlertViewDelegate> delegate) {
  showAlert(title, message, std::move(delegate));
}

// ---- Version request and time stamps ----

platform::Dictionary veskUpdateNewVersion() {
  const std::string head = "?i=" + settings::buildSetting("PlatformManagerInterface") + "&m=getAppVersion";
  platform::Dictionary body{{"version.i", "1"},
                            {"appKey.s", settings::buildSetting("PlatformNewsAppKey")},
                            {"versionNumber.s", settings::buildSetting("CFBundleShortVersionString")},
                            {"platformType.s", "2"},
                            {"deviceType.s", "ios"}};
  // The request is an ordered pair: the "h" entry with the address part first, then the "b" entry
  // with the parameters, each wrapped in its own one-element array.
  platform::Array req{platform::Dictionary{{"h", platform::Array{platform::Dictionary{{"u.s", head}}}}},
                      platform::Dictionary{{"b", platform::Array{body}}}};
  return platform::Dictionary{{"req", req}};
}

void setTimeidAttributeWithModelArray(std::vector<platform::Dictionary>& models, std::string_view timeName) {
  const platform::DateFormatter formatter("yyyyMMddHHmmss");
  for (auto& model : models) {
    const std::int64_t seconds = model[timeName].longLongValue() / 1000;
    const std::string digits = formatter.format(static_cast<double>(seconds));
    // Fourteen digits fit easily in a long long: 2024-01-02 03:04:05 becomes 20240102030405. Empty
    // formatter output is replaced by "0", since std::stoll throws on an empty string.
    model.set("timeid", platform::Value(static_cast<long long>(std::stoll(digits.empty() ? "0" : digits))));
  }
}

}  // namespace news
