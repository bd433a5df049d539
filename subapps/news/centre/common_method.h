// Shared helpers of the news centre: count texts on buttons, tag stripping,
// month grouping of activities, the detail-page picture records, relative
// times, and a few view, image and model helpers. Frame accessors are the
// business shell's (subapps/business/shell/ui/view_categories.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"
#include "platform/value.h"

namespace platform::ui {
class AlertViewDelegate;
}

namespace news {

// ---- VeskCommonMethod ----

// The default text for 0; the decimal count up to 9999 (negatives too);
// above, tenths of ten thousand truncated, "万" appended and a ".0" dropped
// (10000 → 1万, 12345 → 1.2万, 100000 → 10万).
std::string countTitle(std::int64_t count, std::string_view defaultTitle);
void setTitleWithButton(platform::ui::Button& button, std::int64_t count, std::string_view defaultTitle);

// Every tag ("<" up to the next ">") removed in one pass; entities kept, a
// "<" without a later ">" kept with what follows it.
std::string filterHTML(std::string_view text);

// Whether `a` sorts before `b` in descending month order: two decimal texts
// compare as numbers ("12" before "9"), anything else as text.
bool monthBefore(const std::string& a, const std::string& b);
// One group per distinct "month" (its text form), months in descending
// order, items in input order within a group.
std::vector<platform::Array> newActivityData(const platform::Array& items);

// ---- Detail-page records ----

struct DetailImageWebModel {
  std::string ref;
  std::string width;
  std::string height;
  std::string src;
  static DetailImageWebModel detailImgWithDict(const platform::Dictionary& dict);
};

struct DetailWebModel {
  std::string title;
  std::string ptime;
  std::string body;
  std::vector<DetailImageWebModel> img;
  static DetailWebModel detailWithDict(const platform::Dictionary& dict);
};

// A value as the models keep it: a text as is, a number's decimal text,
// nothing for absent or null.
std::string textOf(const platform::Value& value);

// ---- Time ----

// `seconds` (since 1970, as text) relative to `now`, in the device's zone:
// another year "yyyy-MM-dd HH:mm"; yesterday "昨天 HH:mm"; today "刚刚",
// "N分钟前" or "N小时前"; else "MM-dd HH:mm".
std::string smartTime(std::string_view seconds, double now = platform::wallNow());
bool isThisYear(double date, double now = platform::wallNow());
bool isToday(double date, double now = platform::wallNow());
bool isYesterday(double date, double now = platform::wallNow());

// ---- Views and images ----

// The subview with the greatest x (y), the earliest among equals; null
// without subviews.
platform::ui::View* lastSubviewOnX(const platform::ui::View& view);
platform::ui::View* lastSubviewOnY(const platform::ui::View& view);
// A standard alert with "确定", shown on a later turn of the main loop; the
// delegated one carries the tag 10086.
void showAlertView(const std::string& title, const std::string& message);
void showAlertView(const std::string& title, const std::string& message,
                   std::weak_ptr<platform::ui::AlertViewDelegate> delegate);
inline constexpr int kDelegatedAlertTag = 10086;
// Pictures are never tinted here: the image as it is.
inline platform::ui::Image imageWithOriginImage(platform::ui::Image image) { return image; }

// ---- Version request and time stamps ----

// The app-version request body of the mobile platform's manager
// (`platformManagerInterface`, `platformNewsAppKey`: the build's settings
// "PlatformManagerInterface" and "PlatformNewsAppKey").
platform::Dictionary veskUpdateNewVersion();

// For each model (a dictionary) the milliseconds under `timeName` as local
// "yyyyMMddHHmmss" digits, stored as a number under "timeid".
void setTimeidAttributeWithModelArray(std::vector<platform::Dictionary>& models, std::string_view timeName);

}  // namespace news
