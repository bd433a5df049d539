// PersonRowLogo: the logo part every person row shares (EmpCell, NewEmpCell,
// EmpSelectCell, NewEmpSelectCell): the lists' logo view (view tag 100,
// scale-to-fill, touchable) holding a hidden zero-size label (tag 105) with
// the employee id as decimal text. A tap on the logo reads that label, so
// a reused row always answers the person it shows now. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/geometry.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace contacts {

class PersonRowLogo {
 public:
  static constexpr int kLogoTag = 100;
  static constexpr int kEmpIdTag = 105;

  // Makes the logo view (UserDisplayUtil::getUserLogoView) at `origin`,
  // keeping its own size, with the id label inside, and adds it to `parent`.
  void build(platform::ui::View& parent, platform::ui::Point origin);

  platform::ui::ImageView& view() const { return *logo_; }
  double width() const;
  double height() const;
  void moveTo(platform::ui::Point origin);

  // The portrait with the presence badge (none for the signed-in user
  // unless `displayCurUserStatus`), or the portrait as if online without
  // any badge; then the id label.
  void showWithStatus(const store::Emp& emp, bool displayCurUserStatus = false);
  void showOnline(const store::Emp& emp);

  std::string empIdText() const;

  // A tap on the logo runs `action` with the id text at the time of the
  // tap. A later call replaces the action; null removes it.
  void setTapAction(std::function<void(const std::string& empId)> action);

  // The id text of a logo view made here (the label tagged 105 inside it);
  // "" for any other view.
  static std::string empIdOfLogoView(const platform::ui::View& logo);

 private:
  void setEmpId(const store::Emp& emp);

  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> empId_;
  std::shared_ptr<std::function<void(const std::string&)>> tap_;
};

}  // namespace contacts
