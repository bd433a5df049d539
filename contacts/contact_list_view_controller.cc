/*
 * Shows contact groups as one flat list in which the members of an opened group sit directly below
 * it, told apart by a deeper level. itemArray_ holds the rows, and a table row is an index into
 * it, so opening, closing or deleting shifts the rows that follow. The list is rebuilt on
 * appearance unless noflushTag_ was set before leaving for a colleague or a custom group's chat,
 * which keeps opened groups open on return. Contacts are removed through removal_ and its
 * callback, frequent groups directly in the local store.
 */
#include "contacts/contact_list_view_controller.h"

#include <algorithm>
#include <charconv>

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/emp_cell.h"
#include "contacts/frequent_lists.h"
#include "contacts/permission_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/conversation.h"
#include "store/user_data_sync.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getImageByResName;

namespace {

// The tall height is 88 points more than the normal one; viewDidLoad picks it only for a screen of
// exactly 640 by 1136 pixels.
constexpr double kListTableHeight = 420;
constexpr double kListTableHeightTall = 508;
constexpr double kDetailButtonWidth = 58;

// These two groups get no group-chat button, and they alone do not keep the list visible when they
// have no members.
bool isSpecialVirGroup(const std::string& id) {
  return id == store::kVirGroupCommonContacts || id == store::kVirGroupFrequentGroups;
}

// The presence picture of a colleague's row.
std::shared_ptr<ui::Label> listLabel(const ui::Rect& frame, const ui::Font& font, ui::Color colour,
                                     const std::string& text) {
  // Plain text label shared by group names, colleague names and signatures; the clear background
  // lets the cell's selection colour show through.
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text);
  return label;
}

// A row button that names its row in an invisible title.
std::shared_ptr<ui::Button> rowButton(const ui::Rect& frame, int tag, std::size_t row) {
  // The title carries the row as decimal text, which rowOfButton reads back on a tap. The number
  // is fixed when the cell is built, so cells have to be rebuilt after rows shift or a button
  // would act on a different row.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTag(tag);
  button->setTitle(std::to_string(row));
  button->setTitleColor(ui::Color::clearColor());
  return button;
}

}  // namespace

// Depth of the row, taken from whichever of the three pointers is set; an item with none counts as
// 0. closeGroup relies on members being deeper than their group to find where they end.
std::int32_t ContactListItem::level() const {
  if (group) return group->virgroup_level;
  if (offenGroup) return offenGroup->group_level;
  return emp ? emp->emp_level : 0;
}

// False for member rows as well as for the two special groups; startGroupChat uses it to turn such
// rows away.
bool ContactListItem::isCustomGroup() const { return group && !isSpecialVirGroup(group->virgroup_id.value_or("")); }

contactListViewController::contactListViewController()
    : removal_(store::kCommonEmps, "me_common_contacts_remove_failure", "me_common_contacts_remove_timeout") {}

contactListViewController::~contactListViewController() = default;

void contactListViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("me_contact_groups"));
  UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  // The add button has no action on this screen.
  setFrequentListBarButtons(
      *this, "",
      [this] {
        if (auto* nav = navigationController()) nav->popViewController(true);
      },
      [] {});

  // Both sides are compared in pixels, while the heights chosen from the result are in view units.
  const bool tall = ui::Screen::pixelSize().width == 640 && ui::Screen::pixelSize().height == 1136;
  personTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, view()->bounds().width(), tall ? kListTableHeightTall : kListTableHeight), ui::TableViewStyle::Plain);
  personTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  personTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  personTable_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(personTable_);

  tiplabel_ = makeFrequentListTip(kEmptyTip, kFrequentListTipWidth);
  view()->addSubview(tiplabel_);
}

void contactListViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  // Comes before the early return below, because viewWillDisappear stopped observing and a kept
  // list needs it running again too.
  removal_.startObserving();
  // The tag covers one appearance only: it is cleared here, so the next one rebuilds the list
  // unless another tap sets it again.
  if (noflushTag_ == 1) {
    noflushTag_ = 0;
    return;
  }
  reloadList();
}

