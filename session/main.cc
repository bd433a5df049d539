// uvarlo: the client as a program. Its window is the platform layer's; the
// shell (session/ui_shell.h) drives it line by line from standard input or
// from a script file, as a finger and a keyboard would.
//
//   uvarlo [--server HOST] [--port N] [--second-port N] [--file-port N]
//          [--service-port NAME=N]... [--home DIR] [--resources DIR]
//          [--shots DIR] [--script FILE] [--config FILE] [--peer-control URL]
//
// --server/--port point the access servers somewhere else, --file-port the
// file server on the same host (default 8089) (saved as the user's server
// settings, as the server settings screen saves them). --service-port names
// another service on that host (the test peer's "mail", "webmail",
// "firmsoap", "closed"), which the run's configuration and script reach as {NAME} or
// {port:NAME} (session::expandPlaceholders).
// --home is the application's home (default: $UVARLO_HOME, else
// ./uvarlo-home); --resources the folder holding Info.plist and the build
// bundle (default: the first "resources" found beside or above the program,
// else ./resources; without one the program refuses to start rather than
// show raw text keys). Screens are saved under --shots (default:
// <home>/screenshots). --config names a property list whose keys join the
// user's configuration layer, which wins over the build's (a scripted run's
// switches, e.g. "SupportGuidePages" off; their texts' placeholders filled
// as the shell's "setting" fills them); its dictionary "Info" replaces
// those values of Info.plist instead (the run's build, "AppBundleName", and
// deployment settings), and "DeviceProfile" names the device the run shows
// (e.g. "iPhone6Plus"). --peer-control is the local test peer's control
// address (http://127.0.0.1:PORT/peer/control): a script's "# peer: LINE"
// goes there and the next line runs once the peer has done it.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/ui/font.h"
#include "platform/ui/screen_by_name.h"
#include "session/app_delegate.h"
#include "session/ui_shell.h"

namespace {

struct Options {
  std::string server;
  int port = 0;
  int secondPort = 0;
  int filePort = 0;
  std::string home;
  std::string resources;
  std::string shots;
  std::string script;
  std::string config;
  std::vector<std::pair<std::string, int>> servicePorts;
  std::string peerControl;
};

// The dictionary of a run's configuration whose values replace those of
// Info.plist: the build ("AppBundleName") and deployment settings it picks.
constexpr char kRunConfigInfoKey[] = "Info";
// The device a run's configuration picks by its profile's name ("iPhone5",
// "iPhone6Plus", …; platform::DeviceProfile::named).
constexpr char kRunConfigDeviceKey[] = "DeviceProfile";

int usage() {
  std::fprintf(stderr,
               "usage: uvarlo [--server HOST] [--port N] [--second-port N] [--file-port N]\n"
               "              [--service-port NAME=N]... [--home DIR] [--resources DIR] [--shots DIR]\n"
               "              [--script FILE] [--config FILE] [--peer-control URL]\n");
  return 2;
}

// The nearest "resources" folder holding Info.plist, from the program's own
// folder upwards (beside an installed program, or the checkout's own above a
// build folder), else in the working folder; "" when there is none.
std::string findResources(const char* argv0) {
  std::string dir;
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  dir = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(argv0);
  for (auto slash = dir.rfind('/'); slash != std::string::npos && slash > 0; slash = dir.rfind('/')) {
    dir.resize(slash);
    if (platform::pathExists(dir + "/resources/Info.plist")) return dir + "/resources";
  }
  if (platform::pathExists("resources/Info.plist")) return "resources";
  return "";
}

// A run's configuration file: a property list whose root is a dictionary.
platform::Result<platform::Dictionary> readRunConfig(const std::string& file) {
  auto root = platform::readPlistFile(file);
  if (!root.ok()) return root.status();
  if (!root->isDictionary()) return platform::Status::invalidArgument(file + ": root is not a dictionary");
  return root->dictionary();
}

// The keys of `config` but its "Info" join the user's configuration layer,
// after the server settings already there, their placeholders filled.
platform::Status addToUserConfig(platform::Dictionary config) {
  config.erase(kRunConfigInfoKey);
  auto expanded = session::expandPlaceholdersIn(platform::Value(std::move(config)));
  if (!expanded.ok()) return expanded.status();
  platform::Dictionary added;
  foundation::uVarloConfig::saveConfig(expanded->dictionary(), added);
  return session::addToUserConfig(added);
}

// "NAME=PORT" of --service-port; nullopt when it is not that.
std::optional<std::pair<std::string, int>> servicePort(std::string_view given) {
  const auto eq = given.find('=');
  if (eq == 0 || eq == std::string_view::npos) return std::nullopt;
  const int port = std::atoi(std::string(given.substr(eq + 1)).c_str());
  if (port <= 0 || port > 65535) return std::nullopt;
  return std::make_pair(std::string(given.substr(0, eq)), port);
}

// Lines typed while the program runs: a reader thread queues them, the main
// thread runs them between turns of its loop.
class LineQueue {
 public:
  void push(std::string line) {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.push_back(std::move(line));
  }
  void close() {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
  }
  bool pop(std::string& line, bool& closed) {
    std::lock_guard<std::mutex> lock(mu_);
    closed = closed_ && lines_.empty();
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
  }

