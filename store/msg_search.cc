#include "store/msg_search.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "foundation/char_class.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/format.h"
#include "store/org_dao.h"
#include "store/sqlite_internal.h"
#include "store/uvarlo_dao.h"

namespace store {
namespace {

using platform::Dictionary;
using platform::Value;

constexpr std::string_view kLikeEscape = " ESCAPE '\\'";
// Bound parameters per "IN (...)" list, well below SQLite's limit.
constexpr std::size_t kInChunk = 500;

class DefaultDisplaySteps final : public SearchDisplaySteps {
 public:
  void preProcessRobotMsg(ConvRecord&) override {}
  void preProcessTextMsg(ConvRecord& record) override {
    auto body = foundation::StringUtil::structuredTextBody(record.msg_body);
    if (body.kind == foundation::StringUtil::TextBody::Kind::ReplyTo) record.msg_body = std::move(body.text);
  }
  void preProcessredPacketMsg(ConvRecord&) override {}
};

// The organisation store's reads, on the shared connection.
class OrgPeople final : public SearchPeople {
 public:
  std::vector<std::int32_t> searchUserBy(const std::string& text) override {
    Reader reader;
    std::vector<std::int32_t> ids;
    if (auto hits = reader.searchUserBy(text)) {
      for (const auto& emp : *hits) {
        if (emp) ids.push_back(emp->emp_id);
      }
    }
    return ids;
  }
  std::shared_ptr<Emp> getEmployeeById(const std::string& empId) override {
    Reader reader;
    return reader.getEmployeeById(empId);
  }

 private:
  struct Reader : OrgDAO {};
};

struct Seams {
  std::mutex mu;
  std::shared_ptr<SearchDisplaySteps> steps;
  std::shared_ptr<SearchPeople> people;
};

Seams& seams() {
  static auto* s = new Seams();
  return *s;
}

std::shared_ptr<SearchDisplaySteps> displaySteps() {
  Seams& s = seams();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.steps) s.steps = std::make_shared<DefaultDisplaySteps>();
  return s.steps;
}

std::shared_ptr<SearchPeople> people() {
  Seams& s = seams();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.people) s.people = std::make_shared<OrgPeople>();
  return s.people;
}

// The member-matching condition on employee alias "e" for a text of `kind`
// (below 4), with one "?" for the pattern. `byPinyin` lets class 0 match the
// pinyin columns instead of the code.
std::string memberCondition(std::int32_t kind, bool byPinyin) {
  std::string column = "e.emp_name";
  if (kind == foundation::StringUtil::kSearchLetter) {
    column = byPinyin ? "(ifnull(e.emp_pinyin_all,'') || ifnull(e.emp_pinyin_simple,''))" : "e.emp_code";
  }
  return column + " LIKE ?" + std::string(kLikeEscape);
}

bool pinyinSwitch() { return foundation::uVarloConfig::getConfig().needCreateEmpPinyinByEmpName(); }

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ",?" : "?";
  return out;
}

void applyDisplaySteps(ConvRecord& record, bool textFirst) {
  auto steps = displaySteps();
  if (textFirst) {
    steps->preProcessTextMsg(record);
    steps->preProcessRobotMsg(record);
  } else {
    steps->preProcessRobotMsg(record);
    steps->preProcessTextMsg(record);
  }
  steps->preProcessredPacketMsg(record);
}

void labelBodies(std::vector<Dictionary>& rows) {
  for (Dictionary& row : rows) {
    const std::int32_t type = row.intForKey("msg_type");
    if (type == kMsgTypeText) continue;
    row.set("msg_body", QueryDAO::msgBodyLabel(type, row.stringForKey("msg_body"), row.stringForKey("file_name")));
  }
}

// The merged-logo fields of a group: shown when the row asks for it and the
// drawn file exists; otherwise the members for the logo grid are loaded (the
// picture layer draws the file).
void mergedLogoFields(Conversation& conv, const Dictionary& row) {
  if (conv.conv_type != kConvTypeGroup) return;
  const std::string path = foundation::StringUtil::getMergedGroupLogoPathWithName(
      foundation::StringUtil::getDetailMergedGroupLogoName(conv.conv_id));
  conv.displayMergeLogo = row.stringForKey("display_merge_logo") == "Y" && platform::pathExists(path);
  if (!conv.displayMergeLogo) conv.getGroupLogoEmpArray();
}

