// The member grid of the chat details screen: the people of the
// conversation as logos with name and presence, the add and remove
// controls, delete mode, the collapse toggle for long groups, logo fetches
// and member removal. Main thread, except the logo fetches (their own serial
// queue each, touching only the logo files and the failure list).
#include <algorithm>
#include <cmath>
#include <utility>

#include "chat/chat_message_view_controller.h"
#include "chat/person_screen.h"
#include "chat/chat_screen_state.h"
#include "connection/conn.h"
#include "connection/group_notices.h"
#include "connection/pending_request.h"
#include "foundation/conn_events.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

// The margin left of the first column and right of the last one; setMemberViewLayout takes it off
// the width twice before sharing out the gaps.
constexpr double kGridSide = 25;
constexpr double kGridLogoTop = 15;
constexpr double kGridNameY = 75;
constexpr double kGridNameHeight = 20;
constexpr double kGridNameFont = 12;
// Both the limit for drawing everything inline and the height of a collapsed grid come from this:
// at 4 per row the limit is 12 cells.
constexpr std::size_t kGridCollapsedRows = 3;
constexpr double kGridStripAddX = 32.5;
constexpr double kGridStripRemoveGap = 92.5;
constexpr double kGridStripButtonY = 10;
// How far the presence badge's origin lies inside the lower right corner of the logo: on a 44 by
// 44 logo the badge starts at (35.5, 35.5).
constexpr double kGridStatusInset = 8.5;
constexpr ui::Color kGridCreatorNameColor = ui::Color::rgb255(255, 140, 0);
constexpr ui::Color kGridToggleTitleColor = ui::Color::rgb255(16, 135, 247);
// The tag of the picture covering a person's logo button.
constexpr int kGridLogoPictureTag = 501;
constexpr int kGridStatusTag = 502;
constexpr int kGridDeleteBadgeTag = 503;
constexpr const char* kGridPickerScreen = "NewChooseMemberViewController";
constexpr int kGridPickerAddMembers = 1;

void gridLog(const std::string& line) { foundation::LogUtil::debug("chatMessageViewController " + line); }

// Division rounded up: 13 cells at 4 per row give (13 + 3) / 4 = 4 rows, 12 give 3, and no cells
// give 0. A count per row below 1 is taken as 1, so nothing divides by zero.
std::size_t gridRowsFor(std::size_t cells, int perRow) {
  const auto p = static_cast<std::size_t>(std::max(perRow, 1));
  return (cells + p - 1) / p;
}

// A picture of the build bundle by file ("name", "png").
ui::Image gridBundlePicture(const char* name) {
  // A picture that is missing or does not load gives an empty image, which the callers set
  // unchecked; the button keeps its frame and its action.
  if (auto path = foundation::StringUtil::getResPath(name, "png")) {
    if (auto image = ui::Image::load(*path)) return *image;
  }
  return {};
}

ui::Image gridAddPicture() { return gridBundlePicture("addmember"); }
ui::Image gridRemovePicture() { return gridBundlePicture("deleteGroupMember"); }
ui::Image gridDeleteBadgePicture() { return gridBundlePicture("red_delete"); }
ui::Image gridCollapsedArrow() { return gridBundlePicture("arrow_2"); }
ui::Image gridExpandedArrow() { return gridBundlePicture("arrow_1"); }

// The user's own id is kept as text, so numeric ids pass through here before they are compared
// with it.
std::string gridIdText(std::int32_t id) { return std::to_string(id); }

}  // namespace

// ---- plan ----

int memberGridPerRowCount() {
  // A pad shows 13 in landscape and 10 otherwise. On other devices just a longer side of exactly
  // 736 gives 5, anything else 4. The result is never below 4, which keeps the divisor perRowCount
  // - 1 in setMemberViewLayout above zero.
  const auto profile = platform::deviceProfile();
  if (profile.idiom == platform::UserInterfaceIdiom::Pad) return foundation::UIAdapterUtil::isLandscap() ? 13 : 10;
  return profile.longerSide() == 736 ? 5 : 4;
}

