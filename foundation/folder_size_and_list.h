// folderSizeAndList: the space taken by the user's received files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

class folderSizeAndList {
 public:
  // The names in the user's "receiveFile" (the argument is not used).
  std::vector<std::string> getFileList(const std::string& unused = "") const;
  // Bytes of an existing file; 0 when there is none.
  std::uint64_t fileSizeAtPath(const std::string& path) const;
  // That size as display text (StringUtil::getDisplayFileSize).
  std::string singleFileSize(const std::string& path) const;
  // Totals the user's "receiveFile": "png" files count as pictures (except
  // thumbnails, "small*.png"), "amr" voice files not at all, anything else as
  // files. Stores both totals in the user defaults and answers their sum.
  std::int64_t getALLFileSizeLong(const std::string& unused = "") const;
};

}  // namespace foundation
