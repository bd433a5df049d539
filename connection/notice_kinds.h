// The kinds of received message that the incoming road hands to the
// features before its common processing (the road's notice filter, on the
// work queue, after the offline accounting):
// - replies to mass messages are stored by the mass-message store, announced
//   (CONVERSATION_NOTIFICATION cmdId 19) and acknowledged, then go on like
//   any message;
// - recalls (type 50) go to MsgConn;
// - robot answers get their entities and agent links rewritten and their
//   parsed model;
// - a long message without a summary gets one fetched (long_msg_summary.h);
// - the conversation is prepared: an unknown single-chat partner is asked
//   for (45), the user joins a group that does not list them, and an
//   unknown group is asked for (55) at once when online, or at the end of
//   the offline phase for groups first seen in offline messages.
// Everything else continues on the road's common processing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "connection/msg_notice.h"

namespace platform {
class HttpClient;
}

namespace connection {

class conn;
class MsgConn;

// A robot answer as stored: every "&quot;" becomes '"'; unless it already
// holds a submit link, every "[AGENT]" is opened as a submit link and every
// "[/AGENT]" closes it.
std::string rewriteRobotAnswer(std::string body);
// The text mentions the user ("@" and the name) or everybody.
bool mentionsUser(std::string_view text, std::string_view userName);

// Requests of the road (none while offline): the person's details without
// a timer (45, manual flag 0) and a group's information (55).
bool getUserInfoAuto(conn& c, std::int32_t empId);
bool getGroupInfo(conn& c, const std::string& groupId);

class NoticeKinds {
 public:
  NoticeKinds(conn& c, MsgConn& recall);
  NoticeKinds(const NoticeKinds&) = delete;
  NoticeKinds& operator=(const NoticeKinds&) = delete;

  // The road's filter: true when the notice was handled completely.
  bool filter(const std::shared_ptr<MsgNotice>& notice);

  // The HTTP client of summary fetches; none: the process's shared one.
  void setHttpClient(std::shared_ptr<platform::HttpClient> client);
  // A long message without summary: the summary is downloaded (blocking;
  // the road runs it beside the work queue), else the localised default.
  void prepareLongMsg(MsgNotice& n);

  // Offline phase: a new phase forgets the groups of the last one; the end
  // of a phase asks for every group first seen in it.
  void offlinePhaseOpened();
  void offlinePhaseEnded();
  std::vector<std::string> groupsAwaitingInfo() const;

 private:
  void handleMassReply(const MsgNotice& n);
  void prepareRobotAnswer(MsgNotice& n);
  void prepareConversation(const MsgNotice& n);

  conn& conn_;
  MsgConn& recall_;
  mutable std::mutex mu_;
  std::vector<std::string> pendingGroups_;  // arrival order, each once
  std::shared_ptr<platform::HttpClient> http_;
};

}  // namespace connection