// Pure arithmetic on counts, touching no view: it decides which cells and controls appear and how
// high the parts are, and applyGridPlan carries that out. In the result, cells counts what the
// grid area holds, including inline controls, while people stays the full number even when the
// grid is collapsed.
MemberGridPlan planMemberGrid(std::size_t people, int perRowCount, MemberGridKind kind, bool creator, bool expanded) {
  const auto perRow = static_cast<std::size_t>(std::max(perRowCount, 1));
  const std::size_t threeRows = kGridCollapsedRows * perRow;
  const double cellHeight = chatMessageViewController::kGridCellHeight;
  const double collapsedHeight = static_cast<double>(kGridCollapsedRows) * cellHeight;
  MemberGridPlan plan;
  plan.people = people;
  // Two people and the add control make three cells. One row is enough because
  // memberGridPerRowCount gives at least 4; the height here is not computed from perRowCount.
  if (kind == MemberGridKind::SingleOfTwo) {
    plan.addCell = true;
    plan.cells = people + 1;
    plan.gridHeight = cellHeight;
  } else {
    const bool mayAdd = kind == MemberGridKind::Other;
    const bool mayRemove = mayAdd && creator;
    // The controls count towards the limit. At 4 per row, 11 people with the creator looking make
    // 11 + 1 + 1 = 13, over 12, so the controls move to the strip; for another member the same
    // group makes 12 and stays inline.
    const std::size_t candidates = people + (mayAdd ? 1 : 0) + (mayRemove ? 1 : 0);
    if (mayAdd && candidates <= threeRows) {
      // Everything fits into three rows: inline, no toggle, no strip.
      plan.addCell = true;
      plan.removeCell = mayRemove;
      plan.cells = candidates;
      plan.gridHeight = static_cast<double>(gridRowsFor(candidates, perRowCount)) * cellHeight;
    } else {
      // People alone fill the grid here, so the toggle and the strip are decided separately. With
      // 4 per row, the creator's group of 11 gets a strip but no toggle, and 13 people get both. A
      // fixed group comes here at any size and never has a strip.
      plan.cells = people;
      plan.toggle = people > threeRows;
      plan.strip = mayAdd;
      plan.stripRemove = mayRemove;
      plan.gridHeight = plan.toggle && !expanded
                            ? collapsedHeight
                            : static_cast<double>(gridRowsFor(people, perRowCount)) * cellHeight;
      // Cut after the height is set: 13 people at 4 per row draw 12 cells while collapsed, and all
      // 13 in four rows once expanded.
      if (plan.toggle && !expanded) plan.cells = threeRows;
    }
  }
  // The parts stack as grid, toggle, strip, and an absent part adds no height. applyGridPlan
  // places the frames in this same order, so a new part has to be added in both places.
  plan.containerHeight = plan.gridHeight + (plan.toggle ? chatMessageViewController::kGridToggleHeight : 0) +
                         (plan.strip ? chatMessageViewController::kGridStripHeight : 0);
  return plan;
}

// ---- metrics and container ----

void chatMessageViewController::setMemberViewLayout() {
  perRowCount = memberGridPerRowCount();
  const double width = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  // What the margins and cells leave over is split among the gaps between columns, one fewer than
  // the columns: 4 cells share 3 gaps, which puts the last column flush with the right margin.
  // makeGridCell and the strip's remove button both use the result, so this has to run before they
  // are placed.
  spaceX = (width - 2 * kGridSide - perRowCount * kGridCellWidth) / (perRowCount - 1);
}

bool chatMessageViewController::isCreator() const {
  return gridIdText(create_emp_id) == connection::conn::getConn().userId.get();
}

