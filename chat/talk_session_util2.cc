/*
 * Writes the rows that make up a new conversation, adds the tip that explains it, and keeps the
 * records whose files are in transfer. Mass conversations go to the mass store, group and single
 * ones to uVarloDAO; the member list decides which rows and which tip are written. The transfer
 * lists hold shared records found by msgId, so a newly built record can take over the request of
 * the listed one, and removal cancels that request. One mutex, mu_, guards both lists, while the
 * rolling digit is a process-wide atomic because the id builder is static. installBuilders
 * connects the shared instance to the connection and rendering hooks.
 */
#include "chat/talk_session_util2.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <variant>

#include "chat/render/message_view.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "connection/group_notices.h"
#include "connection/incoming_road.h"
#include "connection/private_chat_text.h"
#include "connection/service_hooks.h"
#include "foundation/localized_strings.h"
#include "platform/format.h"
#include "platform/ui/text_utf16.h"
#include "store/uvarlo_dao.h"

namespace message {

using platform::Array;
using platform::Dictionary;

namespace {

std::atomic<int> rollingDigit{0};  // shared by every caller for the process

std::string userIdText() { return connection::conn::getConn().userId.get(); }

// A tip: the user's own group-information row at `time`.
Dictionary tipRow(const std::string& convId, const std::string& body, const std::string& time) {
  // The mass store takes this row as it is; uVarloDAO takes it wrapped in a one-element Array.
  return Dictionary{{"conv_id", convId},     {"emp_id", userIdText()}, {"msg_type", "8"},
                    {"msg_body", body},      {"msg_time", time},       {"read_flag", "0"},
                    {"msg_flag", "0"},       {"send_flag", "1"},       {"file_name", ""},
                    {"file_size", "0"},      {"origin_msg_id", ""}};
}

using RecordPtr = talkSessionUtil2::RecordPtr;

// Callers hold mu_. Entries are dereferenced unchecked, which works because addTo refuses null
// records.
RecordPtr findFromEnd(const std::vector<RecordPtr>& list, std::int32_t msgId) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->msgId == msgId) return *it;
  }
  return nullptr;
}

// The record's request leaves the list quietly: its receiver is detached
// and it is cancelled without callbacks.
void cancelRequest(const platform::Value& request) {
  // A value that carries no TransferCancel, or an empty function, is passed over, so a record
  // without a request can leave a list in the same way.
  if (auto cancel = request.object<TransferCancel>(); cancel && *cancel) (*cancel)();
}

// The first `max` graphemes of a text of more than `max`; an emoji or a
// letter with its marks is never split.
std::string cutToGraphemes(const std::string& text, std::size_t max) {
  // Grapheme ranges are counted in UTF-16 units, so the cut is made there and converted back. With
  // max 15 and 16 graphemes, graphemes[15].location is where the sixteenth starts, and everything
  // before it stays. A text of exactly 15 comes back untouched.
  const std::u16string units = platform::ui::utf8ToUtf16Lenient(text);
  const auto graphemes = platform::ui::graphemeRanges(units);
  if (graphemes.size() <= max) return text;
  return platform::ui::utf16ToUtf8(std::u16string_view(units).substr(0, graphemes[max].location));
}

}  // namespace

talkSessionUtil2& talkSessionUtil2::getTalkSessionUtil() {
  // Allocated once and not deleted, so the hooks set by installBuilders can reach it until the
  // process ends.
  static talkSessionUtil2* util = new talkSessionUtil2();
  return *util;
}

// Reads the lists without taking mu_, so no other thread may still be using the instance.
talkSessionUtil2::~talkSessionUtil2() {
  for (const RecordPtr& r : downloadRecordList_) {
    if (r->download_flag == 3) cancelRequest(r->downloadRequest);
  }
  for (const RecordPtr& r : upLoadRecordList_) {
    if (r->send_flag == 2) cancelRequest(r->uploadRequest);
  }
}

std::string talkSessionUtil2::getNewConvIdByNowTime(const std::string& time) {
  // The eight zeros guarantee that the substr below has eight characters to take, even for an
  // empty user id. User id "12345" becomes "0000000012345", and its last eight are "00012345";
  // with time "100" and digit 7 the result is "100000123457".
  const std::string padded = "00000000" + userIdText();
  int digit = rollingDigit.load();
  // A failed exchange reloads digit with the current value, and the successor is worked out again
  // from it. Two threads therefore take consecutive digits rather than the same one; after 9 comes
  // 0. The id uses the digit from before the step.
  while (!rollingDigit.compare_exchange_weak(digit, digit == 9 ? 0 : digit + 1)) {
  }
  return time + padded.substr(padded.size() - 8) + std::to_string(digit);
}

