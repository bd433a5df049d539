// SsoLogin: the airline build's single-sign-on step. A forms login at the
// single-sign-on server answers with a session cookie; with "SMSESSION" in
// it, a second request to the portal hands back the user's identity
// ("SM_USER", "SM_KEY"), which is kept in the keychain for the account
// chooser. Both requests go over HTTPS with certificate checks and follow no
// redirect (the 302 is the answer). The password, the cookie and SM_KEY are
// never logged. Main thread: the answers arrive on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "session/sso_identity.h"

namespace platform {
class HttpClient;
class HttpHeaders;
class HttpTask;
}  // namespace platform

namespace session {

class SsoLogin {
 public:
  static constexpr double kTimeoutSeconds = 30;
  static constexpr char kFailureMessage[] = "SSO认证失败";

  // The query of the forms-login address: agent name and portal address
  // percent-encoded with lower-case hex, "." included ("%2e").
  static std::string formsLoginQuery(const SsoSettings& settings);
  // The form body: every value percent-encoded in UTF-8 with the reserved
  // characters "!*'();:@&=+$,/?%#[]" escaped as well.
  static std::string formsLoginBody(const SsoSettings& settings, std::string_view account, std::string_view password);
  // The browser-like headers of the two requests ("Host" from the address).
  static platform::HttpHeaders formsLoginHeaders(const SsoSettings& settings);
  static platform::HttpHeaders portalHeaders(const SsoSettings& settings, const std::string& cookie);

  // The client of both requests: no redirects followed, no cookies kept.
  static platform::HttpClient& client();

  struct Callbacks {
    // The forms login succeeded (302 or 200 with a cookie): start the IM login.
    std::function<void()> onAuthenticated;
    // Refused, unreachable or misconfigured: show kFailureMessage.
    std::function<void()> onFailed;
    // The portal answered (saved or not); tests wait for it.
    std::function<void(bool saved)> onPortalDone;
  };

  // Starts the forms login with the current settings. Fails at once (through
  // onFailed) when an address is not HTTPS.
  void start(const std::string& account, const std::string& password, Callbacks callbacks);
  void cancel();

 private:
  void formsAnswered(int status, const platform::HttpHeaders& headers, bool failed);
  void portalAnswered(int status, const platform::HttpHeaders& headers, bool failed);

  SsoSettings settings_;
  Callbacks callbacks_;
  std::shared_ptr<platform::HttpTask> ssorequest_;
  std::shared_ptr<platform::HttpTask> portalRequest_;
};

// True when the application's version sorts before the reported newer one,
// comparing dot-separated fields as numbers ("2.10" is newer than "2.9").
bool appVersionIsOlder(std::string_view appVersion, std::string_view reportedVersion);

}  // namespace session
