/*
 * Runs the form for creating and for editing a schedule, with the shared behaviour in one base
 * class and the differences in the overrides of loadSchedule, save, participantTapped and
 * afterTextInputPushed. Loading comes before building, because buildForm copies the loaded texts,
 * dates and reminder into views that live as long as the form. The table makes fresh cells around
 * those views, so a change to the form's state is followed by a reload. showdate_ names the date
 * row whose picker is open and thereby which date a picker notice changes. Saving checks the form
 * in the base class, then the subclass completes the record and hands it to ScheduleConn.
 */
#include "schedule/ui/add_schedule_view_controller.h"

#include <cmath>

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "members/special_choose_member_view_controller.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/ui/alert.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "schedule/schedule_conn.h"
#include "schedule/ui/schedule_ui_support.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace {

using foundation::StringUtil::getLocalizableString;

ui::Image formPicture(const char* name) { return foundation::StringUtil::getImageByResName(name); }

std::shared_ptr<ui::ImageView> formLine(double y) {
  auto line = std::make_shared<ui::ImageView>(ui::Rect(0, y, 320, 1));
  line->setImage(formPicture("line_s.png"));
  return line;
}

// Rounds to the nearest second and writes plain digits: 1705000000.6 becomes "1705000001". Times
// are stored as text, so a fraction must not slip in.
std::string wholeSeconds(double date) { return std::to_string(std::llround(date)); }

// The next whole hour after now.
double nextWholeHour() {
  const double now = platform::wallNow();
  const platform::Calendar cal = platform::Calendar::current();
  const double day = cal.startOfDay(now);
  const platform::DateComponents parts = cal.components(now);
  // At 14:25 this adds 15 hours to the start of the day. At 23:10 it adds 24 and lands on the next
  // midnight, and at exactly 14:00 it gives 15:00, not the current time.
  auto hour = cal.dateByAdding(platform::DateComponents{.hour = parts.hour.value_or(0) + 1}, day);
  // The fallback counts hours from the epoch, so it needs no calendar, but in a zone offset by
  // half an hour it falls on the half hour.
  return hour.ok() ? *hour : std::floor(now / 3600) * 3600 + 3600;
}

// The digit of the next new schedule id; shared by every create screen.
int gScheduleIdCounter = 0;

// The button that saves: "√" on the exit pictures.
std::shared_ptr<ui::Button> checkMarkButton() {
  auto save = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 50, 30));
  save->setTitle("√");
  save->titleLabel().setFont(ui::Font::boldSystemFont(18));
  save->setBackgroundImage(formPicture("Button_exit_ico.png"));
  save->setBackgroundImage(formPicture("Button_exit_click_ico.png"), ui::kControlStateHighlighted);
  save->setBackgroundImage(formPicture("Button_exit_click_ico.png"), ui::kControlStateSelected);
  return save;
}

}  // namespace

ScheduleFormViewController::ScheduleFormViewController() = default;

// Observers are registered under the raw this pointer, so whatever is still registered has to go
// before the object does.
ScheduleFormViewController::~ScheduleFormViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---------------- loading ----------------

void ScheduleFormViewController::viewDidLoad() {
  loadSchedule();
  buildForm();
}