void contactListViewController::viewWillDisappear(bool) {
  removal_.stopObserving();
  // Ends an open swipe, so no row is still in its delete state when the screen comes back.
  if (personTable_) personTable_->setEditing(false, false);
}

// Rebuilds the rows from the store with the groups closed, then opens the common contacts group if
// it comes last. With three groups, that one last and holding two contacts, the result is five
// rows: groups at 0 to 2 and contacts at 3 and 4.
void contactListViewController::reloadList() {
  auto& db = store::uVarloDAO::getDatabase();
  itemArray_.clear();
  // Only the sizes of these two reads matter, so the level passed is a plain 0.
  const std::size_t frequentGroups = db.getOffenGroup(store::kVirGroupFrequentGroups, 0).size();
  const std::size_t frequentContacts = db.getEmpFromVirGroup(store::kVirGroupCommonContacts, 0).size();
  const std::vector<store::VirGroupObj> groups = db.getVirGroups();
  // Nothing to show while only the two special groups exist and both are
  // empty (a custom group, or any member, shows the list).
  const bool onlyEmptySpecials =
      frequentGroups == 0 && frequentContacts == 0 &&
      std::all_of(groups.begin(), groups.end(),
                  [](const store::VirGroupObj& g) { return isSpecialVirGroup(g.virgroup_id.value_or("")); });
  if (!onlyEmptySpecials) {
    for (const auto& g : groups) {
      // Each row owns its copy of the group, so isExtended describes this list only and starts as
      // closed whatever the store returned.
      auto group = std::make_shared<store::VirGroupObj>(g);
      group->isExtended = false;
      itemArray_.push_back(ContactListItem{std::move(group), nullptr, nullptr});
    }
    // Only group rows have been added at this point, so the last item's group pointer is not null.
    if (!itemArray_.empty() && itemArray_.back().group->virgroup_id.value_or("") == store::kVirGroupCommonContacts) {
      openGroup(itemArray_.size() - 1);
    }
  }
  showListOrTip();
}

void contactListViewController::showListOrTip() {
  if (personTable_) showFrequentListOrTip(*personTable_, *tiplabel_, itemArray_.empty());
}

// Inserts the group's members right below it and returns how many there were. The row must be in
// range and hold a closed group: nothing here checks that, and opening an open group would list
// its members twice. Opening row 1 with two members puts them at rows 2 and 3 and moves the old
// row 2 to row 4.
std::size_t contactListViewController::openGroup(std::size_t row) {
  auto& db = store::uVarloDAO::getDatabase();
  // Holds the group by its own pointer, because the insert below may move the items to new memory.
  auto group = itemArray_[row].group;
  const std::string id = group->virgroup_id.value_or("");
  // Members sit one level below their group, which is what lets closeGroup recognise them.
  const std::int32_t level = group->virgroup_level + 1;
  std::vector<ContactListItem> members;
  if (id == store::kVirGroupFrequentGroups) {
    for (auto& g : db.getOffenGroup(id, level)) {
      members.push_back(ContactListItem{nullptr, std::make_shared<store::OffenGroup>(std::move(g)), nullptr});
    }
  } else {
    for (auto& emp : db.getEmpFromVirGroup(id, level)) members.push_back(ContactListItem{nullptr, nullptr, emp});
  }
  itemArray_.insert(itemArray_.begin() + static_cast<std::ptrdiff_t>(row) + 1, members.begin(), members.end());
  // Set even when there were no members, so the next tap on an empty group closes it instead of
  // querying again.
  group->isExtended = true;
  return members.size();
}

// Removes the run of deeper rows that follows the group and stops at the first row of the same or
// a higher rank. For levels 0, 0, 1, 1, 0 and row 1, end moves from 2 to 4, so rows 2 and 3 go and
// the last group stays. A group without members erases nothing.
void contactListViewController::closeGroup(std::size_t row) {
  const std::int32_t level = itemArray_[row].level();
  itemArray_[row].group->isExtended = false;
  std::size_t end = row + 1;
  while (end < itemArray_.size() && itemArray_[end].level() > level) ++end;
  itemArray_.erase(itemArray_.begin() + static_cast<std::ptrdiff_t>(row) + 1,
                   itemArray_.begin() + static_cast<std::ptrdiff_t>(end));
}

