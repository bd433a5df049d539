/*
 * Shows one schedule, read from the local store by helper_id_, as four table rows whose views are
 * built once in viewDidLoad and only refilled later. readSchedule loads hobject_ and dataArray_,
 * then refreshViews copies them into the labels and the member grid; the two run in that order at
 * load and at each appearance. What is unfolded is kept in the views themselves: the tag of
 * expandButton_ and the hidden flag of selectLabel_. An action flips one of these and reloads the
 * table, and heightForRow turns it into a row height. Reminder changes go to the store first and
 * then to the pending reminder, while a delete goes through ScheduleConn.
 */
#include "schedule/ui/detail_schedule_view_controller.h"

#include <algorithm>
#include <cstdlib>

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_input.h"
#include "schedule/schedule_conn.h"
#include "schedule/ui/add_schedule_view_controller.h"
#include "schedule/ui/schedule_ui_support.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace {

using foundation::StringUtil::getLocalizableString;

ui::Image detailPicture(const char* name) { return foundation::StringUtil::getImageByResName(name); }

std::shared_ptr<ui::Label> detailLineLabel(const ui::Rect& frame, std::shared_ptr<ui::Font> font, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(*font);
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

// Stored times are text. Text that does not start with a number gives 0 instead of an error.
double secondsOf(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Top of the reminder chooser inside warningview_. The ring line above it is 40 points high, so
// the clear button over that line does not cover the choices.
constexpr double kChooserTop = 40;

}  // namespace

DetailScheduleViewController::DetailScheduleViewController() = default;

DetailScheduleViewController::~DetailScheduleViewController() {
  // The alert got this controller as its delegate and is held by a shared_ptr, so it may outlive
  // the controller; the delegate is cleared first.
  if (deleteAlert_) deleteAlert_->setDelegate({});
}

// The id has to be set before the view loads: viewDidLoad reads the schedule with it and decides
// there, once, whether the creator's control is built.
platform::Status DetailScheduleViewController::setOpenArguments(const platform::Dictionary& arguments) {
  return helperIdArgument(arguments, helper_id_);
}

// The stored creator id is a number and the connection's user id is text, so the two are compared
// as text. With no schedule loaded the answer is false, and no modify or delete control appears.
bool DetailScheduleViewController::isCreator() const {
  return hobject_ && std::to_string(hobject_->create_emp_id) == connection::conn::getConn().userId.get();
}

// Loads the schedule and its participants together, so hobject_ and dataArray_ belong to the same
// id. hobject_ stays empty when the store has no such schedule, and the methods that use it check
// for that.
void DetailScheduleViewController::readSchedule() {
  auto& dao = store::uVarloDAO::getDatabase();
  hobject_ = dao.getTheDateScheduleByID(helper_id_);
  dataArray_ = dao.getEmpByhelperid(helper_id_);
}

// ---------------- loading ----------------

void DetailScheduleViewController::viewDidLoad() {
  // The callbacks below are stored in views this controller owns. Capturing a shared_ptr would
  // form a cycle and keep the screen alive, so each one locks the weak pointer when it fires and
  // does nothing once the screen has gone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::dynamic_pointer_cast<DetailScheduleViewController>(weak.lock()); };

  selectLabel_ = makeRingPanel(300, std::nullopt, [self](const std::string& text) {
    if (auto s = self()) s->selectActionForSelect(text);
  });
  // Starts folded. heightForRow reads this flag for the ring row, so the panel must exist before
  // the table asks for heights.
  selectLabel_->setHidden(true);

  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(getLocalizableString("schedule_details"));
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [self] {
    if (auto s = self()) s->backButtonPressed();
  });
  readSchedule();

  // Needs the readSchedule above, since isCreator looks at hobject_. Segment 0 modifies and
  // segment 1 deletes, the numbers doActionForAdimi expects.
  if (isCreator()) {
    creatorControl_ = std::make_shared<ui::SegmentedControl>();
    creatorControl_->insertSegment(detailPicture("modify_ios.png"), 0);
    creatorControl_->insertSegment(detailPicture("delete_ios.png"), 1);
    creatorControl_->setFrame(ui::Rect(0, 0, 83, 30));
    // Momentary: a segment does not stay selected, so the same one can be tapped again after
    // coming back from the modify screen or answering No.
    creatorControl_->setMomentary(true);
    creatorControl_->addAction(ui::kControlEventValueChanged, [self](ui::Control& c, ui::ControlEvent) {
      if (auto s = self()) s->doActionForAdimi(static_cast<ui::SegmentedControl&>(c).selectedSegmentIndex());
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(creatorControl_));
  }

  auto bold16 = std::make_shared<ui::Font>(ui::Font::boldSystemFont(16));
  auto small = std::make_shared<ui::Font>(ui::Font::systemFont(12));
  titleview_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 60));
  auto strip = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, 60));
  strip->setImage(detailPicture("title_bj.png"));
  titleview_->addSubview(strip);
  titleLabel_ = detailLineLabel(ui::Rect(10, 6, 250, 24), bold16, ui::Color::blackColor());
  titleview_->addSubview(titleLabel_);
  timeLabel_ = detailLineLabel(ui::Rect(10, 34, 160, 20), small, ui::Color::blackColor());
  titleview_->addSubview(timeLabel_);
  creatorLabel_ = detailLineLabel(ui::Rect(170, 34, 100, 20), small, ui::Color::grayColor());
  titleview_->addSubview(creatorLabel_);
  groupButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(272, 10, 41, 41));
  groupButton_->setTag(kGroupButtonTag);
  groupButton_->setImage(detailPicture("Group_ios.png"));
  groupButton_->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->addAction();
  });
  titleview_->addSubview(groupButton_);

  detailview_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 70));
  detailField_ = std::make_shared<ui::TextView>(ui::Rect(0, 0, 320, 60));
  // The text takes no touches itself; expandButton_, added after it and of the same size, receives
  // the tap that unfolds it.
  detailField_->setUserInteractionEnabled(false);
  detailField_->setEditable(false);
  detailField_->setFont(ui::Font::systemFont(14));
  detailField_->setTextColor(ui::Color::lightGrayColor());
  detailview_->addSubview(detailField_);
  expandButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 320, 60));
  // Tag 0 means collapsed and 1 expanded. externDoAction flips it and heightForRow reads it.
  expandButton_->setTag(0);
  expandButton_->setHidden(true);
  expandButton_->addAction(ui::kControlEventTouchDown, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->externDoAction();
  });
  detailview_->addSubview(expandButton_);
  expandimageview_ = std::make_shared<ui::ImageView>(ui::Rect(295, 40, 20, 20));
  expandimageview_->setImage(detailPicture("arrow_2.png"));
  expandimageview_->setHidden(true);
  detailview_->addSubview(expandimageview_);

  warningview_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 100));
  auto ringStrip = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, 40));
  ringStrip->setImage(detailPicture("title_bj.png"));
  warningview_->addSubview(ringStrip);
  ringLable_ = detailLineLabel(ui::Rect(10, 10, 270, 20), small, ui::Color::grayColor());
  warningview_->addSubview(ringLable_);
  auto clockIcon = std::make_shared<ui::ImageView>(ui::Rect(295, 12, 15, 15));
  clockIcon->setImage(detailPicture("clock_ico.png"));
  warningview_->addSubview(clockIcon);
  // A clear button over the whole strip, so a tap anywhere on the reminder line opens or closes
  // the chooser.
  auto ringLine = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 320, 40));
  ringLine->setTag(kRingLineTag);
  ringLine->setBackgroundColor(ui::Color::clearColor());
  ringLine->addAction(ui::kControlEventTouchUpInside, [self](ui::Control&, ui::ControlEvent) {
    if (auto s = self()) s->ringAction();
  });
  warningview_->addSubview(ringLine);
  selectLabel_->setFrame(ui::Rect(10, kChooserTop, 300, 60));
  warningview_->addSubview(selectLabel_);

  memberview_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 145));
  memberview_->setBackgroundColor(ui::Color::whiteColor());
  auto heading = detailLineLabel(ui::Rect(10, 5, 300, 20), small, ui::Color::grayColor());
  heading->setText(getLocalizableString("schedule_participants"));
  memberview_->addSubview(heading);
  memberScroll_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 30, 320, 115));
  memberview_->addSubview(memberScroll_);

  // The table comes after all the row parts, because its data source and delegate methods use them
  // without null checks.
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = self();
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);
  refreshViews();
}