void ScheduleFormViewController::buildForm() {
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The handlers are kept by views that this controller owns. A strong pointer in them would form
  // a cycle and the form would never be freed, so each one locks a weak pointer and does nothing
  // once the form is gone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<ScheduleFormViewController>(weak.lock()); };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"), [self] {
    if (auto s = self()) s->backButtonPressed();
  });
  auto save = checkMarkButton();
  save->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->saveAction();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(save));

  const ui::Rect b = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, b.size.width, b.size.height - 44), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  auto me = self();
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);

  titleField_ = std::make_shared<ui::TextField>(ui::Rect(5, 0, 313, 45));
  titleField_->setPlaceholder(getLocalizableString("schedule_title"));
  titleField_->setFont(ui::Font::boldSystemFont(14));
  titleField_->setBackgroundColor(ui::Color::whiteColor());
  titleField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  titleField_->setText(storedTitle_);

  detailView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 70));
  detailView_->setBackgroundColor(ui::Color::whiteColor());
  detailField_ = std::make_shared<ui::TextView>(ui::Rect(0, 0, 320, 55));
  // The detail is only displayed here. Editing happens on the text input screen, which
  // didSelectRow opens for this row.
  detailField_->setUserInteractionEnabled(false);
  detailField_->setEditable(false);
  detailField_->setTextColor(ui::Color::grayColor());
  detailField_->setFont(ui::Font::systemFont(14));
  detailField_->setBackgroundColor(ui::Color::whiteColor());
  detailField_->setText(storedDetail_);
  detailView_->addSubview(detailField_);
  placeholderlabel_ = std::make_shared<ui::Label>(ui::Rect(7, 10, 200, 20));
  placeholderlabel_->setFont(ui::Font::systemFont(14));
  placeholderlabel_->setTextColor(ui::Color::rgb255(180, 180, 180));
  placeholderlabel_->setBackgroundColor(ui::Color::clearColor());
  // The hint is a separate label behind an empty detail. viewWillAppear makes the same choice
  // again, since the text may have changed on the input screen.
  placeholderlabel_->setText(storedDetail_.empty() ? getLocalizableString("schedule_detail") : "");
  detailView_->addSubview(placeholderlabel_);
  detailLineImage_ = formLine(65);
  detailView_->addSubview(detailLineImage_);
  expandButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(280, 35, 40, 30));
  // The tag holds the state of the detail: 0 is collapsed, 1 is expanded. externDoAction flips it
  // and the row layout reads it.
  expandButton_->setTag(0);
  expandButton_->setImage(formPicture("arrow_2.png"));
  // Stays hidden until heightForRow finds a text long enough to need it.
  expandButton_->setHidden(true);
  expandButton_->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->externDoAction();
  });
  detailView_->addSubview(expandButton_);

  ringLabel_ = std::make_shared<ui::Label>(ui::Rect(210, 10, 100, 30));
  ringLabel_->setFont(ui::Font::systemFont(14));
  ringLabel_->setTextColor(ui::Color::grayColor());
  ringLabel_->setTextAlignment(ui::TextAlignment::Right);
  ringLabel_->setBackgroundColor(ui::Color::clearColor());
  ringLabel_->setText(getRingStr_);

  selectLabel_ = makeRingPanel(320, markedRing_, [self](const std::string& text) {
    if (auto s = self()) s->selectActionForSelect(text);
  });
  selectLabel_->setFrame(ui::Rect(0, 47, 320, 60));
  selectLabel_->setTag(6);

  datepicker_ = std::make_shared<MWViewController>();
  datepicker_->setSelectedDate(startDate());
  datepicker_->view()->setFrame(ui::Rect(0, 47, 320, 120));

  memberScroll_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 40, 320, 80));
  memberScroll_->setBackgroundColor(ui::Color::whiteColor());
  // Comes last because it fills memberScroll_ and reloads the table, whose rows use the views made
  // above.
  showMemberScrollow();
}

// A new schedule starts with the current user as its one participant. If the user is not in the
// database the list stays empty, and saveAction refuses until someone is added.
void addScheduleViewController::loadSchedule() {
  foundation::UIAdapterUtil::processController(*this);
  getRingtype_ = 0;
  getRingStr_ = getLocalizableString("schedule_no_remind");
  markedRing_ = 0;
  auto& c = connection::conn::getConn();
  nowUser_ = store::uVarloDAO::getDatabase().getEmployeeById(c.userId.get());
  dataArray_.clear();
  if (nowUser_) dataArray_.push_back(nowUser_);
  // Opened without dates: the next whole hour, for two hours.
  if (!startDate_) startDate_ = nextWholeHour();
  // An end passed in through setOpenArguments is kept; otherwise it follows from the start, which
  // is set by now.
  if (!endDate_) endDate_ = *startDate_ + kTwoHours;
}

