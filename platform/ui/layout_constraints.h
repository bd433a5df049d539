// Constraint layout: linear relations between views' edges, centres and
// sizes, solved at layout time into frames.
//
// A constraint reads first.attribute (relation) second.attribute × multiplier
// + constant, or first.attribute (relation) constant, at a priority from 1 to
// 1000 (required). Lower priorities are kept as well as they can be, higher
// before lower (error weights grow tenfold every 111 priority points, so one
// point at 750 outweighs thousands at 250).
//
// Who gets a frame: a view that does not translate its frame into
// constraints (the builder below switches that off for the views it
// constrains) is placed by the engine of its nearest ancestor that does; that
// ancestor (the host) keeps its own frame, and its edges and the frames of
// other frame-laid views named by constraints enter the system as fixed
// values. Views that no constraint governs keep their frames, so frame-laid
// and constrained views mix.
//
// Content: views with an intrinsic size (labels, buttons, image views) add
// "hug" (size ≤ intrinsic, hugging priority) and "resist" (size ≥ intrinsic,
// compression resistance priority) per axis; the defaults are 250 and 750.
// A label with no line limit measures its height at the width it was given:
// the pass solves again when that width changes the height, and settles in
// at most two solves, reporting (once per host) when it does not.
//
// Conflicts: a required constraint that cannot hold with the ones before it
// (creation order) is dropped and logged once, naming both views' classes;
// the rest lay out as if it were not there. Ambiguous systems resolve the
// same way on every run: the solver sees constraints in creation order.
//
// Changes (activation, removal, a new constant or priority, new text) mark
// the host for layout; the next pass re-solves incrementally. A pass run
// inside animate() animates the frames it sets like any other change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {

namespace internal {
struct ConstraintAccess;
class Engine;
}  // namespace internal

enum class LayoutAttribute { Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };
enum class LayoutRelation { LessOrEqual = -1, Equal = 0, GreaterOrEqual = 1 };

inline constexpr double kLayoutPriorityRequired = 1000;
inline constexpr double kLayoutPriorityDefaultHigh = 750;
inline constexpr double kLayoutPriorityDefaultLow = 250;
inline constexpr double kLayoutPriorityFittingSizeLevel = 50;

class ConstraintBuilder;
class ConstraintMaker;

// Items are held weakly: views made with std::make_shared, as all views are.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  // Inactive until activated. `second` null: relates to the constant alone.
  static std::shared_ptr<LayoutConstraint> make(View& first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                                View* second, LayoutAttribute secondAttribute, double multiplier,
                                                double constant);
  // first.attribute (relation) constant.
  static std::shared_ptr<LayoutConstraint> make(View& first, LayoutAttribute attribute, LayoutRelation relation,
                                                double constant);
  static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  LayoutConstraint(const LayoutConstraint&) = delete;
  LayoutConstraint& operator=(const LayoutConstraint&) = delete;

  // Null once the view is gone.
  View* firstItem() const;
  View* secondItem() const;
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  LayoutRelation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  void setConstant(double c);
  double priority() const { return priority_; }
  // Clamped to 1…1000.
  void setPriority(double p);
  // An active constraint is kept by its first item until deactivated (or the
  // item goes).
  bool isActive() const { return active_; }
  void setActive(bool active);
  // "UILabel.left == UIView.left × 1 + 10 @1000", for logs and tests.
  std::string description() const;
  // Creation order, which is the solver's order.
  std::uint64_t sequence() const { return sequence_; }

 private:
  friend class ConstraintBuilder;
  friend class ConstraintMaker;
  friend class internal::Engine;
  LayoutConstraint() = default;
  void changed();

  std::weak_ptr<View> first_;
  std::weak_ptr<View> second_;
  View* firstRaw_ = nullptr;
  View* secondRaw_ = nullptr;
  LayoutAttribute firstAttribute_ = LayoutAttribute::Left;
  LayoutAttribute secondAttribute_ = LayoutAttribute::Left;
  LayoutRelation relation_ = LayoutRelation::Equal;
  double multiplier_ = 1;
  double constant_ = 0;
  double priority_ = kLayoutPriorityRequired;
  bool active_ = false;
  bool madeByBuilder_ = false;
  bool reportedConflict_ = false;
  std::uint64_t sequence_ = 0;
};

// The active constraints whose first item is `view`, in creation order.
std::vector<std::shared_ptr<LayoutConstraint>> constraintsOf(const View& view);

// ---- The builder ----------------------------------------------------------
//
//   constrain(*label).make([&](ConstraintMaker& m) {
//     m.left().equalTo(*avatar, LayoutAttribute::Right).offset(5);
//     m.top().equalTo(*avatar);
//     m.width().greaterThanOrEqualTo(20).priority(750);
//   });
//
// make adds; remake first removes every constraint the builder made for the
// view; update changes the constant (and priority) of a builder-made
// constraint with the same attribute, relation, second anchor and multiplier,
// and adds the others. A constant alone on an edge or centre relates to the
// superview's same attribute (left(10) = superview.left + 10).

