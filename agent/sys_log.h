// SysLog: the agent's leveled log. One line per call goes to a daily file
// named prefix + "%Y-%m-%d.log" (local date) and, while echo is on, to
// standard output. A new file starts when the date changes; a file that has
// reached the size limit is moved aside as name + "_" + count and a fresh
// one is opened under the dated name.
//
// Line: "%Y-%m-%d %H:%M:%S" local time, a blank, the level name, a blank,
// the text, a line break.
//
// Secrets registered with addSecret() are replaced by "***" in every line,
// so a session key, password or token that reaches a log call by mistake is
// never written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace agent {

enum LogLevel : int { kLogError = 1, kLogWarning = 2, kLogInfo = 3, kLogDebug = 4 };

class SysLog {
 public:
  // Unix seconds; the platform wall clock unless a test injects another.
  using WallClock = std::function<double()>;

  static constexpr std::size_t kPrefixMax = 255;
  // Prefix and date part together (the reopen name areas are this small).
  static constexpr std::size_t kNameMax = 118;
  static constexpr std::uint64_t kDefaultMaxSize = 512000000;

  SysLog();
  explicit SysLog(WallClock clock);
  ~SysLog();
  SysLog(const SysLog&) = delete;
  SysLog& operator=(const SysLog&) = delete;

  // Opens prefix + today's date name for appending. Returns 1 when opened; 0
  // when a file is already open, the prefix is empty or too long (prefix and
  // date name over 118 bytes), or the file cannot be opened.
  int OpenLogFile(std::string_view prefix);

  // Formats and writes one line. Returns 1 when written; 0 for a level
  // outside 1..4 or above the threshold, or when no file can be opened.
  // Only for the agent's own literal formats; texts from elsewhere go
  // through writeText.
  int PrintLog(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Writes a finished text as one line (never read as a format).
  int writeText(int level, std::string_view text);

  // Accepts 1..4 (returns 1); refuses anything else (returns 0).
  int setLevel(int level);
  int level() const;
  void setEcho(bool on);
  // Size at which a file is moved aside (tests use a small one).
  void setMaxSize(std::uint64_t bytes);
  // Masks `secret` in every later line. Empty texts are ignored.
  void addSecret(std::string_view secret);

  // Name of the file lines go to now, or "" when none is open.
  std::string currentFileName() const;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  std::string dateNameLocked(double now, int& dayKey) const;
  bool openLocked(double now);
  bool rotateLocked();
  void maskLocked(std::string& line) const;

  WallClock clock_;
  mutable std::mutex mu_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string prefix_;
  std::string fileName_;
  int level_ = kLogInfo;
  int dayKey_ = -1;  // year * 1000 + day of the year of the open file
  bool echo_ = true;
  std::uint64_t maxSize_ = kDefaultMaxSize;
  int rotation_ = 0;
  std::vector<std::string> secrets_;
};

}  // namespace agent
