#include "platform/dates.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

#include "platform/device_profile.h"
#include "platform/log.h"

namespace platform {
namespace {

constexpr double kMsPerSecond = 1000.0;

icu::UnicodeString toUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// ICU answers unknown ids with a GMT zone named "Etc/Unknown".
std::unique_ptr<icu::TimeZone> makeZone(const std::string& id) {
  std::unique_ptr<icu::TimeZone> z(icu::TimeZone::createTimeZone(toUnicode(id)));
  if (!z || *z == icu::TimeZone::getUnknown()) return nullptr;
  return z;
}

std::unique_ptr<icu::TimeZone> zoneOrProfile(const std::string& id) {
  if (!id.empty()) {
    if (auto z = makeZone(id)) return z;
    debugLog("unknown time zone \"" + id + "\"; using the device zone");
  }
  const std::string profileZone = deviceProfile().timeZoneIdentifier;
  if (auto z = makeZone(profileZone)) return z;
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

// ICU formats unknown pattern letters as nothing and tolerates an open
// quote; a typo in a pattern should be an error instead.
Status checkPattern(const std::string& pattern) {
  static constexpr std::string_view kLetters = "GyYuUrQqMLlwWdDFgEecabBhHKkmsSAzZOvVXx";
  bool quoted = false;
  for (const char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;  // "''" toggles twice: a literal quote
    } else if (!quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
               kLetters.find(c) == std::string_view::npos) {
      return Status::invalidArgument("date pattern \"" + pattern + "\" uses the unknown field '" + c + "'");
    }
  }
  if (quoted) return Status::invalidArgument("date pattern \"" + pattern + "\" has an unterminated quote");
  return Status::ok();
}

// Whether the pattern's text can change only at a new minute of local time:
// no seconds, fractions, zone names or day periods such as "noon".
bool changesByTheMinute(const std::string& pattern) {
  static constexpr std::string_view kMinuteLetters = "GyYuUrQqMLlwWdDFgEecahHKkm";
  bool quoted = false;
  for (const char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
               kMinuteLetters.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> preferredLanguages() { return deviceProfile().preferredLanguages; }
std::string currentLocaleIdentifier() { return deviceProfile().localeIdentifier; }
std::string currentTimeZoneIdentifier() { return deviceProfile().timeZoneIdentifier; }

bool isKnownTimeZone(const std::string& zoneId) { return makeZone(zoneId) != nullptr; }

int secondsFromGMT(double date, const std::string& zoneId) {
  // Every log line's time stamp asks: ICU builds a zone from its rules each
  // time, so the last one is kept per thread, for the id asked and the
  // device's zone it falls back to.
  struct Kept {
    std::string id;
    std::string deviceZone;
    std::unique_ptr<icu::TimeZone> zone;
  };
  thread_local Kept kept;
  std::string deviceZone = currentTimeZoneIdentifier();
  if (!kept.zone || kept.id != zoneId || kept.deviceZone != deviceZone) {
    kept = Kept{zoneId, std::move(deviceZone), zoneOrProfile(zoneId)};
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  kept.zone->getOffset(date * kMsPerSecond, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

// ---- DateFormatter --------------------------------------------------------------

struct DateFormatter::Impl {
  std::string pattern, localeId, zoneId;
  Status status;
  std::mutex mu;  // ICU formatters are not safe for concurrent use
  std::unique_ptr<icu::SimpleDateFormat> fmt;
  // The last text of a pattern that changes by the minute, kept for the
  // rest of its local minute while the zone's offset stays the same (a
  // chat's times come minute by minute; ICU takes microseconds a date).
  bool byTheMinute = false;
  bool kept = false;
  UDate keptMinuteStart = 0;  // UTC milliseconds
  int32_t keptOffset = 0;     // milliseconds
  std::string keptText;
};

DateFormatter::DateFormatter(const std::string& pattern, const std::string& localeId,
                             const std::string& zoneId)
    : impl_(std::make_unique<Impl>()) {
  impl_->pattern = pattern;
  impl_->localeId = localeId.empty() ? deviceProfile().localeIdentifier : localeId;
  auto zone = zoneOrProfile(zoneId);
  icu::UnicodeString zid;
  impl_->zoneId = toUtf8(zone->getID(zid));

  if (Status st = checkPattern(pattern); !st.isOk()) {
    impl_->status = std::move(st);
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  auto fmt = std::make_unique<icu::SimpleDateFormat>(
      toUnicode(pattern), icu::Locale::createCanonical(impl_->localeId.c_str()), status);
  if (U_FAILURE(status)) {
    impl_->status = Status::invalidArgument("date pattern \"" + pattern + "\" refused: " + u_errorName(status));
    return;
  }
  fmt->adoptTimeZone(zone.release());
  // The calendar must be Gregorian whatever the locale's default is.
  status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(fmt->getTimeZone(), status);
  if (U_SUCCESS(status)) fmt->adoptCalendar(cal.release());
  fmt->setLenient(false);
  impl_->fmt = std::move(fmt);
  impl_->byTheMinute = changesByTheMinute(pattern);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

const Status& DateFormatter::status() const { return impl_->status; }
const std::string& DateFormatter::pattern() const { return impl_->pattern; }
const std::string& DateFormatter::localeId() const { return impl_->localeId; }
const std::string& DateFormatter::zoneId() const { return impl_->zoneId; }

std::string DateFormatter::format(double date) const {
  if (!impl_->fmt) return "";
  std::lock_guard<std::mutex> lock(impl_->mu);
  const UDate ms = date * kMsPerSecond;
  int32_t offset = 0;
  bool keepable = impl_->byTheMinute && std::isfinite(ms);
  if (keepable) {
    // Two dates in one window of local minute under one offset show the
    // same minute; a change of offset (summer time, a zone's history) inside
    // the window is told by the offset.
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    impl_->fmt->getTimeZone().getOffset(ms, false, raw, dst, status);
    offset = raw + dst;
    keepable = U_SUCCESS(status);
    if (keepable && impl_->kept && offset == impl_->keptOffset && ms >= impl_->keptMinuteStart &&
        ms < impl_->keptMinuteStart + 60 * kMsPerSecond) {
      return impl_->keptText;
    }
  }
  icu::UnicodeString out;
  impl_->fmt->format(ms, out);
  std::string text = toUtf8(out);
  if (keepable) {
    const double intoMinute = std::fmod(ms + offset, 60 * kMsPerSecond);
    impl_->keptMinuteStart = ms - (intoMinute < 0 ? intoMinute + 60 * kMsPerSecond : intoMinute);
    impl_->keptOffset = offset;
    impl_->keptText = text;
    impl_->kept = true;
  }
  return text;
}

Result<double> DateFormatter::parse(std::string_view text) const {
  if (!impl_->fmt) return impl_->status;
  const icu::UnicodeString u = toUnicode(text);
  std::lock_guard<std::mutex> lock(impl_->mu);
  icu::ParsePosition pos(0);
  const UDate d = impl_->fmt->parse(u, pos);
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) {
    return Status::invalidArgument("\"" + std::string(text) + "\" does not match \"" + impl_->pattern + "\"");
  }
  return d / kMsPerSecond;
}

// ---- Calendar --------------------------------------------------------------------

namespace {

// The thread's calendar for the zone and week rules, valid until the next
// call on this thread; null when ICU refuses.
icu::Calendar* keptCalendar(const std::string& zoneId, int firstWeekday, int minDays) {
  // Making a calendar looks its zone and week data up (most of the cost of
  // one date's components): each thread keeps the last one made while the
  // same zone (and device zone) and week rules are asked for.
  struct Made {
    std::string zoneId;
    std::string deviceZone;
    int firstWeekday = 0;
    int minDays = 0;
    std::unique_ptr<icu::Calendar> calendar;
  };
  thread_local Made last;
  std::string deviceZone = deviceProfile().timeZoneIdentifier;
  if (!last.calendar || last.zoneId != zoneId || last.deviceZone != deviceZone || last.firstWeekday != firstWeekday ||
      last.minDays != minDays) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zoneOrProfile(zoneId).release(),
                                                        icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    cal->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
    cal->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minDays));
    cal->setLenient(true);
    last = Made{zoneId, std::move(deviceZone), firstWeekday, minDays, std::move(cal)};
  }
  return last.calendar.get();
}

// A calendar of its own, for work that changes its fields.
std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zoneId, int firstWeekday, int minDays) {
  icu::Calendar* kept = keptCalendar(zoneId, firstWeekday, minDays);
  return kept ? std::unique_ptr<icu::Calendar>(kept->clone()) : nullptr;
}

}  // namespace

void Calendar::setFirstWeekday(int weekday) {
  if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
  if (days >= 1 && days <= 7) minimumDays_ = days;
}

std::string Calendar::zoneId() const {
  auto z = zoneOrProfile(zoneId_);
  icu::UnicodeString id;
  return toUtf8(z->getID(id));
}

DateComponents Calendar::components(double date) const {
  DateComponents c;
  // Setting the time recomputes every field: the kept calendar serves as is.
  icu::Calendar* cal = keptCalendar(zoneId_, firstWeekday_, minimumDays_);
  if (!cal) return c;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(date * kMsPerSecond, status);
  auto get = [&](UCalendarDateFields f) { return cal->get(f, status); };
  c.era = get(UCAL_ERA);
  c.year = get(UCAL_YEAR);
  c.month = get(UCAL_MONTH) + 1;
  c.day = get(UCAL_DATE);
  c.hour = get(UCAL_HOUR_OF_DAY);
  c.minute = get(UCAL_MINUTE);
  c.second = get(UCAL_SECOND);
  c.weekday = get(UCAL_DAY_OF_WEEK);
  c.weekdayOrdinal = get(UCAL_DAY_OF_WEEK_IN_MONTH);
  c.weekOfYear = get(UCAL_WEEK_OF_YEAR);
  c.weekOfMonth = get(UCAL_WEEK_OF_MONTH);
  c.yearForWeekOfYear = get(UCAL_YEAR_WOY);
  if (U_FAILURE(status)) return DateComponents();
  return c;
}

Result<double> Calendar::dateFromComponents(const DateComponents& c) const {
  auto cal = makeCalendar(zoneId_, firstWeekday_, minimumDays_);
  if (!cal) return Status::error(Status::Code::Internal, "no calendar");
  cal->clear();
  // ICU resolves the date from the most recently set group of fields, so only
  // the group that should decide is set.
  if (c.era) cal->set(UCAL_ERA, *c.era);
  if (!c.day && c.weekday && c.weekOfYear) {
    cal->set(UCAL_YEAR_WOY, c.yearForWeekOfYear.value_or(c.year.value_or(1)));
    cal->set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
    cal->set(UCAL_DAY_OF_WEEK, *c.weekday);
  } else if (!c.day && c.weekday && c.weekOfMonth) {
    cal->set(UCAL_YEAR, c.year.value_or(1));
    cal->set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal->set(UCAL_WEEK_OF_MONTH, *c.weekOfMonth);
    cal->set(UCAL_DAY_OF_WEEK, *c.weekday);
  } else if (!c.day && c.weekday && c.weekdayOrdinal) {
    cal->set(UCAL_YEAR, c.year.value_or(1));
    cal->set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal->set(UCAL_DAY_OF_WEEK_IN_MONTH, *c.weekdayOrdinal);
    cal->set(UCAL_DAY_OF_WEEK, *c.weekday);
  } else {
    cal->set(UCAL_YEAR, c.year.value_or(1));
    cal->set(UCAL_MONTH, c.month.value_or(1) - 1);
    cal->set(UCAL_DATE, c.day.value_or(1));
  }
  cal->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
  cal->set(UCAL_MINUTE, c.minute.value_or(0));
  cal->set(UCAL_SECOND, c.second.value_or(0));
  UErrorCode status = U_ZERO_ERROR;
  const UDate d = cal->getTime(status);
  if (U_FAILURE(status)) {
    return Status::invalidArgument(std::string("date components out of range: ") + u_errorName(status));
  }
  return d / kMsPerSecond;
}

Result<double> Calendar::dateByAdding(const DateComponents& delta, double date) const {
  auto cal = makeCalendar(zoneId_, firstWeekday_, minimumDays_);
  if (!cal) return Status::error(Status::Code::Internal, "no calendar");
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(date * kMsPerSecond, status);
  auto add = [&](UCalendarDateFields f, const std::optional<int>& v) {
    if (v && *v != 0) cal->add(f, *v, status);
  };
  add(UCAL_ERA, delta.era);
  add(UCAL_YEAR, delta.year);
  add(UCAL_MONTH, delta.month);
  add(UCAL_WEEK_OF_YEAR, delta.weekOfYear);
  add(UCAL_WEEK_OF_MONTH, delta.weekOfMonth);
  add(UCAL_DATE, delta.day);
  add(UCAL_DAY_OF_WEEK, delta.weekday);
  add(UCAL_HOUR_OF_DAY, delta.hour);
  add(UCAL_MINUTE, delta.minute);
  add(UCAL_SECOND, delta.second);
  const UDate d = cal->getTime(status);
  if (U_FAILURE(status)) return Status::invalidArgument(std::string("date out of range: ") + u_errorName(status));
  return d / kMsPerSecond;
}

DateComponents Calendar::difference(double from, double to) const {
  DateComponents d;
  auto cal = makeCalendar(zoneId_, firstWeekday_, minimumDays_);
  if (!cal) return d;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(from * kMsPerSecond, status);
  const UDate target = to * kMsPerSecond;
  // Each call moves the calendar on by the units it counts.
  auto field = [&](UCalendarDateFields f) { return cal->fieldDifference(target, f, status); };
  d.year = field(UCAL_YEAR);
  d.month = field(UCAL_MONTH);
  d.day = field(UCAL_DATE);
  d.hour = field(UCAL_HOUR_OF_DAY);
  d.minute = field(UCAL_MINUTE);
  d.second = field(UCAL_SECOND);
  if (U_FAILURE(status)) return DateComponents();
  return d;
}

double Calendar::startOfDay(double date) const {
  const DateComponents c = components(date);
  DateComponents day;
  day.era = c.era;
  day.year = c.year;
  day.month = c.month;
  day.day = c.day;
  auto r = dateFromComponents(day);
  return r ? *r : date;
}

bool Calendar::isSameDay(double a, double b) const {
  const DateComponents x = components(a), y = components(b);
  return x.era == y.era && x.year == y.year && x.month == y.month && x.day == y.day;
}

bool Calendar::isSameWeek(double a, double b) const {
  const DateComponents x = components(a), y = components(b);
  return x.yearForWeekOfYear == y.yearForWeekOfYear && x.weekOfYear == y.weekOfYear;
}

bool Calendar::isSameYear(double a, double b) const {
  const DateComponents x = components(a), y = components(b);
  return x.era == y.era && x.year == y.year;
}

double sameWallClockIn(double date, const std::string& fromZone, const std::string& toZone) {
  const DateComponents wall = Calendar(fromZone).components(date);
  auto moved = Calendar(toZone).dateFromComponents(wall);
  // Keep the sub-second part, which components drop.
  return moved ? *moved + (date - std::floor(date)) : date;
}

}  // namespace platform
