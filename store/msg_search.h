// QueryDAO: the local message search. It finds conversations whose text
// messages contain a search text, conversations whose title or members match
// it, the matching messages inside one conversation, the messages of one
// matching member, and the window of records around a hit when a
// conversation is opened at it. Works on the shared per-user connection.
//
// Common rules:
//  - Every value (search text, conversation and employee ids) is a bound
//    parameter. The text is matched as "contains" with LIKE, which ignores
//    the case of ASCII letters; "%", "_" and "\" in the text are matched
//    literally, never as wildcards.
//  - A text's class is StringUtil::getStringType (foundation/char_class.h):
//    4 too short, else 0 letter, 1 digit, 2 Chinese, 3 other.
//  - Member matching by class: 0 matches the member's pinyin (emp_pinyin_all
//    and emp_pinyin_simple joined) when "NeedCreateEmpPinyinByEmpName" is
//    on, else emp_code; 1, 2 and 3 match emp_name. The member search of one
//    conversation and getMatchEmpIdBySearchStr use emp_code for class 0
//    whatever the switch says.
//  - A statement that cannot be prepared or run logs "<op>,prepare state is
//    <code>" and the operation answers none (the row lists: empty).
//
// The display steps of the chat screens and the organisation's people search
// are reached through seams (SearchDisplaySteps, SearchPeople) that the
// owning layers install. Thread-safe: called from the search screens'
// threads; each statement runs under the connection's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo.h"

namespace store {

// "%<text>%" with "\" escaping "\", "%" and "_", for "LIKE ? ESCAPE '\'":
// the text matched literally anywhere.
std::string likeContainsPattern(std::string_view text);

// The chat screens' text display steps, applied to search hits.
class SearchDisplaySteps {
 public:
  virtual ~SearchDisplaySteps() = default;
  virtual void preProcessRobotMsg(ConvRecord& record) = 0;
  virtual void preProcessTextMsg(ConvRecord& record) = 0;
  virtual void preProcessredPacketMsg(ConvRecord& record) = 0;
};
// Replaces the steps (nullptr restores the default, which shows a quoted
// reply's own text and leaves other bodies as they are). Thread-safe.
void setSearchDisplaySteps(std::shared_ptr<SearchDisplaySteps> steps);
// The robot step, then the text step, of the installed display steps.
void applyRobotAndTextSteps(ConvRecord& record);

// What the search asks of the organisation store.
class SearchPeople {
 public:
  virtual ~SearchPeople() = default;
  // Ids of the people matching the text (the organisation's people search);
  // none or empty when nobody matches.
  virtual std::vector<std::int32_t> searchUserBy(const std::string& text) = 0;
  // The stored person of that id, or null.
  virtual std::shared_ptr<Emp> getEmployeeById(const std::string& empId) = 0;
};
// Replaces the people source (nullptr restores the default, the
// organisation store OrgDAO). Thread-safe.
void setSearchPeople(std::shared_ptr<SearchPeople> people);

class QueryDAO : public virtual uVarlo {
 public:
  // The singleton, made on first use (safe under racing first calls).
  static QueryDAO& getDatabase();
  // Discards the singleton (tests); callers must hold no reference to it.
  static void releaseDatabase();

  QueryDAO() = default;

  // Conversations with text messages (type 0) containing the text, latest
  // conversation first. Each has a last_record of type 0 whose tryCount is
  // the number of hits: for one hit its id (msgId) and body after the
  // display steps; for more, the localised "search_result_record_count"
  // filled with the count. None when the statement fails.
  std::optional<std::vector<std::shared_ptr<Conversation>>> getConversationBySearchConvRecord(
      const std::string& text);

  // Conversations whose title contains the text or that hold a person the
  // organisation search finds: other types first, then single chats, then
  // groups, each latest first. A group found through a member names the
  // first matching member ("include_some_one", specialStr the name) and
  // carries its member count. None for an empty text, no hit, or a failing
  // statement.
  std::optional<std::vector<std::shared_ptr<Conversation>>> getConversationBy(const std::string& text);

  // One copy of the conversation per text message containing the text,
  // newest first (by time, then id); each last_record has the hit's id, time,
  // day display and body after the display steps. None when nothing matches.
  std::optional<std::vector<std::shared_ptr<Conversation>>> getSearchResultsByConversation(
      const Conversation& conv, const std::string& text);

  // The records around a hit (the msgId of the conversation's last_record),
  // in (msg_time, id) order, the order the chat shows: up to 10 records
  // before the hit, the hit and every later record. {"result_array": Array
  // of ConvRecord objects, "offset": the hit's index in it, "total_count":
  // the conversation's record count}, the numbers as decimal text.
  platform::Dictionary getConvRecordListByConversation(const Conversation& conv);
  static constexpr std::int32_t kRecordsBeforeHit = 10;
  // The same counts for a hit in a mass conversation, over the mass store's
  // records as its pages read them (the user's own and tip records, by
  // whole seconds then id): the records ahead of the hit and all of them.
  // An unknown hit counts the records with a smaller id as ahead.
  struct HitCounts {
    std::int32_t before = 0;
    std::int32_t total = 0;
  };
  HitCounts countMassConvRecordsAroundHit(const std::string& convId, std::int32_t hitId);

  // Rows of the conversation's matching messages, newest first: file_name,
  // msg_type, last_msg_id, msg_time, msg_body, emp_id and the sender's
  // emp_name, emp_sex, emp_status, emp_login_type. Text messages containing
  // the text; in a group (type 1) with a text of class below 4 also every
  // message of the members matching it. Non-text bodies become labels
  // (see msgBodyLabel).
  std::vector<platform::Dictionary> searchConvRecordsInConv(const std::string& convId, const std::string& text,
                                                            std::int32_t convType);
  // Every message of the first member of the conversation whose name
  // (classes 1-3) or code (class 0) contains the text, newest first, as rows
  // of last_msg_id, msg_time, msg_body (labelled), msg_type, emp_id,
  // file_name, emp_sex, emp_name and permission 0. Empty for class 4 or no
  // such member.
  std::vector<platform::Dictionary> searchSomeoneRecordsInConv(const std::string& convId, const std::string& text);
  // Ids of every employee whose name (classes 1-3) or code (class 0)
  // contains the text, joined by ","; "" for class 4 or none. Logged.
  std::string getMatchEmpIdBySearchStr(const std::string& text);

  // Fills the conversation from a conversation row: its columns, the
  // merged-logo fields of a group, and for a single chat (type 0) or a peer
  // chat (type 8) the partner (its display name, else its code, as the
  // title) or, when the partner is not stored, an Emp with only the id.
  void putDic(const platform::Dictionary& row, Conversation& conv);

  // The label of a non-text body: 1 "msg_type_pic", 2 "msg_type_record",
  // 3 "msg_type_video", 4 "msg_type_file" + file name, 7 the file name (the
  // long message's preview), 52 "msg_type_imgtxt", 53 "msg_type_wiki"
  // (localised); other types keep the body.
  static std::string msgBodyLabel(std::int32_t msgType, const std::string& body, const std::string& fileName);

 private:
  std::optional<std::vector<platform::Dictionary>> query(const char* op, const std::string& sql,
                                                         const std::vector<platform::Value>& values);
  // The records a window statement reads, straight from its rows; none
  // (logged) when it fails.
  std::optional<std::vector<std::shared_ptr<ConvRecord>>> windowRecords(const std::string& sql,
                                                                        const std::vector<platform::Value>& values);
};

}  // namespace store
