// Zip archives as the organisation services serve them: deflated entries,
// enciphered with the zip format's traditional (PKWARE) password cipher
// when a password is given. Written here on its own, apart from the
// client's reader, so a fault in one cannot hide behind the other.
#pragma once

#include <string>
#include <vector>

namespace testpeer {

struct ZipEntry {
  std::string name;
  std::string content;
};

// The whole archive, in memory. An empty password stores the entries in
// clear.
std::string makeZip(const std::vector<ZipEntry>& entries, const std::string& password);

}  // namespace testpeer
