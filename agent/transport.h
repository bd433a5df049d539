// Frames on the IM server's socket: sending a whole frame, and waiting for,
// reading and decoding one received frame. Waits go through the platform
// clock, so tests on the manual clock run them without real time passing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "agent/frame.h"
#include "agent/packet.h"
#include "agent/result_codes.h"
#include "agent/session_cipher.h"

namespace agent {

// Blocks the calling thread for `milliseconds` on the platform clock.
void AgentSleepMs(int milliseconds);

// Sends all of `bytes`, advancing past partial sends. "Would block" and
// "interrupted" are retried after 100 ms, at most 30 times in the whole call.
// Returns the length sent, or kAgentSendFailed.
SizeResult AgentSendAll(int socket, std::span<const std::uint8_t> bytes);

// Builds the frame (encodeFrame), prints its one line to standard output
// (lengths only: never key or packet bytes) and sends it whole. Returns 0,
// kAgentBadArgument for a packet over 4096 bytes or a type the client does
// not send, or the failure of AgentSendAll.
AgentCode AgentSendFrame(AgentCipher& cipher, std::uint8_t type, int socket,
                         std::span<const std::uint8_t> packet);
// The same on the process-wide cipher state.
AgentCode AgentSendFrame(std::uint8_t type, int socket, std::span<const std::uint8_t> packet);

// Waits for one whole frame on `socket`, reads exactly its bytes into
// `frameArea` and decodes it into `packet` (AgentDecodeFrame). Peeks up to
// the area's size; when the frame is incomplete it tries again after 100 ms,
// and after the tenth unsuccessful peek returns kAgentRecvTimeout with nothing
// consumed. Other results: kAgentNoSocket (socket below 1), kAgentPeerClosed,
// kAgentRecvFailed, kAgentFrameTooLong (a frame announcing more bytes than
// the area holds: a protocol error, reported at once instead of waiting for
// bytes that can never fit), kAgentBadFrame (a length field below 5),
// kAgentShortRead, or what AgentDecodeFrame returns.
SizeResult AgentRecvFrame(AgentCipher& cipher, int socket, std::span<std::uint8_t> frameArea,
                          PacketArea& packet);

}  // namespace agent