std::string talkSessionUtil2::getDefaultTitle(std::int32_t convType,
                                              const std::vector<std::shared_ptr<store::Emp>>& emps) {
  if (convType == kConvTypeMass) return foundation::StringUtil::getLocalizableString("mass_send_msg");
  // The names come out in reverse: members A, B, C, D give "C,B,A", and D is left out. A missing
  // name leaves an empty place between the commas, while a null among the first three entries
  // falls through to the general title.
  if (convType == kConvTypeGroup && emps.size() >= 3 && emps[0] && emps[1] && emps[2]) {
    return platform::format("%@,%@,%@", {emps[2]->emp_name().value_or(""), emps[1]->emp_name().value_or(""),
                                         emps[0]->emp_name().value_or("")});
  }
  return "会话";
}

// The mass and group branches each write to their own store, and the tip comes last in both.
// Creating the same id twice is not checked for here, so callers pass a new one, as
// getNewConvIdByNowTime builds it.
void talkSessionUtil2::createConversation(std::int32_t convType, const std::string& convId, const std::string& title,
                                          const std::string& createTime, const std::vector<ConvMember>& members,
                                          std::int32_t massTotalEmpCount) {
  auto& conn = connection::conn::getConn();
  const std::string userId = userIdText();
  const std::int32_t user = platform::Value(userId).intValue();
  if (convType == kConvTypeMass) {
    auto& mass = broadcast::MassDAO::getDatabase();
    Array rows;
    for (const ConvMember& m : members) {
      // The user is the sender and gets no member row. Null people and null departments are
      // skipped as well, so rows can end up empty, in which case addConvMember is not called.
      if (const auto* emp = std::get_if<std::shared_ptr<store::Emp>>(&m)) {
        if (*emp && (*emp)->emp_id != user) {
          rows.push_back(Dictionary{{"conv_id", convId},
                                    {"member_type", std::to_string(broadcast::kMassMemberEmp)},
                                    {"member_id", std::to_string((*emp)->emp_id)}});
        }
      } else if (const auto* dept = std::get_if<std::shared_ptr<store::Dept>>(&m); dept && *dept) {
        rows.push_back(Dictionary{{"conv_id", convId},
                                  {"member_type", std::to_string(broadcast::kMassMemberDept)},
                                  {"member_id", std::to_string((*dept)->dept_id)}});
      }
    }
    if (!rows.empty()) mass.addConvMember(rows);
    // emp_count is the caller's total, not the number of rows, because a department is one row
    // however many people it holds. One person plus one department with a total of 40 stores two
    // member rows, and both the conversation and the tip say 40.
    mass.addConversation(Dictionary{{"conv_id", convId},
                                    {"conv_title", title},
                                    {"create_emp_id", userId},
                                    {"create_time", createTime},
                                    {"last_msg_id", "-1"},
                                    {"emp_count", std::to_string(massTotalEmpCount)}});
    const std::string tip =
        platform::format(foundation::StringUtil::getLocalizableString("mass_msg_tips"), {massTotalEmpCount});
    mass.addConvRecord(tipRow(convId, tip, conn.getSCurrentTime()));
    return;
  }
  if (convType != kConvTypeGroup) return;
  auto& dao = store::uVarloDAO::getDatabase();
  dao.addConversation(Array{Dictionary{{"conv_id", convId},
                                       {"conv_type", "1"},
                                       {"conv_title", title},
                                       {"recv_flag", "0"},
                                       {"create_emp_id", userId},
                                       {"create_time", createTime},
                                       {"last_msg_id", "-1"}}});
  Array memberRows;
  std::string names;
  bool anyOther = false;
  // Two results come from one pass: a row for each person, the user included, and the names of the
  // others for the tip. The user, A and B give three rows and the names "A,B". Departments have no
  // place in a group and are skipped.
  for (const ConvMember& m : members) {
    const auto* emp = std::get_if<std::shared_ptr<store::Emp>>(&m);
    if (!emp || !*emp) continue;
    memberRows.push_back(Dictionary{{"conv_id", convId}, {"emp_id", std::to_string((*emp)->emp_id)}});
    if ((*emp)->emp_id == user) continue;
    if (anyOther) names += ",";
    names += (*emp)->getEmpName().value_or("");
    anyOther = true;
  }
  if (!memberRows.empty()) dao.addConvEmp(memberRows);
  // Decided by the members, not by the names' length: a colleague with a
  // one-letter name is still invited.
  if (!anyOther) return;
  const std::string tip =
      platform::format(foundation::StringUtil::getLocalizableString("group_notify_you_invite_x_join_group"), {names});
  connection::GroupNotices(conn).saveGroupNotifyMsg(convId, tip, conn.getSCurrentTime());
}

