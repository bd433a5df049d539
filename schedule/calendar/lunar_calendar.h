// LunarCalendar: the Chinese lunar date of a Gregorian date (lunar month and
// day with their names, leap month), the zodiac animal, the heavenly stems
// and earthly branches of year, month and day, the solar term falling on the
// date, and the Western star sign. Covers 1900-01-31 (lunar new year 1900)
// to the last day of lunar 2050; outside that range the conversion is
// refused and every lunar result is empty or 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace schedule {

struct SolarTerm {
  std::string solarName;
  std::int32_t solarDate = 0;  // yyyyMMdd
};

class LunarCalendar {
 public:
  LunarCalendar() = default;

  // Records the date (none: now) and its Gregorian year, month and day in
  // the device's zone.
  void loadWithDate(std::optional<double> date = std::nullopt);
  // Computes every lunar value. False (values left empty) for a date
  // outside the table.
  bool InitializeValue();
  bool isInRange() const { return inRange_; }

  // Results.
  const std::string& MonthLunar() const { return monthLunar_; }
  const std::string& DayLunar() const { return dayLunar_; }
  const std::string& ZodiacLunar() const { return zodiacLunar_; }
  const std::string& YearHeavenlyStem() const { return yearHeavenlyStem_; }
  const std::string& MonthHeavenlyStem() const { return monthHeavenlyStem_; }
  const std::string& DayHeavenlyStem() const { return dayHeavenlyStem_; }
  const std::string& YearEarthlyBranch() const { return yearEarthlyBranch_; }
  const std::string& MonthEarthlyBranch() const { return monthEarthlyBranch_; }
  const std::string& DayEarthlyBranch() const { return dayEarthlyBranch_; }
  // Empty when no term falls on the date.
  const std::string& SolarTermTitle() const { return solarTermTitle_; }
  bool IsLeap() const { return isLeap_; }
  std::int32_t GregorianYear() const;
  std::int32_t GregorianMonth() const;
  std::int32_t GregorianDay() const;
  // 1 Sunday ... 7 Saturday.
  std::int32_t Weekday() const;
  std::string Constellation() const;

  std::int32_t lunarYear() const { return lunarYear_; }
  std::int32_t lunarMonth() const { return lunarMonth_; }
  std::int32_t lunarDay() const { return lunarDay_; }
  std::int32_t doubleMonth() const { return doubleMonth_; }
  const std::array<SolarTerm, 2>& solarTerm() const { return solarTerm_; }

  // Table operations for lunar year y (1900-2050; 0 outside).
  static std::int32_t LunarYearDays(std::int32_t y);
  static std::int32_t DoubleMonth(std::int32_t y);
  static std::int32_t DoubleMonthDays(std::int32_t y);
  static std::int32_t MonthDays(std::int32_t y, std::int32_t m);
  // The raw table entry (0 outside 1900-2050).
  static std::uint32_t yearEntry(std::int32_t y);
  static constexpr std::int32_t kFirstYear = 1900;
  static constexpr std::int32_t kLastYear = 2050;

  // Solar-term arithmetic.
  static double Term(std::int32_t y, std::int32_t n, bool withCorrections);
  static double EquivalentStandardDay(std::int32_t y, std::int32_t m, std::int32_t d);
  static std::int32_t DayDifference(std::int32_t y, std::int32_t m, std::int32_t d);
  static std::int32_t AntiDayDifference(std::int32_t y, std::int32_t x);
  static std::int32_t IfGregorian(std::int32_t y, std::int32_t m, std::int32_t d, std::int32_t rule);
  static double Tail(double x);
  void ComputeSolarTerm();

 private:
  double thisdate_ = 0;
  std::int32_t year_ = 0, month_ = 0, day_ = 0;
  std::int32_t lunarYear_ = 0, lunarMonth_ = 0, lunarDay_ = 0, doubleMonth_ = 0;
  bool isLeap_ = false;
  bool inRange_ = false;
  std::array<SolarTerm, 2> solarTerm_{};
  std::string yearHeavenlyStem_, monthHeavenlyStem_, dayHeavenlyStem_;
  std::string yearEarthlyBranch_, monthEarthlyBranch_, dayEarthlyBranch_;
  std::string monthLunar_, dayLunar_, zodiacLunar_, solarTermTitle_;
};

// The date-object entry point: a loaded and initialised converter.
std::unique_ptr<LunarCalendar> chineseCalendarDate(double date);

}  // namespace schedule