// Fills the form from the stored schedule named by helper_id_, which setOpenArguments must have
// set before the view loads.
void editScheduleViewController::loadSchedule() {
  setTitle(getLocalizableString("schedule_edit"));
  auto& dao = store::uVarloDAO::getDatabase();
  nowUser_ = dao.getEmployeeById(connection::conn::getConn().userId.get());
  dataArray_ = dao.getEmpByhelperid(helper_id_);
  // No choice is passed as marked to the reminder panel; ringLabel_ shows the stored text instead.
  markedRing_.reset();
  if (const auto stored = dao.getTheDateScheduleByID(helper_id_)) {
    getRingtype_ = stored->ring_type;
    getRingStr_ = stored->ring_str;
    startDate_ = std::strtod(stored->start_time.c_str(), nullptr);
    endDate_ = std::strtod(stored->end_time.c_str(), nullptr);
    storedDetail_ = stored->helper_detail;
    storedTitle_ = stored->helper_name;
  } else {
    // With no stored schedule the form still opens, empty but for its participants and with usable
    // dates, so the optional dates can be read safely by the rows.
    foundation::LogUtil::debug("editScheduleViewController::loadSchedule, no schedule " + helper_id_);
    startDate_ = startDate_.value_or(platform::wallNow());
    endDate_ = endDate_.value_or(*startDate_ + kTwoHours);
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Reloads once more shortly after loading. The weak pointer lets the form be closed in the
  // meantime, and reloadTable does nothing if there is no table.
  platform::mainQueue().after(0.2, [weak] {
    if (auto s = std::dynamic_pointer_cast<editScheduleViewController>(weak.lock())) s->reloadTable();
  });
}

// Takes an optional start and end in seconds and refuses other keys. It has to run before the view
// loads, because loadSchedule fills in the dates that are still missing.
platform::Status addScheduleViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "start" && key != "end") return platform::Status::invalidArgument("unknown argument " + key);
    const std::string text = value.stringValue();
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use, so anything left over means a bad value:
    // "1705x" stops at the x. Empty text needs its own check, as there the end pointer already
    // stands on the terminator.
    if (text.empty() || *end != '\0') return platform::Status::invalidArgument(key + " is no number of seconds");
    (key == "start" ? startDate_ : endDate_) = seconds;
  }
  return platform::Status();
}

platform::Status editScheduleViewController::setOpenArguments(const platform::Dictionary& arguments) {
  return helperIdArgument(arguments, helper_id_);
}

void ScheduleFormViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Registered on each appearance and removed on each disappearance, so a form covered by another
  // screen does not react to date notices.
  platform::NotificationCenter::defaultCenter().addObserver(this, kChooseDateNotice, platform::Value(),
                                                            [weak](const platform::Notification& n) {
    auto s = std::dynamic_pointer_cast<ScheduleFormViewController>(weak.lock());
    if (!s) return;
    // A notice whose object is not a date is ignored.
    if (auto d = n.object.date()) s->chooseDateNotice(d->seconds);
  });
  if (detailField_->text().empty()) {
    placeholderlabel_->setText(getLocalizableString("schedule_detail"));
  } else {
    placeholderlabel_->setText("");
  }
  // The row heights depend on the detail text, which may have just been edited.
  reloadTable();
}

void ScheduleFormViewController::viewWillDisappear(bool /*animated*/) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, kChooseDateNotice);
}

// ---------------- the table ----------------

void ScheduleFormViewController::reloadTable() {
  // There is no table before buildForm has made it, so an early call is harmless.
  if (tableView_) tableView_->reloadData();
}

std::size_t ScheduleFormViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) {
  return kRowCount;
}

// Works out the same height as heightForRow does for the detail row, but without moving any view.
double ScheduleFormViewController::detailRowHeight() const {
  return detailTextLayout(detailField_->contentHeightForWidth(320), expandButton_->tag() == 1).rowHeight;
}