// Reads the store again, so edits made in a screen pushed from here show on return. The refresh
// assumes viewDidLoad has already built the labels.
void DetailScheduleViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
  readSchedule();
  refreshViews();
  // Changes made in the modify screen show once it has gone.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::mainQueue().after(0.2, [weak] {
    auto s = std::dynamic_pointer_cast<DetailScheduleViewController>(weak.lock());
    if (s && s->tableView_) s->tableView_->reloadData();
  });
}

void DetailScheduleViewController::refreshViews() {
  // Without a stored schedule a default record stands in, so the labels are filled from its fields
  // instead of reading an empty optional.
  const store::helperObject h = hobject_.value_or(store::helperObject{});
  titleLabel_->setText(h.helper_name);
  timeLabel_->setText(hobject_ ? platform::format("%@ - %@", {detailTimeText(secondsOf(h.start_time)),
                                                              detailTimeText(secondsOf(h.end_time))})
                               : std::string());
  creatorLabel_->setText(platform::format("%@ %@", {h.create_emp_name, getLocalizableString("schedule_launch")}));
  // The creator line follows the times, however long they read.
  const double timeWidth = timeLabel_->sizeThatFits(ui::Size(250, 20)).width;
  // With times 150 points wide, the creator line starts at 166 and is 262 - 16 - 150 = 96 wide,
  // ending at 262, 10 points before the group button at 272. With times 250 wide the sum is -4,
  // and max makes the width 0.
  timeLabel_->setFrame(ui::Rect(10, 34, timeWidth, 20));
  creatorLabel_->setFrame(ui::Rect(16 + timeWidth, 34, std::max(0.0, 262 - 16 - timeWidth), 20));
  // A single participant has nobody to chat with, so the group button is hidden for a list of
  // exactly one.
  groupButton_->setHidden(dataArray_.size() == 1);
  detailField_->setText(h.helper_detail);
  ringLable_->setText(h.ring_str);
  // Has to precede the reload: the height of row 3 comes from the frame of memberview_, which this
  // call sets.
  showMemberScrollow();
  if (tableView_) tableView_->reloadData();
}

