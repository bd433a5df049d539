// contactListViewController: the user's virtual groups as one expandable
// list: the frequent-contacts group ("-1"), the frequent-groups group ("-2")
// and the custom virtual groups. A group opens in place with its members one
// level deeper (colleagues; group chats for "-2"), closing removes what is
// nested under it. A colleague's row opens the chat with them (the own row
// the own profile), its logo and detail buttons the card, through the
// colleague gate; a frequent group's row opens the group chat on the chats
// tab (a conversation row is stored first when there is none, last message
// id -1); a custom group's button starts a chat with all its members.
//
// Removing a frequent contact is asked of the server first (the user-data
// change of the frequent contacts; FrequentListRemoval) and applied only on
// its success answer: the member row of "-1" and the store's frequent
// contact go, then the list row. A company default contact is not
// removable. Removing a frequent group changes the local store only.
//
// The list is rebuilt whenever the screen is about to appear, except right
// after it pushed a screen of its own (noflushTag). Registered as
// "contactListViewController"; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contacts/frequent_list_removal.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/emp.h"
#include "store/row_models.h"
#include "store/vir_group_store.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace chat {
class talkSessionViewController;
}

namespace contacts {

// One row: a virtual group, a frequent group or a colleague (exactly one).
struct ContactListItem {
  std::shared_ptr<store::VirGroupObj> group;
  std::shared_ptr<store::OffenGroup> offenGroup;
  std::shared_ptr<store::Emp> emp;

  std::int32_t level() const;
  // A custom virtual group (neither "-1" nor "-2").
  bool isCustomGroup() const;
};

class contactListViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "contactListViewController";
  static constexpr double kRowHeight = 65;
  static constexpr char kEmptyTip[] = "请在通讯录中选择添加常用联系人";
  // Tags of a colleague row's buttons and labels.
  static constexpr int kLogoButtonTag = 1;
  static constexpr int kDetailButtonTag = 2;
  static constexpr int kGroupChatButtonTag = 3;

  contactListViewController();
  ~contactListViewController() override;
  const char* className() const override { return kClassName; }

  // The chat screen a custom group's chat is configured on; the shared one
  // unless the host gives another.
  std::shared_ptr<chat::talkSessionViewController> talkSession;

  // ---- Actions (each button carries its row number as its title) ----
  void iconAction(platform::ui::Button& sender);
  void DetailAction(platform::ui::Button& sender);
  void startGroupChat(platform::ui::Button& sender);
  // Rebuilds the list from the store (step 1 of appearing).
  void reloadList();
  // Taps the row as the list would.
  void tapRow(std::size_t row);
  // The swipe's delete on a row.
  void removeRow(std::size_t row);

  // ---- State, for the shell and tests ----
  platform::ui::TableView* personTable() const { return personTable_.get(); }
  platform::ui::Label* tiplabel() const { return tiplabel_.get(); }
  const std::vector<ContactListItem>& itemArray() const { return itemArray_; }
  std::int32_t noflushTag() const { return noflushTag_; }
  FrequentListRemoval& removal() { return removal_; }

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                          platform::ui::IndexPath indexPath) override;
  std::string titleForDeleteConfirmationButton(platform::ui::TableView& table,
                                               platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  int indentationLevelForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableViewCell> groupCell(std::size_t row, const store::VirGroupObj& group);
  std::shared_ptr<platform::ui::TableViewCell> offenGroupCell(const store::OffenGroup& group);
  std::shared_ptr<platform::ui::TableViewCell> empCell(std::size_t row, const store::Emp& emp);
  // Inserts the group's members after `row` and marks it open; answers how
  // many.
  std::size_t openGroup(std::size_t row);
  void closeGroup(std::size_t row);
  void openOffenGroup(const store::OffenGroup& group);
  void openPersonOfRow(std::size_t row);
  void showListOrTip();
  // The row a button's title names, or the list's size.
  std::size_t rowOfButton(const platform::ui::Button& sender) const;

  FrequentListRemoval removal_;
  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::Label> tiplabel_;
  std::vector<ContactListItem> itemArray_;
  std::int32_t noflushTag_ = 0;
};

}  // namespace contacts
