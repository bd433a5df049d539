#include "foundation/crash_logger.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/time_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"

namespace foundation {
namespace {

// File names and record times use ASCII digits whatever the user's locale,
// so the uncaught-exception path and the signal path name the same files.
constexpr const char* kDigitsLocale = "en_US_POSIX";

platform::Dictionary deviceInfo() {
  return platform::Dictionary{
      {CrashLogger::kPlatformVersionKey, StringUtil::infoString(CrashLogger::kPlatformVersionKey)},
      {CrashLogger::kShortVersionKey, StringUtil::infoString(CrashLogger::kShortVersionKey)},
  };
}

std::string crashFolder() { return CrashLogger::sd_getCachesPath() + "/" + CrashLogger::kFolderName; }

// ---- The signal path ----
// Everything the handler needs is prepared at installation into fixed
// storage; the handler itself only formats into a stack buffer and calls
// open/write/close.

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr std::size_t kTextMax = 1024;
constexpr std::size_t kRecordMax = 8192;
constexpr int kMaxFrames = 64;

struct SignalContext {
  char folder[kTextMax] = {};
  char bundleName[256] = {};
  char deviceInfoJson[kTextMax] = {};  // the "DeviceInfo" value, indented for its place
  long utcOffset = 0;
  struct sigaction previous[kFatalSignalCount] = {};
};

SignalContext g_context;
std::atomic<bool> g_signalsInstalled{false};
// Set once an uncaught exception is recorded: the abort that follows it must
// not add a second record.
std::atomic<bool> g_exceptionRecorded{false};
// Set by the first fatal signal: a handler that ran before ours may abort
// after its own report, and that abort belongs to the same crash.
std::atomic<bool> g_signalRecorded{false};
alignas(16) char g_altStack[64 * 1024];

// Appends into a fixed buffer; text that does not fit is dropped.
struct Writer {
  char* p;
  std::size_t cap;
  std::size_t n = 0;

  void ch(char c) {
    if (n + 1 < cap) p[n++] = c;
  }
  void str(const char* s) {
    while (*s) ch(*s++);
  }
  void dec(unsigned long v, int width) {
    char digits[24];
    int len = 0;
    do {
      digits[len++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (int i = len; i < width; ++i) ch('0');
    while (len > 0) ch(digits[--len]);
  }
  void hex(std::uintptr_t v) {
    static const char kHex[] = "0123456789abcdef";
    str("0x");
    char digits[2 * sizeof v];
    int len = 0;
    do {
      digits[len++] = kHex[v & 0xF];
      v >>= 4;
    } while (v != 0);
    while (len > 0) ch(digits[--len]);
  }
  void quoted(const char* s) {
    ch('"');
    for (; *s; ++s) {
      const unsigned char c = static_cast<unsigned char>(*s);
      if (c == '"' || c == '\\') {
        ch('\\');
        ch(static_cast<char>(c));
      } else if (c < 0x20) {
        str("\\u00");
        ch("0123456789abcdef"[c >> 4]);
        ch("0123456789abcdef"[c & 0xF]);
      } else {
        ch(static_cast<char>(c));
      }
    }
    ch('"');
  }
};

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
  }
  return "SIGNAL";
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long z, long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned long doe = static_cast<unsigned long>(z - era * 146097);
  const unsigned long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned long mp = (5 * doy + 2) / 153;
  d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

void writeSignalRecord(int sig, const siginfo_t* info) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long local = static_cast<long>(now.tv_sec) + g_context.utcOffset;
  long days = local / 86400;
  long secs = local % 86400;
  if (secs < 0) {
    secs += 86400;
    days -= 1;
  }
  long year;
  unsigned month, day;
  civilFromDays(days, year, month, day);

  char path[kTextMax + 512];
  Writer pw{path, sizeof path};
  pw.str(g_context.folder);
  pw.ch('/');
  pw.dec(static_cast<unsigned long>(year), 4);
  pw.dec(month, 2);
  pw.dec(day, 2);
  pw.ch('_');
  pw.str(g_context.bundleName);
  pw.str("Crashlog.log");
  path[pw.n] = '\0';

  char record[kRecordMax];
  Writer w{record, sizeof record};
  w.str("{\n  \"Exception\" : {\n    \"exceptiontime\" : \"");
  w.dec(static_cast<unsigned long>(year), 4);
  w.ch('-');
  w.dec(month, 2);
  w.ch('-');
  w.dec(day, 2);
  w.ch(' ');
  w.dec(static_cast<unsigned long>(secs / 3600), 2);
  w.ch(':');
  w.dec(static_cast<unsigned long>(secs / 60 % 60), 2);
  w.ch(':');
  w.dec(static_cast<unsigned long>(secs % 60), 2);
  w.str("\",\n    \"appException\" : {\n      \"exceptionname\" : ");
  w.quoted(signalName(sig));
  w.str(",\n      \"exceptionreason\" : \"fatal signal ");
  w.dec(static_cast<unsigned long>(sig), 1);
  if (info) {
    w.str(", code ");
    if (info->si_code < 0) {
      w.ch('-');
      w.dec(static_cast<unsigned long>(-static_cast<long>(info->si_code)), 1);
    } else {
      w.dec(static_cast<unsigned long>(info->si_code), 1);
    }
    w.str(", address ");
    w.hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
  }
  w.str("\",\n      \"exceptioncallStachSymbols\" : [");
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  for (int i = 0; i < count; ++i) {
    w.str(i == 0 ? "\n        \"" : ",\n        \"");
    w.hex(reinterpret_cast<std::uintptr_t>(frames[i]));
    w.ch('"');
  }
  w.str(count > 0 ? "\n      ]\n    }\n  },\n  \"DeviceInfo\" : " : "\n\n      ]\n    }\n  },\n  \"DeviceInfo\" : ");
  w.str(g_context.deviceInfoJson);
  w.str("\n}");

