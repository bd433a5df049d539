// FileAssistantConn: the file server's requests one file at a time. The
// token request (which also says how many bytes of the file the server
// already holds) and the existence check are synchronous; callers run them
// on a serial queue made for the one file. The resumable upload posts the
// rest of a file from the server's offset; the addresses, local names and
// temporary names of a message's file come from here too, so the transfer
// service, the batches and the screens agree on them.
//
// Addresses are the resumable ones unless the server's send-file limit is
// exactly 20, which selects the older multipart upload and the "filedown?key="
// download. Every query value is percent-encoded on its own (a name may hold
// "&", "=", "#", "+" or "%"); the signed suffixes are appended as built.
//
// Names that come from outside (a record's file_name, a body, a token) become
// local names only through localNameOf: a name that is not one plain
// component (empty, ".", "..", a "/" or "\\", a control character) refuses the
// transfer. Logged addresses have their mdkey, guid and token values
// replaced by "***".
//
// Thread-safe: no state of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_assistant_doa.h"
#include "platform/http.h"
#include "platform/status.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace files {

// Upload kind: "type" of the token request and the upload address.
enum UploadKind : std::int32_t { kUploadKindNone = 0, kUploadKindPicture = 1, kUploadKindFile = 2 };

// The send-file limit that selects the older, non-resumable addresses.
inline constexpr std::int32_t kOlderAddressesLimit = 20;

// The places of one message's file on the device and on the server.
struct FilePlaces {
  std::string finalName;      // in the received-files folder
  std::string finalPath;
  std::string temporaryPath;  // partial download, in the temporary folder
  std::string downloadUrl;
  std::int32_t uploadKind = kUploadKindNone;
};

class FileAssistantConn {
 public:
  FileAssistantConn() = delete;

  // ---- names ----
  // The token of a body: the text before its first "_" (the whole body
  // without one).
  static std::string tokenOfBody(std::string_view body);
  // `name` as one plain local name (at most 255 bytes, the stem cut so the
  // extension stays); InvalidArgument for "", ".", "..", a name holding "/",
  // "\\" or a control character.
  static platform::Result<std::string> localNameOf(std::string_view name);
  // The stored name of a file message: "<stem>_<token>.<ext>",
  // "<name>_<token>" without a ".", "<stem>_<token>" when the token has a
  // "."; refused as localNameOf refuses (for the token and the result).
  static platform::Result<std::string> storedFileNameOf(std::string_view fileName, std::string_view body);
  // Final name, paths and download address of a record's file by message
  // type (1, 2, 3, 4, 7; the older addresses for all but videos when the
  // limit is 20).
  // InvalidArgument for another type or a refused name.
  static platform::Result<FilePlaces> placesOf(const store::ConvRecord& record);
  // The local file a record's upload reads (received-files folder + name by
  // type) and its upload kind.
  static platform::Result<FilePlaces> uploadPlacesOf(const store::ConvRecord& record);

  // ---- addresses ----
  // True when the server's send-file limit is exactly 20.
  static bool useOlderAddresses();
  // "<base>token/?filemd5=..&filename=..&filesize=..&type=..<suffix>".
  static std::string tokenRequestUrl(const UploadFileModel& model);
  // "<upload>?token=<token><suffix>&type=<kind>".
  static std::string resumableUploadUrl(std::string_view token, std::int32_t kind);
  // "<download>?token=<token>&act=q<suffix>" (token: the body without "_").
  static std::string existenceCheckUrl(std::string_view body);
  // The older upload address for a message type, with its suffix.
  static std::string olderUploadUrl(std::int32_t msgType);
  // mdkey, guid and token values as "***", for logs.
  static std::string redacted(std::string_view url);
  // 60 s on a cellular network, else 30.
  static double requestTimeout();

  // ---- requests ----
  // The token answer as a dictionary ("result", "token" as text, "uploadsize"
  // as a number); none when no answer or no JSON object came. Blocks.
  static std::optional<platform::Dictionary> getUploadFileToken(const UploadFileModel& model);
  // The status of a GET of `url` (0 when no response came). Blocks.
  static int getStatusCodeOfValidatingFileWithURLString(const std::string& url);

  // Posts the file's plain bytes (moved in, cut at `start` in place; 0 when
  // start < 1) to the resumable upload address with Content-Offset = start;
  // 1 retry after a time-out. The callbacks run on the main queue; a
  // "success" in the answer's "result" is the caller's to judge
  // (answerSucceeded). Fails (no request) when start passes the end.
  static platform::Result<std::shared_ptr<platform::HttpTask>> startResumableUpload(
      platform::Data bytes, const std::string& token, std::int32_t kind, std::int64_t start, platform::Value userInfo,
      platform::HttpCallbacks callbacks);
  // The older multipart upload: the file as the one part "body" to the
  // older address of the type; 3 retries after a time-out. The answer's body
  // text is the file's key.
  static platform::Result<std::shared_ptr<platform::HttpTask>> startOlderUpload(
      const std::string& path, std::int32_t msgType, platform::Value userInfo, platform::HttpCallbacks callbacks);
  // A resumable download of `url` into `destination` through `temporary`; 3
  // retries after a time-out. `chatHeader` adds "vovidezo: vovidezo".
  static std::shared_ptr<platform::HttpTask> startDownload(const std::string& url, const std::string& destination,
                                                           const std::string& temporary, bool chatHeader,
                                                           platform::Value userInfo,
                                                           platform::HttpCallbacks callbacks);

  // True when the answer text is a JSON object whose "result" is "success".
  static bool answerSucceeded(std::string_view answerText);
  // "token" of a JSON answer text as text (a number too); none otherwise.
  static std::optional<std::string> tokenOfAnswer(const platform::Dictionary& answer);
};

}  // namespace files