// The leading decimal digits of the text as a number (0 when none).
std::string leadingDigits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n == 0 ? "0" : std::to_string(platform::intValueOf(text.substr(0, n)));
}

}  // namespace

std::string likeContainsPattern(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out + "%";
}

void applyRobotAndTextSteps(ConvRecord& record) {
  auto steps = displaySteps();
  steps->preProcessRobotMsg(record);
  steps->preProcessTextMsg(record);
}

void setSearchDisplaySteps(std::shared_ptr<SearchDisplaySteps> steps) {
  Seams& s = seams();
  std::lock_guard<std::mutex> lock(s.mu);
  s.steps = std::move(steps);
}

void setSearchPeople(std::shared_ptr<SearchPeople> source) {
  Seams& s = seams();
  std::lock_guard<std::mutex> lock(s.mu);
  s.people = std::move(source);
}

namespace {
std::mutex& singletonMu() {
  static auto* mu = new std::mutex();
  return *mu;
}
std::unique_ptr<QueryDAO>& singleton() {
  static auto* dao = new std::unique_ptr<QueryDAO>();
  return *dao;
}
}  // namespace

QueryDAO& QueryDAO::getDatabase() {
  std::lock_guard<std::mutex> lock(singletonMu());
  if (!singleton()) singleton() = std::make_unique<QueryDAO>();
  return *singleton();
}

void QueryDAO::releaseDatabase() {
  std::lock_guard<std::mutex> lock(singletonMu());
  singleton().reset();
}

std::optional<std::vector<Dictionary>> QueryDAO::query(const char* op, const std::string& sql,
                                                       const std::vector<Value>& values) {
  std::shared_ptr<DbConnection> db = getDbHandle();
  int code = SQLITE_MISUSE;
  std::vector<Dictionary> rows;
  if (db) {
    DbConnection::Lock lock(*db);
    CachedStatement stmt(lock, sql);
    code = stmt.get() ? bindValues(stmt.get(), values) : stmt.prepareCode();
    if (stmt.get() && code == SQLITE_OK) {
      while ((code = sqlite3_step(stmt.get())) == SQLITE_ROW) rows.push_back(packageRow(stmt.get()));
      if (code == SQLITE_DONE) return rows;
    }
  }
  foundation::LogUtil::debug(platform::format("%s,prepare state is %d", {op, code}));
  return std::nullopt;
}

std::string QueryDAO::msgBodyLabel(std::int32_t msgType, const std::string& body, const std::string& fileName) {
  using foundation::StringUtil::getLocalizableString;
  switch (msgType) {
    case kMsgTypePic:
      return getLocalizableString("msg_type_pic");
    case kMsgTypeRecord:
      return getLocalizableString("msg_type_record");
    case kMsgTypeVideo:
      return getLocalizableString("msg_type_video");
    case kMsgTypeFile:
      return getLocalizableString("msg_type_file") + fileName;
    case kMsgTypeLongMsg:
      return fileName;
    case kMsgTypeImgtxt:
      return getLocalizableString("msg_type_imgtxt");
    case kMsgTypeWiki:
      return getLocalizableString("msg_type_wiki");
    default:
      return body;
  }
}

void QueryDAO::putDic(const Dictionary& row, Conversation& conv) {
  conv.conv_id = row.stringForKey("conv_id");
  conv.conv_type = row.intForKey("conv_type");
  conv.conv_title = row.stringForKey("conv_title");
  conv.conv_remark = row.stringForKey("conv_remark");
  conv.create_time = row.stringForKey("create_time");
  conv.recv_flag = row.intForKey("recv_flag");
  conv.last_msg_id = row.intForKey("last_msg_id");
  mergedLogoFields(conv, row);
  if (conv.conv_type != kConvTypeSingle && conv.conv_type != 8) return;
  std::string_view id = conv.conv_id;
  if (conv.conv_type == 8) {
    const std::size_t bar = id.find('|');
    if (bar != std::string_view::npos) id = id.substr(bar + 1);
  }
  const std::string partnerId = leadingDigits(id);
  if (auto partner = people()->getEmployeeById(partnerId)) {
    const std::string name = partner->emp_name().value_or("");
    conv.conv_title = name.empty() ? partner->empCode.get() : name;
    conv.emp = std::move(partner);
  } else {
    conv.emp = std::make_shared<Emp>();
    conv.emp->setEmpId(platform::intValueOf(partnerId));
  }
}