// For the detail row this also places the views, so the layout is brought up to date whenever the
// table asks for heights. The other rows only return a number.
double ScheduleFormViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  switch (indexPath.row) {
    case kRowTitle:
      return 45;
    case kRowDetail: {
      const DetailTextLayout layout =
          detailTextLayout(detailField_->contentHeightForWidth(320), expandButton_->tag() == 1);
      // A short text gets the fixed 70-point layout with its line at 69. Otherwise the views
      // follow the text: a textHeight of 100 puts the line at 101, the button at 70 and makes the
      // detail view 105 high.
      const bool shortest = !layout.expander && layout.rowHeight <= 70;
      detailField_->setFrame(ui::Rect(0, 0, 320, layout.textHeight));
      detailLineImage_->setFrame(ui::Rect(0, shortest ? 69 : layout.textHeight + 1, 320, 1));
      detailView_->setFrame(ui::Rect(0, 0, 320, shortest ? 70 : layout.textHeight + 5));
      expandButton_->setHidden(!layout.expander);
      expandButton_->setFrame(ui::Rect(280, layout.textHeight - 30, 40, 30));
      return layout.rowHeight;
    }
    case kRowStart:
    case kRowEnd:
      // The picker occupies 47 to 167 within the row, so an open row needs 170, while a closed one
      // ends just below its line at 47.
      return showdate_ == static_cast<int>(indexPath.row) ? 170 : 48;
    case kRowRemind:
      return 110;
    case kRowMembers:
      // Follows the size of the participant grid, which is why showMemberScrollow reloads the
      // table after filling it.
      return memberScroll_->frame().size.height + 30;
    default:
      return 0;
  }
}

// Builds a new cell on each call instead of reusing one. What the user typed or chose survives,
// because it lives in the form's own views and fields, which are put into the new cell.
std::shared_ptr<ui::TableViewCell> ScheduleFormViewController::makeRowCell(std::size_t row) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  ui::View& content = cell->contentView();
  auto icon = std::make_shared<ui::ImageView>(ui::Rect(5, 17, 15, 15));
  icon->setTag(kCellIconTag);
  auto caption = std::make_shared<ui::Label>(ui::Rect(20, 10, 285, 30));
  caption->setTag(kCellCaptionTag);
  caption->setFont(ui::Font::systemFont(14));
  caption->setBackgroundColor(ui::Color::clearColor());
  auto value = std::make_shared<ui::Label>(ui::Rect(160, 10, 150, 30));
  value->setTag(kCellValueTag);
  value->setFont(ui::Font::systemFont(14));
  value->setTextAlignment(ui::TextAlignment::Right);
  value->setBackgroundColor(ui::Color::clearColor());
  content.addSubview(icon);
  content.addSubview(caption);
  content.addSubview(value);
  // The leading space keeps the caption off the icon, whose right edge is at 20, exactly where the
  // caption begins.
  auto captionOf = [](const char* key) { return platform::format(" %@", {getLocalizableString(key)}); };
  switch (row) {
    case kRowTitle:
      caption->setHidden(true);
      value->setHidden(true);
      content.addSubview(titleField_);
      content.addSubview(formLine(40));
      break;
    case kRowDetail:
      caption->setHidden(true);
      value->setHidden(true);
      content.addSubview(detailView_);
      break;
    case kRowStart:
    case kRowEnd: {
      const bool start = row == kRowStart;
      caption->setText(captionOf(start ? "schedule_start" : "schedule_end"));
      icon->setImage(formPicture(start ? "start.png" : "stop.png"));
      value->setText(formDateText(start ? startDate() : endDate()));
      value->setTextColor(ui::Color::blackColor());
      content.addSubview(formLine(47));
      // Both date rows share one picker view. showdate_ holds a single row number, so it can be in
      // one of them at most.
      if (showdate_ == static_cast<int>(row)) content.addSubview(datepicker_->view());
      break;
    }
    case kRowRemind:
      caption->setText(captionOf("schedule_remind"));
      icon->setImage(formPicture("clock.png"));
      value->setHidden(true);
      content.addSubview(selectLabel_);
      content.addSubview(ringLabel_);
      break;
    case kRowMembers:
      caption->setText(captionOf("schedule_participants"));
      icon->setImage(formPicture("user.png"));
      value->setHidden(true);
      content.addSubview(memberScroll_);
      content.addSubview(formLine(40));
      break;
    default:
      break;
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> ScheduleFormViewController::cellForRow(ui::TableView& /*table*/,
                                                                          ui::IndexPath indexPath) {
  return makeRowCell(indexPath.row);
}

// Clearing showdate_ also makes chooseDateNotice ignore a notice that arrives after the picker is
// closed.
void ScheduleFormViewController::closePicker() {
  showdate_ = kShowNone;
  datepicker_->view()->removeFromSuperview();
  reloadTable();
}

// Ends any text entry first, so the keyboard does not stay up over the picker or the next screen.
void ScheduleFormViewController::didSelectRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  titleField_->resignFirstResponder();
  detailField_->resignFirstResponder();
  switch (indexPath.row) {
    case kRowDetail: {
      // With a picker open, the first tap on the detail only closes it; a second tap opens the
      // text input.
      if (showdate_ != kShowNone) {
        closePicker();
        return;
      }
      // The input screen is made once and reused on later taps. It reports back to the form
      // through predelegete.
      if (!textInput_) {
        textInput_ = std::make_shared<textInputViewController>();
        textInput_->predelegete = std::dynamic_pointer_cast<DetailFieldOwner>(weak_from_this().lock());
      }
      if (auto* nav = navigationController()) nav->pushViewController(textInput_, true);
      afterTextInputPushed();
      return;
    }
    case kRowStart:
    case kRowEnd:
      // A tap on the open row closes it; a tap on the other date row moves the picker there.
      if (showdate_ == static_cast<int>(indexPath.row)) {
        showdate_ = kShowNone;
        datepicker_->view()->removeFromSuperview();
      } else {
        showdate_ = static_cast<int>(indexPath.row);
      }
      reloadTable();
      return;
    default:
      return;
  }
}