// Builds the container with its grid area, toggle and strip, at zero height and with toggle and
// strip hidden; showMemberScrollow fills and sizes them later and does nothing until this has run.
void chatMessageViewController::addGroupMemberView() {
  const ui::Size logo = foundation::UserDisplayUtil::getDefaultUserLogoSize();
  // Scales the default logo to the fixed grid height and keeps its proportions: a logo half as
  // wide as high gets half of kGridLogoHeight as its width. A default logo without height falls
  // back to a square instead of dividing by zero.
  iconViewWidth = logo.height > 0 ? logo.width * kGridLogoHeight / logo.height : kGridLogoHeight;
  const double width = view()->bounds().size.width;
  // The handlers below are stored in buttons this controller owns. A strong pointer in them would
  // keep the controller alive through its own views.
  std::weak_ptr<chatMessageViewController> weak = self();

  memberParentView = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  memberParentView->setBackgroundColor(ui::Color::whiteColor());
  memberParentView->setTag(kGridContainerTag);

  // The grid area is itself a button, so a touch between the cells reaches cancelDeleteStatus and
  // ends delete mode. The strip's background below does the same.
  memberScroll = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, width, 0));
  memberScroll->setBackgroundColor(ui::Color::clearColor());
  memberScroll->setTag(kGridAreaTag);
  memberScroll->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto me = weak.lock()) me->cancelDeleteStatus();
  });
  memberParentView->addSubview(memberScroll);

  expandButton = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect(width - kGridToggleWidth, 0, kGridToggleWidth, kGridToggleHeight));
  expandButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  expandButton->setTitle(getLocalizableString("chatmessage_more"));
  expandButton->setTitleColor(kGridToggleTitleColor);
  expandButton->titleLabel().setFont(ui::Font::systemFont(kGridNameFont));
  expandButton->setImage(gridCollapsedArrow());
  // The toggle's tag is the record of its state: 0 is collapsed, 1 expanded. externDoAction flips
  // it and showMemberScrollow reads it when planning.
  expandButton->setTag(0);
  expandButton->setHidden(true);
  expandButton->addTarget(weak, ui::kControlEventTouchDown, [weak](ui::Control&, ui::ControlEvent) {
    if (auto me = weak.lock()) me->externDoAction();
  });
  memberParentView->addSubview(expandButton);

  flagParentView = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, width, kGridStripHeight));
  flagParentView->setBackgroundColor(ui::Color::clearColor());
  flagParentView->setTag(kGridStripTag);
  flagParentView->setHidden(true);
  flagParentView->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto me = weak.lock()) me->cancelDeleteStatus();
  });
  // The strip's buttons carry the same tags as the inline control cells and go through the same
  // iconbuttonAction, so add and remove behave alike wherever the plan puts them.
  auto stripButton = [&](double x, const ui::Image& picture, int tag) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(x, kGridStripButtonY, iconViewWidth, kGridLogoHeight));
    button->setBackgroundImage(picture);
    button->setTag(tag);
    button->addTarget(weak, ui::kControlEventTouchUpInside, [weak, tag](ui::Control&, ui::ControlEvent) {
      if (auto me = weak.lock()) me->iconbuttonAction(tag);
    });
    flagParentView->addSubview(button);
    return button;
  };
  addMemberButton = stripButton(kGridStripAddX, gridAddPicture(), kGridAddTag);
  delMemberButton = stripButton(spaceX + kGridStripRemoveGap, gridRemovePicture(), kGridRemoveTag);
  memberParentView->addSubview(flagParentView);
}

void chatMessageViewController::placeMemberParentView() {
  if (!memberParentView || !actionTable) return;
  // With an entrance view present, the grid is not set as the header here;
  // reCalculateTableHeaderViewFrame is called to deal with the new height.
  if (functionEntranceParentView) {
    reCalculateTableHeaderViewFrame();
  } else {
    // Re-assigned so the table lays its rows out under the new height.
    actionTable->setTableHeaderView(memberParentView);
  }
}

// ---- drawing ----

void chatMessageViewController::setTitleWithMemberCount() {
  const std::string base = getLocalizableString("chatmessage_chat_messages");
  // The count appears from three people on: two give the bare title, five give the title followed
  // by (5).
  if (dataArray.size() < 3) {
    setTitle(base);
  } else {
    setTitle(platform::format("%@(%d)", {base, static_cast<int>(dataArray.size())}));
  }
}