// ---- Table -------------------------------------------------------------------

std::size_t contactListViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

double contactListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

int contactListViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < itemArray_.size() ? itemArray_[indexPath.row].level() : 0;
}

std::shared_ptr<ui::TableViewCell> contactListViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return std::make_shared<ui::TableViewCell>();
  const ContactListItem& item = itemArray_[indexPath.row];
  if (item.group) return groupCell(indexPath.row, *item.group);
  if (item.offenGroup) return offenGroupCell(*item.offenGroup);
  // Items are created with exactly one pointer set, so emp is not null once the other two have
  // been ruled out.
  return empCell(indexPath.row, *item.emp);
}

// Builds a new cell on each call instead of reusing one, so the row number in its button is the
// one being shown.
std::shared_ptr<ui::TableViewCell> contactListViewController::groupCell(std::size_t row, const store::VirGroupObj& group) {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->imageView().setImage(getImageByResName(group.isExtended ? "Arrow_pic02.png" : "Arrow_pic01.png"));
  cell->contentView().addSubview(listLabel(ui::Rect(30, 20, 200, 20), ui::Font::boldSystemFont(14),
                                           ui::Color::blackColor(), group.virgroup_name.value_or("")));
  if (!isSpecialVirGroup(group.virgroup_id.value_or(""))) {
    auto button = rowButton(ui::Rect(265, 10, 40, 40), kGroupChatButtonTag, row);
    button->setImage(getImageByResName("Group_ios.png"));
    // The action is stored in the button, which the screen holds through its table, so a strong
    // pointer here could keep the screen alive in a cycle. The raw button pointer is used only
    // while that button is handling its own tap.
    std::weak_ptr<contactListViewController> weak = sharedAs<contactListViewController>();
    ui::Button* raw = button.get();
    button->addAction(ui::kControlEventTouchUpInside, [weak, raw](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) self->startGroupChat(*raw);
    });
    cell->contentView().addSubview(button);
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> contactListViewController::offenGroupCell(const store::OffenGroup& group) {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->imageView().setImage(getImageByResName("Group_ios_40.png"));
  cell->textLabel().setText(group.group_title);
  return cell;
}

// Lays out the logo, name, optional signature and detail button. The logo and the detail button
// both carry the row number and lead to the same card through openPersonOfRow.
std::shared_ptr<ui::TableViewCell> contactListViewController::empCell(std::size_t row, const store::Emp& emp) {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  std::weak_ptr<contactListViewController> weak = sharedAs<contactListViewController>();

  auto logo = rowButton(ui::Rect(10, 10, 35, 35), kLogoButtonTag, row);
  logo->setImage(getImageByResName(EmpCell::presencePictureName(emp)));
  ui::Button* rawLogo = logo.get();
  logo->addAction(ui::kControlEventTouchUpInside, [weak, rawLogo](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->iconAction(*rawLogo);
  });
  cell->contentView().addSubview(logo);

  cell->contentView().addSubview(listLabel(ui::Rect(60, 20, 200, 20), ui::Font::systemFont(16),
                                           ui::Color::blackColor(), emp.emp_name().value_or("")));
  const std::string signature = emp.signature.get();
  if (!signature.empty()) {
    cell->contentView().addSubview(
        listLabel(ui::Rect(60, 35, 200, 30), ui::Font::systemFont(12), ui::Color::grayColor(), signature));
  }

  // Falls back to the screen width when there is no table yet, so the cell can still be laid out.
  const double width = personTable_ ? personTable_->frame().width() : ui::Screen::bounds().width();
  // The button is set from the right edge and moves 10 points left per level: at width 320 and
  // level 1 its x is 320 - 58 - 10 = 252.
  auto detail = rowButton(ui::Rect(width - kDetailButtonWidth - emp.emp_level * 10.0, 3, kDetailButtonWidth, 58),
                          kDetailButtonTag, row);
  detail->setImage(getImageByResName("detail.png"));
  detail->setImage(getImageByResName("detail_click.png"), ui::kControlStateHighlighted);
  detail->setImage(getImageByResName("detail_click.png"), ui::kControlStateSelected);
  ui::Button* rawDetail = detail.get();
  detail->addAction(ui::kControlEventTouchUpInside, [weak, rawDetail](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->DetailAction(*rawDetail);
  });
  cell->contentView().addSubview(detail);
  return cell;
}

// Group headings cannot be deleted and frequent groups can. A colleague's row qualifies only when
// its deptName equals the common contacts group id, so the same person listed under a custom group
// is not removable there, and default contacts are refused as well.
bool contactListViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= itemArray_.size()) return false;
  const ContactListItem& item = itemArray_[indexPath.row];
  if (item.offenGroup) return true;
  if (!item.emp || item.emp->deptName.get() != store::kVirGroupCommonContacts) return false;
  return !store::UserDataDAO::getDatabase().isDefaultCommonEmp(std::to_string(item.emp->emp_id));
}

