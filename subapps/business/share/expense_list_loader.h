// The paging of one bill or to-do list: the first page (a pull replaces the
// rows), the next page on the last reply's echoed values, and the footer's
// state. Each request carries a generation: a reply of a superseded request
// (a next page answered after a pull, or asked while the pull was on its
// way) is dropped, and one next page at most is in flight; a superseded
// next page is offered again. The footer is offered whenever PageCurrent < PageCount,
// however short the first page.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "subapps/business/share/expense_records.h"

namespace business::share {

// The footer's states (the load-more footer's numbering).
enum class FooterState { Loading = 0, More = 1, Failed = 2, AllShown = 3, None = -1 };

inline constexpr char kFirstPageFallback[] = "网络错误或者服务器错误";

class ExpenseListLoader : public std::enable_shared_from_this<ExpenseListLoader> {
 public:
  struct Snapshot {
    std::vector<RowMap> rows;
    PageMap page;
    std::string unfinished = "0";  // bills only
    std::string completed = "0";
    FooterState footer = FooterState::None;
    bool noData = false;  // a first page of zero rows
  };
  // What the screen shows after each reply: the snapshot, and the toast's
  // text when the reply failed (none on success): the reply's text, or the
  // bills' first-page fallback kFirstPageFallback, or "" (an empty toast).
  using Changed = std::function<void(const Snapshot&, const std::optional<std::string>& toast, bool firstPage)>;

  // `formStatus` for bills ("1", "2", "" all); none for to-dos.
  static std::shared_ptr<ExpenseListLoader> create(std::string method, std::optional<std::string> formStatus,
                                                   SearchInfo search, Changed changed);

  void refreshDatas();
  // Only in the footer's More state; resends the same values after Failed.
  void loadMoreDatas();
  const Snapshot& snapshot() const { return snapshot_; }

 private:
  ExpenseListLoader() = default;
  void send(const ParamMap& params, bool first);

  std::string method_;
  std::optional<std::string> formStatus_;
  SearchInfo search_;
  Changed changed_;
  Snapshot snapshot_;
  unsigned generation_ = 0;
  bool nextInFlight_ = false;
  std::optional<ParamMap> failedNext_;
};

}  // namespace business::share
