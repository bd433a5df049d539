/*
 * Runs the application's life cycle as a small state machine and hosts the process services that
 * go with it. Launching, leaving the foreground and returning move the atomic state, with the
 * delegate called and a notification posted along the way; entering the background also starts the
 * timers that expire background tasks. One mutex guards the other mutable fields of the
 * application object. The mutex is not recursive, so delegate calls, expiration handlers and
 * factories run after the lock has been released. URL delivery, the per-install identifier, random
 * numbers and the class registry build on the helpers defined beside them.
 */
#include "platform/application.h"
#include "platform/ascii.h"
#include "platform/user_defaults.h"

#include <openssl/rand.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/time_change.h"
#include "platform/timer.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so the child inherits
// the current environment.
extern char** environ;

namespace platform {
namespace {

// Shared by the constructor and resetForTesting, so a reset gives exactly the set a new object
// starts with.
const std::set<std::string>& defaultOpenableSchemes() {
  static const std::set<std::string> s = {"http", "https", "mailto", "tel", "sms"};
  return s;
}

// The RFC 3986 scheme in lower case, or "" when the text has none.
std::string schemeOf(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "";
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    // The cast matters because the cctype functions have undefined behaviour for negative values,
    // which a plain char holding a non-ASCII byte can be.
    const unsigned char c = static_cast<unsigned char>(url[i]);
    // Digits and punctuation count only after the first character: "a1:x" gives "a1", while "1a:x"
    // gives "". A slash or space before the first colon also ends in "", so a relative path such
    // as "dir/a:b" has no scheme.
    const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return "";
    scheme.push_back(static_cast<char>(std::tolower(c)));
  }
  return scheme;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every escape needs two hex digits: "%2F" becomes 2 * 16 + 15 = 47, a slash, while "a%2" is
// refused because no second digit follows. A plus sign stays a plus sign.
Result<std::string> percentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    const int hi = i + 2 < s.size() ? hexDigit(s[i + 1]) : -1;
    const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return Status::invalidArgument("bad percent escape in file URL");
    const char c = static_cast<char>(hi * 16 + lo);
    // A decoded NUL would end the path early in any C call that takes it, so the checked name and
    // the opened name could differ.
    if (c == '\0') return Status::invalidArgument("NUL in file URL");
    out.push_back(c);
    // Skips the two digits; the loop's own increment then steps past the percent sign's position.
    i += 2;
  }
  return out;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A space (0x20)
// becomes "%20" and the byte 0xC3 becomes "%C3". Slashes stay as they are because the input is a
// whole path.
std::string percentEncodePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    // Without the unsigned cast a byte above 0x7F could be negative, and the shift below would
    // index outside kHex.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Hands a URL to the desktop opener without a shell; the child is reaped on
// a plain thread so no zombie is left behind.
bool spawnExternalOpener(const std::string& url) {
  std::string program = "xdg-open";
  std::string arg = url;
  // argv wants writable char pointers, hence the local string copies of the program name and the
  // URL.
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno. Success means only that
  // the child started; its exit status is collected below and dropped.
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    debugLog("openURL: cannot start xdg-open (error " + std::to_string(rc) + ")");
    return false;
  }
  // pid is captured by value because the detached thread outlives this stack frame.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

// ---- Application -------------------------------------------------------------

Application& Application::shared() {
  static Application* app = new Application();  // leaked: timers refer to it until exit
  return *app;
}

Application::Application() : openableSchemes_(defaultOpenableSchemes()) {}
Application::~Application() = default;

void Application::setDelegate(std::weak_ptr<ApplicationDelegate> delegate) {
  std::lock_guard<std::mutex> lock(mu_);
  delegate_ = std::move(delegate);
}

// Turns the weak reference into a strong one, so a caller keeps the delegate alive for the length
// of its call. Answers null when none was set or it has been destroyed, which is why callers test
// the result.
std::shared_ptr<ApplicationDelegate> Application::delegate() const {
  std::lock_guard<std::mutex> lock(mu_);
  return delegate_.lock();
}

void Application::post(const char* name, Dictionary userInfo) {
  NotificationCenter::defaultCenter().post(name, Value(), std::move(userInfo));
}

bool Application::launch(const Dictionary& options) {
  // After terminate() a new launch is refused as well; resetForTesting is what clears both flags.
  if (launched_.load() || terminated_.load()) return false;
  launched_.store(true);
  // The system tells a running application of every local midnight and of
  // zone and clock changes.
  SignificantTimeChangeMonitor::shared().start();
  setState(ApplicationState::Inactive);
  bool answer = true;
  if (auto d = delegate()) answer = d->didFinishLaunching(*this, options);
  post(UIApplicationDidFinishLaunchingNotification, options);
  // The state changes before the callback, so didBecomeActive and the observers of its
  // notification already read Active.
  setState(ApplicationState::Active);
  if (auto d = delegate()) d->didBecomeActive(*this);
  post(UIApplicationDidBecomeActiveNotification);
  return answer;
}

// Handles each starting state: from Active it goes through Inactive and then, if asked,
// Background; from Inactive it skips the resign step; in Background it does nothing.
void Application::resignActive(bool toBackground) {
  if (!launched_.load() || terminated_.load()) return;
  if (state() == ApplicationState::Active) {
    if (auto d = delegate()) d->willResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
    setState(ApplicationState::Inactive);
  }
  // The state is read again here because the delegate and observers ran in between.
  if (toBackground && state() != ApplicationState::Background) {
    setState(ApplicationState::Background);
    // Started before the delegate runs, so tasks it begins share the clock.
    startBackgroundTime();
    if (auto d = delegate()) d->didEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
    // The process may be killed at any time from here on.
    UserDefaults::flushAll();
  }
}

void Application::returnToForeground(const std::function<void()>& whileInactive) {
  if (!launched_.load() || terminated_.load()) return;
  if (state() == ApplicationState::Background) {
    if (auto d = delegate()) d->willEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    // Background time is stopped only after the delegate and observers ran, so they can still read
    // the seconds left while the state is Background.
    stopBackgroundTime();
    setState(ApplicationState::Inactive);
  }
  // Runs in whatever state holds at this point. When the application is already active, this is
  // the only step of the call that takes effect.
  if (whileInactive) whileInactive();
  if (state() == ApplicationState::Inactive) {
    setState(ApplicationState::Active);
    if (auto d = delegate()) d->didBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
  }
}

// The flag is set last: willTerminate and its observers still see isTerminated() as false, and
// defaults they change are flushed before the call ends.
void Application::terminate() {
  if (terminated_.load()) return;
  if (auto d = delegate()) d->willTerminate(*this);
  post(UIApplicationWillTerminateNotification);
  UserDefaults::flushAll();
  stopBackgroundTime();
  terminated_.store(true);
}

void Application::simulateMemoryWarning() {
  if (auto d = delegate()) d->didReceiveMemoryWarning(*this);
  post(UIApplicationDidReceiveMemoryWarningNotification);
}

void Application::simulateSignificantTimeChange() {
  post(UIApplicationSignificantTimeChangeNotification);
}

// ---- Background time ---------------------------------------------------------

void Application::startBackgroundTime() {
  const double allowance = deviceProfile().backgroundTimeSeconds;
  std::lock_guard<std::mutex> lock(mu_);
  backgroundDeadline_ = monotonicNow() + allowance;
  for (auto& t : tasks_) t.expired = false;
  if (expirationTimer_) expirationTimer_->invalidate();
  // A one-shot timer (the false argument). Capturing this is fine because the shared application
  // object is never destroyed.
  expirationTimer_ = Timer::scheduleOn(RunLoop::main(), allowance, false,
                                       [this](Timer&) { expireBackgroundTasks(); });
  if (keepAliveHandler_) {
    if (keepAliveTimer_) keepAliveTimer_->invalidate();
    keepAliveTimer_ = Timer::scheduleOn(RunLoop::main(), keepAliveTimeout_, true, [this](Timer&) {
      std::function<void()> h;
      {
        std::lock_guard<std::mutex> lock(mu_);
        // Copied under the lock and called without it, so the handler may itself call
        // clearKeepAliveTimeout or setKeepAliveTimeout, both of which take the same mutex.
        h = keepAliveHandler_;
      }
      if (h) h();
    });
  }
}

// Detaches both timers under the lock and invalidates them outside it. The keep-alive handler and
// interval stay stored, so the next stay in the background starts that timer again.
void Application::stopBackgroundTime() {
  std::shared_ptr<Timer> expiration, keepAlive;
  {
    std::lock_guard<std::mutex> lock(mu_);
    expiration = std::move(expirationTimer_);
    keepAlive = std::move(keepAliveTimer_);
  }
  if (expiration) expiration->invalidate();
  if (keepAlive) keepAlive->invalidate();
}

// Works in three passes: mark and collect the due tasks under the lock, run their handlers without
// it, then check which tasks are still listed. Handlers normally call endBackgroundTask, which
// needs the mutex.
void Application::expireBackgroundTasks() {
  std::vector<std::pair<BackgroundTaskId, std::function<void()>>> due;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& t : tasks_) {
      if (t.expired) continue;
      // Marked before any handler runs, so a second expiry pass in the same stay does not call the
      // same handler again.
      t.expired = true;
      due.emplace_back(t.id, t.expiration);
    }
  }
  for (auto& [id, handler] : due) {
    if (handler) handler();
  }
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& [id, handler] : due) {
    if (std::any_of(tasks_.begin(), tasks_.end(), [id = id](const BackgroundTask& t) { return t.id == id; })) {
      // The phone would kill the app here; we keep running and say so.
      debugLog("background task " + std::to_string(id) + " not ended after its expiration");
    }
  }
}

BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  bool alreadyOut = false;
  BackgroundTaskId id;
  {
    std::lock_guard<std::mutex> lock(mu_);
    id = nextTaskId_++;
    tasks_.push_back(BackgroundTask{id, std::move(expirationHandler)});
    // state() is atomic and takes no lock, so it can be read while the mutex is held. The deadline
    // has a meaning only in Background, so the state is tested first.
    alreadyOut = state() == ApplicationState::Background && monotonicNow() >= backgroundDeadline_;
  }
  // Begun after the background time ran out: expire it on the next turn.
  if (alreadyOut) dispatchAsyncMain([this] { expireBackgroundTasks(); });
  return id;
}

void Application::endBackgroundTask(BackgroundTaskId id) {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(tasks_, [id](const BackgroundTask& t) { return t.id == id; });
}

std::size_t Application::backgroundTaskCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return tasks_.size();
}

double Application::backgroundTimeRemaining() const {
  // Leaves before the deadline is read, since outside the background that field is zero or left
  // from an earlier stay.
  if (state() != ApplicationState::Background) return std::numeric_limits<double>::infinity();
  std::lock_guard<std::mutex> lock(mu_);
  // Clamped at zero: with 180 seconds allowed and 200 elapsed, the difference of -20 is answered
  // as 0.
  return std::max(0.0, backgroundDeadline_ - monotonicNow());
}