  mkdir(g_context.folder, 0700);
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < w.n) {
    const ssize_t r = write(fd, record + done, w.n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  close(fd);
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const bool sameCrash = g_signalRecorded.exchange(true) || (sig == SIGABRT && g_exceptionRecorded.load());
  if (!sameCrash) writeSignalRecord(sig, info);
  // Hand the signal on to whoever handled it before (or the default action).
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    if (kFatalSignals[i] != sig) continue;
    struct sigaction previous = g_context.previous[i];
    if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    sigaction(sig, &previous, nullptr);
  }
  errno = savedErrno;
  // A fault raised by the hardware happens again when the handler returns;
  // a signal that was sent (raise, abort, kill) must be sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void copyText(char* out, std::size_t cap, const std::string& text) {
  const std::size_t n = std::min(text.size(), cap - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

void CrashLogger::initCrashLogs() {
  platform::setUncaughtHandler([](const platform::UncaughtFailure& failure) {
    crashExceptionHandler(failure);
    // The platform aborts next; that SIGABRT is this failure, already recorded.
    g_exceptionRecorded.store(true);
  });
  platform::installTerminateHook();
  installFatalSignalHandlers();
}

void CrashLogger::installFatalSignalHandlers() {
  copyText(g_context.folder, sizeof g_context.folder, crashFolder());
  copyText(g_context.bundleName, sizeof g_context.bundleName, StringUtil::infoString("CFBundleName"));
  std::string info = platform::writeJson(platform::Value(deviceInfo()), platform::JsonStyle::Pretty).value();
  std::string indented;
  for (char c : info) {
    indented.push_back(c);
    if (c == '\n') indented += "  ";
  }
  copyText(g_context.deviceInfoJson, sizeof g_context.deviceInfoJson, indented);
  g_context.utcOffset = platform::secondsFromGMT(platform::wallNow());

  // The first backtrace() loads the unwinder; do it now, not in a handler.
  void* warm[1];
  backtrace(warm, 1);

  stack_t altStack{};
  altStack.ss_sp = g_altStack;
  altStack.ss_size = sizeof g_altStack;
  sigaltstack(&altStack, nullptr);

  if (g_signalsInstalled.exchange(true)) return;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], &action, &g_context.previous[i]);
  }
}

bool CrashLogger::writeCrashFileOnDocumentsException(const platform::Dictionary& exception) {
  const std::string time = exception.stringForKey(kExceptionTimeKey);
  const std::string folder = crashFolder();
  const std::string path = getCurExpLogFilePath();
  if (!StringUtil::createFolderForPath(folder)) {
    LogUtil::debug("崩溃日志采集失败,时间：" + time);
    return false;
  }
  const platform::Dictionary record{{kExceptionKey, exception}, {kDeviceInfoKey, deviceInfo()}};
  auto json = platform::writeJson(platform::Value(record), platform::JsonStyle::Pretty);
  platform::Status written = json ? platform::appendToFile(path, *json) : json.status();
  if (!written.isOk()) {
    LogUtil::debug("崩溃日志采集失败,时间：" + time + " " + written.toString());
    return false;
  }
  LogUtil::debug("崩溃日志采集成功:\n时间:" + time + "\n路径:" + folder);
  return true;
}

std::string CrashLogger::getCurExpLogFilePath() {
  const std::string date = my_formattedDateWithFormat(platform::wallNow(), "yyyyMMdd", kDigitsLocale);
  return crashFolder() + "/" + platform::format(kFileNameFormat, {date, StringUtil::infoString("CFBundleName")});
}

void CrashLogger::clearExpLogFile() {
  const std::string folder = crashFolder();
  if (auto listed = platform::listFolder(folder)) StringUtil::keepNewestFiles(folder, std::move(*listed), kKeptFiles);
}

std::string CrashLogger::sd_getCachesPath() { return StringUtil::getHomeDir(); }

void crashExceptionHandler(const platform::UncaughtFailure& failure) {
  platform::Array stack;
  stack.reserve(failure.callStack.size());
  for (const std::string& line : failure.callStack) stack.emplace_back(line);
  const platform::Dictionary appException{
      {CrashLogger::kCallStackKey, std::move(stack)},
      {CrashLogger::kReasonKey, failure.reason},
      {CrashLogger::kNameKey, failure.name},
  };
  const platform::Dictionary exception{
      {CrashLogger::kExceptionTimeKey,
       my_formattedDateWithFormat(platform::wallNow(), "yyyy-MM-dd HH:mm:ss", kDigitsLocale)},
      {CrashLogger::kAppExceptionKey, appException},
  };
  CrashLogger::writeCrashFileOnDocumentsException(exception);
}

}  // namespace foundation
