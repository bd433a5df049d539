#include "agent/sys_log.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdarg>
#include <ctime>
#include <utility>

#include "platform/clock.h"

namespace agent {
namespace {

const char* levelName(int level) {
  switch (level) {
    case kLogError: return "ERROR";
    case kLogWarning: return "WARNING";
    case kLogInfo: return "INFO";
    default: return "DEBUG";
  }
}

std::tm localTime(double unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

constexpr char kDateNameFormat[] = "%Y-%m-%d.log";
constexpr std::size_t kDateNameLength = 14;

}  // namespace

SysLog::SysLog() : SysLog([] { return platform::wallNow(); }) {}

SysLog::SysLog(WallClock clock) : clock_(std::move(clock)) {}

SysLog::~SysLog() = default;

std::string SysLog::dateNameLocked(double now, int& dayKey) const {
  const std::tm tm = localTime(now);
  char date[32];
  std::strftime(date, sizeof date, kDateNameFormat, &tm);
  dayKey = tm.tm_year * 1000 + tm.tm_yday;
  return prefix_ + date;
}

bool SysLog::openLocked(double now) {
  int day = 0;
  std::string name = dateNameLocked(now, day);
  file_.reset(std::fopen(name.c_str(), "a"));
  if (!file_) {
    fileName_.clear();
    return false;
  }
  fileName_ = std::move(name);
  dayKey_ = day;
  return true;
}

int SysLog::OpenLogFile(std::string_view prefix) {
  if (prefix.empty() || prefix.size() > kPrefixMax || prefix.size() + kDateNameLength > kNameMax) return 0;
  const double now = clock_();
  std::lock_guard<std::mutex> lock(mu_);
  if (file_) return 0;
  prefix_.assign(prefix);
  return openLocked(now) ? 1 : 0;
}

bool SysLog::rotateLocked() {
  std::fflush(file_.get());
  file_.reset();
  ++rotation_;
  const std::string aside = fileName_ + "_" + std::to_string(rotation_);
  std::remove(aside.c_str());
  std::rename(fileName_.c_str(), aside.c_str());
  file_.reset(std::fopen(fileName_.c_str(), "a"));
  return file_ != nullptr;
}

void SysLog::maskLocked(std::string& line) const {
  for (const std::string& s : secrets_) {
    for (std::size_t at = line.find(s); at != std::string::npos; at = line.find(s, at + 3)) {
      line.replace(at, s.size(), "***");
    }
  }
}

int SysLog::writeText(int level, std::string_view text) {
  if (level < kLogError || level > kLogDebug) return 0;
  const double now = clock_();
  std::lock_guard<std::mutex> lock(mu_);
  if (level > level_ || prefix_.empty()) return 0;
  int today = 0;
  dateNameLocked(now, today);
  if (!file_ || today != dayKey_) {
    if (file_ && today != dayKey_) rotation_ = 0;
    file_.reset();
    if (!openLocked(now)) return 0;
  }
  struct stat st {};
  if (::fstat(fileno(file_.get()), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= maxSize_) {
    if (!rotateLocked()) return 0;
  }

  const std::tm tm = localTime(now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line;
  line.reserve(text.size() + 40);
  line.append(stamp).append(" ").append(levelName(level)).append(" ").append(text);
  maskLocked(line);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  return 1;
}

int SysLog::PrintLog(int level, const char* format, ...) {
  if (level < kLogError || level > kLogDebug || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize(static_cast<std::size_t>(n));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return writeText(level, text);
}

int SysLog::setLevel(int level) {
  if (level < kLogError || level > kLogDebug) return 0;
  std::lock_guard<std::mutex> lock(mu_);
  level_ = level;
  return 1;
}

int SysLog::level() const {
  std::lock_guard<std::mutex> lock(mu_);
  return level_;
}

void SysLog::setEcho(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  echo_ = on;
}

void SysLog::setMaxSize(std::uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  maxSize_ = bytes;
}

void SysLog::addSecret(std::string_view secret) {
  if (secret.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  secrets_.emplace_back(secret);
}

std::string SysLog::currentFileName() const {
  std::lock_guard<std::mutex> lock(mu_);
  return file_ ? fileName_ : std::string();
}

}  // namespace agent