bool Application::setKeepAliveTimeout(double timeout, std::function<void()> handler) {
  // The negated comparison also refuses NaN, for which every ordered comparison is false. An empty
  // handler is refused too.
  if (!(timeout >= 600) || !handler) return false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    keepAliveTimeout_ = timeout;
    keepAliveHandler_ = std::move(handler);
  }
  // Outside the background, storing the values is enough, as startBackgroundTime picks them up.
  // Already in it, the timer must be replaced now or the new interval would wait for the next
  // stay.
  if (state() == ApplicationState::Background) {
    std::shared_ptr<Timer> old;
    {
      std::lock_guard<std::mutex> lock(mu_);
      old = std::move(keepAliveTimer_);
      keepAliveTimer_ = Timer::scheduleOn(RunLoop::main(), timeout, true, [this](Timer&) {
        std::function<void()> h;
        {
          std::lock_guard<std::mutex> inner(mu_);
          h = keepAliveHandler_;
        }
        if (h) h();
      });
    }
    if (old) old->invalidate();
  }
  return true;
}

void Application::clearKeepAliveTimeout() {
  std::shared_ptr<Timer> old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    keepAliveHandler_ = nullptr;
    keepAliveTimeout_ = 0;
    old = std::move(keepAliveTimer_);
  }
  if (old) old->invalidate();
}