std::string contactListViewController::titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath) {
  return "删除";
}

void contactListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                   ui::IndexPath indexPath) {
  if (style == ui::TableViewCellEditingStyle::Delete) removeRow(indexPath.row);
}

void contactListViewController::removeRow(std::size_t row) {
  // Repeats the table's own check, since this method can also be called directly with a row that
  // is out of range or not removable.
  if (!personTable_ || !canEditRow(*personTable_, ui::IndexPath{0, row})) return;
  // A copy, so the group or colleague stays valid after its row is erased.
  const ContactListItem item = itemArray_[row];
  auto& db = store::uVarloDAO::getDatabase();
  if (item.offenGroup) {
    // The server keeps no frequent-group list: this device's list only.
    db.deleteOffenGroupFromVirGroup(item.offenGroup->group_id);
    itemArray_.erase(itemArray_.begin() + static_cast<std::ptrdiff_t>(row));
    showListOrTip();
    return;
  }
  const std::int32_t empId = item.emp->emp_id;
  std::weak_ptr<contactListViewController> weak = sharedAs<contactListViewController>();
  // The callback keeps the employee id, not the row, because groups may be opened, closed or
  // reloaded before the answer arrives. The weak pointer keeps a pending request from holding the
  // screen.
  removal_.request(std::to_string(empId), [weak, empId] {
    // Both stores are updated before the screen is looked up, so this step does not depend on the
    // screen still existing.
    store::uVarloDAO::getDatabase().deleteContactPersonFromVirGroup(empId);
    store::UserDataDAO::getDatabase().removeCommonEmp(std::to_string(empId));
    auto self = weak.lock();
    if (!self) return;
    auto& items = self->itemArray_;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [empId](const ContactListItem& i) {
                                 // Matches the group as well as the id: a colleague listed under
                                 // common contacts and under an open custom group loses only the
                                 // first row.
                                 return i.emp && i.emp->emp_id == empId &&
                                        i.emp->deptName.get() == store::kVirGroupCommonContacts;
                               }),
                items.end());
    self->showListOrTip();
  });
}

// ---- Taps ----------------------------------------------------------------------

void contactListViewController::tapRow(std::size_t row) {
  if (personTable_ && row < itemArray_.size()) didSelectRow(*personTable_, ui::IndexPath{0, row});
}

// A colleague or a frequent group opens another screen and returns early; only a tap on a group
// heading changes the rows and reaches the reload at the end.
void contactListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray_.size()) return;
  // Copied because openGroup and closeGroup change itemArray_, which would leave a reference
  // dangling, and the group is read again after openGroup.
  const ContactListItem item = itemArray_[indexPath.row];
  if (item.emp) {
    // Set before the call and taken back if nothing was opened; a tag left at 1 would make the
    // next ordinary appearance skip its reload.
    noflushTag_ = 1;
    if (!openFrequentListColleague(item.emp, *this)) noflushTag_ = 0;
    return;
  }
  if (item.offenGroup) {
    openOffenGroup(*item.offenGroup);
    return;
  }
  if (item.group->isExtended) {
    closeGroup(indexPath.row);
  } else {
    const std::size_t added = openGroup(indexPath.row);
    // Only the common contacts group explains that it is empty; other empty groups just change
    // their arrow.
    if (added == 0 && item.group->virgroup_id.value_or("") == store::kVirGroupCommonContacts) {
      auto alert = std::make_shared<ui::AlertView>("提示", kEmptyTip, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                   std::vector<std::string>{});
      alert->show();
    }
  }
  // Besides showing the new rows, this has the cells built again, so the row numbers in their
  // buttons match the shifted items.
  table.reloadData();
}