class ConstraintMakerItem {
 public:
  ConstraintMakerItem& left() { return also(LayoutAttribute::Left); }
  ConstraintMakerItem& right() { return also(LayoutAttribute::Right); }
  ConstraintMakerItem& top() { return also(LayoutAttribute::Top); }
  ConstraintMakerItem& bottom() { return also(LayoutAttribute::Bottom); }
  ConstraintMakerItem& leading() { return also(LayoutAttribute::Leading); }
  ConstraintMakerItem& trailing() { return also(LayoutAttribute::Trailing); }
  ConstraintMakerItem& width() { return also(LayoutAttribute::Width); }
  ConstraintMakerItem& height() { return also(LayoutAttribute::Height); }
  ConstraintMakerItem& centerX() { return also(LayoutAttribute::CenterX); }
  ConstraintMakerItem& centerY() { return also(LayoutAttribute::CenterY); }

  // To `attribute` of `other` (unset: the same attribute), or to a constant.
  ConstraintMakerItem& equalTo(View& other, std::optional<LayoutAttribute> attribute = std::nullopt) {
    return relate(LayoutRelation::Equal, &other, attribute, 0);
  }
  ConstraintMakerItem& equalTo(double c) { return relate(LayoutRelation::Equal, nullptr, std::nullopt, c); }
  ConstraintMakerItem& greaterThanOrEqualTo(View& other, std::optional<LayoutAttribute> attribute = std::nullopt) {
    return relate(LayoutRelation::GreaterOrEqual, &other, attribute, 0);
  }
  ConstraintMakerItem& greaterThanOrEqualTo(double c) {
    return relate(LayoutRelation::GreaterOrEqual, nullptr, std::nullopt, c);
  }
  ConstraintMakerItem& lessThanOrEqualTo(View& other, std::optional<LayoutAttribute> attribute = std::nullopt) {
    return relate(LayoutRelation::LessOrEqual, &other, attribute, 0);
  }
  ConstraintMakerItem& lessThanOrEqualTo(double c) {
    return relate(LayoutRelation::LessOrEqual, nullptr, std::nullopt, c);
  }
  // Adds to the constant.
  ConstraintMakerItem& offset(double c);
  // Moves inwards: added on left, top and leading, subtracted on right,
  // bottom and trailing.
  ConstraintMakerItem& inset(double c);
  ConstraintMakerItem& multipliedBy(double m);
  ConstraintMakerItem& priority(double p);

 private:
  friend class ConstraintMaker;
  explicit ConstraintMakerItem(ConstraintMaker& maker) : maker_(&maker) {}
  ConstraintMakerItem& also(LayoutAttribute a);
  ConstraintMakerItem& relate(LayoutRelation r, View* other, std::optional<LayoutAttribute> a, double c);

  ConstraintMaker* maker_;
  std::vector<LayoutAttribute> attributes_;
  LayoutRelation relation_ = LayoutRelation::Equal;
  View* other_ = nullptr;
  std::optional<LayoutAttribute> otherAttribute_;
  double constant_ = 0;
  double inset_ = 0;
  double multiplier_ = 1;
  double priority_ = kLayoutPriorityRequired;
};

class ConstraintMaker {
 public:
  explicit ConstraintMaker(View& view) : view_(&view) {}
  ConstraintMaker(const ConstraintMaker&) = delete;
  ConstraintMaker& operator=(const ConstraintMaker&) = delete;

  ConstraintMakerItem& left() { return item(LayoutAttribute::Left); }
  ConstraintMakerItem& right() { return item(LayoutAttribute::Right); }
  ConstraintMakerItem& top() { return item(LayoutAttribute::Top); }
  ConstraintMakerItem& bottom() { return item(LayoutAttribute::Bottom); }
  ConstraintMakerItem& leading() { return item(LayoutAttribute::Leading); }
  ConstraintMakerItem& trailing() { return item(LayoutAttribute::Trailing); }
  ConstraintMakerItem& width() { return item(LayoutAttribute::Width); }
  ConstraintMakerItem& height() { return item(LayoutAttribute::Height); }
  ConstraintMakerItem& centerX() { return item(LayoutAttribute::CenterX); }
  ConstraintMakerItem& centerY() { return item(LayoutAttribute::CenterY); }
  // Left, top, right and bottom.
  ConstraintMakerItem& edges();
  ConstraintMakerItem& size();
  ConstraintMakerItem& center();

  // The constraints the items describe, in order (inactive).
  std::vector<std::shared_ptr<LayoutConstraint>> build() const;

 private:
  ConstraintMakerItem& item(LayoutAttribute a);
  View* view_;
  std::vector<std::unique_ptr<ConstraintMakerItem>> items_;
};

class ConstraintBuilder {
 public:
  explicit ConstraintBuilder(View& view) : view_(&view) {}
  using Body = std::function<void(ConstraintMaker&)>;
  // Each answers the constraints it installed or changed.
  std::vector<std::shared_ptr<LayoutConstraint>> make(const Body& body);
  std::vector<std::shared_ptr<LayoutConstraint>> remake(const Body& body);
  std::vector<std::shared_ptr<LayoutConstraint>> update(const Body& body);

 private:
  View* view_;
};

// Switches off the view's frame translation and answers its builder.
ConstraintBuilder constrain(View& view);

// ---- Layout reports -------------------------------------------------------

struct ConstraintLayoutStats {
  std::uint64_t solves = 0;           // solver passes, all hosts together
  std::uint64_t unsettledPasses = 0;  // passes that needed a third solve
  std::uint64_t droppedConflicts = 0;
};
const ConstraintLayoutStats& constraintLayoutStats();

}  // namespace platform::ui
