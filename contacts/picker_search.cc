/*
 * Turns typing in a search bar into delayed background searches whose late answers are discarded.
 * textChanged stores the trimmed text and restarts a one-shot timer; its due callback is where a
 * screen can call run, which hands the query to a queue and brings the result back to the main
 * thread. The counter number_ ties these steps together: a search remembers its value at the start
 * and is stale once it differs.
 */
#include "contacts/picker_search.h"

#include <utility>

#include "foundation/char_class.h"
#include "foundation/text_util.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"

namespace contacts {

namespace ui = platform::ui;

// The timer and the button's handler both capture this, and the list may keep the button alive
// longer, so both are disconnected here.
PickerSearch::~PickerSearch() {
  if (timer_) timer_->invalidate();
  if (dimLayer_) dimLayer_->removeTarget(this);
}

void PickerSearch::build(std::weak_ptr<const void> owner, const ui::Rect& barFrame, const std::string& placeholder,
                         std::weak_ptr<ui::SearchBarDelegate> delegate, std::shared_ptr<ui::TableView> list,
                         const ui::Size& dimSize) {
  owner_ = std::move(owner);
  bar_ = std::make_shared<ui::SearchBar>(barFrame);
  bar_->setDelegate(std::move(delegate));
  bar_->setPlaceholder(placeholder);
  bar_->setReturnKeyType(ui::ReturnKeyType::Done);
  dimLayer_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  dimLayer_->setFrame(ui::Rect(0, 0, dimSize.width, dimSize.height));
  dimLayer_->setHidden(true);
  dimLayer_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { endEditing(); });
  if (list) list->addSubview(dimLayer_);
  list_ = list;
}

bool PickerSearch::pending() const { return timer_ && timer_->isValid(); }

bool PickerSearch::beginEditing() {
  if (dimLayer_) {
    dimLayer_->setHidden(false);
    if (auto list = list_.lock()) list->bringSubviewToFront(dimLayer_.get());
  }
  return true;
}

void PickerSearch::endEditing() {
  if (bar_) bar_->resignFirstResponder();
  if (dimLayer_) dimLayer_->setHidden(true);
}

void PickerSearch::endDragging(const ui::ScrollView& scrolled) {
  auto list = list_.lock();
  if (list && &scrolled == static_cast<const ui::ScrollView*>(list.get())) endEditing();
}

// Only a change of the trimmed text makes running searches stale: going from "ann" to "ann " keeps
// the number but still restarts the delay. Clearing the text raises the number too, so a running
// search cannot overwrite the restored list.
bool PickerSearch::textChanged(const std::string& text, std::function<void()> due) {
  std::string trimmed = foundation::StringUtil::trimString(text);
  if (trimmed != text_) ++*number_;
  text_ = std::move(trimmed);
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (text_.empty()) return true;
  timer_ = platform::Timer::schedule(kDelay, false, [this, owner = owner_, due = std::move(due)](platform::Timer&) {
    // The owner is checked before any member is touched, since this may be gone along with the
    // screen.
    auto screen = owner.lock();
    if (!screen) return;
    timer_.reset();
    due();
  });
  return false;
}

void PickerSearch::run(Query query) {
  // The text is copied here, on the main thread; the queue compares search
  // numbers, never the screen's text.
  std::string text = text_;
  const std::int32_t kind = foundation::StringUtil::getStringType(text);
  if (kind == foundation::StringUtil::kSearchTooShort) return;
  const std::uint64_t number = number_->load();
  // Sharing the counter lets the queue read it even after this object is destroyed.
  auto latest = number_;
  auto queue = platform::makeSerialQueue(kQueueName);
  queue->async([owner = owner_, latest, number, text = std::move(text), kind, query = std::move(query)] {
    const Overtaken overtaken = [latest, number] { return latest->load() != number; };
    Apply apply = query(text, kind, overtaken);
    // Checked here and again on the main thread, as the text can change while the answer waits
    // there. A search started as number 4 is dropped once typing makes it 5.
    if (!apply || overtaken()) return;
    platform::dispatchAsyncMain([owner, overtaken, apply = std::move(apply)] {
      auto screen = owner.lock();
      if (screen && !overtaken()) apply();
    });
  });
}

}  // namespace contacts