// ---- Recorded flags ------------------------------------------------------------

void Application::setApplicationIconBadgeNumber(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  badge_ = n;
}

int Application::applicationIconBadgeNumber() const {
  std::lock_guard<std::mutex> lock(mu_);
  return badge_;
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
  std::lock_guard<std::mutex> lock(mu_);
  activityVisible_ = visible;
}

bool Application::isNetworkActivityIndicatorVisible() const {
  std::lock_guard<std::mutex> lock(mu_);
  // The explicit switch and the counter are independent: turning the switch off leaves the
  // indicator visible while requests are still counted.
  return activityVisible_ || activityCount_ > 0;
}

void Application::beginNetworkActivity() {
  std::lock_guard<std::mutex> lock(mu_);
  ++activityCount_;
}

void Application::endNetworkActivity() {
  std::lock_guard<std::mutex> lock(mu_);
  if (activityCount_ > 0) --activityCount_;
}

int Application::networkActivityCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return activityCount_;
}

void Application::setIdleTimerDisabled(bool disabled) {
  std::lock_guard<std::mutex> lock(mu_);
  idleTimerDisabled_ = disabled;
}

bool Application::isIdleTimerDisabled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return idleTimerDisabled_;
}

void Application::beginIgnoringInteractionEvents() {
  std::lock_guard<std::mutex> lock(mu_);
  ++ignoringDepth_;
}

void Application::endIgnoringInteractionEvents() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (ignoringDepth_ > 0) {
      --ignoringDepth_;
      // A matched end returns here, so the log call below is reached only for an unmatched one and
      // runs after the lock's scope has closed.
      return;
    }
  }
  debugLog("endIgnoringInteractionEvents without a matching begin");
}

bool Application::isIgnoringInteractionEvents() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ignoringDepth_ > 0;
}

// ---- URLs ------------------------------------------------------------------------

void Application::setOpenableSchemes(std::set<std::string> schemes) {
  std::set<std::string> lower;
  for (const auto& s : schemes) lower.insert(toLowerAscii(s));
  std::lock_guard<std::mutex> lock(mu_);
  openableSchemes_ = std::move(lower);
}

void Application::addOpenableSchemes(const std::set<std::string>& schemes) {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& s : schemes) openableSchemes_.insert(toLowerAscii(s));
}

// Judges the scheme alone; the rest of the URL is not checked.
bool Application::canOpenURL(std::string_view url) const {
  const std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  std::lock_guard<std::mutex> lock(mu_);
  return openableSchemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
  const std::string scheme = schemeOf(url);
  OpenedURL record;
  record.url = url;
  record.time = wallNow();
  if (!canOpenURL(url)) {
    // Only the scheme: the rest may hold tokens.
    debugLog(scheme.empty() ? std::string("openURL refused: not a URL")
                            : "openURL refused: scheme \"" + scheme + "\" is not openable");
    return false;
  }
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    record.kind = OpenedURL::Kind::External;
  } else if (scheme == "tel" || scheme == "sms") {
    record.kind = scheme == "tel" ? OpenedURL::Kind::Dial : OpenedURL::Kind::Message;
    std::string_view target = std::string_view(url).substr(scheme.size() + 1);
    if (target.substr(0, 2) == "//") target.remove_prefix(2);
    record.target = std::string(target);
  } else {
    record.kind = OpenedURL::Kind::OtherApp;
  }
  bool spawn;
  {
    std::lock_guard<std::mutex> lock(mu_);
    opened_.push_back(record);
    // The decision is taken under the lock and the process started after it, so other threads do
    // not wait on the spawn.
    spawn = externalOpener_ && record.kind == OpenedURL::Kind::External;
  }
  // The record is already stored, so a failed start answers false yet still appears in
  // openedURLs(). With the opener off, an accepted URL answers true.
  if (spawn) return spawnExternalOpener(url);
  return true;
}