 private:
  std::mutex mu_;
  std::deque<std::string> lines_;
  bool closed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // A peer that closes its socket must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  // This thread runs the screens and the main loop.
  platform::RunLoop::setMainThread();

  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = arg.rfind("--", 0) == 0 ? value() : nullptr;
    if (!v) return usage();
    if (arg == "--server") o.server = v;
    else if (arg == "--port") o.port = std::atoi(v);
    else if (arg == "--second-port") o.secondPort = std::atoi(v);
    else if (arg == "--file-port") o.filePort = std::atoi(v);
    else if (arg == "--service-port") {
      auto service = servicePort(v);
      if (!service) return usage();
      o.servicePorts.push_back(std::move(*service));
    }
    else if (arg == "--home") o.home = v;
    else if (arg == "--resources") o.resources = v;
    else if (arg == "--shots") o.shots = v;
    else if (arg == "--script") o.script = v;
    else if (arg == "--config") o.config = v;
    else if (arg == "--peer-control") o.peerControl = v;
    else return usage();
  }
  if (o.home.empty()) {
    const char* env = std::getenv("UVARLO_HOME");
    o.home = env && *env ? env : "uvarlo-home";
  }
  if (auto st = platform::createFolder(o.home); !st.isOk() || !platform::AppHome::setRoot(o.home).isOk()) {
    std::fprintf(stderr, "uvarlo: cannot use %s as the home\n", o.home.c_str());
    return 1;
  }
  if (o.resources.empty()) o.resources = findResources(argv[0]);
  if (o.resources.empty()) {
    std::fprintf(stderr,
                 "uvarlo: no resources folder found (Info.plist and the build bundle); looked beside the program,\n"
                 "        above it and in the working folder. Give one with --resources DIR (the checkout's\n"
                 "        \"resources\").\n");
    return 1;
  }
  platform::AppHome::setBundleRoot(o.resources);
  platform::Dictionary runConfig;
  if (!o.config.empty()) {
    auto read = readRunConfig(o.config);
    if (!read.ok()) {
      std::fprintf(stderr, "uvarlo: cannot use %s as configuration: %s\n", o.config.c_str(),
                   read.status().message().c_str());
      return 1;
    }
    runConfig = std::move(read).value();
    // Before the build bundle is first opened: it is the one the run names.
    const platform::Value& info = runConfig[kRunConfigInfoKey];
    if (info.isDictionary()) platform::Bundle::setInfoOverrides(info.dictionary());
    // The run's device (screen size, scale), before any window is made.
    if (const platform::Value& device = runConfig[kRunConfigDeviceKey]; !device.isAbsent()) {
      auto profile = platform::DeviceProfile::named(device.stringValue());
      if (!profile) {
        std::fprintf(stderr, "uvarlo: %s: unknown %s %s\n", o.config.c_str(), kRunConfigDeviceKey,
                     device.stringValue().c_str());
        return 1;
      }
      platform::setDeviceProfile(*profile);
    }
  }
  if (!foundation::StringUtil::getBundle()) {
    std::fprintf(stderr, "uvarlo: %s holds no build bundle (Info.plist's AppBundleName .bundle); see --resources\n",
                 o.resources.c_str());
    return 1;
  }
  if (o.shots.empty()) o.shots = platform::AppHome::root() + "/screenshots";
  (void)platform::ui::loadPinnedFonts();