// When editing, the input screen starts with the detail the form currently shows, so the stored
// text can be changed and need not be retyped.
void editScheduleViewController::afterTextInputPushed() {
  textInput()->view();  // loaded, so its field exists
  if (ui::TextView* field = textInput()->detailField()) field->setText(detailField()->text());
}

// Allows an edit if the resulting title stays within kTitleLimit, counted in UTF-16 units: 18
// units with 3 replaced by 5 makes 20. A character outside the basic plane, such as most emoji,
// counts as two.
bool ScheduleFormViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                               const std::string& replacement) {
  const std::size_t current = ui::utf16Length(field.text());
  // Capped at the current length, as the unsigned subtraction below would otherwise wrap to a huge
  // number and refuse the edit.
  const std::size_t replaced = std::min(range.length, current);
  return current - replaced + ui::utf16Length(replacement) <= kTitleLimit;
}

// ---------------- choices ----------------

void ScheduleFormViewController::externDoAction() {
  const bool expanding = expandButton_->tag() == 0;
  expandButton_->setTag(expanding ? 1 : 0);
  expandButton_->setImage(formPicture(expanding ? "arrow_1.png" : "arrow_2.png"));
  reloadTable();
}

// Keeps the end from falling before the start. With 10:00 to 12:00, choosing 9:00 as the end gives
// 10:00, so both may be equal, while choosing 13:00 as the start moves the end to 15:00. With no
// picker open the date is dropped.
void ScheduleFormViewController::chooseDateNotice(double date) {
  if (showdate_ == kRowEnd) {
    endDate_ = date;
    if (startDate() > endDate()) endDate_ = startDate();
  } else if (showdate_ == kRowStart) {
    startDate_ = date;
    if (!(startDate() < endDate())) endDate_ = startDate() + kTwoHours;
  } else {
    return;
  }
  reloadTable();
}

void ScheduleFormViewController::selectActionForSelect(const std::string& text) {
  // A text of neither language is no reminder, kept as the text.
  getRingtype_ = ringTypeOfText(text).value_or(0);
  getRingStr_ = text;
  ringLabel_->setText(text);
}

// ---------------- participants ----------------

void ScheduleFormViewController::appendToDataArray(const std::vector<std::shared_ptr<store::Emp>>& emps) {
  // Only the list changes here; the new people appear once showMemberScrollow has run.
  dataArray_.insert(dataArray_.end(), emps.begin(), emps.end());
}

