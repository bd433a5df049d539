#include "subapps/business/share/expense_list_loader.h"

#include "subapps/business/shell/net/current_user.h"

namespace business::share {

std::shared_ptr<ExpenseListLoader> ExpenseListLoader::create(std::string method, std::optional<std::string> formStatus,
                                                             SearchInfo search, Changed changed) {
  auto loader = std::shared_ptr<ExpenseListLoader>(new ExpenseListLoader());
  loader->method_ = std::move(method);
  loader->formStatus_ = std::move(formStatus);
  loader->search_ = std::move(search);
  loader->changed_ = std::move(changed);
  return loader;
}

void ExpenseListLoader::refreshDatas() {
  ++generation_;  // whatever is still pending is superseded
  if (nextInFlight_) {
    // The superseded next page counts as never asked: should this first
    // page fail, the footer offers it again instead of loading for ever.
    nextInFlight_ = false;
    snapshot_.footer = FooterState::More;
  }
  send(listParams(method_, UserinfoUtil::getUserCodeWithoutA5(), search_, std::nullopt, formStatus_), true);
}

void ExpenseListLoader::loadMoreDatas() {
  if (nextInFlight_) return;
  if (snapshot_.footer != FooterState::More && snapshot_.footer != FooterState::Failed) return;
  const ParamMap params = snapshot_.footer == FooterState::Failed && failedNext_
                              ? *failedNext_
                              : listParams(method_, UserinfoUtil::getUserCodeWithoutA5(), search_, snapshot_.page,
                                           formStatus_);
  nextInFlight_ = true;
  snapshot_.footer = FooterState::Loading;
  send(params, false);
}

void ExpenseListLoader::send(const ParamMap& params, bool first) {
  std::weak_ptr<ExpenseListLoader> weak = weak_from_this();
  const unsigned generation = generation_;
  auto current = [weak, generation]() -> std::shared_ptr<ExpenseListLoader> {
    auto self = weak.lock();
    return self && self->generation_ == generation ? self : nullptr;
  };
  HttpRequestTool::create()->requestDatasWithUrl(
      expenseUrl(method_), params,
      [current, first](const platform::Data&, const ExpenseReply& reply) {
        auto self = current();
        if (!self) return;
        ListPage page = self->method_ == kFormList ? parseFormList(reply) : parseTaskList(reply);
        Snapshot& s = self->snapshot_;
        if (first) {
          s.rows = std::move(page.rows);
          s.unfinished = page.unfinished;
          s.completed = page.completed;
          if (self->nextInFlight_) {
            // A next page asked while this page was on its way went by the
            // old page map: it is superseded too.
            ++self->generation_;
            self->nextInFlight_ = false;
          }
        } else {
          self->nextInFlight_ = false;
          for (auto& row : page.rows) s.rows.push_back(std::move(row));
        }
        s.page = page.page;
        s.noData = first && s.rows.empty();
        s.footer = s.noData ? FooterState::None : hasNextPage(s.page) ? FooterState::More : FooterState::AllShown;
        self->failedNext_.reset();
        if (self->changed_) self->changed_(s, std::nullopt, first);
      },
      [current, first, params](const std::optional<std::string>& message) {
        auto self = current();
        if (!self) return;
        // A failure always shows a toast: its text, the bills' first-page
        // fallback, or an empty one.
        std::string toast = message.value_or(first && self->method_ == kFormList ? kFirstPageFallback : "");
        if (!first) {
          self->nextInFlight_ = false;
          self->snapshot_.footer = FooterState::Failed;
          self->failedNext_ = params;
        }
        if (self->changed_) self->changed_(self->snapshot_, toast, first);
      });
}

}  // namespace business::share