void talkSessionUtil2::createConversation(std::int32_t convType, const std::string& convId, const std::string& title,
                                          const std::string& createTime,
                                          const std::vector<std::shared_ptr<store::Emp>>& emps,
                                          std::int32_t massTotalEmpCount) {
  // Each pointer becomes the person alternative of ConvMember; a null one stays null and is
  // skipped by the overload that does the work.
  const std::vector<ConvMember> members(emps.begin(), emps.end());
  createConversation(convType, convId, title, createTime, members, massTotalEmpCount);
}

void talkSessionUtil2::createSingleConversation(const std::string& convId, const std::string& title) {
  auto& dao = store::uVarloDAO::getDatabase();
  // A false answer ends the call, so opening a chat that is already stored neither fetches the
  // partner again nor adds a second tip.
  if (!dao.addSingleConversationIfMissing(convId, title, platform::intValueOf(userIdText()),
                                          connection::conn::getConn().getSCurrentTime())) {
    return;
  }
  // The partner's details: a private chat's id names the partner after "m_".
  dao.getUserInfoAndDownloadLogo(connection::private_chat::isRaZevuConv(convId)
                                     ? connection::private_chat::getEmpIdWithRaZevuConvId(convId)
                                     : convId);
  createRazevuTips(convId);
}

void talkSessionUtil2::createRazevuTips(const std::string& convId) {
  createRazevuTips(convId, connection::conn::getConn().getCurrentTime());
}

void talkSessionUtil2::createRazevuTips(const std::string& convId, std::int64_t tipsTime) {
  // Callers pass the id of any single chat, and this check is what keeps the tip out of ordinary
  // ones.
  if (!connection::private_chat::isRaZevuConv(convId)) return;
  store::uVarloDAO::getDatabase().addConvRecord(Array{tipRow(convId, kRaZevuTips, std::to_string(tipsTime))});
}

void talkSessionUtil2::createTipsRecordOfVirtualUser(const std::string& convId) {
  auto& conn = connection::conn::getConn();
  auto stored =
      store::uVarloDAO::getDatabase().addConvRecord(Array{tipRow(convId, kVirtualUserTips, conn.getSCurrentTime())});
  // The notice needs the id the store gave the row; when no msg_id comes back, nothing is
  // announced.
  if (stored && stored->contains("msg_id")) conn.road().sendMsgNotice2((*stored)["msg_id"].longLongValue(), convId, false);
}

std::string talkSessionUtil2::getTitleStrByConvRecord(const store::ConvRecord& record) {
  std::string title;
  if (record.isPicMsg()) {
    title = foundation::StringUtil::getLocalizableString("msg_type_pic");
  } else if (record.isFileMsg() || record.isLongMsg()) {
    title = record.file_name;
  } else {
    // Face codes are replaced before the cut, so the limit counts the text as shown and a raw code
    // cannot be cut in the middle.
    title = chat::MessageView::replaceFaceStrWithText(record.msg_body);
  }
  // Applied to all three kinds of title, so a long file name is shortened too and may lose its
  // extension.
  return cutToGraphemes(title, kTitleMaxChars);
}

// ---------------- transfer lists ----------------

void talkSessionUtil2::addTo(std::vector<RecordPtr>& list, const RecordPtr& record) {
  std::lock_guard lock(mu_);
  // The lookup and the push happen under one lock, so two threads adding the same msgId cannot
  // both succeed. The first record stays listed; a later one with that id is dropped.
  if (record && !findFromEnd(list, record->msgId)) list.push_back(record);
}

bool talkSessionUtil2::isIn(const std::vector<RecordPtr>& list, std::int32_t msgId) const {
  std::lock_guard lock(mu_);
  return findFromEnd(list, msgId) != nullptr;
}