// Redraws the grid from dataArray_ and start_Delete_, so it has to be called after either of them
// changes.
void ScheduleFormViewController::showMemberScrollow() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<ScheduleFormViewController>(weak.lock()); };
  MemberGridOptions options;
  options.controls = true;
  options.deleting = start_Delete_;
  options.onCell = [self](int tag) {
    if (auto s = self()) s->iconbuttonAction(tag);
  };
  options.onBadge = [self](int index) {
    if (auto s = self()) s->deleteGroupMemberAction(index);
  };
  options.onBackground = [self] {
    if (auto s = self()) s->onClickForDeleteStatus();
  };
  fillMemberGrid(*memberScroll_, dataArray_, options);
  // Only the position is set again. The size is whatever the grid has after filling, and
  // heightForRow relies on it.
  ui::Rect frame = memberScroll_->frame();
  frame.origin = ui::Point(0, 40);
  memberScroll_->setFrame(frame);
  reloadTable();
}

// The tag is either one of the two control tags or the person's index in dataArray_.
void ScheduleFormViewController::iconbuttonAction(int tag) {
  if (tag == kGridDeleteTag) {
    start_Delete_ = true;
    showMemberScrollow();
    return;
  }
  if (tag == kGridAddTag) {
    if (showdate_ != kShowNone) closePicker();
    // The chooser is created on first use and kept, with delegete leading back to this form.
    if (!specialchooseMember_) {
      specialchooseMember_ = std::make_shared<members::specialChooseMemberViewController>();
      specialchooseMember_->typeTag = members::specialChooseMemberViewController::kModeSchedule;
      specialchooseMember_->delegete = std::dynamic_pointer_cast<members::MemberPickerCaller>(weak_from_this().lock());
    }
    foundation::UIAdapterUtil::hideTabBar(*this);
    if (auto* nav = navigationController()) nav->pushViewController(specialchooseMember_, true);
    return;
  }
  // The range is checked here, so participantTapped can index the list directly.
  if (tag >= 0 && static_cast<std::size_t>(tag) < dataArray_.size()) participantTapped(tag);
}

void addScheduleViewController::participantTapped(int index) {
  // A list entry may be a null pointer, in which case the tap does nothing.
  if (const auto& person = dataArray_[static_cast<std::size_t>(index)]) openParticipant(person->emp_id, navigationController());
}

// Erasing shifts the later people down: with three, removing index 1 turns the former 2 into 1.
// The grid is therefore redrawn at once, so its indexes match the list again. Delete mode stays on
// for further removals.
void ScheduleFormViewController::deleteGroupMemberAction(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= dataArray_.size()) return;
  dataArray_.erase(dataArray_.begin() + index);
  showMemberScrollow();
}

void ScheduleFormViewController::onClickForDeleteStatus() {
  // Outside delete mode a background tap changes nothing, so the redraw and reload are spared.
  if (!start_Delete_) return;
  start_Delete_ = false;
  showMemberScrollow();
}

// ---------------- saving ----------------

void ScheduleFormViewController::showAlert(const char* key) {
  foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString(key), "");
}

// Collects what both screens have in common. The id, creation time and creator are left unset, and
// each save has to fill them in before sending.
store::helperObject ScheduleFormViewController::formRecord(const std::string& title) const {
  store::helperObject h;
  h.helper_name = title;
  h.helper_detail = detailField_->text();
  h.empArray = dataArray_;
  h.ring_type = getRingtype_;
  h.ring_str = getRingStr_;
  h.start_time = wholeSeconds(startDate());
  h.end_time = wholeSeconds(endDate());
  h.start_date = scheduleDayKey(startDate());
  return h;
}

