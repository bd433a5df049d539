// PickerSearch: the search bar of the pickers whose list is searched while
// the user types (the special member picker and the screens built on it,
// the frequent-department picker). It makes the bar and the dim layer that
// lies over the list while the bar is edited (a tap on it, the return key
// and the end of a drag of the list end editing), keeps the trimmed text,
// and runs a search a moment after the last change on a serial queue of its
// own. Every change of the text overtakes the searches before it: their
// answers are dropped, and a query may stop between its steps.
//
// Main thread, except the query a screen hands to run().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/geometry.h"

namespace platform {
class Timer;
}  // namespace platform
namespace platform::ui {
class Button;
class ScrollView;
class SearchBar;
class SearchBarDelegate;
class TableView;
}  // namespace platform::ui

namespace contacts {

class PickerSearch {
 public:
  static constexpr double kDelay = 0.3;
  static constexpr char kQueueName[] = "search org";

  // True once a newer text has come.
  using Overtaken = std::function<bool()>;
  // What the main thread does with an answer; it runs only while the
  // screen lives and no newer text has come.
  using Apply = std::function<void()>;
  // The store work of one search, on the search queue: the text, its kind
  // (foundation::StringUtil::getStringType) and the overtaken test; it
  // answers the work for the main thread, or nothing when it stopped.
  using Query = std::function<Apply(const std::string& text, std::int32_t kind, const Overtaken& overtaken)>;

  PickerSearch() = default;
  ~PickerSearch();
  PickerSearch(const PickerSearch&) = delete;
  PickerSearch& operator=(const PickerSearch&) = delete;

  // Makes the bar (return key Done) and the hidden dim layer at the top of
  // `list`, `dimSize` large. `owner` is the screen: timers and answers that
  // come after it has gone do nothing.
  void build(std::weak_ptr<const void> owner, const platform::ui::Rect& barFrame, const std::string& placeholder,
             std::weak_ptr<platform::ui::SearchBarDelegate> delegate, std::shared_ptr<platform::ui::TableView> list,
             const platform::ui::Size& dimSize);

  const std::shared_ptr<platform::ui::SearchBar>& bar() const { return bar_; }
  const std::shared_ptr<platform::ui::Button>& dimLayer() const { return dimLayer_; }
  // The trimmed text.
  const std::string& text() const { return text_; }
  // A search is waiting for its moment.
  bool pending() const;

  // The bar begins editing: the dim layer comes over the list.
  bool beginEditing();
  // Ends editing and takes the dim layer away.
  void endEditing();
  // The end of a drag: of the list, it ends editing.
  void endDragging(const platform::ui::ScrollView& scrolled);

  // A change of the text. An empty text cancels what is pending and answers
  // true (the screen shows its list again); otherwise `due` runs kDelay
  // after the last change.
  bool textChanged(const std::string& text, std::function<void()> due);
  // One search for the current text; a text too short to search runs none.
  void run(Query query);

 private:
  std::weak_ptr<const void> owner_;
  std::shared_ptr<platform::ui::SearchBar> bar_;
  std::shared_ptr<platform::ui::Button> dimLayer_;
  std::weak_ptr<platform::ui::TableView> list_;
  std::string text_;
  std::shared_ptr<platform::Timer> timer_;
  // Bumped by every change of the text; an answer counts only while its
  // number is the latest.
  std::shared_ptr<std::atomic<std::uint64_t>> number_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace contacts