talkSessionUtil2::RecordPtr talkSessionUtil2::listed(const std::vector<RecordPtr>& list,
                                                     const store::ConvRecord& record) const {
  std::lock_guard lock(mu_);
  RecordPtr found = findFromEnd(list, record.msgId);
  // Null also when the caller's record is the listed one, since copying its fields onto itself
  // would be pointless. The returned pointer keeps the record alive after the lock is released,
  // even if it leaves the list meanwhile.
  return found.get() == &record ? nullptr : found;
}

// The member pointer selects downloadRequest or uploadRequest, which lets one routine serve both
// lists.
void talkSessionUtil2::removeFrom(std::vector<RecordPtr>& list, std::int32_t msgId,
                                  platform::Value store::ConvRecord::*request) {
  RecordPtr taken;
  {
    std::lock_guard lock(mu_);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if ((*it)->msgId == msgId) {
        // Taken before the erase, which may drop the list's last reference; the request is still
        // needed after the lock is released.
        taken = *it;
        // A reverse iterator's base() points one element past the one it names, so next(it).base()
        // is the forward iterator to exactly this record. The loop must stop here because the
        // erase invalidates it.
        list.erase(std::next(it).base());
        break;
      }
    }
  }
  // Cancelled outside the lock: its cancellation may call back here.
  if (taken) cancelRequest((*taken).*request);
}

void talkSessionUtil2::addRecordToDownloadList(const RecordPtr& record) { addTo(downloadRecordList_, record); }

bool talkSessionUtil2::isRecordInDownloadList(const store::ConvRecord& record) {
  return isIn(downloadRecordList_, record.msgId);
}

void talkSessionUtil2::setDownloadPropertyOfRecord(store::ConvRecord& record) {
  const bool lacksFile = (record.isPicMsg() && !record.isBigPicExist) ||
                         (record.isFileMsg() && !record.isFileExists) || (record.isVideoMsg() && !record.isVideoExist);
  if (!lacksFile) return;
  // With the request copied over, the newly built record can cancel the transfer that the listed
  // one started.
  if (RecordPtr running = listed(downloadRecordList_, record)) {
    record.isDownLoading = running->isDownLoading;
    record.downloadRequest = running->downloadRequest;
  }
}

void talkSessionUtil2::removeRecordFromDownloadList(std::int32_t msgId) {
  removeFrom(downloadRecordList_, msgId, &store::ConvRecord::downloadRequest);
}

void talkSessionUtil2::addRecordToUploadList(const RecordPtr& record) { addTo(upLoadRecordList_, record); }

bool talkSessionUtil2::isRecordInUploadList(const store::ConvRecord& record) {
  return isIn(upLoadRecordList_, record.msgId);
}

void talkSessionUtil2::setUploadPropertyOfRecord(store::ConvRecord& record) {
  if (!record.isFileMsg() && !record.isVideoMsg()) return;
  if (RecordPtr running = listed(upLoadRecordList_, record)) {
    // An upload's progress state lives in send_flag, where a download uses isDownLoading.
    record.send_flag = running->send_flag;
    record.uploadRequest = running->uploadRequest;
  }
}

void talkSessionUtil2::removeRecordFromUploadList(std::int32_t msgId) {
  removeFrom(upLoadRecordList_, msgId, &store::ConvRecord::uploadRequest);
}

// The vector is a copy that can be walked without the lock, but its records are the listed ones,
// so a change to them is seen by the transfers too.
std::vector<RecordPtr> talkSessionUtil2::downloadRecordList() const {
  std::lock_guard lock(mu_);
  return downloadRecordList_;
}

std::vector<RecordPtr> talkSessionUtil2::upLoadRecordList() const {
  std::lock_guard lock(mu_);
  return upLoadRecordList_;
}

void installBuilders() {
  // The present hooks are read, one is replaced and the set is put back, so hooks installed by
  // others stay in place.
  auto hooks = connection::incomingHooks();
  hooks.singleConversationCreated = [](const std::string& convId, std::int64_t msgTime) {
    // A first message at second 100 gets its tip at 95, which sorts the tip above it.
    talkSessionUtil2::getTalkSessionUtil().createRazevuTips(convId, msgTime - kRaZevuTipsLead);
  };
  connection::setIncomingHooks(std::move(hooks));
  // A file the rendering finds complete leaves the in-progress list.
  chat::updateRenderHooks([](chat::RenderHooks& h) {
    h.removeRecordFromDownloadList = [](std::int32_t msgId) {
      talkSessionUtil2::getTalkSessionUtil().removeRecordFromDownloadList(msgId);
    };
  });
}

}  // namespace message