// Opens the chat of a frequent group, first adding a conversation row if the store has none for
// its id. noflushTag_ is left alone here, so the list is rebuilt when the screen next appears.
void contactListViewController::openOffenGroup(const store::OffenGroup& group) {
  auto& db = store::uVarloDAO::getDatabase();
  // Stays -1 when the conversation was not in the store and so has no last message to refer to.
  std::int32_t lastMsgId = -1;
  if (auto row = db.searchConversationBy(group.group_id)) {
    lastMsgId = (*row)["last_msg_id"].intValue();
  } else {
    db.addConversation({platform::Dictionary{{"conv_id", group.group_id},
                                             {"conv_type", "1"},
                                             {"conv_title", group.group_title},
                                             {"recv_flag", "0"},
                                             {"create_emp_id", connection::conn::getConn().userId.get()},
                                             {"create_time", ""}}});
  }
  store::Conversation conv;
  conv.conv_type = store::kConvTypeGroup;
  conv.conv_id = group.group_id;
  conv.conv_title = group.group_title;
  conv.recordType = 0;
  conv.last_msg_id = lastMsgId;
  // Keeps the screen alive until the call returns, since it is passed by reference and the
  // navigation may release it.
  auto keep = shared_from_this();
  openGroupConversation(conv, *this);
}

// Turns the button's title back into a row. The whole title must be a number: "3" gives 3, while
// an empty title or "3x" gives itemArray_.size(), which the callers' range check rejects. A number
// that parses may still be past the end, so callers have to check it in any case.
std::size_t contactListViewController::rowOfButton(const ui::Button& sender) const {
  const std::string title = sender.currentTitle();
  std::size_t row = itemArray_.size();
  auto [end, ec] = std::from_chars(title.data(), title.data() + title.size(), row);
  return ec == std::errc() && end == title.data() + title.size() ? row : itemArray_.size();
}

// Shared by the logo and the detail button. Rows that are not colleagues are ignored, and the tag
// is handled as in didSelectRow.
void contactListViewController::openPersonOfRow(std::size_t row) {
  if (row >= itemArray_.size() || !itemArray_[row].emp) return;
  noflushTag_ = 1;
  // The card re-reads the colleague from the store; the own row opens the
  // own profile.
  if (!openPersonCard(std::to_string(itemArray_[row].emp->emp_id), *this)) noflushTag_ = 0;
}

void contactListViewController::iconAction(ui::Button& sender) { openPersonOfRow(rowOfButton(sender)); }

void contactListViewController::DetailAction(ui::Button& sender) { openPersonOfRow(rowOfButton(sender)); }

void contactListViewController::startGroupChat(ui::Button& sender) {
  const std::size_t row = rowOfButton(sender);
  // Also covers a button whose title gave no valid row, because rowOfButton then returns the
  // list's size.
  if (row >= itemArray_.size() || !itemArray_[row].isCustomGroup()) return;
  const store::VirGroupObj& group = *itemArray_[row].group;
  noflushTag_ = 1;
  // A talkSession set on this screen takes precedence over the one getTalkSession returns.
  auto talk = talkSession ? talkSession : chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeGroup;
  talk->titleStr = group.virgroup_name.value_or("");
  // The virtual group's id serves as the conversation id, and the same id selects the members
  // below.
  talk->setConvId(group.virgroup_id.value_or(""));
  talk->needUpdateTag = true;
  talk->isVirGroup = true;
  talk->convEmps = store::uVarloDAO::getDatabase().getEmpsFromVirGroupByVirgroupid(group.virgroup_id.value_or(""));
  UIAdapterUtil::hideTabBar(*this);
  // Pushed last, so the chat has its type, title, id and members before it is shown.
  if (auto* nav = navigationController()) nav->pushViewController(talk, true);
}

}  // namespace contacts
