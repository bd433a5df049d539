// uvarlo-testpeer as a program: it serves a fixture file and takes control
// lines on standard input.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/http.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_net.h"

extern char** environ;

namespace testpeer {
namespace {

struct Program {
  pid_t pid = -1;
  Fd in, out;  // the program's standard input (we write) and output (we read)

  explicit Program(const std::string& fixture) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string program = UVARLO_TESTPEER_PROGRAM;
    char* argv[] = {program.data(), const_cast<char*>(fixture.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in = Fd(toChild[1]);
    out = Fd(fromChild[0]);
  }

  std::string line() {
    std::string s;
    char c;
    while (::read(out.get(), &c, 1) == 1 && c != '\n') s.push_back(c);
    return s;
  }
  // The "NAME PORT" lines it prints once listening, up to the HTTP side's,
  // the last; an empty map when a line is not one.
  std::map<std::string, int> ports() {
    std::map<std::string, int> out;
    while (!out.contains("http")) {
      const std::string l = line();
      const auto blank = l.find(' ');
      if (blank == std::string::npos) return {};
      out[l.substr(0, blank)] = std::atoi(l.c_str() + blank + 1);
    }
    return out;
  }
  void say(const std::string& s) { [[maybe_unused]] ssize_t n = ::write(in.get(), s.data(), s.size()); }
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(PeerProgram, ServesTheFixtureUntilToldToQuit) {
  Program p(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  ASSERT_GT(p.pid, 0);
  auto ports = p.ports();
  for (const char* name : {"primary", "second", "im", "http"}) EXPECT_GT(ports[name], 0) << name;

  // One access exchange with the primary server.
  Fd fd(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(ports["primary"]));
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ASSERT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  Out request;
  request.text("req").u16(39).u16(9).u32(0).u8(0).field("2.3.0", 20).u8(2).lv("alice").lv("").u16(0);
  ASSERT_EQ(::send(fd.get(), request.bytes().data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  // As much as the answer's first u16 announces; then the server waits for us to close.
  Bytes answer;
  std::uint8_t buf[512];
  while (answer.size() < 2 || answer.size() < static_cast<std::size_t>((answer[0] << 8) | answer[1])) {
    const ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    answer.insert(answer.end(), buf, buf + n);
  }
  fd.reset();
  ASSERT_GT(answer.size(), 8u);
  In in(answer);
  EXPECT_EQ(in.u16(), answer.size());
  in.skip(6);
  EXPECT_EQ(in.u8(), 0u);           // result
  EXPECT_EQ(in.lv(), "");           // result text
  EXPECT_EQ(in.u16(), 0u);          // overload wait
  EXPECT_EQ(in.lv(), "127.0.0.1");  // IM host
  EXPECT_EQ(static_cast<int>(in.u16()), ports["im"]);

  p.say("nonsense\nquit\n");
  EXPECT_EQ(p.line(), "unknown command nonsense");
  EXPECT_EQ(p.wait(), 0);
}

// A scripted client hands its control lines over HTTP and goes on once the
// answer came: the line has been done by then.
TEST(PeerProgram, ControlLinesOverHttpAnswerOnceDone) {
  Program p(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  ASSERT_GT(p.pid, 0);
  const int http = p.ports().at("http");
  auto post = [&](const std::string& line) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = "http://127.0.0.1:" + std::to_string(http) + "/peer/control";
    request.body = platform::HttpBody::text(line, "text/plain");
    return platform::HttpClient::shared().send(request);
  };
  struct Case {
    const char* line;
    int status;
    const char* answer;
  } cases[] = {
      {"nonsense", 400, "unknown command nonsense"},
      {"quit", 400, "quit only on the control input"},
      {"a\nb", 400, "one line at a time"},
      {"help", 200, nullptr},
  };
  for (const auto& c : cases) {
    const auto answer = post(c.line);
    EXPECT_EQ(answer.status, c.status) << c.line;
    if (c.answer) EXPECT_EQ(answer.bodyText(), c.answer) << c.line;
  }
  // The answers printed on the control output too, in order.
  EXPECT_EQ(p.line(), "unknown command nonsense");
  p.say("quit\n");
  EXPECT_EQ(p.wait(), 0);
}

TEST(PeerProgram, TwoPeersSideBySideEachServeEveryServiceOnPortsOfTheirOwn) {
  // Every service on a port the system picks: a second peer (another lane,
  // another demo) gets all of its own.
  Program a(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  Program b(std::string(UVARLO_TESTPEER_FIXTURES) + "/default.json");
  ASSERT_GT(a.pid, 0);
  ASSERT_GT(b.pid, 0);
  std::map<int, std::string> owners;
  for (auto* p : {&a, &b}) {
    const auto ports = p->ports();
    for (const char* name : {"mail", "firmsoap", "webmail", "vosp", "closed", "primary", "second", "im", "http"}) {
      const auto it = ports.find(name);
      ASSERT_NE(it, ports.end()) << name;
      ASSERT_GT(it->second, 0) << name;
      const std::string who = std::string(p == &a ? "a " : "b ") + name;
      EXPECT_TRUE(owners.emplace(it->second, who).second) << who << " shares port " << it->second;
    }
    // The closed port refuses whoever connects.
    Fd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(ports.at("closed")));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    EXPECT_NE(::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(errno, ECONNREFUSED);
  }
  for (auto* p : {&a, &b}) {
    p->say("quit\n");
    EXPECT_EQ(p->wait(), 0);
  }
}

TEST(PeerProgram, BadFixtureEndsWithAReason) {
  Program p("/nonexistent/fixture.json");
  ASSERT_GT(p.pid, 0);
  EXPECT_EQ(p.wait(), 1);
}

}  // namespace
}  // namespace testpeer