// Builds one cell at the place its index gives: index 5 at 4 per row is column 1 of row 1, counted
// from 0. Without a person it returns just the bare logo button, which showMemberScrollow turns
// into an add or remove control; a null entry of dataArray stays such a bare cell and does nothing
// when tapped.
std::shared_ptr<ui::View> chatMessageViewController::makeGridCell(std::size_t index,
                                                                  const std::shared_ptr<store::Emp>& person) {
  const auto perRow = static_cast<std::size_t>(std::max(perRowCount, 1));
  const double x = kGridSide + static_cast<double>(index % perRow) * (kGridCellWidth + spaceX);
  const double y = static_cast<double>(index / perRow) * kGridCellHeight;
  auto cell = std::make_shared<ui::View>(ui::Rect(x, y, kGridCellWidth, kGridCellHeight));
  cell->setBackgroundColor(ui::Color::clearColor());
  const ui::Rect logoFrame((kGridCellWidth - iconViewWidth) / 2, kGridLogoTop, iconViewWidth, kGridLogoHeight);
  auto logo = std::make_shared<ui::Button>(ui::ButtonType::Custom, logoFrame);
  // Has to stay the first subview: showMemberScrollow takes the front one and casts it to a button
  // without checking.
  cell->addSubview(logo);
  std::weak_ptr<chatMessageViewController> weak = self();
  auto onTap = [weak](int tag) {
    return [weak, tag](ui::Control&, ui::ControlEvent) {
      if (auto me = weak.lock()) me->iconbuttonAction(tag);
    };
  };
  if (!person) return cell;

  // The tag is the person's index in dataArray at the time of drawing. iconbuttonAction and
  // deleteGroupMemberAction look the person up by it, so a changed list needs a redraw to match
  // the cells again.
  const int tag = static_cast<int>(index);
  logo->setTag(tag);
  // The order matters: the logo picture fills the whole button, so the presence badge has to be
  // added after it to lie on top.
  setEmpLogoWith(person, *logo);
  setEmpStatusWithEmp(*person, *logo);
  const bool self = gridIdText(person->emp_id) == connection::conn::getConn().userId.get();
  if (!start_Delete) {
    // In delete mode a tap on a logo removes instead of opening the person. The user's own logo
    // then gets neither an action nor a badge.
    logo->addTarget(weak, ui::kControlEventTouchUpInside, onTap(tag));
  } else if (!self) {
    auto remove = [weak, tag](ui::Control&, ui::ControlEvent) {
      if (auto me = weak.lock()) me->deleteGroupMemberAction(tag);
    };
    logo->addTarget(weak, ui::kControlEventTouchUpInside, remove);
    // Centred on the logo's upper left corner by moving it back half its size both ways. It
    // belongs to the cell, not to the logo button, and runs the same removal as a tap on the logo.
    auto badge = std::make_shared<ui::Button>(
        ui::ButtonType::Custom,
        ui::Rect(logoFrame.origin.x - kGridDeleteBadgeSize / 2, logoFrame.origin.y - kGridDeleteBadgeSize / 2,
                 kGridDeleteBadgeSize, kGridDeleteBadgeSize));
    badge->setImage(gridDeleteBadgePicture());
    badge->setTag(tag);
    // Tagged so a listing of the screen names the badge's picture.
    badge->imageView().setTag(kGridDeleteBadgeTag);
    badge->addTarget(weak, ui::kControlEventTouchUpInside, remove);
    cell->addSubview(badge);
  }
  auto name = std::make_shared<ui::Label>(ui::Rect(0, kGridNameY, kGridCellWidth, kGridNameHeight));
  name->setFont(ui::Font::systemFont(kGridNameFont));
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setBackgroundColor(ui::Color::clearColor());
  name->setText(person->emp_name().value_or(person->storedEmpName()));
  name->setTextColor(person->emp_id == create_emp_id ? kGridCreatorNameColor
                                                      : foundation::UIAdapterUtil::getCustomGrayFontColor());
  cell->addSubview(name);
  return cell;
}

// Carries a plan out on the views made by addGroupMemberView. It sets frames and visibility and
// leaves the cells alone.
void chatMessageViewController::applyGridPlan(const MemberGridPlan& plan) {
  const double width = view()->bounds().size.width;
  memberScroll->setFrame(ui::Rect(0, 0, width, plan.gridHeight));
  expandButton->setHidden(!plan.toggle);
  expandButton->setFrame(ui::Rect(width - kGridToggleWidth, plan.gridHeight, kGridToggleWidth, kGridToggleHeight));
  flagParentView->setHidden(!plan.strip);
  // Measured up from the bottom of the container, so the strip lands below the toggle when there
  // is one and directly below the grid when there is none.
  flagParentView->setFrame(ui::Rect(0, plan.containerHeight - kGridStripHeight, width, kGridStripHeight));
  delMemberButton->setHidden(!plan.stripRemove);
  delMemberButton->setFrame(
      ui::Rect(spaceX + kGridStripRemoveGap, kGridStripButtonY, iconViewWidth, kGridLogoHeight));
  // The container's origin is kept and its size alone replaced.
  ui::Rect frame = memberParentView->frame();
  frame.size = ui::Size(width, plan.containerHeight);
  memberParentView->setFrame(frame);
}