std::optional<std::vector<std::shared_ptr<Conversation>>> QueryDAO::getConversationBySearchConvRecord(
    const std::string& text) {
  const std::string sql =
      "SELECT a.*, b.*, 'Y' AS display_merge_logo FROM "
      "(SELECT count(conv_id) AS _count, conv_id, msg_body, id AS msgId, emp_id FROM conv_records "
      "WHERE msg_type = 0 AND msg_body LIKE ?" + std::string(kLikeEscape) + " GROUP BY conv_id) a, conversation b "
      "WHERE a.conv_id = b.conv_id ORDER BY b.last_msg_time DESC";
  auto rows = query("getConversationBySearchConvRecord", sql, {likeContainsPattern(text)});
  if (!rows) return std::nullopt;
  std::vector<std::shared_ptr<Conversation>> out;
  for (const Dictionary& row : *rows) {
    auto conv = std::make_shared<Conversation>();
    putDic(row, *conv);
    auto record = std::make_shared<ConvRecord>();
    record->msg_type = kMsgTypeText;
    record->tryCount = row.intForKey("_count");
    if (record->tryCount == 1) {
      record->msgId = row.intForKey("msgId");
      record->msg_body = row.stringForKey("msg_body");
      // The robot step knows an answer by its sender.
      record->emp_id = row.intForKey("emp_id");
      applyDisplaySteps(*record, false);
    } else {
      record->msg_body = platform::format(foundation::StringUtil::getLocalizableString("search_result_record_count"),
                                          {record->tryCount});
    }
    conv->last_record = std::move(record);
    out.push_back(std::move(conv));
  }
  return out;
}

