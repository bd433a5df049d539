/*
 * Holds scheduled local notifications, each with a one-shot timer on the main run loop, and
 * delivers both local and remote ones. A timer's fire takes its entry off the pending list and
 * hands it to deliver; remote payloads take a parallel path. When the app is active the delegate
 * is told directly, otherwise show adds an entry to the shown list, which openShown later removes
 * and passes to the app. One mutex guards the lists, settings and scripted registration answer,
 * and it is released before the delegate or the application is called, so those may call back in.
 */
#include "platform/local_notifications.h"

#include <algorithm>
#include <utility>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"

namespace platform {
namespace {

constexpr std::size_t kTokenBytes = 32;

// The accepted form is exactly what tokenText writes for 32 bytes: 64 characters, lower case only.
// The decoding in deviceToken relies on that.
bool isLowerHexToken(const std::string& s) {
  return s.size() == kTokenBytes * 2 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Without a zone the date is a fixed instant. With one, the instant is worked out from the stored
// date on each call, so fireDate itself must stay as it was given.
double effectiveFireDate(const LocalNotification& n) {
  const double date = n.fireDate.value_or(wallNow());
  return n.timeZone.empty() ? date : sameWallClockIn(date, n.timeZone);
}

// On the main thread the task has finished when this returns; from another thread it is only
// queued.
void onMain(Task t) {
  if (isMainThread()) {
    t();
  } else {
    dispatchAsyncMain(std::move(t));
  }
}

}  // namespace

LocalNotifications& LocalNotifications::shared() {
  static LocalNotifications* s = new LocalNotifications();  // leaked: timers refer to it
  return *s;
}

LocalNotifications::LocalNotifications() {
  // A zone or clock change moves notifications bound to a wall-clock time.
  NotificationCenter::defaultCenter().addObserver(this, UIApplicationSignificantTimeChangeNotification,
                                                  Value(), [this](const Notification&) { rearmAll(); });
}

// ---- Settings -------------------------------------------------------------------

void LocalNotifications::setAllowedTypes(unsigned types) {
  std::lock_guard<std::mutex> lock(mu_);
  // Bits outside the known types are dropped, so readers get back only defined ones.
  allowed_ = types & kNotificationTypeAll;
}

unsigned LocalNotifications::allowedTypes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return allowed_;
}

void LocalNotifications::registerUserNotificationSettings(unsigned types) {
  std::lock_guard<std::mutex> lock(mu_);
  requested_ = types & kNotificationTypeAll;
}

unsigned LocalNotifications::requestedTypes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requested_;
}

// ---- Scheduling -------------------------------------------------------------------

void LocalNotifications::arm(Pending& p) {
  // Call with mu_ held and with an element already in pending_. The timer captures the id rather
  // than a pointer or reference, because the vector moves its elements when it grows or loses one.
  const std::uint64_t id = p.id;
  // A date already past gives a delay of 0, so the notification is still delivered, by the timer.
  const double delay = std::max(0.0, p.effectiveFire - wallNow());
  p.timer = Timer::scheduleOn(RunLoop::main(), delay, false, [this, id](Timer&) { fire(id); });
}

void LocalNotifications::schedule(LocalNotification n) {
  // Fixes "now" once, so that the listed copy carries a date and a later re-arm does not slide to
  // a newer time.
  if (!n.fireDate) n.fireDate = wallNow();
  const double effective = effectiveFireDate(n);
  // Held across both the insertion and the arming: when called off the main thread, a timer that
  // is due at once waits in fire until its entry is complete.
  std::lock_guard<std::mutex> lock(mu_);
  pending_.push_back(Pending{nextId_++, std::move(n), effective, nullptr});
  arm(pending_.back());
}

void LocalNotifications::presentNow(LocalNotification n) {
  if (!n.fireDate) n.fireDate = wallNow();
  // Goes straight to delivery without entering pending_, so it is never listed by scheduledList
  // and cannot be cancelled.
  onMain([this, n = std::move(n)] { deliver(n); });
}

std::vector<LocalNotification> LocalNotifications::scheduledList() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<LocalNotification> out;
  out.reserve(pending_.size());
  for (const auto& p : pending_) out.push_back(p.n);
  return out;
}

bool LocalNotifications::cancel(const LocalNotification& n) {
  // Compares whole notifications and removes the first equal one; of two identical entries the
  // later stays scheduled.
  return cancelFirst([&](const LocalNotification& candidate) { return candidate == n; });
}