// The full redraw: old cells go, a new plan is made from the present state, cells and controls are
// added, and the container is resized and handed to the table. It is needed after a change to
// dataArray, start_Delete or the toggle's tag, as the setters do not redraw.
void chatMessageViewController::showMemberScrollow() {
  if (!memberParentView) return;
  // Goes through a copy of the list, because removing a view changes the original while it is
  // being walked.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(memberScroll->subviews())) sub->removeFromSuperview();
  setTitleWithMemberCount();

  // A fixed group wins over the talk type. A single chat counts as a pair just while the list
  // holds exactly two people; otherwise it is planned like a group.
  MemberGridKind kind = MemberGridKind::Other;
  if (isSystemGroup) {
    kind = MemberGridKind::FixedGroup;
  } else if (talkType == kTalkTypeSingle && dataArray.size() == 2) {
    kind = MemberGridKind::SingleOfTwo;
  }
  const MemberGridPlan plan =
      planMemberGrid(dataArray.size(), perRowCount, kind, isCreator(), expandButton->tag() == 1);

  std::size_t index = 0;
  // The second bound matters because cells also counts inline controls. Five people with add and
  // remove make 7 cells; the loop stops after index 4 and the controls take 5 and 6.
  for (; index < plan.cells && index < dataArray.size(); ++index) {
    memberScroll->addSubview(makeGridCell(index, dataArray[index]));
  }
  std::weak_ptr<chatMessageViewController> weak = self();
  auto controlCell = [&](const ui::Image& picture, int tag) {
    auto cell = makeGridCell(index++, nullptr);
    auto* button = static_cast<ui::Button*>(cell->subviews().front().get());
    button->setBackgroundImage(picture);
    button->setTag(tag);
    button->addTarget(weak, ui::kControlEventTouchUpInside, [weak, tag](ui::Control&, ui::ControlEvent) {
      if (auto me = weak.lock()) me->iconbuttonAction(tag);
    });
    memberScroll->addSubview(cell);
  };
  if (plan.addCell) controlCell(gridAddPicture(), kGridAddTag);
  if (plan.removeCell) controlCell(gridRemovePicture(), kGridRemoveTag);

  // Sizes first, so that the table is given the header at its new height.
  applyGridPlan(plan);
  placeMemberParentView();
  // Ends the loading view that expanding or removing a member put up. Those paths rely on this
  // redraw to take it down.
  foundation::UserTipsUtil::hideLoadingView();
}

// ---- logos and presence ----

