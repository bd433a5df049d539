// Records of the airline build's photo-upload module and the naming rules
// of its files: one upload event (a flight of the child-travel service with
// up to five photos) and one photo still to upload.
//
// Photo files live in the per-user folder "sorbiFile"
// (foundation::StringUtil::newSorbiPath): photo i of event U is "U_i.jpg",
// its thumbnail "U_icon_i.jpg" (i from 0 to 4). The photo service knows a
// photo by another name, "<employee code>_<i>.jpg", where i is the photo's
// own index taken from its local file name (never its place in a list of
// photos still to upload, which shifts after a partial success).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// upload_state of an event (sorbi_upload).
enum SorbiEventState : std::int32_t {
  kSorbiDone = 0,       // every photo uploaded and the event verified
  kSorbiWaiting = 1,    // saved while another event was uploading
  kSorbiUploading = 2,  // the one event being uploaded
  kSorbiFailed = 3,     // a token, upload or verification step failed
};

// upload_state of a photo (sorbi_imagelist): 0 uploaded, anything else not.
inline constexpr std::int32_t kSorbiPhotoUploaded = 0;
inline constexpr std::int32_t kSorbiPhotoPending = 1;

// The most photos of one event.
inline constexpr int kSorbiMaxPhotos = 5;

struct sorbiUploadEventObject {
  std::string upload_id;
  std::string selected_date;  // "yyyy/MM/dd"
  std::string create_time;    // seconds, decimal text
  std::string flight_num;
  std::string start_airport;
  std::string boarding_num;
  std::string emp_code;
  std::string show_str;  // "yyyy-MM-dd/flight/airport/boarding"
  std::int32_t upload_state = 0;

  friend bool operator==(const sorbiUploadEventObject&, const sorbiUploadEventObject&) = default;
};

struct sorbiImageObject {
  std::string image_path;   // photo folder + image_name
  std::string image_token;  // "" while the service granted none
  std::string image_name;   // "<upload id>_<i>.jpg"
  std::int32_t upload_start_index = 0;

  friend bool operator==(const sorbiImageObject&, const sorbiImageObject&) = default;
};

// "U_i.jpg": the local photo file of index i.
std::string sorbiImageName(std::string_view uploadId, int index);
// "U_icon_i.jpg": its thumbnail.
std::string sorbiThumbnailName(std::string_view uploadId, int index);
// "E_i.jpg": the name the photo service knows photo i of employee E by.
std::string sorbiServiceFileName(std::string_view empCode, int index);
// The index i of a local photo name "U_i.jpg" (the digits after the last
// "_" and before ".jpg"); none for any other form.
std::optional<int> sorbiImageIndex(std::string_view imageName);

// The one-line summary of an event: the date with "/" turned into "-", the
// flight number, the airport and the boarding number, joined by "/".
std::string sorbiShowStr(const sorbiUploadEventObject& event);
// "yyyy/MM/dd" → "yyyy-MM-dd" (every "/" replaced), and back.
std::string sorbiDashDate(std::string_view slashDate);
std::string sorbiSlashDate(std::string_view dashDate);

}  // namespace files
