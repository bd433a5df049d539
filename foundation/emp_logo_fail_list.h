// The employees whose logo download failed in this login. A download enters
// the employee before it fetches, so a failure keeps the employee out of
// further on-demand downloads until a successful login clears the list.
// Thread-safe: downloads append from background queues while any thread
// asks.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class EmpLogoFailList {
 public:
  // The process-wide list.
  static EmpLogoFailList& shared();

  EmpLogoFailList() = default;
  EmpLogoFailList(const EmpLogoFailList&) = delete;
  EmpLogoFailList& operator=(const EmpLogoFailList&) = delete;

  // Appends the id (an id may be held more than once); nothing for "".
  void saveDownloadLogoFailEmp(std::string_view empId);
  // Whether the list holds the id; false for "".
  bool isDownloadLogoFailEmp(std::string_view empId) const;
  void clearAllDownloadLogoFailEmp();
  std::size_t size() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> ids_;
};

}  // namespace foundation