std::vector<OpenedURL> Application::openedURLs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return opened_;
}

void Application::setLaunchesExternalOpener(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  externalOpener_ = on;
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication) {
  auto d = delegate();
  return d ? d->openURL(*this, url, sourceApplication) : false;
}

Result<std::string> Application::deliverDocument(const std::string& fileURL,
                                                 const std::string& sourceApplication) {
  constexpr std::string_view kFileScheme = "file://";
  if (fileURL.compare(0, kFileScheme.size(), kFileScheme) != 0) {
    return Status::invalidArgument("not a file URL");
  }
  std::string_view rest = std::string_view(fileURL).substr(kFileScheme.size());
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  auto path = percentDecode(rest);
  if (!path) return path.status();
  if (path->empty() || path->front() != '/') return Status::invalidArgument("file URL without a path");
  if (!pathExists(*path) || isFolder(*path)) return Status::notFound("no document at " + *path);

  const std::string inbox = AppHome::documents() + "/Inbox";
  if (Status s = createFolder(inbox); !s.isOk()) return s;
  const std::string name = path->substr(path->rfind('/') + 1);
  const auto dot = name.rfind('.');
  // Splits at the last dot so that a numbered copy keeps its extension: "report.pdf" becomes
  // "report-1.pdf" and "a.tar.gz" becomes "a.tar-1.gz". A leading dot starts no extension, so
  // ".profile" becomes ".profile-1".
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  std::string dest;
  // Tries the plain name first, then -1, -2 and so on until one is free. The loop ends only with a
  // free name or with safeChild's error.
  for (int n = 0;; ++n) {
    auto candidate = safeChild(inbox, n == 0 ? name : base + "-" + std::to_string(n) + ext);
    if (!candidate) return candidate.status();
    if (!pathExists(*candidate)) {
      dest = *candidate;
      break;
    }
  }
  if (Status s = copyItem(*path, dest); !s.isOk()) return s;
  // The path is encoded again because the name may hold spaces or percent signs. The delegate's
  // answer is not used: the copy stays and its path is returned even if the delegate declines it.
  deliverOpenURL("file://" + percentEncodePath(dest), sourceApplication);
  return dest;
}

// ---- Device facts --------------------------------------------------------------

namespace {

// Checks the 8-4-4-4-12 layout with dashes at 8, 13, 18 and 23. Index 14 holds the version digit,
// and index 19 the variant, whose top bits 10 allow only 8, 9, A or B. Lower-case digits fail.
bool isUpperUuidV4(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return s[14] == '4' && (s[19] == '8' || s[19] == '9' || s[19] == 'A' || s[19] == 'B');
}

Result<std::string> makeUuidV4() {
  auto bytes = randomBytes(16);
  if (!bytes) return bytes.status();
  Data b = std::move(bytes).value();
  // Sets the version and variant bits and keeps the other random bits: 0xAB becomes 0x4B here, and
  // 0xFF becomes 0xBF in byte 8. Their first digits land at the indexes 14 and 19 that
  // isUpperUuidV4 tests.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 15]);
  }
  return out;
}

}  // namespace

Result<std::string> Application::identifierForVendor() {
  // The check and the maker must agree on the format; if the maker's output failed the check, each
  // call would set the stored identifier aside and make another.
  return loadOrCreateInstallValue("identifierForVendor", isUpperUuidV4, makeUuidV4);
}

// ---- Recorded services ------------------------------------------------------------

void Application::recordService(std::string service, std::string argument) {
  std::lock_guard<std::mutex> lock(mu_);
  serviceCalls_.emplace_back(std::move(service), std::move(argument));
}

void Application::startPerformanceAgent(const std::string& appKey) {
  recordService("performance-agent", appKey);
}
void Application::startMapKit(const std::string& appKey) { recordService("map-kit", appKey); }
void Application::registerShareKit(const std::string& appKey) {
  recordService("share-kit", appKey);
}

