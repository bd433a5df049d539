// Opening the agent's TCP connections (access server and IM server): the
// host is resolved when it starts with a letter (first IPv4 address) and
// read as a dotted IPv4 address otherwise; the socket gets linger 0, 1 MiB
// buffers and non-blocking mode, and the connect waits on the platform clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "agent/result_codes.h"
#include "platform/unique_fd.h"

namespace agent {

// An owned socket descriptor, closed when it goes.
using SocketFd = platform::UniqueFd;

// The codes one connect reports; the access step and the IM connect use
// different ones for the lookup and the time-out.
struct ConnectCodes {
  AgentCode lookup = kAgentHostLookup;
  AgentCode timeout = kAgentConnectTimeout;
};

struct ConnectOutcome {
  AgentCode code = kAgentOk;
  SocketFd socket;
  std::string detail;  // for the log line: what failed, never data
};

// Connects to host:port within `timeoutSeconds`. Codes: kAgentNoSocket when
// no socket can be made, codes.lookup for a host that does not resolve or
// parse, codes.timeout when the connect is still pending at the time-out,
// kAgentConnectFailed when it was refused or failed.
ConnectOutcome connectTcp(std::string_view host, std::uint16_t port, double timeoutSeconds, ConnectCodes codes);

}  // namespace agent
