// Organisation searches held on their queue while a test wants: wraps a
// screen's store reads so that a search of the held text waits until it is
// released (or another text is held), and counts what was asked and what
// came back.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "contacts/organizational_view_controller.h"
#include "platform/thread.h"

namespace contacts::testing {

struct HeldOrgSearch {
  std::mutex mu;
  platform::CondVar cv;
  std::string holdText;
  std::vector<std::string> asked;
  std::size_t done = 0;

  // `queries` with its people search held as above.
  OrgTreeQueries wrap(OrgTreeQueries queries) {
    auto people = queries.searchEmps;
    queries.searchEmps = [this, people](const std::string& text, std::int32_t kind) {
      std::unique_lock<std::mutex> lock(mu);
      asked.push_back(text);
      cv.wait(lock, [this, &text] { return holdText != text; });
      lock.unlock();
      auto found = people(text, kind);
      std::lock_guard<std::mutex> relock(mu);
      ++done;
      return found;
    };
    return queries;
  }
  void hold(const std::string& text) {
    std::lock_guard<std::mutex> lock(mu);
    holdText = text;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mu);
    holdText.clear();
    cv.notifyAll();
  }
  std::size_t askedCount() {
    std::lock_guard<std::mutex> lock(mu);
    return asked.size();
  }
  std::size_t doneCount() {
    std::lock_guard<std::mutex> lock(mu);
    return done;
  }
};

}  // namespace contacts::testing