// ---------------- the table ----------------

std::size_t DetailScheduleViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) { return 4; }

// Besides returning heights, this lays out the text row. Its height depends on the text and on the
// fold state, so a reload is enough to bring the frames up to date.
double DetailScheduleViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  switch (indexPath.row) {
    case 0:
      return 60;
    case 1: {
      const DetailTextLayout layout =
          detailTextLayout(detailField_->contentHeightForWidth(320), expandButton_->tag() == 1);
      detailField_->setFrame(ui::Rect(0, 0, 320, layout.textHeight));
      detailview_->setFrame(ui::Rect(0, 0, 320, layout.textHeight + 5));
      expandButton_->setHidden(!layout.expander);
      expandimageview_->setHidden(!layout.expander);
      expandButton_->setFrame(ui::Rect(0, 0, 320, layout.textHeight));
      // Keeps the arrow in the bottom right corner of the text: a text height of 60 puts it at 40,
      // where viewDidLoad first placed it.
      expandimageview_->setFrame(ui::Rect(295, layout.textHeight - 20, 20, 20));
      return layout.rowHeight;
    }
    case 2:
      // 40 for the strip alone, or 100 with the 60-point chooser unfolded below it.
      return selectLabel_->isHidden() ? 40 : 100;
    case 3:
      return memberview_->frame().size.height + 10;
    default:
      return 0;
  }
}

// Each call makes a new cell, but the content is one of the four lasting part views. Fold states
// and text therefore survive a reload.
std::shared_ptr<ui::TableViewCell> DetailScheduleViewController::cellForRow(ui::TableView& /*table*/,
                                                                           ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const std::shared_ptr<ui::View>* part = nullptr;
  switch (indexPath.row) {
    case 0:
      part = &titleview_;
      break;
    case 1:
      part = &detailview_;
      break;
    case 2:
      part = &warningview_;
      break;
    case 3:
      part = &memberview_;
      break;
    default:
      break;
  }
  if (part) cell->contentView().addSubview(*part);
  return cell;
}

// ---------------- actions ----------------