// The predicate runs with mu_ held, so it must not call back into this object: the mutex is not
// recursive.
bool LocalNotifications::cancelFirst(const std::function<bool(const LocalNotification&)>& match) {
  std::shared_ptr<Timer> timer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return match(p.n); });
    if (it == pending_.end()) return false;
    timer = std::move(it->timer);
    pending_.erase(it);
  }
  // Off main the timer is left to fire and find nothing to deliver.
  if (timer && isMainThread()) timer->invalidate();
  return true;
}

void LocalNotifications::cancelAll() {
  // Declared outside the locked block, so the entries and their timers are invalidated and
  // destroyed after mu_ is released.
  std::vector<Pending> gone;
  {
    std::lock_guard<std::mutex> lock(mu_);
    gone.swap(pending_);
  }
  if (!isMainThread()) return;
  for (auto& p : gone) {
    if (p.timer) p.timer->invalidate();
  }
}

void LocalNotifications::rearmAll() {
  std::vector<std::shared_ptr<Timer>> old;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& p : pending_) {
      // Entries without a zone name a fixed instant, which a zone change does not move.
      if (p.n.timeZone.empty()) continue;
      p.effectiveFire = effectiveFireDate(p.n);
      // The old timer has to be moved out first, since arm overwrites p.timer and the handle
      // needed to invalidate it would be lost.
      old.push_back(std::move(p.timer));
      arm(p);
    }
  }
  if (!isMainThread()) return;
  for (auto& t : old) {
    if (t) t->invalidate();
  }
}

void LocalNotifications::fire(std::uint64_t id) {
  LocalNotification n;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) return;  // cancelled, or re-armed under a new timer
    n = std::move(it->n);
    // Removed before delivery, so a delegate that reads scheduledList no longer sees this entry
    // and can schedule it again.
    pending_.erase(it);
  }
  deliver(n);
}

// ---- Delivery -------------------------------------------------------------------------

void LocalNotifications::deliver(const LocalNotification& n) {
  Application& app = Application::shared();
  // An active app gets only the delegate call: no shown entry is made and the badge number is not
  // applied. Without a delegate the notification is dropped.
  if (app.state() == ApplicationState::Active) {
    if (auto d = app.delegate()) d->didReceiveLocalNotification(app, n);
    return;
  }
  ShownNotification s;
  s.source = ShownNotification::Source::Local;
  s.local = std::make_shared<LocalNotification>(n);
  s.alert = !n.alertBody.empty();
  s.sound = !n.soundName.empty();
  show(std::move(s), n.applicationIconBadgeNumber);
}

// Narrows what the notification asks for to the allowed types. With only alerts allowed, a request
// for alert, sound and badge 3 keeps the alert and leaves the icon number alone. The entry is
// recorded even when no type remains. A badge of 0 means no change, not clearing.
void LocalNotifications::show(ShownNotification s, int badge) {
  int applyBadge = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    s.alert = s.alert && (allowed_ & kNotificationTypeAlert);
    s.sound = s.sound && (allowed_ & kNotificationTypeSound);
    s.badge = badge != 0 && (allowed_ & kNotificationTypeBadge);
    s.shownAt = wallNow();
    if (s.badge) applyBadge = badge;
    shown_.push_back(std::move(s));
  }
  if (applyBadge != 0) Application::shared().setApplicationIconBadgeNumber(applyBadge);
}

std::vector<ShownNotification> LocalNotifications::shown() const {
  std::lock_guard<std::mutex> lock(mu_);
  return shown_;
}

void LocalNotifications::clearShown() {
  std::lock_guard<std::mutex> lock(mu_);
  shown_.clear();
}

bool LocalNotifications::openShown(std::size_t index) {
  Application& app = Application::shared();
  // Tested before the entry is taken out, so a refused call leaves the shown list as it was.
  if (app.isTerminated()) return false;
  ShownNotification s;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (index >= shown_.size()) return false;
    s = std::move(shown_[index]);
    // Later entries move down by one, so an index taken from an earlier shown() list may no longer
    // fit after this.
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  const bool local = s.source == ShownNotification::Source::Local;
  // An app not yet launched receives the notification through its launch options, and this method
  // makes no delegate call for it; a launched one gets the delegate call on its return to the
  // foreground.
  if (!app.isLaunched()) {
    Dictionary options;
    if (local) {
      options.set(UIApplicationLaunchOptionsLocalNotificationKey,
                  Value::object(std::make_shared<LocalNotification>(*s.local)));
    } else {
      options.set(UIApplicationLaunchOptionsRemoteNotificationKey, Value(s.remotePayload));
    }
    app.launch(options);
    return true;
  }
  // The block captures local variables by reference, so it must run before this method returns.
  app.returnToForeground([&] {
    auto d = app.delegate();
    if (!d) return;
    if (local) {
      d->didReceiveLocalNotification(app, *s.local);
    } else {
      d->didReceiveRemoteNotification(app, s.remotePayload);
    }
  });
  return true;
}

