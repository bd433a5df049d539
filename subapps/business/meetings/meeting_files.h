// The naming rules of downloaded meeting files in "meetingFiles": the base
// name of a URL (its MD5, 32 lowercase hex digits), the name the server
// suggests, the extension kept from it and the data and progress files'
// paths. Names from the server never leave the folder: the extension is
// letters and digits only, and every path goes through platform::safeChild.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace meetings {

inline constexpr char kMeetingFilesFolder[] = "meetingFiles";

// The documents folder's "meetingFiles".
std::string meetingFilesFolder();

// FileDownTool::getMD5Str: the lowercase hex MD5 of the text's bytes.
std::string meetingFileBaseName(std::string_view url);

// Only http and https addresses are downloaded.
bool isDownloadableAddress(std::string_view url);

// The Content-Disposition's file name ("filename*=UTF-8''…" before
// "filename=…", quoted or not), else the URL path's last component
// (percent-decoded); none when both are empty.
std::optional<std::string> suggestedFileName(std::string_view contentDisposition, std::string_view url);

// The part after the last "." of a suggested name when it is 1–10 ASCII
// letters or digits and not "tmp" (the progress file's); "" otherwise
// ("a.b.pdf" → "pdf", "../x" → "").
std::string meetingFileExtension(std::string_view suggestedName);

// "<folder>/<base>[.<extension>]" and "<folder>/<base>.tmp".
platform::Result<std::string> meetingDataFilePath(const std::string& folder, std::string_view url,
                                                  std::string_view extension);
platform::Result<std::string> meetingProgressFilePath(const std::string& folder, std::string_view url);

}  // namespace meetings
