// The evaluation's five-star scale:
// - KTWGradeStarView: five star buttons spread over the screen width, one
//   per fifth; every value set, by a tap (style 1) or by the owner
//   (style 0), reaches the delegate once, after the stars show it. Values
//   are stored as given (7 lights five stars, −1 none).
// - KTWShowStar: a row of n display stars, 23 points apart.
// Sizes × W / 375. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

namespace business {

class KTWGradeStarViewDelegate {
 public:
  virtual ~KTWGradeStarViewDelegate() = default;
  virtual void getGradeScore(std::int64_t star, std::int64_t style) = 0;
};

class KTWGradeStarView : public platform::ui::View {
 public:
  static constexpr double kHeight = 33;

  KTWGradeStarView();
  const char* className() const override { return "KTWGradeStarView"; }

  std::int64_t currentStar() const { return currentStar_; }
  std::int64_t style() const { return style_; }
  void setDelegate(std::weak_ptr<KTWGradeStarViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // By the owner: stars below n lit, style 0.
  void setStarWithValue(std::int64_t n);
  // A tap on the star of that tag (0…4): stars up to it lit, style 1.
  void starBtnClick(int tag);
  // Stores the value and tells the delegate; the stars stay as they are.
  void setCurrentStar(std::int64_t star);

  platform::ui::Button& star(int tag) const { return *stars_[static_cast<std::size_t>(tag)]; }

 private:
  void createStar();
  std::array<std::shared_ptr<platform::ui::Button>, 5> stars_;
  std::int64_t currentStar_ = 0;
  std::int64_t style_ = 0;
  std::weak_ptr<KTWGradeStarViewDelegate> delegate_;
};

class KTWShowStar : public platform::ui::View {
 public:
  KTWShowStar() = default;
  const char* className() const override { return "KTWShowStar"; }
  // Replaces the stars shown by n of them (none for n ≤ 0).
  void showWithStarNum(std::int64_t n);
  std::size_t shownStars() const { return subviews().size(); }
};

}  // namespace business
