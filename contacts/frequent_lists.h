// What the frequent-list screens share: the empty-list hint, the table's
// bottom inset, and their registration by class name for the shell's "open"
// and by-name pushes ("contactListViewController", "CommonGroupViewController",
// "CommonDeptViewController", "CommonEmpViewController",
// "AddCommonDeptViewController", "SystemGroupViewController"). Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class Label;
class TableView;
class TableViewCell;
class ViewController;
}  // namespace platform::ui

namespace store {
class Conversation;
class Emp;
}  // namespace store

namespace contacts {

// The lists are as high as the view less this.
inline constexpr double kFrequentListBottomInset = 50;
// The hint's width where it is not the view's.
inline constexpr double kFrequentListTipWidth = 320;

// Tags of the bar buttons, for the shell and tests.
inline constexpr int kFrequentListBackButtonTag = 9100;
inline constexpr int kFrequentListAddButtonTag = 9101;

// The screens' bar: the back button titled `backTitle` running `back`, and
// with `add` the "add_connet.png" button running it; each action runs only
// while `screen` lives.
void setFrequentListBarButtons(platform::ui::ViewController& screen, std::string_view backTitle,
                               std::function<void()> back, std::function<void()> add);

// The list of a frequent-list screen: plain, at (0, 0), as wide as the
// screen's view and kFrequentListBottomInset less high, clear, the screen as
// its data source and delegate; added to the view.
std::shared_ptr<platform::ui::TableView> makeFrequentListTable(platform::ui::ViewController& screen);
// Shows the list (reloaded) or, when `empty`, the hint alone; the empty
// rows' separators hidden either way.
void showFrequentListOrTip(platform::ui::TableView& table, platform::ui::Label& tip, bool empty);

// The empty-list hint: at (0, 50), `width` × 100, clear, centred, grey, any
// number of lines, hidden.
std::shared_ptr<platform::ui::Label> makeFrequentListTip(const std::string& text, double width);

// A colleague's row tapped in a frequent list: the user's own row opens the
// own profile; a colleague's the chat, through the colleague gate (refused
// with its alert when the user may not message them). True when something
// opened.
bool openFrequentListColleague(const std::shared_ptr<store::Emp>& emp, platform::ui::ViewController& from);

// A group conversation opened on the chats tab as the conversation list
// opens a tapped group row: `from`'s stack returns to its root, then the
// shared chat screen, set up for the group (members from the store, the
// conversation's last message id), is handed to the list
// (BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), which selects the chats tab and
// shows it.
void openGroupConversation(const store::Conversation& conv, platform::ui::ViewController& from);

// A group row of the group lists (frequent and fixed groups): a GroupCell
// reused under `reuseId`, as wide as the table, configured with `conv`, its
// icon at y 6 and its title centred at y 30.
std::shared_ptr<platform::ui::TableViewCell> groupListRow(platform::ui::TableView& table, const char* reuseId,
                                                          const store::Conversation& conv);

// Registers the four screens, the frequent-department picker their add
// button pushes and the fixed-group list in the class registry. Idempotent.
void registerFrequentListScreens();

}  // namespace contacts