std::vector<std::pair<std::string, std::string>> Application::recordedServiceCalls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return serviceCalls_;
}

void Application::resetForTesting() {
  // Must come before the lock below, because stopBackgroundTime takes the same mutex. nextTaskId_
  // is left alone, so an id from before the reset cannot match a later task.
  stopBackgroundTime();
  SignificantTimeChangeMonitor::shared().stop();
  std::lock_guard<std::mutex> lock(mu_);
  state_.store(ApplicationState::Inactive);
  launched_.store(false);
  terminated_.store(false);
  delegate_.reset();
  tasks_.clear();
  backgroundDeadline_ = 0;
  keepAliveTimeout_ = 0;
  keepAliveHandler_ = nullptr;
  badge_ = 0;
  activityVisible_ = false;
  activityCount_ = 0;
  idleTimerDisabled_ = false;
  ignoringDepth_ = 0;
  openableSchemes_ = defaultOpenableSchemes();
  opened_.clear();
  externalOpener_ = false;
  serviceCalls_.clear();
}

// ---- Per-install values -------------------------------------------------------------

Result<std::string> loadOrCreateInstallValue(const std::string& fileName,
                                             const std::function<bool(const std::string&)>& valid,
                                             const std::function<Result<std::string>()>& make) {
  // One lock for all file names, held through make(). The maker must therefore not call this
  // function itself, or it would deadlock.
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  const std::string path = AppHome::library() + "/" + fileName;
  if (pathExists(path)) {
    auto text = readWholeText(path);
    if (!text) return text.status();
    // Trailing line breaks are removed before the check, so a file holding "ABC\r\n" is read as
    // "ABC".
    std::string value = *text;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    if (valid(value)) return value;
    debugLog("install value " + fileName + " is damaged; moved aside and made anew");
    // If the damaged file cannot be moved aside, the call fails here and does not overwrite it.
    // Only the latest damaged text is kept, since the move replaces an earlier one.
    if (Status s = moveItem(path, path + ".corrupt", ExistingTarget::Replace); !s.isOk()) return s;
  }
  auto made = make();
  if (!made) return made.status();
  // The value is returned only once it is on disk; otherwise a caller could use a value that the
  // next call would not find.
  if (Status s = atomicWrite(path, *made, 0600); !s.isOk()) return s;
  return made;
}

// ---- Random numbers -------------------------------------------------------------------

namespace {

class SystemRandomSource final : public RandomSource {
 public:
  std::uint32_t uniform(std::uint32_t upperBound) override {
    if (upperBound < 2) return 0;
    // Rejection sampling keeps the result unbiased.
    const std::uint32_t limit = std::numeric_limits<std::uint32_t>::max() -
                                std::numeric_limits<std::uint32_t>::max() % upperBound;
    // For an upper bound of 10 the limit is 4294967290, a multiple of 10. The six values from
    // there up are drawn again, as they would favour the remainders 0 to 5.
    for (;;) {
      std::uint32_t r = 0;
      if (!fill(reinterpret_cast<std::uint8_t*>(&r), sizeof r)) {
        // uniform has no way to report failure, so it falls back to the standard library's device.
        // fill does report it.
        r = std::random_device()();
      }
      if (r < limit) return r % upperBound;
    }
  }
  bool fill(std::uint8_t* out, std::size_t n) override {
    while (n > 0) {
      // RAND_bytes takes an int length, so large requests go in pieces of at most 1048576 bytes:
      // 2500000 bytes take two full pieces and one of 402848. After a failure the buffer may be
      // partly filled.
      const int chunk = static_cast<int>(std::min<std::size_t>(n, 1 << 20));
      if (RAND_bytes(out, chunk) != 1) return false;
      out += chunk;
      n -= static_cast<std::size_t>(chunk);
    }
    return true;
  }
};

// The same seed and the same order of calls give the same results. The mutex protects the engine,
// whose state changes with each draw; threads that share one source still make the order vary.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(std::uint64_t seed) : engine_(seed) {}
  std::uint32_t uniform(std::uint32_t upperBound) override {
    if (upperBound < 2) return 0;
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<std::uint32_t>(engine_() % upperBound);
  }
  bool fill(std::uint8_t* out, std::size_t n) override {
    std::lock_guard<std::mutex> lock(mu_);
    // Spends one 64-bit draw per byte and keeps its top eight bits, so n bytes move the sequence
    // on by n draws.
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(engine_() >> 56);
    return true;
  }