// Checks run in order, for missing title or participants, then connection, then start time. Each
// failure shows its own message and leaves the form as it was.
void ScheduleFormViewController::saveAction() {
  titleField_->resignFirstResponder();
  const std::string title = titleField_->text();
  if (title.empty() || dataArray_.empty()) {
    showAlert("schedule_empty");
    return;
  }
  if (connection::conn::getConn().userStatus.load() == 2) {
    showAlert("schedule_check_network");
    return;
  }
  // This holds for editing too: a schedule whose start has gone by can't be saved until it gets a
  // later one.
  if (startDate() < platform::wallNow()) {
    // The alert is built on the first use and shown again after that.
    if (!tipAlert_) {
      tipAlert_ = std::make_shared<ui::AlertView>(getLocalizableString("schedule_check_date"), "",
                                                  std::weak_ptr<ui::AlertViewDelegate>(),
                                                  getLocalizableString("confirm"), std::vector<std::string>{});
    }
    tipAlert_->show();
    return;
  }
  save(title);
}

// The id is the seconds, the last eight digits of the user id padded with zeros, and one digit:
// "1700000000" and "1234" with the counter at 3 give "1700000000000012343". With ten-digit seconds
// that is 19 characters. A longer user id loses its front, so "123456789" contributes "23456789".
std::string addScheduleViewController::nextScheduleId(const std::string& serverSeconds, const std::string& userId) {
  const std::string padded = "00000000" + userId;
  const std::string user8 = padded.substr(padded.size() - 8);
  long long seconds = std::strtoll(serverSeconds.c_str(), nullptr, 10);
  auto& dao = store::uVarloDAO::getDatabase();
  // A stored id moves the digit on, then the second, so no schedule made in
  // the same second is replaced.
  for (int second = 0; second < 100; ++second, ++seconds) {
    // Ten digits for each of 100 seconds make 1000 attempts. If all are taken the result is empty,
    // which save has to check.
    for (int digit = 0; digit < 10; ++digit) {
      std::string id = std::to_string(seconds) + user8 + std::to_string(gScheduleIdCounter);
      // The counter moves on even when the id turns out to be free, so the next call starts with
      // another digit. It wraps from 9 to 0 to stay a single character.
      gScheduleIdCounter = (gScheduleIdCounter + 1) % 10;
      if (!dao.getTheDateScheduleByID(id)) return id;
    }
  }
  return {};
}

void addScheduleViewController::resetIdCounterForTesting() { gScheduleIdCounter = 0; }

void addScheduleViewController::save(const std::string& title) {
  auto& c = connection::conn::getConn();
  const std::string now = c.getSCurrentTime();
  // Without the login's server time an id would start with "0".
  if (now.empty() || now == "0") {
    showAlert("schedule_create_fail");
    return;
  }
  store::helperObject h = formRecord(title);
  // Based on the server's time rather than the device clock, so a wrongly set device does not
  // affect the id.
  h.helper_id = nextScheduleId(now, c.userId.get());
  // Every id near now is taken: refused rather than replacing a schedule.
  if (h.helper_id.empty()) {
    showAlert("schedule_create_fail");
    return;
  }
  h.create_time = now;
  h.create_emp_id = static_cast<std::int32_t>(std::strtol(c.userId.get().c_str(), nullptr, 10));
  // Any result other than 0 is a failure. The form then stays open with its contents, so the user
  // can try again; it closes only on success.
  if (ScheduleConn::getScheduleConn().createHelperSchedule(h) != 0) {
    showAlert("schedule_create_fail");
    return;
  }
  showAlert("schedule_create_succusess");
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Sends the form under the existing helper_id_, so it changes that schedule and creates no new
// one. The creation time and creator come from the current connection, not from the stored record.
void editScheduleViewController::save(const std::string& title) {
  auto& c = connection::conn::getConn();
  store::helperObject h = formRecord(title);
  h.helper_id = helper_id_;
  h.create_time = c.getSCurrentTime();
  h.create_emp_id = static_cast<std::int32_t>(std::strtol(c.userId.get().c_str(), nullptr, 10));
  // As with creating, a nonzero result keeps the form open and the changes in it.
  if (ScheduleConn::getScheduleConn().modifyHelperSchedule(h) != 0) {
    showAlert("schedule_modify_fail");
    return;
  }
  showAlert("schedule_modify_success");
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void ScheduleFormViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace schedule
