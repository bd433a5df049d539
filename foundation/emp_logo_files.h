// StringUtil: the employee logo files. Logos are fetched from the logo
// service (ServerConfig::getLogoUrlByEmpId, whose query carries the CRC-8
// check "rc") and cached in the user's logo folder in three sizes: the
// ordinary file and the 30-point micro file hold JPEG data (their names end
// in ".png"), the big file holds the bytes the server sent. Each change is
// announced as NEW_CONVERSATION_NOTIFICATION, cmdId 16, info {"emp_id",
// "emp_logo": "0"}.
//
// The foundation does not decode pictures: the UI layer installs a
// LogoPictures (foundation/ui/logo_pictures.h); until then no picture
// decodes and every download ends at the decode step. Downloads of other
// people run only while the download gate says the session is ready (by
// default the StatusMonitor's state 4).
//
// Downloads share one bounded queue (logoDownloadQueue), fetch synchronously
// there and write whole files atomically; the announcement waits for the
// main thread. A person whose download is queued or running is not queued
// again. A failure ends the attempt silently, the employee already entered
// in EmpLogoFailList.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {
class HttpTask;
class OperationQueue;
}

namespace foundation {

// What the logo files need of a picture codec. Thread-safe.
class LogoPictures {
 public:
  virtual ~LogoPictures() = default;
  // The picture in `bytes` as JPEG of `quality` (0…1); an error when the
  // bytes hold no picture.
  virtual platform::Result<platform::Data> jpeg(const platform::Data& bytes, double quality) = 0;
  // The picture drawn at width × height points (the main screen's scale),
  // as JPEG of `quality`.
  virtual platform::Result<platform::Data> scaledJpeg(const platform::Data& bytes, double width, double height,
                                                      double quality) = 0;
  // Whether the file holds a picture.
  virtual bool loads(const std::string& path) = 0;
  // The default logo size (width, height) in points.
  virtual std::pair<double, double> defaultLogoSize() = 0;
};

// nullptr restores the blank codec. Thread-safe.
void setLogoPictures(std::shared_ptr<LogoPictures> pictures);
std::shared_ptr<LogoPictures> logoPictures();

// Whether downloads of other people's logos may start now; nullptr restores
// the default (StatusMonitor state 4, ready). The connection layer installs
// one that also asks its user status (0 online).
void setLogoDownloadGate(std::function<bool()> allowed);
bool isLogoDownloadAllowed();

// Called after the logged-in user's logo files changed, to record the
// change time (saveCurUserLogoUpdateTime of the per-install database);
// nullptr: nothing is recorded.
void setCurUserLogoChangeRecorder(std::function<void()> record);

// The one queue every logo download runs on (the own logo, other people's,
// logos by account), at most kLogoDownloadsAtOnce at a time.
inline constexpr int kLogoDownloadsAtOnce = 3;
platform::OperationQueue& logoDownloadQueue();

namespace StringUtil {

inline constexpr char GET_CURUSERICON_NOTIFICATION[] = "GET_CURUSERICON_NOTIFICATION";
// The cmdId of a changed logo on NEW_CONVERSATION_NOTIFICATION.
inline constexpr int kUserLogoChangedCmdId = 16;

// Downloads the logged-in user's logo (whatever the failure list and the
// gate say), writes the ordinary and micro files, announces the change,
// posts GET_CURUSERICON_NOTIFICATION (no object) from its queue, starts the
// big download and records the change time. False (nothing started) when
// nobody is logged in.
bool downloadCurUserLogo();
// Downloads another person's logo unless the person is in the failure list,
// the gate is closed, a download of the person is queued or running, or the
// ordinary file already holds a picture. The logo
// and flag arguments are not used. True when a download was started.
bool downloadUserLogo(std::string_view empId, std::string_view logo, bool needSaveUrl);
// Starts the big logo's download straight into the big file, with the
// header "vovidezo: vovidezo"; no completion handling. Null when there is no
// URL (nobody logged in) or no path.
std::shared_ptr<platform::HttpTask> downloadBigUserLogoByEmpId(std::string_view empId, std::string_view logo);
// The picture scaled to 30 points wide (30 × h / w high for the default
// logo size w × h), JPEG quality 1.0, into the micro file. False when the
// picture does not scale or the write fails.
bool createAndSaveMicroLogo(const platform::Data& picture, std::string_view empId, std::string_view logo);
// The picture scaled to 90 × 90 points, JPEG quality 0.5, into the ordinary
// file.
bool createAndSaveSmallLogo(const platform::Data& picture, std::string_view empId, std::string_view logo);
// A picture obtained otherwise: ordinary file (JPEG 1.0), micro file, for
// the logged-in user the big download and the change time, then the
// announcement. False when the ordinary file could not be written.
bool saveUserLogo(const platform::Data& picture, std::string_view empId);
// The bytes of the person's logo from the logo service, fetched now on the
// calling thread (a background queue); none when nobody is logged in or on
// any failure, a status other than 200 included.
std::optional<platform::Data> fetchLogo(std::string_view empId);
// The picture as JPEG of quality 1.0, written atomically to `path`; false
// when the bytes hold no picture or the write fails.
bool writeJpegLogo(const platform::Data& picture, const std::string& path);
// Posts NEW_CONVERSATION_NOTIFICATION with cmdId 16 and `info` on the main
// thread and waits for its observers.
void sendUserlogoChangeNotification(const platform::Dictionary& info);

}  // namespace StringUtil
}  // namespace foundation
