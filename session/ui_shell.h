// UIShell: drives the visible windows as a finger and a keyboard would, one
// command line at a time. The runnable client reads it from standard input
// or a script file; anyone can drive the program by hand the same way.
//
// Its commands are one table in ui_shell.cc (name, arguments, help,
// handler); "help" lists them. Among them:
//
//   list | tree            what is shown / the key window's view tree
//   tap TARGET             TARGET: visible text, #tag/path, or @x,y
//   swipe TARGET DIR, drag TARGET DX DY, type TEXT, back, dialog TITLE|INDEX,
//   wait SECONDS
//   scrollto TARGET        scrolls the lists until TARGET is in sight
//   waitfor TEXT [SECONDS] time passes until something shows TEXT (or the
//                          view #tag/path, or the picture image:NAME)
//   still [SECONDS]        time passes until the screen stops changing
//   open, chat, history    wait, as touches do, for the screen they land on
//   online [SECONDS]       time passes until the login's work has settled
//   patience SECONDS       how long touches wait for their targets
//   shot NAME              the screen as NAME.png in the screenshot folder
//   open NAME [key=value…] pushes the screen registered as NAME (platform
//                          ClassRegistry) onto the shown navigation stack,
//                          handing it the arguments (OpenArgumentsReceiver);
//                          a value with spaces is written key="a b"
//   quit
// Blank lines and lines starting with "#" are skipped, but for "# peer: LINE"
// when a peer control is set.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace session {

// `keys` join the user's configuration layer (which wins over the build's),
// its other keys kept; the layer is read again at each use of a build setting.
platform::Status addToUserConfig(const platform::Dictionary& keys);

// A local service on the file server's host at `port` (0 forgets it), which
// a run's values name as {NAME} or {port:NAME}; the program's
// --service-port NAME=PORT sets it (the test peer's "mail", "webmail",
// "firmsoap", and "closed" where nothing answers). Main thread.
void setServicePort(std::string_view name, int port);

// `value` with its placeholders filled, so a run's settings, configuration
// and screen arguments reach the services of its own peer whatever their
// ports:
//   {files}         the file server's address ("http://HOST:PORT/PATH/")
//   {vosp}          the photo service the peer behind the file server noted
//   {vospca}        ("HOST:PORT") and its CA file
//   {NAME}          a service given by setServicePort: "http://HOST:PORT"
//   {port:NAME}     that service's port alone
// Braces around anything else are text. Fails naming the first placeholder
// it cannot fill.
platform::Result<std::string> expandPlaceholders(std::string_view value);
// The same for every text inside `value` (a run's configuration: arrays and
// dictionaries entry by entry); other values stay as they are.
platform::Result<platform::Value> expandPlaceholdersIn(const platform::Value& value);

class UIShell {
 public:
  static constexpr double kDefaultPatience = 10;
  // Scripts run unattended, often on a loaded machine.
  static constexpr double kScriptPatience = 60;

  struct Result {
    bool ok = true;
    std::string output;  // what to print (an error text when !ok)
    bool quit = false;
  };

  // Screenshots go to `screenshotDir` (created on first use).
  explicit UIShell(std::string screenshotDir);

  Result execute(std::string_view line);

  // Runs lines from `in` until "quit" or the end, printing each result to
  // `out` (with the line itself when `echo`). The number of failed lines.
  int run(std::istream& in, std::ostream& out, bool echo);

  const std::string& screenshotDir() const { return dir_; }

  // The listing of the screen as `shot` drew it; the next line, if it is
  // `list`, prints it instead of the screen as it stands by then.
  void keepShotListing(std::string listing) { shotListing_ = std::move(listing); }

  // Hands a line to the local test peer's control and answers once it took
  // effect. Set, a script's comment "# peer: LINE" goes there, so the next
  // line finds the peer changed; unset, it stays a comment.
  using PeerControl = std::function<Result(std::string_view line)>;
  void setPeerControl(PeerControl control) { peerControl_ = std::move(control); }

  // How long a touch waits for its target to show and take the touch, and
  // the least a waitfor or still waits before it fails.
  double patience() const { return patience_; }
  void setPatience(double seconds) { patience_ = seconds; }

 private:
  std::string dir_;
  double patience_ = kDefaultPatience;
  PeerControl peerControl_;
  std::optional<std::string> shotListing_;
};

}  // namespace session