void chatMessageViewController::setEmpLogoWith(const std::shared_ptr<store::Emp>& person, ui::Button& iconButton) {
  // Shows the stored logo when there is one that loads. Otherwise the default logo is shown at
  // once and the real one fetched in the background; the path tested here is also where the fetch
  // writes it.
  const std::string id = gridIdText(person->emp_id);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, iconButton.frame().size.width,
                                                          iconButton.frame().size.height));
  picture->setTag(kGridLogoPictureTag);
  foundation::UIAdapterUtil::setCornerPropertyOfView(*picture);
  iconButton.addSubview(picture);

  const std::string path = foundation::StringUtil::getLogoFilePathBy(id, "0");
  if (!path.empty()) {
    if (auto stored = ui::Image::load(path)) {
      picture->setImage(*stored);
      return;
    }
  }
  foundation::LogoPerson who = settings::logoPersonOf(*person);
  who.hidden = person->permission && person->permission->hideState();
  picture->setImage(foundation::ImageUtil::getDefaultLogo(who));
  auto& failed = foundation::EmpLogoFailList::shared();
  if (id.empty() || failed.isDownloadLogoFailEmp(id)) return;
  // Entered first: each person is fetched at most once while the list
  // holds them, however often the grid is drawn meanwhile.
  failed.saveDownloadLogoFailEmp(id);
  // Both are held weakly, as the screen may close or a redraw may discard this picture view before
  // the fetch ends.
  std::weak_ptr<chatMessageViewController> weak = self();
  std::weak_ptr<ui::ImageView> shown = picture;
  auto queue = platform::makeSerialQueue("download_userlogo");
  // The block holds the queue as well, because nothing else here does once this method returns.
  queue->async([queue, id, path, weak, shown] {
    auto bytes = foundation::StringUtil::fetchLogo(id);
    if (!bytes) return;
    // The old files are deleted once the new bytes have arrived, so a failed fetch leaves the
    // stored ones in place.
    foundation::StringUtil::deleteUserLogoIfExist(id);
    if (!foundation::StringUtil::writeJpegLogo(*bytes, path)) {
      gridLog("setEmpLogoWith, the logo of " + id + " was not written");
      return;
    }
    foundation::StringUtil::createAndSaveMicroLogo(*bytes, id, "0");
    // Sent after the logo and its small version have been dealt with, so a listener that reads the
    // files finds the new ones. The call is made on the fetch's queue, not on the main thread.
    foundation::StringUtil::sendUserlogoChangeNotification(platform::Dictionary{{"emp_id", id}, {"emp_logo", "0"}});
    auto decoded = ui::Image::load(path);
    platform::mainQueue().async([weak, shown, decoded] {
      auto me = weak.lock();
      if (!me) return;
      // Set before the view is checked: the person's logo has changed even if a redraw has
      // replaced the cell meanwhile. The next draw then reads the new file.
      me->isFresh = true;
      auto view = shown.lock();
      if (!view || !decoded.ok()) return;
      view->setImage(*decoded);
      if (auto* button = dynamic_cast<ui::Button*>(view->superview())) button->setBackgroundImage(*decoded);
    });
  });
}

void chatMessageViewController::setEmpStatusWithEmp(const store::Emp& person, ui::Button& iconButton) {
  if (!foundation::uVarloConfig::getConfig().needDisplayUserStatus()) return;
  const foundation::LogoPerson who = settings::logoPersonOf(person);
  // The first match wins: phone, then status 1, then PC, and offline when none fits. A person with
  // status 1 on a PC therefore shows status_leave, but on a phone cell_phone.
  const char* name = "offline_icon";
  if (foundation::UserDisplayUtil::isLoginWithCellPhone(who)) {
    name = "cell_phone";
  } else if (person.emp_status() == 1) {
    name = "status_leave";
  } else if (foundation::UserDisplayUtil::isLoginWithPC(who)) {
    name = "pc_login";
  }
  const ui::Size logo = iconButton.frame().size;
  auto badge = std::make_shared<ui::ImageView>(ui::Rect(logo.width - kGridStatusInset, logo.height - kGridStatusInset,
                                                        kGridStatusBadgeSize, kGridStatusBadgeSize));
  badge->setImage(foundation::StringUtil::getImageByResName(name));
  badge->setTag(kGridStatusTag);
  iconButton.addSubview(badge);
}

void chatMessageViewController::empStatusChange(const platform::Notification& n) {
  if (talkType != kTalkTypeSingle && talkType != kTalkTypeGroup) return;
  bool changed = false;
  const platform::Value list = n.userInfo.get("status_change_array");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const platform::Value& entry = list.at(i);
    const std::int32_t id = entry["emp_id"].intValue();
    // Entries whose id is not in the grid are passed over, and the search stops at the first
    // person with the id.
    for (const auto& person : dataArray) {
      if (!person || person->emp_id != id) continue;
      // Written into the shared Emp object itself, so the redraw below and any other holder of it
      // see the new state.
      person->setEmp_status(entry["emp_status"].intValue());
      person->setLoginType(entry["emp_login_type"].intValue());
      changed = true;
      break;
    }
  }
  // Already on the main thread: redrawn directly.
  if (changed) showMemberScrollow();
}

// ---- taps ----

