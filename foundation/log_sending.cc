/*
 * Sends a log file into the open conversation in two stages. A long press is mapped to a path and
 * handed to sendLog, which checks that the file and a chat screen exist and asks the user. Only a
 * yes runs deliver, which looks the screen up again, lets prepare copy and read the file, and
 * passes on the bytes with their name. The screen is held weakly behind a mutex, so a closed one
 * is simply not found.
 */
#include "foundation/log_sending.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "foundation/crash_logger.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/time_util.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace foundation::LogUtil {
namespace {

constexpr const char* kMethod = "LogUtil::sendLog";
constexpr double kDay = 86400;

std::mutex g_targetMu;
std::weak_ptr<LogSendTarget> g_target;

std::shared_ptr<LogSendTarget> target() {
  std::lock_guard<std::mutex> lock(g_targetMu);
  // The strong pointer returned keeps the screen alive for the caller's whole use of it, even if
  // it is closed meanwhile.
  return g_target.lock();
}

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasLogExtension(const std::string& name) {
  // A file called just ".log" does not count, so cutting the extension cannot leave an empty name.
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0;
}

// Copies the ".log" file to "<name>.txt" in the documents folder and reads
// what is to be sent; fills `name` with the name it goes under.
platform::Result<platform::Data> prepare(const std::string& path, std::string& name) {
  name = fileNameOf(path);
  if (!hasLogExtension(name)) return platform::readWholeFile(path);
  const std::string txtName = name.substr(0, name.size() - 4) + ".txt";
  const std::string txtPath = StringUtil::getHomeDir() + "/" + txtName;
  StringUtil::deleteFile(txtPath);
  if (!platform::copyItem(path, txtPath).isOk()) {
    debug(std::string(kMethod) + " 把.log文件复制一份为.txt文件失败");
    return platform::readWholeFile(path);
  }
  // The name changes only after the copy succeeded; a failed copy is sent under its ".log" name.
  // If the copy cannot be read back, the original's bytes go under the ".txt" name.
  name = txtName;
  auto copied = platform::readWholeFile(txtPath);
  return copied ? copied : platform::readWholeFile(path);
}

void deliver(const std::string& path) {
  // Time has passed since the question was asked: the file goes to the screen registered now, or
  // nowhere if there is none.
  auto screen = target();
  if (!screen) return;
  std::string name;
  auto data = prepare(path, name);
  if (!data) {
    debug(std::string(kMethod) + " cannot read the log file: " + data.status().toString());
    return;
  }
  screen->displayAndUploadLocalFile(*data, platform::Dictionary{{kLogFileNameKey, name}});
}

}  // namespace

void setLogSendTarget(std::weak_ptr<LogSendTarget> target) {
  std::lock_guard<std::mutex> lock(g_targetMu);
  g_target = std::move(target);
}

std::string logFilePathForButton(int button) {
  const double now = std::floor(platform::wallNow());
  auto agentLog = [&](double daysBack) {
    // ASCII digits, as the agent names its files.
    return StringUtil::getHomeDir() + "/client" +
           my_formattedDateWithFormat(now - daysBack * kDay, "yyyy-MM-dd", "en_US_POSIX") + ".log";
  };
  switch (button) {
    case 1:
      return agentLog(0);
    case 2:
      return agentLog(1);
    case 3:
      return agentLog(2);
    case 4:
      return StringUtil::getLogFilePath();
    case 5:
      return CrashLogger::getCurExpLogFilePath();
  }
  return "";
}

void processLongPress(int button, int state) {
  // A recogniser reports further states as the finger moves and lifts; acting on the first alone
  // asks once per press.
  if (state != kGestureStateBegan) return;
  const std::string path = logFilePathForButton(button);
  if (!path.empty()) sendLog(path);
}

void sendLog(const std::string& path) {
  if (!platform::pathExists(path)) return;
  debug(std::string(kMethod) + " 发送日志" + path);
  auto screen = target();
  if (!screen) {
    debug(std::string(kMethod) + " no conversation is open");
    return;
  }
  // The question shows the name the copy will get, "uVarlo.txt" for "uVarlo.log", though nothing
  // is copied until the user agrees.
  std::string shownName = fileNameOf(path);
  if (hasLogExtension(shownName)) shownName = shownName.substr(0, shownName.size() - 4) + ".txt";
  // Logs describe the user's work; nothing leaves the device without a yes.
  screen->confirmSendLog(shownName, [path](bool send) {
    if (!send) {
      debug(std::string(kMethod) + " cancelled");
      return;
    }
    // The path was captured by value because the answer may arrive after sendLog has returned.
    deliver(path);
  });
}

}  // namespace foundation::LogUtil
