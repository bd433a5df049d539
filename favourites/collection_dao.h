// CollectionDAO: the favourites table `collection` of the per-user store and
// the display model the screens get from its rows. Rows change only through
// CollectionConn (confirmed or pushed changes); screens read.
//
// Display types (collect_real_type): 0 text, 1 picture, 2 voice, 3 video,
// 4 file, 7 long message, 52 image-text item, 54 text with pictures. The
// filters group 4 with 3 and 52 with 54.
//
// Local files of favourites live in the user's received-files folder under
// names made only through platform::safeOutsideChild, so no key, robot title
// or file name from outside can name a file elsewhere.
//
// Thread-safe: the store's statements run under its own lock; every call
// builds fresh models.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/uvarlo.h"

namespace broadcast {
class RobotResponseModel;
}

namespace favourites {

inline constexpr std::int32_t kRealText = 0;
inline constexpr std::int32_t kRealPicture = 1;
inline constexpr std::int32_t kRealVoice = 2;
inline constexpr std::int32_t kRealVideo = 3;
inline constexpr std::int32_t kRealFile = 4;
inline constexpr std::int32_t kRealLongMsg = 7;
inline constexpr std::int32_t kRealImageText = 52;
inline constexpr std::int32_t kRealTextWithPictures = 54;
// The search's "every type".
inline constexpr std::int32_t kAllTypes = 2000;
inline constexpr std::int32_t kPageSize = 20;

// Joins the parts of a voice, video and file body.
inline constexpr char kBodySeparator[] = "(~_<)";
// The user default set when the list is exhausted.
inline constexpr char kNoMoreDataKey[] = "noMoreData";

struct MyCollectionModel {
  std::string originID;
  std::string body;
  std::string title;
  std::string imgtextURL;
  std::string userName;
  std::string msgTime;   // "yyyy/MM/dd HH:mm"
  std::string time;      // collection_time as stored
  std::string timeText;  // "HH:mm" or "yy/MM/dd"
  std::string logo;
  std::string fileSize;
  std::string fileName;
  std::string groupName;
  // The picture, video preview or robot picture on the device ("" when
  // absent); screens decode it when they draw it.
  std::string picturePath;
  std::int32_t type = 0;
  std::int32_t realType = 0;
  std::shared_ptr<const broadcast::RobotResponseModel> robotModel;
  // The sender.
  std::int32_t emp_id = 0;
  std::string emp_name;
  std::string emp_name_eng;
  std::string empCode;
  std::int32_t emp_sex = 0;
};

class CollectionDAO : public virtual store::uVarlo {
 public:
  static CollectionDAO& shareDatabase();

  CollectionDAO();
  ~CollectionDAO() override;

  // The table exists from the store's schema steps; this repeats them for a
  // connection opened without them (tests) and is harmless otherwise.
  void createTable();

  // {"editRecord": ConvRecord object, "time": collect time text}. A robot
  // answer is typed first (and a body that does not parse is not stored);
  // on a successful insert the item's file is fetched. False when nothing
  // was stored (a second insert of the same id stores nothing).
  bool addCollection(const store::ConvRecord& record, const std::string& collectTime);
  // Asks the server to delete the "origin_id"s (sends 208; nothing local).
  // The result of the sends (0 when every request was taken).
  std::uint32_t deleteCollection(const std::vector<std::string>& originIds);
  // Deletes the rows and, for pictures and long messages, their local file.
  void deleteLocalCollection(const std::vector<std::string>& originIds);

  // The page from `offset` (20 at most), newest first; sets "noMoreData"
  // when the list ends within it.
  std::vector<MyCollectionModel> getCollectionData(std::int32_t offset);
  std::vector<MyCollectionModel> getCollectionByType(std::int32_t realType);
  // Rows of the type group (kAllTypes: every type) whose body contains
  // `word` (ASCII case ignored, "%" "_" and quotes literal) or whose sender's
  // name or code matches it. `count` is not used.
  std::vector<MyCollectionModel> searchByType(std::int32_t realType, const std::string& word, std::int32_t count = 0);
  std::vector<MyCollectionModel> getModelDataByArray(const store::Rows& rows);
  // The stored text of the long message under `key`; empty while its file
  // has not arrived.
  static std::string longMessageText(const std::string& key);

  // "yyyy/MM/dd HH:mm" in the device's zone.
  static std::string getDate(const std::string& seconds);
  // "HH:mm" when the time lies on the device's current day, else "yy/MM/dd".
  static std::string getTime(const std::string& seconds);
  // The newest collection_time, or the server time when the table is empty.
  std::int32_t getLastCollectTime();
  static bool isPuriTemMsg(const std::string& body);

  // The raw join of a page (for comparisons); the listings map these rows.
  store::Rows pageRows(std::int32_t offset, std::int32_t limit);

 private:
  std::vector<MyCollectionModel> listing(const std::string& where, const std::vector<platform::Value>& values,
                                         const std::string& tail = "");
};

// The fields of a record a favourite keeps (records are not copyable).
std::shared_ptr<store::ConvRecord> collectCopy(const store::ConvRecord& r);

// Where favourites' files lie.
namespace CollectionUtil {
// The user's received-files folder (not created here).
std::string newRcvFilePath();
std::string newCollectFilePath();
// The local path of a received file with that key and name ("" when the
// name is refused).
std::string getTheFilePath(const std::string& key, const std::string& fileName);
// `name` in the favourites folder, through the one outside-name rule; ""
// when refused.
std::string pathOf(const std::string& name);
}  // namespace CollectionUtil

}  // namespace favourites