void chatMessageViewController::externDoAction() {
  if (expandButton->tag() == 0) {
    expandButton->setTag(1);
    expandButton->setTitle(getLocalizableString("chatmessage_pack_up"));
    expandButton->setImage(gridExpandedArrow());
    // Drawing a long group blocks the main thread. The loading view goes up first and the redraw
    // waits, which lets the run loop show it; the redraw then hides it.
    foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
    std::weak_ptr<chatMessageViewController> weak = self();
    platform::dispatchAfterMain(kGridExpandSeconds, [weak] {
      if (auto me = weak.lock()) me->showMemberScrollow();
    });
    return;
  }
  expandButton->setTag(0);
  expandButton->setTitle(getLocalizableString("chatmessage_more"));
  expandButton->setImage(gridCollapsedArrow());
  // Scrolled back before the redraw shortens the header, since a position far down the expanded
  // grid may no longer exist in the collapsed one.
  if (actionTable) actionTable->setContentOffset(ui::Point(0, -64));
  showMemberScrollow();
}

void chatMessageViewController::cancelDeleteStatus() {
  // Touches on the empty area arrive here outside delete mode too, and this spares them a full
  // redraw.
  if (!start_Delete) return;
  start_Delete = false;
  showMemberScrollow();
}

// Stores the list without drawing. Tags on cells already shown still refer to the old list until
// showMemberScrollow runs.
void chatMessageViewController::setDataArray(std::vector<std::shared_ptr<store::Emp>> members) {
  dataArray = std::move(members);
}

void chatMessageViewController::setStart_Delete(bool on) { start_Delete = on; }

void chatMessageViewController::setConvId(std::string conv) { convId = std::move(conv); }

// The common target of logos and controls. The two control tags are checked first and any other
// value is taken as an index into dataArray, so the control tags must lie outside the range of
// indexes.
void chatMessageViewController::iconbuttonAction(int tag) {
  if (tag == kGridRemoveTag) {
    // The remove control works as a switch: a second tap leaves delete mode again.
    start_Delete = !start_Delete;
    showMemberScrollow();
    return;
  }
  if (tag == kGridAddTag) {
    auto picker = ui::makeScreen(kGridPickerScreen);
    if (!picker) return;
    std::string members;
    for (const auto& person : dataArray) {
      if (!person) continue;
      // Builds a comma list without a leading comma, so ids 7, 12 and 30 become "7,12,30". Null
      // entries are skipped.
      members += (members.empty() ? "" : ",") + gridIdText(person->emp_id);
    }
    platform::Dictionary arguments{{"typeTag", std::to_string(kGridPickerAddMembers)}, {"members", members}};
    arguments.set("delegete", platform::Value::object(self()));
    // A picker that takes no arguments is still presented, while one that refuses them is not.
    if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get())) {
      const platform::Status status = receiver->setOpenArguments(arguments);
      if (!status.isOk()) {
        gridLog("the member picker refused its arguments: " + status.message());
        return;
      }
    }
    foundation::UIAdapterUtil::presentVC(std::make_shared<ui::NavigationController>(picker));
    return;
  }
  // The sign is checked before the cast, which would turn -1 into a huge unsigned number.
  if (tag < 0 || static_cast<std::size_t>(tag) >= dataArray.size() || !dataArray[tag]) return;
  const std::string id = gridIdText(dataArray[tag]->emp_id);
  const PersonScreen person = personScreenFor(id);
  pushScreen(person.name, person.arguments, true);
}

// ---- removing a member ----

void chatMessageViewController::storeRemovalTip(const store::Emp& person) {
  auto& c = connection::conn::getConn();
  const std::string text =
      platform::format(getLocalizableString("group_notify_you_remove_x_from_group"), {person.getEmpName().value_or("")});
  connection::GroupNotices(c).saveGroupNotifyMsg(convId, text, c.getSCurrentTime());
}

