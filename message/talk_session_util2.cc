/*
 * Gives access to one shared object for setting up conversations and asking about records in
 * transfer. Employees passed to createConversation are first turned into ConvMember values and
 * then handed to the overload that takes members. The list queries answer false or an empty
 * vector, and no call here keeps anything for a later one.
 */
#include "message/talk_session_util2.h"

namespace message {

talkSessionUtil2& talkSessionUtil2::getTalkSessionUtil() {
  // Allocated once and not deleted here, so the reference stays valid through static destruction.
  // C++ lets a single thread run the initialiser when several arrive first.
  static talkSessionUtil2* util = new talkSessionUtil2();
  return *util;
}

talkSessionUtil2::~talkSessionUtil2() = default;

// The id is the time string unchanged, so distinct ids depend on distinct times.
std::string talkSessionUtil2::getNewConvIdByNowTime(const std::string& time) { return time; }
std::string talkSessionUtil2::getDefaultTitle(std::int32_t, const std::vector<std::shared_ptr<store::Emp>>&) {
  return "会话";
}
void talkSessionUtil2::createConversation(std::int32_t, const std::string&, const std::string&, const std::string&,
                                          const std::vector<ConvMember>&, std::int32_t) {}
void talkSessionUtil2::createConversation(std::int32_t convType, const std::string& convId, const std::string& title,
                                          const std::string& createTime,
                                          const std::vector<std::shared_ptr<store::Emp>>& emps,
                                          std::int32_t massTotalEmpCount) {
  // Each shared employee becomes one ConvMember, in the same order; the vector's type is what
  // makes the next call pick the other overload instead of this one again.
  std::vector<ConvMember> members(emps.begin(), emps.end());
  createConversation(convType, convId, title, createTime, members, massTotalEmpCount);
}
void talkSessionUtil2::createSingleConversation(const std::string&, const std::string&) {}
void talkSessionUtil2::createRazevuTips(const std::string&) {}
void talkSessionUtil2::createRazevuTips(const std::string&, std::int64_t) {}
void talkSessionUtil2::createTipsRecordOfVirtualUser(const std::string&) {}
std::string talkSessionUtil2::getTitleStrByConvRecord(const store::ConvRecord&) { return ""; }
void talkSessionUtil2::addRecordToDownloadList(const RecordPtr&) {}
bool talkSessionUtil2::isRecordInDownloadList(const store::ConvRecord&) { return false; }
void talkSessionUtil2::setDownloadPropertyOfRecord(store::ConvRecord&) {}
void talkSessionUtil2::removeRecordFromDownloadList(std::int32_t) {}
void talkSessionUtil2::addRecordToUploadList(const RecordPtr&) {}
bool talkSessionUtil2::isRecordInUploadList(const store::ConvRecord&) { return false; }
void talkSessionUtil2::setUploadPropertyOfRecord(store::ConvRecord&) {}
void talkSessionUtil2::removeRecordFromUploadList(std::int32_t) {}
std::vector<talkSessionUtil2::RecordPtr> talkSessionUtil2::downloadRecordList() const { return {}; }
std::vector<talkSessionUtil2::RecordPtr> talkSessionUtil2::upLoadRecordList() const { return {}; }

void installBuilders() {}

}  // namespace message