  if (!o.server.empty() || o.port > 0) {
    // The user's own server settings: the layer that wins over the build's.
    const std::string host = o.server.empty() ? "127.0.0.1" : o.server;
    const int port = o.port > 0 ? o.port : 8010;
    platform::Dictionary servers{{"PrimaryServerUrl", host},
                                 {"PrimaryServerPort", port},
                                 {"SecondServerUrl", host},
                                 {"SecondServerPort", o.secondPort > 0 ? o.secondPort : port},
                                 {"FileServerUrl", host},
                                 {"FileServerPort", o.filePort > 0 ? o.filePort : 8089},
                                 {"FileServerPath", "/"},
                                 // The peer's HTTP side also stands in for the robot service.
                                 {"OtherServerUrl", host},
                                 {"OtherServerPort", o.filePort > 0 ? o.filePort : 8089}};
    if (auto st = foundation::uVarloConfig::getConfig().saveUserConfig(servers); !st.isOk()) {
      std::fprintf(stderr, "uvarlo: cannot save the server settings: %s\n", st.message().c_str());
    }
  }

  for (const auto& [name, port] : o.servicePorts) session::setServicePort(name, port);
  if (!o.config.empty()) {
    if (auto st = addToUserConfig(std::move(runConfig)); !st.isOk()) {
      std::fprintf(stderr, "uvarlo: cannot use %s as configuration: %s\n", o.config.c_str(), st.message().c_str());
      return 1;
    }
  }
  // Screens named before their work lands show which one is missing.
  platform::ui::installNotBuiltStandIn();

  auto delegate = std::make_shared<session::AppDelegate>();
  auto& app = platform::Application::shared();
  app.setDelegate(delegate);
  app.launch();

  session::UIShell shell(o.shots);
  if (!o.peerControl.empty()) {
    shell.setPeerControl([url = o.peerControl](std::string_view line) -> session::UIShell::Result {
      platform::HttpRequest request;
      request.method = "POST";
      request.url = url;
      request.body = platform::HttpBody::text(line, "text/plain; charset=utf-8");
      const auto answer = platform::HttpClient::shared().send(request);
      if (answer.status == 200) return {true, answer.bodyText(), false};
      return {false,
              "the peer did not take \"" + std::string(line) + "\": " +
                  (answer.status != 0 ? answer.bodyText() : answer.errorMessage),
              false};
    });
  }
  int failures = 0;
  if (!o.script.empty()) {
    std::ifstream in(o.script);
    if (!in) {
      std::fprintf(stderr, "uvarlo: cannot read %s\n", o.script.c_str());
      return 1;
    }
    shell.setPatience(session::UIShell::kScriptPatience);
    failures = shell.run(in, std::cout, true);
  } else {
    auto lines = std::make_shared<LineQueue>();
    platform::Thread::detach("stdin", [lines] {
      for (std::string line; std::getline(std::cin, line);) lines->push(line);
      lines->close();
    });
    auto& loop = platform::RunLoop::main();
    for (bool done = false; !done;) {
      loop.postAfter(0.05, [&loop] { loop.stop(); });
      loop.run();
      std::string line;
      bool closed = false;
      while (!done && lines->pop(line, closed)) {
        auto r = shell.execute(line);
        if (!r.ok) {
          ++failures;
          std::cout << "error: " << r.output << "\n";
        } else if (!r.output.empty()) {
          std::cout << r.output << "\n";
        }
        std::cout.flush();
        done = r.quit;
      }
      done = done || closed;
    }
  }
  app.terminate();
  connection::conn::getConn().shutdown();
  std::printf("screenshots in %s\n", o.shots.c_str());
  std::fflush(stdout);
  // The stdin reader may still sit in a read: leave without waiting for it.
  std::_Exit(failures == 0 ? 0 : 1);
}
