/*
 * Keeps photo-upload events and their photos in two tables and turns the rows into records for the
 * screens. An event is added in some state, startNextUploading moves a waiting one (1) to
 * uploading (2), and a caller sets it to done (0) through updateSorbeUploadState. Meanwhile the
 * photo rows carry each picture's state, token and start index, which getSorbiNoUploadImageInfoBy
 * hands back for the photos still to send. The state lives in the database rather than in members
 * here, so each call reads it anew.
 */
#include "files/sorbi/sorbi_dao.h"

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"

namespace files {

using platform::Dictionary;

namespace {

// create_time is decimal text; ordering it as text would put "100" before
// "90", so every ordering compares it as a number.
constexpr char kSorbiNewestFirst[] = " ORDER BY CAST(create_time AS INTEGER) DESC, upload_id DESC";
// The exact reverse of the order above: times "90" and "100" come as 90, 100. upload_id settles
// equal times, which keeps the order the same from one query to the next.
constexpr char kSorbiOldestFirst[] = " ORDER BY CAST(create_time AS INTEGER) ASC, upload_id ASC";

// show_str has no column of its own. sorbiShowStr derives it from the event, so that call stays
// after the fields are filled.
sorbiUploadEventObject sorbiEventOf(const Dictionary& row) {
  sorbiUploadEventObject event;
  event.upload_id = store::textOf(row["upload_id"]);
  event.selected_date = store::textOf(row["selected_date"]);
  event.create_time = store::textOf(row["create_time"]);
  event.flight_num = store::textOf(row["flight_num"]);
  event.start_airport = store::textOf(row["start_airport"]);
  event.boarding_num = store::textOf(row["boarding_num"]);
  event.emp_code = store::textOf(row["emp_code"]);
  event.upload_state = row["upload_state"].intValue();
  event.show_str = sorbiShowStr(event);
  return event;
}

std::vector<sorbiUploadEventObject> sorbiEventsOf(const store::Rows& rows) {
  std::vector<sorbiUploadEventObject> events;
  events.reserve(rows.size());
  for (const Dictionary& row : rows) events.push_back(sorbiEventOf(row));
  return events;
}

// Rows hold the bare image name; the folder is put in front at each read, so no full path is
// stored.
std::string sorbiPhotoPath(const std::string& imageName) {
  return foundation::StringUtil::newSorbiPath() + "/" + imageName;
}

// Names built from a stored id must stay inside the photo folder.
bool sorbiIsPlainName(const std::string& name) {
  // A '/' or ".." could lead out of the folder, and a NUL would end the path early in C file
  // calls, so that another file than the tested one is meant.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// Created once, even with several threads calling first, and never destroyed, so it stays usable
// while other statics are torn down at exit.
SorbiDAO& SorbiDAO::getDatabase() {
  static auto* instance = new SorbiDAO();
  return *instance;
}

SorbiDAO::SorbiDAO() = default;
SorbiDAO::~SorbiDAO() = default;

void SorbiDAO::addUploadRecord(const Dictionary& event) {
  auto statement = replaceIntoTable("sorbi_upload", event,
                                    {"upload_id", "selected_date", "create_time", "flight_num", "start_airport",
                                     "boarding_num", "emp_code", "upload_state"});
  // Without a statement nothing is run, and the caller isn't told.
  if (statement) exec(statement->sql, statement->values);
}

void SorbiDAO::addUploadImage(const Dictionary& image) {
  auto statement = replaceIntoTable(
      "sorbi_imagelist", image,
      {"upload_id", "image_name", "image_code", "upload_state", "image_token", "upload_start_index"});
  if (statement) exec(statement->sql, statement->values);
}

std::vector<sorbiUploadEventObject> SorbiDAO::getAllSorbiUploadEvent() {
  return sorbiEventsOf(querySql(std::string("SELECT * FROM sorbi_upload") + kSorbiNewestFirst));
}

// In SQL a NULL state matches neither != nor =, so an event stored without upload_state is in
// neither this list nor the done ones, though getAllSorbiUploadEvent shows it with state 0.
std::vector<sorbiUploadEventObject> SorbiDAO::getReadyForUploadEvent() {
  return sorbiEventsOf(querySql(std::string("SELECT * FROM sorbi_upload WHERE upload_state != ?") + kSorbiOldestFirst,
                                {kSorbiDone}));
}

std::int32_t SorbiDAO::getSorbiUploadEventCount() {
  return countOf("SELECT count(*) FROM sorbi_upload WHERE upload_state = ?", {kSorbiDone});
}

// The values bind in the order of the question marks: state, limit, offset. Limit 20 with offset
// 40 skips the 40 newest done events and gives the 41st to 60th.
std::vector<sorbiUploadEventObject> SorbiDAO::getSorbiUploadEventByLimit(std::int32_t limit, std::int32_t offset) {
  return sorbiEventsOf(
      querySql(std::string("SELECT * FROM sorbi_upload WHERE upload_state = ?") + kSorbiNewestFirst + " LIMIT ? OFFSET ?",
               {kSorbiDone, limit, offset}));
}

std::string SorbiDAO::getBoarding_NumLast() {
  const store::Rows rows = querySql(
      std::string("SELECT start_airport FROM sorbi_upload WHERE upload_state = ?") + kSorbiNewestFirst + " LIMIT 1",
      {kSorbiDone});
  return rows.empty() ? std::string() : store::textOf(rows[0]["start_airport"]);
}

// One entry per done event: a boarding number used by two events appears twice.
std::vector<std::string> SorbiDAO::getBoarding_NumLast_List() {
  std::vector<std::string> numbers;
  for (const Dictionary& row :
       querySql(std::string("SELECT boarding_num FROM sorbi_upload WHERE upload_state = ?") + kSorbiNewestFirst,
                {kSorbiDone})) {
    numbers.push_back(store::textOf(row["boarding_num"]));
  }
  return numbers;
}

// Should several events be in state 2, the oldest is given, in the same order startNextUploading
// promotes them.
std::optional<sorbiUploadEventObject> SorbiDAO::getSorbiUploadingEvent() {
  const store::Rows rows =
      querySql(std::string("SELECT * FROM sorbi_upload WHERE upload_state = ?") + kSorbiOldestFirst + " LIMIT 1",
               {kSorbiUploading});
  if (rows.empty()) return std::nullopt;
  return sorbiEventOf(rows[0]);
}

std::optional<sorbiUploadEventObject> SorbiDAO::getSorbiUploadEventById(const std::string& uploadId) {
  const store::Rows rows = querySql("SELECT * FROM sorbi_upload WHERE upload_id = ?", {uploadId});
  if (rows.empty()) return std::nullopt;
  return sorbiEventOf(rows[0]);
}

bool SorbiDAO::getSorbiUploadingEventState() {
  return countOf("SELECT count(*) FROM sorbi_upload WHERE upload_state = ?", {kSorbiUploading}) > 0;
}

std::vector<std::string> SorbiDAO::getSorbiUploadImageListPathBy(const std::string& uploadId) {
  std::vector<std::string> paths;
  for (const Dictionary& row :
       querySql("SELECT image_name FROM sorbi_imagelist WHERE upload_id = ? ORDER BY image_name ASC", {uploadId})) {
    paths.push_back(sorbiPhotoPath(store::textOf(row["image_name"])));
  }
  return paths;
}

// The IS NULL test keeps photos stored without a state; != alone would drop them and they would
// not be offered for upload.
std::vector<sorbiImageObject> SorbiDAO::getSorbiNoUploadImageInfoBy(const std::string& uploadId) {
  std::vector<sorbiImageObject> images;
  for (const Dictionary& row : querySql(
           "SELECT * FROM sorbi_imagelist WHERE upload_id = ? AND (upload_state IS NULL OR upload_state != ?) "
           "ORDER BY image_name ASC",
           {uploadId, kSorbiPhotoUploaded})) {
    sorbiImageObject image;
    image.image_name = store::textOf(row["image_name"]);
    image.image_path = sorbiPhotoPath(image.image_name);
    image.image_token = store::textOf(row["image_token"]);
    image.upload_start_index = row["upload_start_index"].intValue();
    images.push_back(std::move(image));
  }
  return images;
}

// Built on the info query, so both lists hold the same photos in the same order.
std::vector<std::string> SorbiDAO::getSorbiNoUploadImageListPathBy(const std::string& uploadId) {
  std::vector<std::string> paths;
  for (const sorbiImageObject& image : getSorbiNoUploadImageInfoBy(uploadId)) paths.push_back(image.image_path);
  return paths;
}

void SorbiDAO::updateSorbeUploadState(const std::string& uploadId, std::int32_t state) {
  if (!exec("UPDATE sorbi_upload SET upload_state = ? WHERE upload_id = ?", {state, uploadId})) {
    foundation::LogUtil::debug("SorbiDAO updateSorbeUploadState:andState:,error");
  }
}

// Finds the photo by image_name, not by the image_code that keys the table; rows of one event
// sharing a name change together.
void SorbiDAO::updateSorbeUploadState(const std::string& uploadId, const std::string& picName, std::int32_t state) {
  if (!exec("UPDATE sorbi_imagelist SET upload_state = ? WHERE upload_id = ? AND image_name = ?",
            {state, uploadId, picName})) {
    foundation::LogUtil::debug("SorbiDAO updateSorbeUploadState:andPicName:andState:,error");
  }
}

void SorbiDAO::updateSorbeUploadToken(const std::string& uploadId, const std::string& picName,
                                      const std::string& token) {
  if (!exec("UPDATE sorbi_imagelist SET image_token = ? WHERE upload_id = ? AND image_name = ?",
            {token, uploadId, picName})) {
    foundation::LogUtil::debug("SorbiDAO updateSorbeUploadToken:andPicName:andToken:,error");
  }
}

void SorbiDAO::updateSorbeUploadStartIndex(const std::string& uploadId, const std::string& picName,
                                           std::int32_t index) {
  if (!exec("UPDATE sorbi_imagelist SET upload_start_index = ? WHERE upload_id = ? AND image_name = ?",
            {index, uploadId, picName})) {
    foundation::LogUtil::debug("SorbiDAO updateSorbeUploadStartIndex:andPicName:andIndex:,error");
  }
}

void SorbiDAO::deleteOneUpload(const std::string& uploadId) {
  exec("DELETE FROM sorbi_upload WHERE upload_id = ?", {uploadId});
  exec("DELETE FROM sorbi_imagelist WHERE upload_id = ?", {uploadId});
  // The rows are gone by now whatever the id looks like; only the file deletion depends on a plain
  // name.
  if (!sorbiIsPlainName(uploadId)) return;
  const std::string folder = foundation::StringUtil::newSorbiPath();
  // Names come from the id and index, not from the photo rows, so deleting those first loses
  // nothing needed here.
  for (int i = 0; i < kSorbiMaxPhotos; ++i) {
    foundation::StringUtil::deleteFile(folder + "/" + sorbiImageName(uploadId, i));
    foundation::StringUtil::deleteFile(folder + "/" + sorbiThumbnailName(uploadId, i));
  }
}

// With waiting events of times 90 and 100, the first call promotes 90. That row then no longer
// matches the waiting state, so the next call takes 100.
std::optional<std::string> SorbiDAO::startNextUploading() {
  const store::Rows rows = querySql(
      std::string("SELECT upload_id FROM sorbi_upload WHERE upload_state = ?") + kSorbiOldestFirst + " LIMIT 1",
      {kSorbiWaiting});
  if (rows.empty()) return std::nullopt;
  const std::string id = store::textOf(rows[0]["upload_id"]);
  updateSorbeUploadState(id, kSorbiUploading);
  return id;
}

}  // namespace files