std::optional<std::vector<std::shared_ptr<Conversation>>> QueryDAO::getConversationBy(const std::string& text) {
  static constexpr char kOp[] = "getConversationBy";
  if (text.empty()) return std::nullopt;
  const std::string pattern = likeContainsPattern(text);
  std::vector<std::string> convIds;
  std::unordered_set<std::string> seen;
  auto collect = [&](const std::vector<Dictionary>& rows) {
    for (const Dictionary& row : rows) {
      std::string id = row.stringForKey("conv_id");
      if (seen.insert(id).second) convIds.push_back(std::move(id));
    }
  };
  auto titled = query(kOp, "SELECT DISTINCT conv_id FROM conversation WHERE conv_title LIKE ?" + std::string(kLikeEscape),
                      {pattern});
  if (!titled) return std::nullopt;
  collect(*titled);

  std::set<std::string> throughMember;
  const std::vector<std::int32_t> found = people()->searchUserBy(text);
  for (std::size_t at = 0; at < found.size(); at += kInChunk) {
    const std::size_t n = std::min(kInChunk, found.size() - at);
    std::vector<Value> ids(found.begin() + static_cast<std::ptrdiff_t>(at),
                           found.begin() + static_cast<std::ptrdiff_t>(at + n));
    auto rows = query(kOp, "SELECT DISTINCT conv_id FROM conv_emp WHERE emp_id IN (" + placeholders(n) + ")", ids);
    if (!rows) return std::nullopt;
    for (const Dictionary& row : *rows) throughMember.insert(row.stringForKey("conv_id"));
    collect(*rows);
  }
  if (convIds.empty()) return std::nullopt;

  std::vector<Dictionary> rows;
  for (std::size_t at = 0; at < convIds.size(); at += kInChunk) {
    const std::size_t n = std::min(kInChunk, convIds.size() - at);
    std::vector<Value> ids(convIds.begin() + static_cast<std::ptrdiff_t>(at),
                           convIds.begin() + static_cast<std::ptrdiff_t>(at + n));
    auto part = query(kOp,
                      "SELECT *, 'Y' AS display_merge_logo FROM conversation WHERE conv_id IN (" + placeholders(n) +
                          ") ORDER BY last_msg_time DESC",
                      ids);
    if (!part) return std::nullopt;
    rows.insert(rows.end(), part->begin(), part->end());
  }
  if (rows.empty()) return std::nullopt;
  // Chunks are each in order; merge them latest first (a missing time last).
  std::stable_sort(rows.begin(), rows.end(), [](const Dictionary& a, const Dictionary& b) {
    return a.contains("last_msg_time") && (!b.contains("last_msg_time") ||
                                           a.stringForKey("last_msg_time") > b.stringForKey("last_msg_time"));
  });

  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  const std::string memberSql =
      "SELECT e.emp_name FROM conv_emp ce JOIN employee e ON e.emp_id = ce.emp_id WHERE ce.conv_id = ? AND " +
      memberCondition(kind, pinyinSwitch()) + " LIMIT 1";
  std::vector<std::shared_ptr<Conversation>> others, singles, groups;
  for (const Dictionary& row : rows) {
    auto conv = std::make_shared<Conversation>();
    putDic(row, *conv);
    bool named = false;
    if (conv->conv_type == kConvTypeGroup && throughMember.count(conv->conv_id) && kind != 4) {
      auto member = query(kOp, memberSql, {conv->conv_id, pattern});
      if (member && !member->empty()) {
        const std::string name = (*member)[0].stringForKey("emp_name");
        auto record = std::make_shared<ConvRecord>();
        record->msg_body =
            platform::format(foundation::StringUtil::getLocalizableString("include_some_one"), {name});
        conv->last_record = std::move(record);
        conv->specialStr = name;
        named = true;
      }
    }
    if (!named) {
      conv->last_record = nullptr;
      conv->specialStr = conv->conv_type == kConvTypeSingle ? "" : text;
    }
    if (conv->conv_type == kConvTypeGroup) {
      conv->totalEmpCount = uVarloDAO::getDatabase().getAllConvEmpNumByConvId(conv->conv_id);
      groups.push_back(std::move(conv));
    } else if (conv->conv_type == kConvTypeSingle) {
      singles.push_back(std::move(conv));
    } else {
      others.push_back(std::move(conv));
    }
  }
  others.insert(others.end(), singles.begin(), singles.end());
  others.insert(others.end(), groups.begin(), groups.end());
  return others;
}

std::optional<std::vector<std::shared_ptr<Conversation>>> QueryDAO::getSearchResultsByConversation(
    const Conversation& conv, const std::string& text) {
  // Only the columns a hit shows: a busy conversation gives thousands.
  auto rows = query("getSearchResultsByConversation",
                    "SELECT id, msg_time, msg_body FROM conv_records WHERE conv_id = ? AND msg_type = 0 AND msg_body "
                    "LIKE ?" + std::string(kLikeEscape) + " ORDER BY msg_time DESC, id DESC",
                    {conv.conv_id, likeContainsPattern(text)});
  if (!rows || rows->empty()) return std::nullopt;
  // The day display names the minute at most, and hits of one busy stretch
  // share their minutes: each minute is formatted once.
  std::unordered_map<std::int64_t, std::string> minutes;
  std::vector<std::shared_ptr<Conversation>> out;
  out.reserve(rows->size());
  for (const Dictionary& row : *rows) {
    auto copy = Conversation::initWithConversation(conv);
    auto record = std::make_shared<ConvRecord>();
    record->msgId = row.intForKey("id");
    record->msg_time = row.stringForKey("msg_time");
    record->msg_type = kMsgTypeText;
    record->msg_body = row.stringForKey("msg_body");
    const std::int64_t seconds = platform::longLongValueOf(record->msg_time);
    const std::int64_t minute = seconds / 60 - (seconds % 60 < 0 ? 1 : 0);
    auto shown = minutes.find(minute);
    if (shown == minutes.end()) {
      shown = minutes.emplace(minute, foundation::StringUtil::getDisplayTime_day(record->msg_time)).first;
    }
    record->msgTimeDisplay = shown->second;
    applyDisplaySteps(*record, true);
    copy->last_record = std::move(record);
    out.push_back(std::move(copy));
  }
  return out;
}

