// The base of buttons, switches, sliders and text fields: enabled,
// selected and highlighted state, touch tracking, and target–action per
// control event.
//
// Tracking: a touch that begins on an enabled control highlights it and
// sends touch-down; while the finger moves the control counts it inside
// within the bounds grown by 70 points (the phone's slop) and sends the
// drag events; lifting sends touch-up inside or outside. A disabled control
// sends nothing but still takes the touch (it is not passed on).
// Actions run in registration order; one removed during a dispatch is not
// called later in it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

// The phone's control event bits.
enum ControlEvent : std::uint32_t {
  kControlEventTouchDown = 1u << 0,
  kControlEventTouchDownRepeat = 1u << 1,
  kControlEventTouchDragInside = 1u << 2,
  kControlEventTouchDragOutside = 1u << 3,
  kControlEventTouchDragEnter = 1u << 4,
  kControlEventTouchDragExit = 1u << 5,
  kControlEventTouchUpInside = 1u << 6,
  kControlEventTouchUpOutside = 1u << 7,
  kControlEventTouchCancel = 1u << 8,
  kControlEventValueChanged = 1u << 12,
  kControlEventEditingDidBegin = 1u << 16,
  kControlEventEditingChanged = 1u << 17,
  kControlEventEditingDidEnd = 1u << 18,
  kControlEventEditingDidEndOnExit = 1u << 19,
  kControlEventAllTouchEvents = 0x00000FFFu,
  kControlEventAllEditingEvents = 0x000F0000u,
  kControlEventAllEvents = 0xFFFFFFFFu,
};

// State bits: normal 0, highlighted 1, disabled 2, selected 4.
enum ControlState : unsigned {
  kControlStateNormal = 0,
  kControlStateHighlighted = 1u << 0,
  kControlStateDisabled = 1u << 1,
  kControlStateSelected = 1u << 2,
};

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

inline constexpr double kControlTouchSlop = 70;

class Control : public View {
 public:
  // The control and the single event being sent.
  using Action = std::function<void(Control& control, ControlEvent event)>;
  using ActionId = std::uint64_t;

  using View::View;
  ~Control() override;

  const char* className() const override { return "UIControl"; }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The state bits.
  unsigned state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a);
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a);

  // `owner` identifies the registration for removal; it must remove itself
  // before it dies (or use the weak form, which skips a dead owner).
  ActionId addTarget(const void* owner, std::uint32_t events, Action action);
  ActionId addTarget(std::weak_ptr<const void> owner, std::uint32_t events, Action action);
  ActionId addAction(std::uint32_t events, Action action) { return addTarget(nullptr, events, std::move(action)); }
  // Removes the owner's actions for any of `events` (null owner: everyone's).
  void removeTarget(const void* owner, std::uint32_t events = kControlEventAllEvents);
  void removeAction(ActionId id);
  // Fires the actions of each event bit in `events`, lowest bit first.
  void sendActionsForControlEvents(std::uint32_t events);
  // Events that have at least one action.
  std::uint32_t allControlEvents() const;

  void touchesBegan(const TouchList& touches) override;
  void touchesMoved(const TouchList& touches) override;
  void touchesEnded(const TouchList& touches) override;
  void touchesCancelled(const TouchList& touches) override;

 protected:
  // Tracking hooks; returning false stops tracking (no up event follows).
  virtual bool beginTracking(const Touch& /*touch*/) { return true; }
  virtual bool continueTracking(const Touch& /*touch*/) { return true; }
  // `touch` is null when tracking was cancelled.
  virtual void endTracking(const Touch* /*touch*/) {}
  virtual void cancelTracking() {}
  // After enabled, selected or highlighted changed (subclasses restyle).
  virtual void stateDidChange() {}
  // Whether a point counts as inside while tracking (the slop rect).
  bool isInsideForTracking(Point p) const;

 private:
  struct Entry;
  std::vector<std::shared_ptr<Entry>> entries_;
  ActionId nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace platform::ui
