// DownloadSummaryTool: a meeting file asked of the meeting service itself
// (a POST naming the file in the enciphered "dataveskparam", the offset in
// "range"), identified by the client identity shipped with the sub-app (the
// bundle's "httpscer.p12", its passphrase the secret
// "summaryIdentityPassphrase"). Nothing in the system calls it yet.
//
// Made safe against the design: the identity goes over TLS only (https to
// the "MEETURL" host; no address without one), an archive that does not
// open is logged and nothing is sent, no certificate is added to any trust
// store (the offer is logged as skipped), "fileName" is a name in
// "meetingFiles" (never a path), and the progress file is "<fileName>.tmp",
// so names sharing a stem keep their own. The answer must be the rest of
// the file from the offset sent (decideOffsetResponse); it is written
// through the meeting files' transfer (meeting_transfer.h), one per file
// name, on the "meetingSummaries" queue, where the callbacks run too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/queue.h"
#include "platform/status.h"
#include "platform/value.h"

namespace meetings {

inline constexpr char kSummaryIdentityResource[] = "httpscer";
inline constexpr char kSummaryIdentityType[] = "p12";
inline constexpr char kSummaryPassphraseSecret[] = "summaryIdentityPassphrase";

class DownloadSummaryTool : public std::enable_shared_from_this<DownloadSummaryTool> {
 public:
  using TagBlock = std::function<void(std::int64_t tag)>;
  // (tag, total bytes, downloaded bytes).
  using ProgressBlock = std::function<void(std::int64_t tag, std::int64_t total, std::int64_t downloaded)>;

  static std::shared_ptr<DownloadSummaryTool> create();
  ~DownloadSummaryTool();

  std::int64_t tag = 0;

  // {"fileName", "totalSize", "methodName"}. Refused (an error, no callback)
  // for a name that is no plain file name, a total below 1, no identity or
  // no TLS address; a complete file sends nothing and is no error.
  platform::Status downloadWithParameters(const platform::Dictionary& parameters, TagBlock complete,
                                          ProgressBlock progress, TagBlock failed);
  // Prepares the data and progress files (the first call of a download).
  platform::Status initFile();
  // Stops the file's transfer; no callback fires.
  void cancel();

  std::int64_t downSize() const { return downSize_; }
  bool isComplete() const { return isComplete_; }

  static std::shared_ptr<platform::DispatchQueue> sharedOperationQueue();
  // {"state": "1" none, "2" partial, "0" complete; "downloadSize"}.
  static platform::Dictionary getFileState(const std::string& fileName);
  static std::optional<std::string> getFilePath(const std::string& fileName);
  static bool deleteFileWithFileName(const std::string& fileName);
  // Every running transfer one of whose callers has the tag.
  static void cancelDownloadWithIndex(std::int64_t tag);

  // The meeting service's codec (the business shell's), as the tool names it.
  static std::optional<std::string> dealWithData(const platform::Dictionary& parameters);
  static std::string exchangeDataToString(const platform::Data& data);
  static platform::Data dataAgain(const std::string& hex);
  static std::optional<platform::Data> decodeAndUnpress(const std::string& text);
  static std::optional<platform::Data> uncompressZippedData(const platform::Data& data);
  static std::string URLDecodedString(const std::string& text);
  // Opens the archive with the shipped passphrase; logs and fails otherwise.
  static platform::Status extractIdentity(const platform::Data& pkcs12);
  // The keychain's device identifier (service and account the bundle id),
  // made as an upper-case UUID on first use.
  static std::string deviceUUID();

  // The client transfers use (the shared one unless a test sets another).
  static void setHttpClient(platform::HttpClient* client);

 private:
  DownloadSummaryTool() = default;

  std::string fileName_;
  std::string dataPath_;
  std::string tempFilePath_;
  std::int64_t totalSize_ = 0;
  std::int64_t downSize_ = 0;
  bool isComplete_ = false;
};

}  // namespace meetings
