#include "store/orgsync_archive.h"

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/org_db_archive.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/http.h"

namespace store::orgsync {
namespace {

using foundation::LogUtil::debug;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

FetchOutcome failed(FetchStep step, platform::Status status) {
  FetchOutcome out;
  out.failedAt = step;
  out.status = std::move(status);
  return out;
}

}  // namespace

std::optional<std::string> findOrgFile(const std::string& folder, std::string_view marker) {
  auto items = platform::walkFolder(folder);
  if (!items.ok()) return std::nullopt;
  for (const std::string& relative : items.value()) {
    if (endsWith(relative, ".txt") && relative.find(marker) != std::string::npos) {
      const std::string path = folder + "/" + relative;
      if (!platform::isFolder(path)) return path;
    }
  }
  return std::nullopt;
}

std::string orgZipPath(const OrgFileKind& kind) {
  return foundation::StringUtil::getFileDir() + "/" + std::string(kind.zipName);
}

FetchOutcome fetchOrgFile(const OrgFileKind& kind, const std::string& url, const std::string& password,
                          double timeoutSeconds) {
  if (url.empty()) return failed(FetchStep::Download, platform::Status::invalidArgument("no URL"));
  platform::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = foundation::StringUtil::kMaxOrgArchiveBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  if (!response.ok()) {
    return failed(FetchStep::Download, platform::Status::ioError(std::string("download failed: ") +
                                                                 platform::httpErrorName(response.error)));
  }
  if (response.status != 200 || response.body.empty()) {
    return failed(FetchStep::Download, platform::Status::notFound("download gave nothing (status " +
                                                                  std::to_string(response.status) + ")"));
  }
  const std::string zip = orgZipPath(kind);
  foundation::StringUtil::createFolderForPath(foundation::StringUtil::getFileDir());
  if (platform::Status s = platform::atomicWrite(zip, response.body); !s.isOk()) {
    return failed(FetchStep::Download, s);
  }
  FetchOutcome out;
  {
    foundation::StringUtil::TempFolder temp("orgfile");
    if (temp.path().empty()) {
      out = failed(FetchStep::Archive, platform::Status::ioError("no temporary folder"));
    } else if (auto unpacked = foundation::StringUtil::unzipArchiveInto(zip, password, temp.path()); !unpacked.ok()) {
      out = failed(FetchStep::Archive, unpacked.status());
    } else if (auto file = findOrgFile(temp.path(), kind.marker); !file) {
      out = failed(FetchStep::NoFile, platform::Status::notFound("no file of the kind in the archive"));
    } else if (auto text = platform::readWholeText(*file); !text.ok()) {
      out = failed(FetchStep::NoFile, text.status());
    } else {
      debug("fetchOrgFile found " + file->substr(temp.path().size() + 1));
      out.text = std::move(text).value();
    }
  }
  platform::removeItem(zip);
  return out;
}

}  // namespace store::orgsync
