// LogUtil: sending a log file into the open conversation. A hidden long
// press (at least kLogButtonMinimumPressDuration) on one of the first five
// buttons of the chat screen's function panel picks a file; the user confirms,
// and the chat screen shows the file in the conversation and uploads it.
//
// Files, all in the documents folder:
//   1, 2, 3: the agent's log of today, yesterday and the day before
//            ("client<yyyy-MM-dd>.log"; the current time in whole seconds
//            minus 0, 86400 or 172800 s, in the device's time zone)
//   4:       the app log "uVarlo.log"
//   5:       today's crash file
// A ".log" file is sent as a ".txt" copy in the documents folder (the copy
// replaces any earlier one); when the copy fails, the file itself is sent.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/value.h"

namespace foundation {

// The open chat screen, as far as log sending needs it.
class LogSendTarget {
 public:
  virtual ~LogSendTarget() = default;
  // Asks the user whether `fileName` may be sent into the conversation on
  // screen, and calls `answer` on the main thread with the choice (it may
  // never be called, when the question is dismissed another way).
  virtual void confirmSendLog(const std::string& fileName, std::function<void(bool send)> answer) = 0;
  // Shows the file in the conversation on screen and uploads it there; `dic`
  // holds kLogFileNameKey.
  virtual void displayAndUploadLocalFile(const platform::Data& data, const platform::Dictionary& dic) = 0;
};

namespace LogUtil {

inline constexpr double kLogButtonMinimumPressDuration = 1.0;
inline constexpr int kLogButtonCount = 5;
// The recogniser state in which a long press acts ("began").
inline constexpr int kGestureStateBegan = 1;
inline constexpr const char* kLogFileNameKey = "fileName";

// The chat screen registers itself while it shows a conversation; held
// weakly.
void setLogSendTarget(std::weak_ptr<LogSendTarget> target);

// The file of log button 1..5; "" for any other number.
std::string logFilePathForButton(int button);
// A long press on log button `button` whose recogniser is in `state`: acts
// only in kGestureStateBegan and for buttons 1..5.
void processLongPress(int button, int state);
inline void processLongPress1(int state) { processLongPress(1, state); }
inline void processLongPress2(int state) { processLongPress(2, state); }
inline void processLongPress3(int state) { processLongPress(3, state); }
inline void processLongPress4(int state) { processLongPress(4, state); }
inline void processLongPress5(int state) { processLongPress(5, state); }

// Asks for confirmation and sends the file (see above). Nothing happens when
// no file is at the path or no chat screen is registered; a file that cannot
// be read is logged and not sent.
void sendLog(const std::string& path);

}  // namespace LogUtil
}  // namespace foundation