namespace {

constexpr std::string_view kWindowColumns =
    "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, "
    "e.emp_login_type, c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id = r.emp_id "
    "LEFT JOIN conversation c ON c.conv_id = r.conv_id WHERE r.conv_id = ?1 ";

}  // namespace

std::optional<std::vector<std::shared_ptr<ConvRecord>>> QueryDAO::windowRecords(const std::string& sql,
                                                                                const std::vector<Value>& values) {
  int code = SQLITE_MISUSE;
  std::vector<std::shared_ptr<ConvRecord>> page = readConvRecords(getDbHandle(), sql, values, code);
  if (code != SQLITE_DONE) {
    foundation::LogUtil::debug(platform::format("%s,prepare state is %d", {"getConvRecordListByConversation", code}));
    return std::nullopt;
  }
  return page;
}

platform::Dictionary QueryDAO::getConvRecordListByConversation(const Conversation& conv) {
  static constexpr char kOp[] = "getConvRecordListByConversation";
  const std::int32_t hit = conv.last_record ? conv.last_record->msgId : 0;
  std::int32_t total = 0;
  std::int32_t shown = 0;
  // A hit of the conversation: the window starts at the tenth record
  // before it in the page's order, (msg_time, id), found on the
  // (conv_id, msg_time) index, and is read by key from there; the hit's
  // place in it is the count before it. Only the total is counted, on the
  // conversation's own index.
  auto page = windowRecords(
      std::string(kWindowColumns) +
          "AND (r.msg_time, r.id) >= (SELECT msg_time, id FROM (SELECT msg_time, id FROM conv_records "
          "WHERE conv_id = ?1 AND (msg_time, id) <= ((SELECT msg_time FROM conv_records WHERE id = ?2 AND conv_id = ?1), "
          "?2) ORDER BY msg_time DESC, id DESC LIMIT ?3) ORDER BY msg_time ASC, id ASC LIMIT 1) "
          "ORDER BY r.msg_time ASC, r.id ASC",
      {conv.conv_id, hit, kRecordsBeforeHit + 1});
  const auto hitAt = page ? std::find_if(page->begin(), page->end(), [&](const auto& r) { return r->msgId == hit; })
                          : std::vector<std::shared_ptr<ConvRecord>>::iterator();
  if (page && hitAt != page->end()) {
    shown = static_cast<std::int32_t>(hitAt - page->begin());
    auto counted = query(kOp, "SELECT count(*) AS total FROM conv_records WHERE conv_id = ?", {conv.conv_id});
    if (counted && !counted->empty()) total = (*counted)[0].intForKey("total");
  } else {
    // No such record in the conversation: the window starts where a record
    // of that id would sit among the ids.
    auto counts = query(kOp,
                        "SELECT count(*) AS total, sum(r.id < ?2) AS before FROM conv_records r WHERE r.conv_id = ?1",
                        {conv.conv_id, hit});
    std::int32_t before = 0;
    if (counts && !counts->empty()) {
      total = (*counts)[0].intForKey("total");
      before = (*counts)[0].intForKey("before");
    }
    shown = std::min(before, kRecordsBeforeHit);
    const std::int32_t start = before - shown;
    // Every record, whether or not its sender is still in the directory, so
    // the page and the counts agree.
    page = windowRecords(std::string(kWindowColumns) + "ORDER BY r.msg_time ASC, r.id ASC LIMIT ?2 OFFSET ?3",
                         {conv.conv_id, total - start, start});
  }
  platform::Array records;
  if (page) {
    records.reserve(page->size());
    for (auto& record : *page) {
      finishConvRecord(*record);
      records.push_back(Value::object(std::move(record)));
    }
  }
  return Dictionary{{"result_array", std::move(records)},
                    {"offset", std::to_string(shown)},
                    {"total_count", std::to_string(total)}};
}