void DetailScheduleViewController::externDoAction() {
  // Only the tag and the arrow change here; the reload makes heightForRow compute the new layout
  // from the tag.
  const bool expanding = expandButton_->tag() == 0;
  expandButton_->setTag(expanding ? 1 : 0);
  expandimageview_->setImage(detailPicture(expanding ? "arrow_1.png" : "arrow_2.png"));
  tableView_->reloadData();
}

void DetailScheduleViewController::ringAction() {
  selectLabel_->setHidden(!selectLabel_->isHidden());
  tableView_->reloadData();
}

// Runs when a choice is tapped in the chooser. hobject_ keeps its old ring text, but the label is
// set directly and the next readSchedule brings the stored one.
void DetailScheduleViewController::selectActionForSelect(const std::string& text) {
  ringLable_->setText(text);
  selectLabel_->setHidden(true);
  tableView_->reloadData();
  const std::optional<std::int32_t> type = ringTypeOfText(text);
  // A text of another language stores no reminder (type 0) and keeps none.
  store::uVarloDAO::getDatabase().updateHelperRingTypeByID(helper_id_, type.value_or(0), text);
  // The old reminder is cancelled whatever was chosen, so a change leaves one pending and not two.
  // A new one follows only for a type of 1 or more; type 0 ends with none.
  ScheduleConn::cancelReminder(helper_id_);
  if (type && *type >= 1 && hobject_) {
    ScheduleConn::scheduleReminder(helper_id_, hobject_->helper_name,
                                   static_cast<std::int64_t>(secondsOf(hobject_->start_time)), *type);
  }
}

void DetailScheduleViewController::doActionForAdimi(int segment) {
  if (segment == 0) {
    auto edit = std::make_shared<editScheduleViewController>();
    edit->setHelper_id(helper_id_);
    if (auto* nav = navigationController()) nav->pushViewController(edit, true);
    return;
  }
  if (segment != 1) return;
  // Built on first use and shown again later. The button order matters: clickedButtonAtIndex takes
  // index 0, the first title, as the consent to delete.
  if (!deleteAlert_) {
    deleteAlert_ = std::make_shared<ui::AlertView>(
        getLocalizableString("schedule_delete"), "",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(weak_from_this().lock()), std::nullopt,
        std::vector<std::string>{getLocalizableString("schedule_yes"), getLocalizableString("schedule_no")});
  }
  deleteAlert_->show();
}

// Any other button, or a schedule that was not found, changes nothing.
void DetailScheduleViewController::clickedButtonAtIndex(ui::AlertView& /*alert*/, int index) {
  if (index != 0 || !hobject_) return;
  const std::uint32_t result = ScheduleConn::getScheduleConn().deleteHelperSchedule(
      helper_id_, hobject_->group_id, hobject_->create_emp_id);
  // A nonzero result means the request failed: the alert appears and the screen stays open with
  // its schedule. Only 0 leads back to the previous screen.
  if (result != 0) {
    foundation::UserTipsUtil::showAlertWithTitle(getLocalizableString("schedule_delete_fail"), "");
    return;
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void DetailScheduleViewController::addAction() { openScheduleGroupChat(helper_id_, navigationController()); }

void DetailScheduleViewController::showMemberScrollow() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  MemberGridOptions options;
  options.onCell = [weak](int index) {
    if (auto s = std::dynamic_pointer_cast<DetailScheduleViewController>(weak.lock())) s->iconbuttonAction(index);
  };
  fillMemberGrid(*memberScroll_, dataArray_, options);
  // Read after the fill, because the grid's height depends on the participants. A height of 115
  // makes memberview_ 145 with its 30-point heading, and row 3 becomes 155.
  const double height = memberScroll_->frame().size.height;
  memberScroll_->setFrame(ui::Rect(0, 30, 320, height));
  memberview_->setFrame(ui::Rect(0, 0, 320, 30 + height));
}

// The index comes from a cell of the grid and addresses dataArray_. An index outside the list or
// an empty entry is ignored.
void DetailScheduleViewController::iconbuttonAction(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= dataArray_.size() || !dataArray_[index]) return;
  openParticipant(dataArray_[index]->emp_id, navigationController());
}

void DetailScheduleViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace schedule
