/*
 * Stores favourites in the `collection` table and turns its rows back into models for the screens.
 * addCollection settles the display type, packs key, name and size into one body text, inserts the
 * row and then asks CollectionConn for the file. The listing and search methods build SQL around
 * one shared join and end in getModelDataByArray, which unpacks the body, looks for the local file
 * and requests a download when it is missing. Packing and unpacking are two halves of one format,
 * so a change to either must be matched in the other.
 */
#include "favourites/collection_dao.h"

#include <algorithm>
#include <mutex>

#include "broadcast/robot_answer.h"
#include "connection/conn.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_wire.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/user_defaults.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "store/msg_search.h"

namespace favourites {

namespace {

using foundation::LogUtil::debug;
namespace SU = foundation::StringUtil;

// The inner join leaves out a favourite whose sender has no employee row. Appended conditions must
// use the aliases `a` and `b`.
constexpr char kSelect[] =
    "SELECT a.*, b.emp_name AS emp_name, b.emp_name_eng AS emp_name_eng, b.emp_sex AS emp_sex, "
    "b.emp_code AS emp_code FROM collection a JOIN employee b ON a.collection_user = b.emp_id";
// The column is text, so this is a string comparison; it equals time order while all stamps have
// the same number of digits.
constexpr char kOrder[] = " ORDER BY a.collection_time DESC";

// The type group a filter stands for.
std::vector<platform::Value> typeGroup(std::int32_t t) {
  if (t == kRealFile) return {kRealFile, kRealVideo};
  if (t == kRealImageText) return {kRealImageText, kRealTextWithPictures};
  // Callers bind the result to `IN (?, ?)`, so a lone type is repeated: 1 gives {1, 1}. Asking for
  // 3 or 54 also ends here and matches only that type, while 4 gives {4, 3}.
  return {t, t};
}

// The result has at least one part, so callers use front() and back() unchecked. With a single
// part both return the same text.
std::vector<std::string> splitBody(const std::string& body) {
  std::vector<std::string> parts;
  for (std::string_view piece : SU::splitBy(body, kBodySeparator)) parts.emplace_back(piece);
  if (parts.empty()) parts.emplace_back();
  return parts;
}

// Null means the markup did not parse: addCollection then refuses the record and
// getModelDataByArray skips the row.
std::shared_ptr<broadcast::RobotResponseModel> parseRobot(const std::string& body) {
  broadcast::RobotResponseXmlParser parser;
  if (!parser.parse(body, false)) return nullptr;
  return parser.robotModel;
}

// Formatters of one mapping run (zone and locale resolved once).
struct RunFormats {
  platform::DateFormatter date{"yyyy/MM/dd HH:mm"};
  platform::DateFormatter clock{"HH:mm"};
  platform::DateFormatter day{"yy/MM/dd"};
  // Taken once per run, so all rows are judged against the same day even if midnight passes while
  // they are mapped.
  platform::DateComponents today = platform::Calendar::current().components(platform::wallNow());
};

std::string collectTimeText(const RunFormats& f, double t) {
  const auto c = platform::Calendar::current().components(t);
  // Year and month count too; otherwise the same day number of another month would be shown as a
  // bare clock time.
  const bool sameDay = c.year == f.today.year && c.month == f.today.month && c.day == f.today.day;
  return sameDay ? f.clock.format(t) : f.day.format(t);
}

double secondsOf(const std::string& text) { return static_cast<double>(platform::longLongValueOf(text)); }

}  // namespace

// ---------------- paths ----------------

std::string CollectionUtil::newRcvFilePath() { return foundation::StringUtil::newRcvFilePath(); }
std::string CollectionUtil::newCollectFilePath() { return newRcvFilePath(); }

std::string CollectionUtil::pathOf(const std::string& name) {
  auto path = platform::safeOutsideChild(newCollectFilePath(), name);
  return path.ok() ? *path : std::string();
}

std::string CollectionUtil::getTheFilePath(const std::string& key, const std::string& fileName) {
  const std::string name = store::receivedFileNameOf(fileName, key);
  const std::string path = pathOf(name);
  debug("getTheFilePath:with: " + name + " " + path);
  return path;
}

// ---------------- DAO ----------------

CollectionDAO& CollectionDAO::shareDatabase() {
  // C++ initialises a function-local static once, even when several threads make the first call
  // together.
  static CollectionDAO* dao = new CollectionDAO();  // lives for the process, registered with the store
  return *dao;
}

CollectionDAO::CollectionDAO() = default;
CollectionDAO::~CollectionDAO() = default;

void CollectionDAO::createTable() {
  // The primary key makes a second insert of the same message fail, which is how addCollection
  // comes to return false for a duplicate. Ids and times are text columns, so ids are bound as
  // strings.
  exec("create table if not exists collection(collection_origin_msg_id text primary key,collection_type "
       "integer,collection_user text,collection_body text,collection_time text,msg_time text,conv_id text,"
       "conv_title text,conv_type integer,collect_real_type integer)");
}

bool CollectionDAO::isPuriTemMsg(const std::string& body) { return foundation::StringUtil::isPuriTemMsg(body); }

// addCollection changes the type, the robot model and sometimes the body, so it works on this copy
// and leaves the caller's record alone. A field not listed here reaches neither the insert nor
// downloadFile.
std::shared_ptr<store::ConvRecord> collectCopy(const store::ConvRecord& r) {
  auto c = std::make_shared<store::ConvRecord>();
  c->msg_type = r.msg_type;
  c->msg_body = r.msg_body;
  c->file_name = r.file_name;
  c->file_size = r.file_size;
  c->origin_msg_id = r.origin_msg_id;
  c->emp_id = r.emp_id;
  c->msg_time = r.msg_time;
  c->conv_id = r.conv_id;
  c->conv_type = r.conv_type;
  c->conv_title = r.conv_title;
  c->realMsgType = r.realMsgType;
  c->robotModel = r.robotModel;
  return c;
}

bool CollectionDAO::addCollection(const store::ConvRecord& in, const std::string& collectTime) {
  auto copy = collectCopy(in);
  store::ConvRecord& record = *copy;
  std::int32_t realType = record.realMsgType;
  // A chat record may come without its display type; its message type says it.
  if (realType == 0 && (record.msg_type >= 1 && record.msg_type <= 4)) realType = record.msg_type;
  // Type 7 lies outside the 1 to 4 range tested above. Message types matched by neither test keep
  // 0 and are stored as text.
  if (realType == 0 && record.msg_type == kRealLongMsg) realType = kRealLongMsg;
  // Tested after the guess from msg_type because the parsed answer knows better: a video answer
  // becomes 3 whatever was assumed before. For the types named in the switch the markup stays in
  // the body, to be parsed again on listing.
  if (isPuriTemMsg(record.msg_body)) {
    auto model = parseRobot(record.msg_body);
    if (!model) {
      debug("addCollection 机器人消息解析失败");
      return false;
    }
    record.robotModel = model;
    switch (model->msgType()) {
      case broadcast::kRobotVideo: realType = kRealVideo; break;
      case broadcast::kRobotImgTxt:
      case broadcast::kRobotWiki: realType = kRealImageText; break;
      case broadcast::kRobotMusic: realType = kRealVoice; break;
      case broadcast::kRobotPicture: realType = kRealPicture; break;
      // Other answers are reduced to their formatted content, and realType keeps the value found
      // above.
      default: record.msg_body = foundation::StringUtil::formatPuriTemMsg(model->content.value_or(""));
    }
  }
  // Written back so that downloadFile sees the same display type as the stored row.
  record.realMsgType = realType;
  std::string body = record.msg_body;
  // The layout follows msg_type, not realType. A file with key "k1", name "a.pdf" and size "2048"
  // is stored as "k1(~_<)a.pdf(~_<)2048"; voice and video store only key and size. The suffix goes
  // into the local `body`, so record.msg_body stays bare for the download.
  if (record.msg_type == 4) {
    body += std::string(kBodySeparator) + record.file_name + kBodySeparator + record.file_size;
  } else if (record.msg_type == 2 || record.msg_type == 3) {
    body += std::string(kBodySeparator) + record.file_size;
  }
  const bool ok = exec(
      "INSERT INTO collection (collection_origin_msg_id, collection_type, collection_user, collection_body, "
      "collection_time, msg_time, conv_id, conv_title, conv_type, collect_real_type) VALUES (?,?,?,?,?,?,?,?,?,?)",
      {std::to_string(record.origin_msg_id), record.msg_type, std::to_string(record.emp_id), body, collectTime,
       record.msg_time, record.conv_id, record.conv_title, record.conv_type, realType},
      "addCollection");
  // Fetched only after a successful insert, so a duplicate starts no second download from here.
  if (ok) CollectionConn::getConn().downloadFile(record);
  return ok;
}

std::uint32_t CollectionDAO::deleteCollection(const std::vector<std::string>& originIds) {
  return CollectionConn::getConn().sendDeleteRequest(originIds);
}

void CollectionDAO::deleteLocalCollection(const std::vector<std::string>& originIds) {
  for (const std::string& id : originIds) {
    if (!parseOriginId(id)) continue;
    // Read before the delete, because the type and body that lead to the local file disappear with
    // the row.
    const store::Rows rows = querySql("SELECT * FROM collection WHERE collection_origin_msg_id = ?", {id});
    exec("DELETE FROM collection WHERE collection_origin_msg_id = ?", {id}, "deleteLocalCollection");
    if (rows.empty()) continue;
    const std::int32_t type = rows[0].intForKey("collection_type");
    const std::string body = rows[0].stringForKey("collection_body");
    std::string path;
    // A picture's file is named by the key inside its markup.
    if (type == 1) path = CollectionUtil::pathOf(SU::getPicNameByPicUrl(SU::getPicMsgUrlByMsgBody(body)));
    // A long message's body is the key itself, with no markup to unwrap. For types other than 1
    // and 7 the path stays empty and no file is deleted.
    if (type == 7) path = CollectionUtil::pathOf(SU::getLongMsgNameByKey(body));
    if (!path.empty()) foundation::StringUtil::deleteFile(path);
  }
}

// Empty covers a refused name, a file that cannot be read and an empty file alike;
// getModelDataByArray takes it as the sign to download.
std::string CollectionDAO::longMessageText(const std::string& key) {
  const std::string path = CollectionUtil::pathOf(SU::getLongMsgNameByKey(key));
  std::string text;
  if (!path.empty()) {
    if (auto data = foundation::encryptedFileStore()->getDataWithPath(path)) text.assign(data->begin(), data->end());
  }
  return text;
}

store::Rows CollectionDAO::pageRows(std::int32_t offset, std::int32_t limit) {
  return querySql(std::string(kSelect) + kOrder + " LIMIT ? OFFSET ?", {limit, offset});
}

std::vector<MyCollectionModel> CollectionDAO::getCollectionData(std::int32_t offset) {
  const std::int32_t count = countOf("SELECT count(*) AS collect_count FROM collection", {});
  std::int32_t take = kPageSize;
  // With 45 rows and offset 40, 45 < 60 sets the flag and takes 5. With 40 rows and offset 20 the
  // page is exactly full, so the flag waits for the next call, which takes 0.
  if (count < offset + kPageSize) {
    foundation::UserDefaults::setStringValueWithKey(kNoMoreDataKey, platform::Value("1"));
    // An offset past the end would go negative, and SQLite reads a negative LIMIT as no limit.
    take = std::max(0, count - offset);
  }
  if (take == 0) return {};
  return getModelDataByArray(pageRows(offset, take));
}

// `where` and `tail` are spliced in as SQL, so outside text belongs in `values`, in the order of
// the question marks. `tail` follows the ORDER BY.
std::vector<MyCollectionModel> CollectionDAO::listing(const std::string& where,
                                                      const std::vector<platform::Value>& values,
                                                      const std::string& tail) {
  return getModelDataByArray(querySql(std::string(kSelect) + where + kOrder + tail, values));
}

std::vector<MyCollectionModel> CollectionDAO::getCollectionByType(std::int32_t realType) {
  return listing(" WHERE a.collect_real_type IN (?, ?)", typeGroup(realType));
}

std::vector<MyCollectionModel> CollectionDAO::searchByType(std::int32_t realType, const std::string& word,
                                                           std::int32_t /*count*/) {
  std::vector<platform::Value> values;
  // The bracket opened here closes after the optional sender test; without it the type condition
  // would bind to the OR's second half only. Values are pushed in placeholder order: pattern,
  // sender ids, types.
  std::string where = " WHERE (a.collection_body LIKE ? ESCAPE '\\' COLLATE NOCASE";
  values.emplace_back(store::likeContainsPattern(word));
  const std::string ids = store::QueryDAO::getDatabase().getMatchEmpIdBySearchStr(word);
  if (!ids.empty()) {
    std::string marks;
    for (std::string_view id : SU::splitBy(ids, ",")) {
      // Entries that are not whole numbers are dropped. If none remain, `marks` is empty and no
      // `IN ()` is written; two ids give "?,?".
      if (!parseOriginId(id)) continue;
      marks += marks.empty() ? "?" : ",?";
      values.emplace_back(std::string(id));
    }
    if (!marks.empty()) where += " OR a.collection_user IN (" + marks + ")";
  }
  where += ")";
  if (realType != kAllTypes) {
    where += " AND a.collect_real_type IN (?, ?)";
    for (auto& v : typeGroup(realType)) values.push_back(v);
  }
  return listing(where, values);
}

std::string CollectionDAO::getDate(const std::string& seconds) {
  return platform::DateFormatter("yyyy/MM/dd HH:mm").format(secondsOf(seconds));
}

std::string CollectionDAO::getTime(const std::string& seconds) {
  const RunFormats formats;
  return collectTimeText(formats, secondsOf(seconds));
}

std::int32_t CollectionDAO::getLastCollectTime() {
  // Picks the newest stamp by the same text comparison as kOrder.
  const store::Rows rows = querySql("select collection_time from collection order by collection_time desc limit (1) ");
  std::int32_t stamp = rows.empty() ? connection::conn::getConn().getCurrentTime()
                                    : static_cast<std::int32_t>(rows[0].longLongForKey("collection_time"));
  debug(platform::format("getLastCollectTime %d", {stamp}));
  return stamp;
}

// Builds two things per row: `m`, which the screens show, and `fetch`, which describes the
// download. Listing therefore has a side effect, since it requests any file found missing. The
// result can be shorter than `rows`, because an unparsable robot answer is skipped.
std::vector<MyCollectionModel> CollectionDAO::getModelDataByArray(const store::Rows& rows) {
  const RunFormats formats;
  std::vector<MyCollectionModel> out;
  out.reserve(rows.size());
  CollectionConn& conn = CollectionConn::getConn();
  for (const platform::Dictionary& row : rows) {
    MyCollectionModel m;
    m.emp_id = static_cast<std::int32_t>(row.longLongForKey("collection_user"));
    m.emp_name = row.stringForKey("emp_name");
    m.emp_name_eng = row.stringForKey("emp_name_eng");
    m.empCode = row.stringForKey("emp_code");
    m.emp_sex = row.intForKey("emp_sex");
    m.userName = m.emp_name;
    m.originID = row.stringForKey("collection_origin_msg_id");
    m.type = row.intForKey("collection_type");
    m.realType = row.intForKey("collect_real_type");
    m.body = row.stringForKey("collection_body");
    m.groupName = row.stringForKey("conv_title");
    m.time = row.stringForKey("collection_time");
    m.msgTime = formats.date.format(secondsOf(row.stringForKey("msg_time")));
    m.timeText = collectTimeText(formats, secondsOf(m.time));

    // Kept apart from `m` because m.body is later overwritten with a local path or text, while the
    // download needs the original key or markup.
    store::ConvRecord fetch;
    fetch.origin_msg_id = parseOriginId(m.originID).value_or(0);
    fetch.msg_type = m.type;
    fetch.realMsgType = m.realType;
    fetch.msg_body = m.body;
    bool needsFetch = false;

    // A voice body may carry the size suffix from addCollection, so only its first part is tested
    // and parsed as robot markup.
    const std::string robotTest = m.realType == kRealVoice ? splitBody(m.body).front() : m.body;
    const bool robot = isPuriTemMsg(robotTest);
    if (robot) {
      auto model = parseRobot(robotTest);
      if (!model) {
        debug("getModelDataByArray 机器人消息解析失败 " + m.originID);
        continue;
      }
      m.robotModel = model;
      fetch.robotModel = model;
      fetch.msg_body = robotTest;
      switch (m.realType) {
        case kRealVoice:
          m.title = model->msgFileName;
          m.fileSize = model->msgFileSize;
          m.fileName = CollectionUtil::pathOf(m.title);
          needsFetch = m.fileName.empty() || !platform::pathExists(m.fileName);
          break;
        // Only title and size are set here; the second block goes on to look for the file under
        // this title.
        case kRealVideo:
          m.title = model->msgFileName;
          m.fileSize = model->msgFileSize;
          break;
        case kRealPicture: {
          m.title = model->msgFileName;
          const std::string p = CollectionUtil::pathOf(m.title);
          if (!p.empty() && platform::pathExists(p)) m.picturePath = p;
          needsFetch = m.picturePath.empty();
          break;
        }
        case kRealImageText: {
          bool any = false;
          // This kind shows its first article only. Other answers need four arguments because
          // index 3 is read below.
          if (model->nameString == "imgtxtmsg") {
            if (!model->imgtxtArray.empty()) {
              const broadcast::RobotArticle& a = model->imgtxtArray.front();
              m.title = a.title.value_or("");
              m.imgtextURL = a.url.value_or("");
              m.fileName = a.description.value_or("");
              any = true;
            }
          } else if (model->argsArray.size() >= 4) {
            m.title = model->argsArray[0];
            m.imgtextURL = model->argsArray[1];
            m.fileName = model->argsArray[3];
            any = true;
          }
          if (any) {
            // The picture is named after the title: "News" gives "robot_News.jpg". Without an
            // article or enough arguments there is no title, so nothing is looked up or fetched.
            const std::string p = CollectionUtil::pathOf("robot_" + m.title + ".jpg");
            if (!p.empty() && platform::pathExists(p)) m.picturePath = p;
            needsFetch = m.picturePath.empty();
          }
          break;
        }
        default:
          break;
      }
    }
    // Plain rows are handled here; robot videos pass through both blocks, other robot answers only
    // through the one above.
    if (!robot || m.realType == kRealVideo) {
      switch (m.realType) {
        case kRealPicture:
          if (!robot) {
            const std::string key = SU::getPicMsgUrlByMsgBody(m.body);
            m.fileName = SU::getPicNameByPicUrl(key);
            const std::string p = CollectionUtil::pathOf(m.fileName);
            if (!p.empty() && platform::pathExists(p)) m.picturePath = p;
            needsFetch = m.picturePath.empty();
          }
          break;
        case kRealVoice:
          if (!robot) {
            const auto parts = splitBody(m.body);
            m.fileName = parts.front();
            m.fileSize = parts.back();
            // The body turns from key into local path, so fetch.msg_body takes the key from
            // `parts`.
            m.body = CollectionUtil::pathOf(SU::getAudioNameByAudioUrl(parts.front()));
            fetch.msg_body = parts.front();
            needsFetch = m.body.empty() || !platform::pathExists(m.body);
          }
          break;
        case kRealVideo:
          if (robot) {
            m.fileName = CollectionUtil::pathOf(m.title);
            if (!m.fileName.empty() && platform::pathExists(m.fileName)) m.picturePath = m.fileName;
            needsFetch = m.picturePath.empty();
          } else {
            const auto parts = splitBody(m.body);
            m.fileName = parts.front();
            m.fileSize = parts.back();
            m.body = CollectionUtil::pathOf(SU::getVideoNameByVideoUrl(parts.front()));
            fetch.msg_body = parts.front();
            if (!m.body.empty() && platform::pathExists(m.body)) m.picturePath = m.body;
            needsFetch = m.picturePath.empty();
          }
          break;
        case kRealFile: {
          // "k1(~_<)a.pdf(~_<)2048" gives body "k1", name "a.pdf" and size "2048".
          const auto parts = splitBody(m.body);
          m.body = parts.front();
          m.fileName = parts.size() > 1 ? parts[1] : std::string();
          m.fileSize = parts.back();
          const std::string p = CollectionUtil::getTheFilePath(m.body, m.fileName);
          if (p.empty() || !platform::pathExists(p)) {
            fetch.msg_body = m.body;
            fetch.file_name = m.fileName;
            fetch.file_size = m.fileSize;
            // A refused name also enters this branch but requests nothing, as there is no path at
            // which to look for the file.
            needsFetch = !p.empty();
          }
          break;
        }
        case kRealLongMsg: {
          // The column holds the key, which moves to fileName while body receives the text, or
          // stays empty until the file is there.
          const std::string key = m.body;
          m.fileName = key;
          const std::string text = longMessageText(key);
          m.body = text;
          if (text.empty()) {
            fetch.msg_body = key;
            needsFetch = true;
          }
          break;
        }
        default:
          break;
      }
    }
    // The model is returned whether or not its file is present; a finished download shows up when
    // the rows are mapped again.
    if (needsFetch) conn.downloadFile(fetch);
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace favourites
