// VirtualGroupDAO: the virtual service groups — one main account users chat
// with, its member accounts, a few service settings and three prompts
// (waiting, hang-up, on-call) — in the tables virtual_groupinfo and
// virtual_groupmember. The connection layer's VirtualGroupConn gathers a
// sync's groups and saves them here; the chat screen asks for the greeting
// when it opens a chat with a main account.
//
// Every value is a bound parameter. Thread-safe (the shared connection's
// lock); the greeting runs on the main thread, the save on the message
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

struct VirtualGroupInfoModel {
  std::int32_t main_userid = 0;
  std::string groupid;
  std::int32_t member_num = 1;
  std::int32_t single_svc_num = 1;
  std::int32_t timeout_minute = 3;
  std::string waiting_prompt;
  std::string hangup_prompt;
  std::string oncall_prompt;
  std::int32_t real_code = 0;
  std::string update_time;  // decimal stamp
  std::int32_t update_type = 1;
  std::vector<VirtualGroupMemberModel> virtualMemberArray;  // row_models.h
};

class VirtualGroupDAO : public virtual uVarlo {
 public:
  static VirtualGroupDAO& getDatabase();

  // The two tables, when missing (the schema steps create them too).
  void createTable();
  // Each group in order: its old row and member rows go, the new ones are
  // inserted. A failing statement is logged and the next one tried.
  void saveSynVirtualGroupInfo(const std::vector<VirtualGroupInfoModel>& groups);
  // True when some group has that main account.
  bool isVirtualGroupUser(std::int32_t userId);
  // The newest group stamp held, none when no group is stored. Stamps are
  // compared as numbers.
  std::optional<std::string> getUpdate_time();
  // The group of that main account; none when there is no such group.
  std::optional<VirtualGroupInfoModel> getVirtualGroupByMainUser(std::int32_t userId);
  // The group's waiting prompt as a greeting from the main account in the
  // one-to-one chat: a greeting already there moves to the current server
  // time, otherwise the chat is made when missing and the greeting added.
  // Nothing without a group or with an empty prompt.
  void initGreetingsWithUserId(std::int32_t userId, const std::string& title);
};

}  // namespace store
