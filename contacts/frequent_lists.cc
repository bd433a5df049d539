/*
 * Holds the pieces the frequent-list screens build on. A screen sets its bar buttons, creates its
 * table and hint, and after each load lets one call decide which of the two is visible. Row taps
 * leave through two routes: a colleague goes to the own card or through the chat gate, a group
 * goes to the shared chat screen, which is filled in and then handed over by notification. Nothing
 * here keeps state of its own, so the screens own the table and hint they get back.
 */
#include "contacts/frequent_lists.h"

#include <algorithm>

#include "contacts/add_common_dept_view_controller.h"
#include "contacts/common_dept_view_controller.h"
#include "contacts/common_emp_view_controller.h"
#include "contacts/common_group_view_controller.h"
#include "contacts/contact_list_view_controller.h"
#include "contacts/group_cell.h"
#include "contacts/system_group_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "contacts/permission_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/button.h"
#include "message/lauch_chat_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/navigation_controller.h"
#include "store/conversation.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;

void setFrequentListBarButtons(ui::ViewController& screen, std::string_view backTitle, std::function<void()> back,
                               std::function<void()> add) {
  // Needs a screen already held by a shared_ptr: before that, weak_from_this() gives an expired
  // pointer and the buttons would do nothing.
  std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
  auto whileAlive = [weak](std::function<void()> action) {
    return [weak, action = std::move(action)] {
      // The locked pointer also keeps the screen alive while the action runs, so an action that
      // pops the screen does not destroy it midway.
      if (auto alive = weak.lock(); alive && action) action();
    };
  };
  auto backButton =
      foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), backTitle, whileAlive(std::move(back)));
  if (backButton) backButton->setTag(kFrequentListBackButtonTag);
  // Without an add action the right side of the bar is left as it was, not cleared.
  if (!add) return;
  auto addButton = foundation::UIAdapterUtil::setRightButtonItemWithImageName(screen.navigationItem(), "add_connet.png",
                                                                              whileAlive(std::move(add)));
  if (addButton) addButton->setTag(kFrequentListAddButtonTag);
}

std::shared_ptr<ui::TableView> makeFrequentListTable(ui::ViewController& screen) {
  const ui::Rect bounds = screen.view()->bounds();
  // The height is taken once from the current bounds: a view 568 high gives a table 518 high, and
  // one under 50 gives 0 instead of a negative height.
  auto table = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - kFrequentListBottomInset)), ui::TableViewStyle::Plain);
  table->setDataSource(screen.sharedAs<ui::TableViewDataSource>());
  table->setDelegate(screen.sharedAs<ui::TableViewDelegate>());
  table->setBackgroundColor(ui::Color::clearColor());
  screen.view()->addSubview(table);
  return table;
}

// Exactly one of the two is visible afterwards. An empty list skips the reload, since its table is
// hidden anyway.
void showFrequentListOrTip(ui::TableView& table, ui::Label& tip, bool empty) {
  table.setHidden(empty);
  tip.setHidden(!empty);
  if (!empty) table.reloadData();
  foundation::UIAdapterUtil::setExtraCellLineHidden(table);
}

// The caller must add the label to a view; it stays hidden until showFrequentListOrTip finds the
// list empty.
std::shared_ptr<ui::Label> makeFrequentListTip(const std::string& text, double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 50, width, 100));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTextColor(ui::Color::grayColor());
  label->setText(text);
  label->setHidden(true);
  return label;
}

bool openFrequentListColleague(const std::shared_ptr<store::Emp>& emp, ui::ViewController& from) {
  if (!emp) return false;
  // The own id is tested first, so the user's own row never reaches the chat gate.
  if (isOwnEmpId(emp->emp_id)) return openPersonCard(emp, from) != nullptr;
  // The lists' records may lack the rights: the gate judges the stored ones.
  auto stored = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(emp->emp_id));
  // When the store has no record for the id, the row's own record is judged instead.
  return openChatWithColleague(stored ? stored : emp, from);
}

void openGroupConversation(const store::Conversation& conv, ui::ViewController& from) {
  // The chat screen is shared between conversations, so fields such as fromConv and serviceModel
  // are reset here; otherwise they could carry over from the chat shown before.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeGroup;
  // A remark wins over the title: remark "Ops" with title "Group 12" shows "Ops".
  talk->titleStr = conv.conv_remark.empty() ? conv.conv_title : conv.conv_remark;
  talk->setConvId(conv.conv_id);
  talk->convEmps = store::uVarloDAO::getDatabase().getAllConvEmpBy(conv.conv_id);
  talk->needUpdateTag = true;
  talk->fromType = 0;
  talk->fromConv = nullptr;
  talk->serviceModel.reset();
  talk->last_msg_id = conv.last_msg_id;
  // This stack first: when it is the chats tab's own, the chat then goes on
  // top of the conversation list instead of being popped with this screen.
  if (auto* nav = from.navigationController()) nav->popToRootViewController(true);
  // Posted last, so that a receiver gets the chat already set up. It is posted even when `from`
  // has no navigation controller and nothing was popped.
  platform::NotificationCenter::defaultCenter().post(
      message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE,
      platform::Value::object(std::static_pointer_cast<ui::ViewController>(talk)));
}

std::shared_ptr<ui::TableViewCell> groupListRow(ui::TableView& table, const char* reuseId,
                                               const store::Conversation& conv) {
  constexpr double kGroupRowLogoY = 6;
  constexpr double kGroupRowTitleCentreY = 30;
  // The cast gives null both when no cell is queued and when the queued one is not a GroupCell; a
  // new cell is built in either case.
  auto cell = std::dynamic_pointer_cast<GroupCell>(table.dequeueReusableCell(reuseId));
  if (!cell) cell = std::make_shared<GroupCell>(reuseId);
  // The frame must be set before configCell, which works out the title's width from it.
  cell->setFrame(ui::Rect(0, 0, table.frame().width(), GroupCell::kRowHeight));
  cell->configCell(conv);
  if (auto* logo = cell->contentView().viewWithTag(GroupCell::kLogoTag)) {
    ui::Rect f = logo->frame();
    f.origin.y = kGroupRowLogoY;
    logo->setFrame(f);
  }
  if (auto* title = cell->contentView().viewWithTag(GroupCell::kTitleTag)) {
    ui::Rect f = title->frame();
    // Centres by the label's own height: at 60 high, y is 30 - 60 / 2 = 0.
    f.origin.y = kGroupRowTitleCentreY - f.size.height / 2;
    title->setFrame(f);
  }
  return cell;
}

void registerFrequentListScreens() {
  // The registry stores factories, so no screen is built here; each call of a factory makes a new
  // instance.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(contactListViewController::kClassName,
                                             [] { return std::make_shared<contactListViewController>(); });
  registry.registerClass<ui::ViewController>(CommonGroupViewController::kClassName,
                                             [] { return std::make_shared<CommonGroupViewController>(); });
  registry.registerClass<ui::ViewController>(CommonDeptViewController::kClassName,
                                             [] { return std::make_shared<CommonDeptViewController>(); });
  registry.registerClass<ui::ViewController>(CommonEmpViewController::kClassName,
                                             [] { return std::make_shared<CommonEmpViewController>(); });
  registry.registerClass<ui::ViewController>(AddCommonDeptViewController::kClassName,
                                             [] { return std::make_shared<AddCommonDeptViewController>(); });
  registry.registerClass<ui::ViewController>(SystemGroupViewController::kClassName,
                                             [] { return std::make_shared<SystemGroupViewController>(); });
}

}  // namespace contacts