// ---- Remote ------------------------------------------------------------------------------

void LocalNotifications::scriptRegistration(RegistrationAnswer answer, Status failure) {
  std::lock_guard<std::mutex> lock(mu_);
  answer_ = answer;
  // An ok status cannot describe a failure, so it is replaced by an error; a delegate told of a
  // scripted failure thus receives a real reason.
  failure_ = failure.isOk() ? Status::error(Status::Code::Unsupported, "no push service") : std::move(failure);
}

void LocalNotifications::registerForRemoteNotifications() {
  RegistrationAnswer answer;
  Status failure;
  {
    // Copies the answer at the time of the call, so a later scriptRegistration does not change a
    // reply already queued. The call is counted even when the answer is Never.
    std::lock_guard<std::mutex> lock(mu_);
    ++registrations_;
    answer = answer_;
    failure = failure_;
  }
  if (answer == RegistrationAnswer::Never) return;
  // The reply is queued even on the main thread, so it never arrives inside the registering call.
  // The delegate is looked up when the block runs, not when it is queued.
  dispatchAsyncMain([this, answer, failure] {
    Application& app = Application::shared();
    auto d = app.delegate();
    if (!d) return;
    if (answer == RegistrationAnswer::Failure) {
      d->didFailToRegisterForRemoteNotifications(app, failure);
      return;
    }
    auto token = deviceToken();
    if (token) {
      d->didRegisterForRemoteNotifications(app, *token);
    } else {
      d->didFailToRegisterForRemoteNotifications(app, token.status());
    }
  });
}

int LocalNotifications::registrationCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return registrations_;
}

// The token is kept as text and decoded on each call, two characters to a byte: "a3" becomes 10 *
// 16 + 3 = 163. Failing to read or create the text is passed on as the status.
Result<Data> LocalNotifications::deviceToken() {
  auto text = loadOrCreateInstallValue("deviceToken", isLowerHexToken, []() -> Result<std::string> {
    auto bytes = randomBytes(kTokenBytes);
    if (!bytes) return bytes.status();
    return tokenText(*bytes);
  });
  if (!text) return text.status();
  Data out;
  out.reserve(kTokenBytes);
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (std::size_t i = 0; i + 1 < text->size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble((*text)[i]) * 16 + nibble((*text)[i + 1])));
  }
  return out;
}

std::string LocalNotifications::tokenText(const Data& token) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(token.size() * 2);
  for (const std::uint8_t b : token) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

void LocalNotifications::deliverRemote(const Dictionary& payload) {
  // The payload is captured by value because the task may run after the caller's dictionary is
  // gone.
  onMain([this, payload] { deliverRemoteOnMain(payload); });
}

void LocalNotifications::deliverRemoteOnMain(const Dictionary& payload) {
  Application& app = Application::shared();
  if (app.state() == ApplicationState::Active) {
    if (auto d = app.delegate()) d->didReceiveRemoteNotification(app, payload);
    return;
  }
  const Dictionary& aps = payload.dictionaryForKey("aps");
  ShownNotification s;
  s.source = ShownNotification::Source::Remote;
  s.remotePayload = payload;
  // Only the presence of the key counts, so an empty alert still marks the entry as an alert,
  // unlike a local notification with an empty body.
  s.alert = aps.contains("alert");
  s.sound = aps.contains("sound");
  show(std::move(s), aps.intForKey("badge"));
}

void LocalNotifications::resetForTesting() {
  // Comes before the lock because cancelAll takes mu_ itself. The id counter is not reset below,
  // so a timer left over from before cannot match an entry scheduled afterwards.
  cancelAll();
  std::lock_guard<std::mutex> lock(mu_);
  shown_.clear();
  allowed_ = kNotificationTypeAll;
  requested_ = kNotificationTypeNone;
  answer_ = RegistrationAnswer::Token;
  failure_ = Status();
  registrations_ = 0;
}

}  // namespace platform
