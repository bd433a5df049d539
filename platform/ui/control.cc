/*
 * Keeps a control's state flags and turns touches into control events for the registered actions.
 * A touch starts tracking, and moves, the end and a cancel count only while tracking lasts; each
 * handler updates flags and highlight, calls the tracking hooks and sends its events. Sending
 * walks a copy of the entry list, because actions may add or remove targets or drop the control
 * itself.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <utility>

#include "platform/ui/touch.h"

namespace platform::ui {

// One registered action with its event mask. Entries are shared with the copies a running send
// holds, so setting removed also stops a call that send has yet to make.
struct Control::Entry {
  ActionId id = 0;
  const void* owner = nullptr;
  bool weakOwner = false;
  std::weak_ptr<const void> weak;
  std::uint32_t events = 0;
  Action action;
  bool removed = false;
};

Control::~Control() = default;

void Control::setEnabled(bool enabled) {
  // Setting the same value again returns early, so stateDidChange runs only on a real change.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  stateDidChange();
}

unsigned Control::state() const {
  unsigned s = kControlStateNormal;
  if (highlighted_) s |= kControlStateHighlighted;
  if (!enabled_) s |= kControlStateDisabled;
  if (selected_) s |= kControlStateSelected;
  return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

// The owner pointer is only compared, not followed or kept alive; the entry stays until it is
// removed.
Control::ActionId Control::addTarget(const void* owner, std::uint32_t events, Action action) {
  auto e = std::make_shared<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->events = events;
  e->action = std::move(action);
  entries_.push_back(e);
  return e->id;
}

Control::ActionId Control::addTarget(std::weak_ptr<const void> owner, std::uint32_t events, Action action) {
  auto e = std::make_shared<Entry>();
  e->id = nextId_++;
  // The address is noted now so that removeTarget can match it later; an owner that has already
  // gone gives null.
  e->owner = owner.lock().get();
  e->weakOwner = true;
  e->weak = std::move(owner);
  e->events = events;
  e->action = std::move(action);
  entries_.push_back(e);
  return e->id;
}

// Clears the given events from the owner's entries, and a null owner matches every entry. An entry
// for events 0b110 that loses 0b010 stays for 0b100; with no bits left it goes.
void Control::removeTarget(const void* owner, std::uint32_t events) {
  for (auto& e : entries_) {
    if (owner && e->owner != owner) continue;
    e->events &= ~events;
    if (e->events == 0) e->removed = true;
  }
  std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

void Control::removeAction(ActionId id) {
  for (auto& e : entries_)
    if (e->id == id) e->removed = true;
  std::erase_if(entries_, [](const auto& e) { return e->removed; });
}

void Control::sendActionsForControlEvents(std::uint32_t events) {
  // The control may go away in an action (a cell reloaded).
  std::shared_ptr<View> keep = weak_from_this().lock();
  // Events go out one at a time from the lowest bit; shifting past the top bit gives 0 and ends
  // the loop. A mask of 0b101 makes two rounds, for 1 and then 4.
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
    if (!(events & bit)) continue;
    // Copied afresh for each bit: a target added by an action misses the current event but can
    // receive a later one.
    std::vector<std::shared_ptr<Entry>> targets = entries_;
    for (const auto& e : targets) {
      if (e->removed || !(e->events & bit)) continue;
      std::shared_ptr<const void> ownerAlive;
      if (e->weakOwner) {
        // Holding the lock keeps the owner alive until its action returns.
        ownerAlive = e->weak.lock();
        if (!ownerAlive) continue;
      }
      Action a = e->action;
      if (a) a(*this, static_cast<ControlEvent>(bit));
    }
  }
}

std::uint32_t Control::allControlEvents() const {
  std::uint32_t all = 0;
  for (const auto& e : entries_)
    if (!e->removed) all |= e->events;
  return all;
}

bool Control::isInsideForTracking(Point p) const {
  return contains(insetBy(bounds(), -kControlTouchSlop, -kControlTouchSlop), p);
}

void Control::touchesBegan(const TouchList& touches) {
  if (!enabled_ || touches.empty()) return;
  const Touch& t = *touches.front();
  tracking_ = true;
  touchInside_ = true;
  setHighlighted(true);
  // Each send holds the control only until it returns, and this handler uses members afterwards.
  std::shared_ptr<View> keep = weak_from_this().lock();
  sendActionsForControlEvents(kControlEventTouchDown);
  if (t.tapCount > 1) sendActionsForControlEvents(kControlEventTouchDownRepeat);
  // A refusal makes the later handlers ignore the rest of this touch.
  if (!beginTracking(t)) tracking_ = false;
}

void Control::touchesMoved(const TouchList& touches) {
  if (!enabled_ || !tracking_ || touches.empty()) return;
  const Touch& t = *touches.front();
  const bool inside = isInsideForTracking(t.locationInView(this));
  std::shared_ptr<View> keep = weak_from_this().lock();
  // touchInside_ still holds the previous position here. A finger leaving sends exit and then drag
  // outside; its next move outside sends drag outside alone.
  if (inside != touchInside_)
    sendActionsForControlEvents(inside ? kControlEventTouchDragEnter : kControlEventTouchDragExit);
  touchInside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(inside ? kControlEventTouchDragInside : kControlEventTouchDragOutside);
  if (!continueTracking(t)) {
    tracking_ = false;
    endTracking(&t);
  }
}

void Control::touchesEnded(const TouchList& touches) {
  if (!enabled_ || !tracking_ || touches.empty()) return;
  const Touch& t = *touches.front();
  const bool inside = isInsideForTracking(t.locationInView(this));
  // Tracking and highlight are cleared before the actions run, so they see the control at rest.
  tracking_ = false;
  touchInside_ = inside;
  std::shared_ptr<View> keep = weak_from_this().lock();
  setHighlighted(false);
  endTracking(&t);
  sendActionsForControlEvents(inside ? kControlEventTouchUpInside : kControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchList& /*touches*/) {
  // Unlike the other handlers this one does not ask for enabled_, so a control disabled during a
  // touch still ends its tracking.
  if (!tracking_) return;
  tracking_ = false;
  touchInside_ = false;
  std::shared_ptr<View> keep = weak_from_this().lock();
  setHighlighted(false);
  cancelTracking();
  // Null tells endTracking that no touch finished the tracking.
  endTracking(nullptr);
  sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace platform::ui
