// SorbiDAO: the store of the photo-upload module over the per-user tables
// sorbi_upload (one row per upload event) and sorbi_imagelist (one row per
// photo, keyed by upload_id and image_code), which the per-user schema
// creates in every build. Deleting an event also deletes its photo rows and
// its photo and thumbnail files (sorbi_records.h names them).
//
// Reading: each column fills the record field of the same name; states and
// offsets read as integers (NULL as 0); a NULL token reads as "". A failing
// query answers empty (none, 0, "" or false); a failing update logs
// "<operation>,error" and reports nothing; failing inserts and deletes are
// silent, as the screens have nothing to tell the user about them. Every
// value is a bound parameter.
//
// Called by the module's screens on the main thread; statements run under the
// shared connection's lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/sorbi/sorbi_records.h"
#include "platform/value.h"
#include "store/uvarlo.h"

namespace files {

class SorbiDAO : public virtual store::uVarlo {
 public:
  // The process-wide instance, created on first use.
  static SorbiDAO& getDatabase();

  SorbiDAO();
  ~SorbiDAO() override;

  // Inserts the event or replaces the row with the same upload_id, from the
  // keys upload_id, selected_date, create_time, flight_num, start_airport,
  // boarding_num, emp_code, upload_state (a missing key stores NULL). The
  // event's photo rows are untouched.
  void addUploadRecord(const platform::Dictionary& event);
  // Inserts or replaces a photo row from upload_id, image_name, image_code,
  // upload_state, image_token, upload_start_index (a photo without token:
  // leave image_token out).
  void addUploadImage(const platform::Dictionary& image);

  // Every event, newest create_time first.
  std::vector<sorbiUploadEventObject> getAllSorbiUploadEvent();
  // Events not done (state != 0), oldest create_time first.
  std::vector<sorbiUploadEventObject> getReadyForUploadEvent();
  // Number of done events; 0 unless the count gives exactly one row.
  std::int32_t getSorbiUploadEventCount();
  // One page of done events, newest create_time first.
  std::vector<sorbiUploadEventObject> getSorbiUploadEventByLimit(std::int32_t limit, std::int32_t offset);
  // The departure airport of the newest done event; "" when none.
  std::string getBoarding_NumLast();
  // The boarding numbers of the done events, newest first.
  std::vector<std::string> getBoarding_NumLast_List();
  // The event in state 2.
  std::optional<sorbiUploadEventObject> getSorbiUploadingEvent();
  std::optional<sorbiUploadEventObject> getSorbiUploadEventById(const std::string& uploadId);
  // Whether some event is in state 2.
  bool getSorbiUploadingEventState();

  // Full paths of every photo of the event, ascending image_name.
  std::vector<std::string> getSorbiUploadImageListPathBy(const std::string& uploadId);
  // The photos not yet uploaded (state != 0), ascending image_name.
  std::vector<sorbiImageObject> getSorbiNoUploadImageInfoBy(const std::string& uploadId);
  // Their full paths.
  std::vector<std::string> getSorbiNoUploadImageListPathBy(const std::string& uploadId);

  void updateSorbeUploadState(const std::string& uploadId, std::int32_t state);
  void updateSorbeUploadState(const std::string& uploadId, const std::string& picName, std::int32_t state);
  void updateSorbeUploadToken(const std::string& uploadId, const std::string& picName, const std::string& token);
  void updateSorbeUploadStartIndex(const std::string& uploadId, const std::string& picName, std::int32_t index);

  // Deletes the event row, its photo rows and the photo and thumbnail files
  // of indexes 0 to 4 (missing files are skipped).
  void deleteOneUpload(const std::string& uploadId);
  // Promotes the oldest waiting event (state 1) to uploading (state 2);
  // nothing when none waits. The promoted event's id, for the caller.
  std::optional<std::string> startNextUploading();
};

}  // namespace files
