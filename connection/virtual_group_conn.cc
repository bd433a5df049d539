/*
 * Asks the server for virtual groups newer than the held stamp, collects the answers and hands the
 * finished set to the store. install() has to run before the request so that both answers find a
 * handler. The acknowledgement only sets the count, while a notice adds one group to the gathered
 * list; the notice whose index equals its changed count passes the list on to VirtualGroupDAO.
 * Count and list share one mutex, so the getters can be called from other threads.
 */
#include "connection/virtual_group_conn.h"

#include <algorithm>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/login_answer.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "platform/value.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

// Host layout of the acknowledgement (202) and the notice (203).
namespace ack_body {
constexpr std::size_t kCount = 13;
}
namespace notice_body {
// The fields are packed without padding, so 32-bit values are unaligned and are read through
// readU32 instead of a struct. The group id ends at 17 + 20 = 37, where the update time starts,
// and the prompts begin at 49, 304 and 559, 255 bytes apart, up to the members at 814.
constexpr std::size_t kChangedCount = 9, kIndex = 11, kMainUser = 13, kGroupId = 17, kUpdateTime = 37,
                      kUpdateType = 41, kMemberCount = 42, kSingleSvc = 44, kTimeout = 46, kRealCode = 48,
                      kWaiting = 49, kHangup = 304, kOncall = 559, kMembers = 814;
constexpr std::size_t kIdSize = 20, kPromptSize = 255, kMaxMembers = 200;
}  // namespace notice_body

// c_str() ends the text at its first NUL, so whatever follows a shorter id or prompt in its
// fixed-size field is dropped.
std::string textField(std::span<const std::uint8_t> body, std::size_t at, std::size_t capacity) {
  return foundation::StringUtil::getStringByCString(readText(body, at, capacity).c_str());
}

}  // namespace

VirtualGroupConn::VirtualGroupConn(conn& c) : conn_(c) {}

// The handlers capture the raw this, so this object has to outlive their use by the dispatcher.
void VirtualGroupConn::install() {
  Dispatcher& d = conn_.dispatcher();
  d.registerHandler(agent::CMD_SYNCVIRTUALGROUPACK, RunOn::MessageThread,
                    [this](const agent::HostRecord& r) { processVirtualGroupInfoAck(r.body()); });
  d.registerHandler(agent::CMD_VIRTUALGROUPNOTICE, RunOn::MessageThread,
                    [this](const agent::HostRecord& r) { processVirtualGroupInfoNotice(r.body()); });
}

bool VirtualGroupConn::syncVirtalGroupInfo() {
  const std::string stamp = store::VirtualGroupDAO::getDatabase().getUpdate_time().value_or("0");
  debug("syncVirtalGroupInfo,同步虚拟组 时间戳 " + stamp + " ");
  const auto value = static_cast<std::uint32_t>(platform::longLongValueOf(stamp));
  return conn_.withAgent([&](agent::_ConnCB* h) {
           return agent::CLIENT_SyncVirtualGroup(h, value, agent::kTerminalPhone);
         }) == agent::kAgentOk;
}

// The count is only kept for synVirtualGroupCount(); the end of the sync is decided by the
// notices' own numbers.
void VirtualGroupConn::processVirtualGroupInfoAck(std::span<const std::uint8_t> body) {
  const std::uint16_t count = readU16(body, ack_body::kCount);
  {
    std::lock_guard<std::mutex> lock(mu_);
    count_ = count;
  }
  debug("同步虚拟组下方的个数 " + std::to_string(count));
}

void VirtualGroupConn::processVirtualGroupInfoNotice(std::span<const std::uint8_t> body) {
  using namespace notice_body;
  const std::uint16_t changed = readU16(body, kChangedCount);
  const std::uint16_t index = readU16(body, kIndex);
  const std::uint16_t memberCount = readU16(body, kMemberCount);
  debug("虚拟组通知下发内容 ,变化的群组个数 is " + std::to_string(changed) + ",当前是第" + std::to_string(index) +
        "个群组,当前虚拟组的成员个数为: " + std::to_string(memberCount));

  store::VirtualGroupInfoModel g;
  g.main_userid = static_cast<std::int32_t>(readU32(body, kMainUser));
  g.groupid = textField(body, kGroupId, kIdSize);
  g.member_num = memberCount;
  g.single_svc_num = readU16(body, kSingleSvc);
  g.timeout_minute = readU16(body, kTimeout);
  g.waiting_prompt = textField(body, kWaiting, kPromptSize);
  g.hangup_prompt = textField(body, kHangup, kPromptSize);
  g.oncall_prompt = textField(body, kOncall, kPromptSize);
  g.real_code = body[kRealCode];
  g.update_time = std::to_string(readU32(body, kUpdateTime));
  g.update_type = body[kUpdateType];
  // At most 200 ids are read, whatever the notice announces: with memberCount 250 the last one is
  // at 814 + 4 * 199 = 1610, while member_num still says 250.
  for (std::size_t i = 0, n = std::min<std::size_t>(memberCount, kMaxMembers); i < n; ++i) {
    store::VirtualGroupMemberModel m;
    m.groupid = g.groupid;
    m.userid = static_cast<std::int32_t>(readU32(body, kMembers + 4 * i));
    m.update_time = g.update_time;
    m.update_type = g.update_type;
    debug("虚拟组id：" + g.groupid + ",成员id：" + std::to_string(m.userid));
    g.virtualMemberArray.push_back(std::move(m));
  }

  std::vector<store::VirtualGroupInfoModel> complete;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The group is added before the index test, so the last one is part of the saved set. With
    // changed = 3, notices 1 and 2 return here and notice 3 goes on.
    gathered_.push_back(std::move(g));
    if (index != changed) return;
    // The swap empties gathered_ for the next sync and lets the store write run after the lock is
    // released, so the getters don't wait for it.
    complete.swap(gathered_);
  }
  store::VirtualGroupDAO::getDatabase().saveSynVirtualGroupInfo(complete);
}

std::int32_t VirtualGroupConn::synVirtualGroupCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return count_;
}

// Returns a copy made under the lock; it is empty again once the last notice has been handled.
std::vector<store::VirtualGroupInfoModel> VirtualGroupConn::synVirtualGroupArray() const {
  std::lock_guard<std::mutex> lock(mu_);
  return gathered_;
}

}  // namespace connection
