// CrashLogger: records every uncaught exception, and every fatal signal, as a
// JSON record appended to the day's crash file, so that the next run can send
// it. Installed first thing at launch.
//
// Crash file: "<documents>/CrashFileDirectory/<yyyyMMdd>_<CFBundleName>Crashlog.log",
// one per local calendar day, holding that day's records one after the other
// with nothing between them. A record (pretty-printed JSON):
//
//   {"Exception": {"exceptiontime": "yyyy-MM-dd HH:mm:ss",
//                  "appException": {"exceptionname": ..., "exceptionreason": ...,
//                                   "exceptioncallStachSymbols": [...]}},
//    "DeviceInfo": {"DTPlatformVersion": ..., "CFBundleShortVersionString": ...}}
//
// Each record is appended with one write, so records of two threads crashing
// at once do not mix. The newest 7 files are kept (clearExpLogFile).
#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/value.h"

namespace foundation {

class CrashLogger {
 public:
  CrashLogger() = delete;

  static constexpr const char* kFolderName = "CrashFileDirectory";
  static constexpr const char* kFileNameFormat = "%@_%@Crashlog.log";
  static constexpr std::size_t kKeptFiles = 7;

  // Record keys.
  static constexpr const char* kExceptionKey = "Exception";
  static constexpr const char* kExceptionTimeKey = "exceptiontime";
  static constexpr const char* kAppExceptionKey = "appException";
  static constexpr const char* kNameKey = "exceptionname";
  static constexpr const char* kReasonKey = "exceptionreason";
  static constexpr const char* kCallStackKey = "exceptioncallStachSymbols";
  static constexpr const char* kDeviceInfoKey = "DeviceInfo";
  static constexpr const char* kPlatformVersionKey = "DTPlatformVersion";
  static constexpr const char* kShortVersionKey = "CFBundleShortVersionString";

  // Makes crashExceptionHandler the process's handler of uncaught failures
  // (exceptions escaping tasks and threads, std::terminate) and installs the
  // fatal-signal handlers. Called once at launch, on the main thread.
  static void initCrashLogs();

  // Handlers of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL that append an
  // async-signal-safe record (the signal's name and the raw return
  // addresses) and then hand the signal to whatever handled it before, or to
  // the default action. The file name, the time zone offset and the device
  // values are taken now; the time of the record comes from the system
  // clock. One record per crash: a later fatal signal (a previous handler
  // aborting after its own report, the abort after a recorded exception)
  // adds none. The calling thread gets an alternate signal stack, so a stack
  // overflow there is recorded too.
  static void installFatalSignalHandlers();

  // Appends a record with the given "Exception" object. False, with a log
  // line, when the folder cannot be made or the write fails.
  static bool writeCrashFileOnDocumentsException(const platform::Dictionary& exception);
  // Today's crash file, whether or not it exists.
  static std::string getCurExpLogFilePath();
  // Deletes all but the newest 7 files of the crash folder (names sort
  // oldest first); nothing when there are fewer than 8.
  static void clearExpLogFile();
  // The folder the crash folder lives in: the documents folder.
  static std::string sd_getCachesPath();
};

// Builds the "Exception" object of the failure (the time now) and writes it.
void crashExceptionHandler(const platform::UncaughtFailure& failure);

}  // namespace foundation