void chatMessageViewController::deleteGroupMemberAction(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= dataArray.size() || !dataArray[index]) return;
  // Removal from a group of exactly three is refused with a hint; four people may become three.
  if (dataArray.size() == 3) {
    foundation::UserTipsUtil::showAlert(getLocalizableString("chatmessage_no_less_than_three"));
    return;
  }
  // An own reference: in the local path below the entry is erased from dataArray, and the person
  // must outlive that.
  const std::shared_ptr<store::Emp> person = dataArray[index];
  // The user leaves a group by quitting it, never through the grid.
  if (gridIdText(person->emp_id) == connection::conn::getConn().userId.get()) return;
  // For a group still marked as not created, no request is sent. The member is taken out of the
  // database and the list at once, and the delayed redraw shows the result and hides the loading
  // view.
  if (last_msg_id == kGroupNotCreated) {
    foundation::UserTipsUtil::showLoadingView(getLocalizableString("chatmessage_deleting"));
    store::uVarloDAO::getDatabase().deleteGroupMember(convId, person->emp_id);
    storeRemovalTip(*person);
    dataArray.erase(dataArray.begin() + index);
    isFresh = true;
    std::weak_ptr<chatMessageViewController> weak = self();
    platform::dispatchAfterMain(kGridLocalRemoveRedrawSeconds, [weak] {
      if (auto me = weak.lock()) me->showMemberScrollow();
    });
    return;
  }
  deleteIndex = index;
  if (!foundation::UserTipsUtil::checkNetworkAndUserstatus()) return;
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("chatmessage_deleting"));
  // The member's id waits, not the index: a member list stored anew
  // meanwhile moves the people.
  if (!startRemoval(person)) {
    // When the request could not be started, the loading view is taken down here. After a start
    // that falls to memberRemoved, through its redraw, or to removalFailed.
    foundation::UserTipsUtil::hideLoadingView();
    foundation::UserTipsUtil::showAlert(getLocalizableString("chatmessage_delete_fail"));
  }
}

bool chatMessageViewController::startRemoval(const std::shared_ptr<store::Emp>& person) {
  // Made at the first removal and kept by the screen for later ones.
  if (!removal_) removal_ = std::make_unique<connection::PendingRequest>();
  const std::int32_t empId = person->emp_id;
  const std::string group = convId;
  std::weak_ptr<chatMessageViewController> weak = self();
  // The sending step captures by reference and so has to run inside start. The answer handler may
  // run much later and therefore holds copies of the weak pointer and the id.
  const bool sent = removal_->start(
      connection::PendingKind::GroupMembers, group, connection::kGroupMemberRemove,
      [&] { return connection::conn::getConn().modifyGroupMember(group, {person}, connection::kGroupMemberRemove); },
      [weak, empId](const connection::PendingAnswer& answer) {
        auto me = weak.lock();
        if (!me) return;
        // Cleared before the outcome is looked at, so no branch can leave an id waiting.
        me->pendingRemovalEmpId_ = 0;
        switch (answer.outcome) {
          case connection::PendingOutcome::Accepted:
            me->memberRemoved(empId);
            return;
          case connection::PendingOutcome::Refused:
            me->removalFailed("chatmessage_delete_member_fail", true);
            return;
          case connection::PendingOutcome::TimedOut:
            me->removalFailed("chatmessage_delete_member_timeout", false);
            return;
        }
      });
  if (sent) pendingRemovalEmpId_ = empId;
  return sent;
}

// Runs after the server has accepted. The person is looked up before the list is replaced because
// the tip needs the name; someone no longer in the list is read from the database, and if that
// fails too, the removal goes on without a tip.
void chatMessageViewController::memberRemoved(std::int32_t empId) {
  auto& dao = store::uVarloDAO::getDatabase();
  std::shared_ptr<store::Emp> person;
  for (const auto& p : dataArray) {
    if (p && p->emp_id == empId) person = p;
  }
  if (!person) person = dao.getEmployeeById(gridIdText(empId));
  dao.deleteGroupMember(convId, empId);
  if (person) storeRemovalTip(*person);
  // Read anew after the deletion instead of erasing an entry, so other changes stored while the
  // answer was pending show up as well.
  dataArray = dao.getAllConvEmpBy(convId);
  isFresh = true;
  showMemberScrollow();
}

void chatMessageViewController::removalFailed(const std::string& key, bool hintTitle) {
  // No redraw happens on failure, so the loading view has to be hidden here. The grid stays as it
  // was, including delete mode.
  foundation::UserTipsUtil::hideLoadingView();
  if (hintTitle) {
    foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString("hint"), getLocalizableString(key));
  } else {
    foundation::UserTipsUtil::showAlert(getLocalizableString(key));
  }
}

}  // namespace chat
