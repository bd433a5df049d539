// ChooseMemberSearch: the member picker's search of the organisation store.
// Each search runs on a serial queue made for it ("search org") and hands its
// rows to the main thread. Searches are numbered: only the newest one's
// answer is taken, so an older search that finishes late never replaces a
// newer one's results; dropping the results (cleared text, the search's end)
// makes every answer still on its way stale as well.
//
// Start, drop and the answers run on the main thread; the store's queries
// run on the search queue only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "contacts/new_org_view_controller.h"
#include "contacts/organizational_view_controller.h"

namespace members {

class ChooseMemberSearch {
 public:
  using Rows = std::vector<contacts::OrgLevelRow>;
  // The rows of the newest search; nullopt when the text was not searched
  // (too short, kind 4). Runs on the main thread.
  using Answer = std::function<void(std::optional<Rows>)>;
  // A search overtaken by a drop (not by a newer search): nobody else will
  // answer, so its caller's waiting state should end. Main thread.
  using Abandoned = std::function<void()>;

  static constexpr char kQueueName[] = "search org";

  ChooseMemberSearch() : queries_(contacts::OrgTreeQueries::fromStore()) {}
  ChooseMemberSearch(const ChooseMemberSearch&) = delete;
  ChooseMemberSearch& operator=(const ChooseMemberSearch&) = delete;

  // Tests and benchmarks may replace the store's reads.
  void setQueries(contacts::OrgTreeQueries queries) { queries_ = std::move(queries); }

  // Searches `text` of search kind `kind`: people unless `people` is false,
  // then departments when `depts` is set. The store is asked to cap the
  // people it returns. Returns the search's number.
  std::uint64_t start(const std::string& text, std::int32_t kind, bool people, bool depts, Answer answer,
                      Abandoned abandoned = {});
  // Answers of searches started so far are not taken.
  void drop() { ++current_; }
  // The number of the search whose answer would be taken now (0: none).
  std::uint64_t current() const { return current_; }

 private:
  contacts::OrgTreeQueries queries_;
  std::uint64_t current_ = 0;
  std::uint64_t lastStarted_ = 0;
  // Shared with the queued tasks so that a search outliving the picker
  // finds nobody to answer.
  std::shared_ptr<ChooseMemberSearch*> self_ = std::make_shared<ChooseMemberSearch*>(this);
};

}  // namespace members
