// What the schedule screens share: the language test and date texts, the
// reminder texts and their chooser panel, the detail text's row rule, the
// participant grid with its logo fetches, and the group chat of a
// schedule's participants.
//
// Main thread, except the logo fetches (each on its own serial queue named
// "download_userlogo", applied on main).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/geometry.h"
#include "platform/value.h"
#include "store/emp.h"

namespace platform::ui {
class Button;
class NavigationController;
class ScrollView;
class View;
}  // namespace platform::ui

namespace schedule {

namespace ui = platform::ui;

// ---- language and date texts ----
// English when the localised "schedule_from" reads "From".
bool scheduleInEnglish();
// The form's date: "dd/MM/yyyy HH:mm" (en_US) or "yyyy年MM月dd日 HH:mm" (zh_CN).
std::string formDateText(double date);
// The detail screen's time: "dd/MM HH:mm" (en_US) or "MM月dd日 HH:mm" (zh_CN).
std::string detailTimeText(double date);
// The day key the store takes: "yyyyMMdd", zh_CN, the device's zone.
std::string scheduleDayKey(double date);
// The month screen's long date: "dd/MM/yyyy EEEE" (en_US) or
// "yyyy年MM月dd日 EEEE" (zh_CN).
std::string longDateText(double date);
// 00:00 of the day a long-date title names (its first 10 or 11 characters);
// none when the title names no day.
std::optional<double> dayOfLongDate(const std::string& title);
// "HH:mm" of a time.
std::string clockText(double date);

// ---- reminders ----
// The chooser's six keys in reading order, type 0 to 5.
const std::vector<std::string>& ringKeys();
// The reminder type of a shown text in either language; none for a text of
// another language.
std::optional<std::int32_t> ringTypeOfText(const std::string& text);

// The six reminder buttons (80 by 30: a 20-point mark tagged 110 at (5, 5)
// and the text tagged 111 from x 25) in a panel of `width` by 60 with a
// 0.5-point grey border; the button of type i is tagged 100 + i. `chosen`
// starts with "selected.png", the others (all when none) "noselected.png".
// A tap marks the button and calls `onChoice` with its text.
inline constexpr int kRingButtonTagBase = 100;
inline constexpr int kRingMarkTag = 110;
inline constexpr int kRingTextTag = 111;
std::shared_ptr<ui::View> makeRingPanel(double width, std::optional<std::int32_t> chosen,
                                        std::function<void(const std::string& text)> onChoice);
// Marks the tapped button of a panel, unmarking the others.
void markRingChoice(ui::View& panel, const ui::Button& tapped);

// ---- the detail text's row ----
struct DetailTextLayout {
  double rowHeight = 70;   // the row (and the text view, less 10 for the shortest)
  double textHeight = 60;  // the text view
  bool expander = false;   // the expander and its arrow are shown
};
// From the text's content height h: up to 70 the row is 70 (text 60), no
// expander; under 160 it is h; from 160 on the expander shows and the row
// is 155 while collapsed, h while expanded.
DetailTextLayout detailTextLayout(double contentHeight, bool expanded);

// ---- the participant grid ----
// Four cells a line, columns from 27 points 67 apart, lines from 19 points
// 80 apart; 115 + 80 × (lines − 1) high (115 for none).
inline constexpr int kGridAddTag = -1;
inline constexpr int kGridDeleteTag = -2;
inline constexpr int kGridBadgeTagBase = 1000;
double memberGridHeight(std::size_t cells);
ui::Rect memberGridCellFrame(std::size_t index);

struct MemberGridOptions {
  bool controls = false;    // the add cell, and the delete cell unless deleting
  bool deleting = false;    // remove badges on the participants
  std::function<void(int tag)> onCell;      // a participant's index, or the add or delete tag
  std::function<void(int index)> onBadge;   // a participant's remove badge
  std::function<void()> onBackground;       // the grid behind the cells
};
// Rebuilds `grid` from scratch: 320 wide, memberGridHeight high.
void fillMemberGrid(ui::ScrollView& grid, const std::vector<std::shared_ptr<store::Emp>>& people,
                    const MemberGridOptions& options);

// ---- opening by name ----
// The shell's "open" arguments of a screen of one stored schedule: only
// "helper_id", naming a stored schedule.
platform::Status helperIdArgument(const platform::Dictionary& arguments, std::string& helperId);

// ---- the group chat of a schedule ----
// Opens the chat of the schedule's participants in the shared chat screen,
// pushed on `nav`: a stored conversation as it is (its last_msg_id says
// whether the server has the group); else the group asked of the server and
// set up here with its members, the invitation notice naming the others and
// the title as draft. False (nothing done) when the schedule has no stored
// participants.
bool openScheduleGroupChat(const std::string& helperId, ui::NavigationController* nav);

// Pushes the person screen of a participant: the user's own profile for the
// user, the person card for anyone else (both by name). False when the
// employee is not in the directory.
bool openParticipant(std::int32_t empId, ui::NavigationController* nav);

}  // namespace schedule
