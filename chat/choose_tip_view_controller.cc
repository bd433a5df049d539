/*
 * Builds the member list shown for an "@" and writes the chosen name back into the chat's input.
 * open() hands the picker its chat, members and text range before pushing it; the table callbacks
 * then draw one row per member, and a tap runs through didSelectRow to chooseRow, which edits the
 * input, pops the picker and returns the focus. The chat is held only weakly, so a picker that
 * outlives it still goes back but writes nothing. Row numbers are used directly as indexes into
 * dataArray_.
 */
#include "chat/choose_tip_view_controller.h"

#include <utility>

#include "chat/talk_session_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace chat {

namespace ui = platform::ui;

// With "hi @" and location 3 the length 4 reaches 3 + 1, so "Bob" goes in at 4 and gives "hi @Bob
// ". With "hi " the length 3 does not, so it goes in at 3 and gives "hi Bob ".
std::u16string chooseTipInsertName(const std::u16string& text, ui::TextRange range, const std::string& name) {
  std::u16string result = text;
  const std::u16string inserted = ui::utf8ToUtf16Lenient(name + " ");
  std::size_t at = text.size() >= range.location + 1 ? range.location + 1 : range.location;
  // A range past the end (the text changed meanwhile) appends.
  if (at > result.size()) at = result.size();
  // An insert position past the end would throw std::out_of_range, which is why the position is
  // capped first.
  result.insert(at, inserted);
  return result;
}

chooseTipViewController::chooseTipViewController() = default;

void chooseTipViewController::open(talkSessionViewController& screen, std::vector<std::shared_ptr<store::Emp>> members,
                                   ui::TextRange range) {
  auto* nav = screen.navigationController();
  if (!nav) return;
  if (dynamic_cast<chooseTipViewController*>(nav->topViewController())) return;
  // The setters run before the push because the table reads dataArray_ as soon as the view is
  // loaded and shown.
  auto picker = std::make_shared<chooseTipViewController>();
  picker->setPredelegate(screen.sharedAs<talkSessionViewController>());
  picker->setDataArray(std::move(members));
  picker->setRange(range);
  nav->pushViewController(picker, false);
}

void chooseTipViewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  setTitle("选择提醒的人");
  foundation::UIAdapterUtil::processController(*this);
  root->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  // The cancel action is kept by this controller's own navigation item, so a strong pointer in it
  // would form a cycle and the picker would never be freed.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getLocalizableString("cancel"), [weak] {
        if (auto self = std::dynamic_pointer_cast<chooseTipViewController>(weak.lock())) self->backButtonPressed();
      });
  table_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, foundation::UIAdapterUtil::getDeviceMainScreenWidth(), root->frame().height() - 44),
      ui::TableViewStyle::Plain);
  foundation::UIAdapterUtil::setPropertyOfTableView(*table_);
  foundation::UIAdapterUtil::setExtraCellLineHidden(*table_);
  table_->setBackgroundColor(ui::Color::whiteColor());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  root->addSubview(table_);
}

// Compares widths only: once the frame has the new width, later layout passes return early, so the
// table is not reloaded on each pass. Before viewDidLoad there is no table to lay out.
void chooseTipViewController::viewWillLayoutSubviews() {
  if (!table_) return;
  const ui::Rect screen = ui::Screen::bounds();
  if (table_->frame().width() == screen.width()) return;
  table_->setFrame(ui::Rect(0, 0, screen.width(), screen.height() - foundation::StringUtil::getStatusBarHeight() - 44));
  table_->reloadData();
}

void chooseTipViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void chooseTipViewController::chooseRow(std::size_t row) {
  // A row out of range or a null member leaves the picker open and the text untouched.
  if (row >= dataArray_.size() || !dataArray_[row]) return;
  auto screen = predelegate_.lock();
  auto* nav = navigationController();
  if (screen && screen->messageTextField) {
    auto& input = *screen->messageTextField;
    const std::string name = dataArray_[row]->emp_name().value_or("");
    // The range counts UTF-16 units, so the insertion works on the UTF-16 text and the result is
    // turned back into UTF-8 for the field. A member without a name adds just the blank.
    input.setText(ui::utf16ToUtf8(chooseTipInsertName(input.text16(), range_, name)));
  }
  // Keeps this screen alive until the pop is done with it.
  auto keep = shared_from_this();
  if (nav) nav->popViewController(true);
  if (screen && screen->messageTextField) screen->messageTextField->becomeFirstResponder();
}

// Null members are counted too, which keeps row numbers equal to dataArray_ indexes; cellForRow
// and chooseRow check for them.
std::size_t chooseTipViewController::numberOfRows(ui::TableView&, std::size_t) { return dataArray_.size(); }

double chooseTipViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kChooseTipRowHeight; }

std::shared_ptr<ui::TableViewCell> chooseTipViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  static constexpr const char* kReuse = "Cell1";
  auto cell = table.dequeueReusableCell(kReuse);
  // The subviews are added once, when the cell is made; a reused cell finds them again by tag.
  // Adding them on each call would stack copies.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuse);
    auto logo = foundation::UserDisplayUtil::getUserLogoView();
    logo->setTag(kChooseTipLogoTag);
    logo->setUserInteractionEnabled(false);
    const ui::Size logoSize = logo->frame().size;
    logo->setFrame(ui::Rect(10, (kChooseTipRowHeight - logoSize.height) / 2, logoSize.width, logoSize.height));
    cell->contentView().addSubview(logo);
    // The name starts 10 points right of the logo and takes 65% of what the logo and its margin
    // leave. With a content width of 320 and a logo 45 wide, that is 0.65 * 265 = 172.25, starting
    // at x = 65.
    const double nameWidth = 0.65 * (foundation::UIAdapterUtil::getTableCellContentWidth() - logoSize.width - 10);
    auto name = std::make_shared<ui::Label>(ui::Rect(logoSize.width + 20, 0, nameWidth, kChooseTipRowHeight));
    name->setTag(kChooseTipNameTag);
    name->setFont(ui::Font::boldSystemFont(16));
    name->setBackgroundColor(ui::Color::clearColor());
    name->setTextColor(foundation::UIAdapterUtil::isVESKApp() ? ui::Color::rgb255(102, 102, 102)
                                                               : ui::Color::blackColor());
    cell->contentView().addSubview(name);
    foundation::UIAdapterUtil::customSelectBackgroundOfCell(*cell);
  }
  cell->setBackgroundColor(ui::Color::clearColor());
  if (indexPath.row < dataArray_.size() && dataArray_[indexPath.row]) {
    const store::Emp& emp = *dataArray_[indexPath.row];
    if (auto* logo = cell->contentView().viewWithTag(kChooseTipLogoTag))
      foundation::UserDisplayUtil::setUserLogoView(*logo, settings::logoPersonOf(emp));
    // A missing name is written as empty text, so a reused cell does not keep the previous
    // member's name.
    if (auto* name = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kChooseTipNameTag)))
      name->setText(emp.emp_name().value_or(""));
  }
  return cell;
}

void chooseTipViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  chooseRow(indexPath.row);
}

}  // namespace chat