 private:
  std::mutex mu_;
  std::mt19937_64 engine_;
};

std::mutex& randomMutex() {
  static std::mutex m;
  return m;
}

// Returns a reference to the shared slot, so randomMutex() must be held while it is used. The slot
// is never freed and stays usable during program exit.
std::shared_ptr<RandomSource>& installedRandom() {
  static auto* s = new std::shared_ptr<RandomSource>(std::make_shared<SystemRandomSource>());
  return *s;
}

// Hands out a copy of the pointer, so a source replaced by setRandomSource lives until calls
// already using it return. Numbers are drawn without the global lock.
std::shared_ptr<RandomSource> currentRandom() {
  std::lock_guard<std::mutex> lock(randomMutex());
  return installedRandom();
}

}  // namespace

std::uint32_t randomUniform(std::uint32_t upperBound) { return currentRandom()->uniform(upperBound); }

Result<Data> randomBytes(std::size_t n) {
  Data out(n);
  // An empty request succeeds without touching the source, so it does not advance a seeded
  // sequence.
  if (n > 0 && !currentRandom()->fill(out.data(), n)) {
    return Status::error(Status::Code::Internal, "the random generator failed");
  }
  return out;
}

void setRandomSource(std::shared_ptr<RandomSource> source) {
  std::lock_guard<std::mutex> lock(randomMutex());
  installedRandom() = source ? std::move(source) : std::make_shared<SystemRandomSource>();
}

std::shared_ptr<RandomSource> makeSeededRandomSource(std::uint64_t seed) {
  return std::make_shared<SeededRandomSource>(seed);
}

// ---- Class registry ----------------------------------------------------------------------

ClassRegistry& ClassRegistry::shared() {
  static ClassRegistry* r = new ClassRegistry();
  return *r;
}

void ClassRegistry::put(std::string name, std::type_index type, Factory f) {
  std::lock_guard<std::mutex> lock(mu_);
  // Names share one table across base types: registering a name again under another base takes it
  // away from the first. insert_or_assign is needed because Entry holds a type_index and has no
  // default constructor.
  entries_.insert_or_assign(std::move(name), Entry{type, std::move(f)});
}

void ClassRegistry::putStandIn(std::type_index type, StandIn s) {
  std::lock_guard<std::mutex> lock(mu_);
  if (s) {
    standIns_.insert_or_assign(type, std::move(s));
  } else {
    standIns_.erase(type);
  }
}

std::shared_ptr<void> ClassRegistry::create(std::string_view name, std::type_index type) const {
  Factory f;
  StandIn standIn;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(std::string(name));
    if (it != entries_.end() && it->second.type == type) {
      f = it->second.factory;
    } else if (auto s = standIns_.find(type); s != standIns_.end()) {
      standIn = s->second;
    }
  }
  // Made outside the lock: a factory may look up other names.
  if (f) return f();
  return standIn ? standIn(name) : nullptr;
}

std::vector<std::string> ClassRegistry::namesOf(std::type_index type) const {
  std::vector<std::string> out;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [name, entry] : entries_)
      if (entry.type == type) out.push_back(name);
  }
  // The table is unordered, so sorting is what gives callers a stable order.
  std::sort(out.begin(), out.end());
  return out;
}

bool ClassRegistry::contains(std::string_view name) const {
  std::lock_guard<std::mutex> lock(mu_);
  return entries_.count(std::string(name)) > 0;
}

void ClassRegistry::unregisterClass(std::string_view name) {
  std::lock_guard<std::mutex> lock(mu_);
  entries_.erase(std::string(name));
}

}  // namespace platform