QueryDAO::HitCounts QueryDAO::countMassConvRecordsAroundHit(const std::string& convId, std::int32_t hitId) {
  auto counts = query("countMassConvRecordsAroundHit",
                      "SELECT count(*) AS total, "
                      "sum(CASE WHEN h.id IS NULL THEN r.id < ?2 "
                      "ELSE (CAST(r.msg_time AS INTEGER) < h.t OR (CAST(r.msg_time AS INTEGER) = h.t AND r.id < h.id)) "
                      "END) AS before FROM mass_conv_records r LEFT JOIN (SELECT id, CAST(msg_time AS INTEGER) AS t "
                      "FROM mass_conv_records WHERE id = ?2 AND conv_id = ?1 AND msg_flag = 0) h "
                      "WHERE r.conv_id = ?1 AND r.msg_flag = 0",
                      {convId, hitId});
  HitCounts out;
  if (counts && !counts->empty()) {
    out.total = (*counts)[0].intForKey("total");
    out.before = (*counts)[0].intForKey("before");
  }
  return out;
}

std::vector<Dictionary> QueryDAO::searchConvRecordsInConv(const std::string& convId, const std::string& text,
                                                          std::int32_t convType) {
  const std::string pattern = likeContainsPattern(text);
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  std::string sql =
      "SELECT a.file_name, a.msg_type, a.id AS last_msg_id, a.msg_time, a.msg_body, a.emp_id, b.emp_name, "
      "b.emp_sex, b.emp_status, b.emp_login_type FROM conv_records a, employee b "
      "WHERE a.emp_id = b.emp_id AND a.conv_id = ? AND ((a.msg_type = 0 AND a.msg_body LIKE ?" +
      std::string(kLikeEscape) + ")";
  std::vector<Value> values = {convId, pattern};
  if (convType == kConvTypeGroup && kind != foundation::StringUtil::kSearchTooShort) {
    sql += " OR a.emp_id IN (SELECT ce.emp_id FROM conv_emp ce JOIN employee e ON e.emp_id = ce.emp_id "
           "WHERE ce.conv_id = ? AND " + memberCondition(kind, pinyinSwitch()) + ")";
    values.push_back(convId);
    values.push_back(pattern);
  }
  sql += ") ORDER BY a.msg_time DESC";
  auto rows = query("searchConvRecordsInConv", sql, values);
  if (!rows) return {};
  labelBodies(*rows);
  return std::move(*rows);
}

std::vector<Dictionary> QueryDAO::searchSomeoneRecordsInConv(const std::string& convId, const std::string& text) {
  static constexpr char kOp[] = "searchSomeoneRecordsInConv";
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  if (kind == foundation::StringUtil::kSearchTooShort) return {};
  auto member = query(kOp,
                      "SELECT e.emp_id, e.emp_name, e.emp_sex FROM conv_emp ce JOIN employee e ON e.emp_id = ce.emp_id "
                      "WHERE ce.conv_id = ? AND " + memberCondition(kind, false) + " LIMIT 1",
                      {convId, likeContainsPattern(text)});
  if (!member || member->empty()) return {};
  const Dictionary& who = (*member)[0];
  auto rows = query(kOp,
                    "SELECT id AS last_msg_id, msg_time, msg_body, msg_type, emp_id, file_name FROM conv_records "
                    "WHERE conv_id = ? AND emp_id = ? ORDER BY msg_time DESC",
                    {convId, who.intForKey("emp_id")});
  if (!rows) return {};
  for (Dictionary& row : *rows) {
    row.set("emp_sex", who["emp_sex"]);
    row.set("emp_name", who["emp_name"]);
    row.set("permission", 0);
  }
  labelBodies(*rows);
  return std::move(*rows);
}

std::string QueryDAO::getMatchEmpIdBySearchStr(const std::string& text) {
  static constexpr char kOp[] = "getMatchEmpIdBySearchStr";
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  std::string ids;
  if (kind != foundation::StringUtil::kSearchTooShort) {
    auto rows = query(kOp, "SELECT e.emp_id FROM employee e WHERE " + memberCondition(kind, false),
                      {likeContainsPattern(text)});
    for (const Dictionary& row : rows.value_or(std::vector<Dictionary>{})) {
      ids += (ids.empty() ? "" : ",") + row["emp_id"].stringValue();
    }
  }
  foundation::LogUtil::debug(platform::format("%s searchstr is %@ macthempid is %@", {kOp, text, ids}));
  return ids;
}

}  // namespace store
