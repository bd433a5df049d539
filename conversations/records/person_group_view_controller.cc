/*
 * Lists a group's members and leads from there to a member's card or to the group's chat. The
 * opener fills titleStr, dataArray and conv_id, directly or through setOpenArguments, and the
 * title, the rows and the chat are then served from these three. viewDidLoad builds the table, the
 * bar buttons and the dismissal observers; viewWillAppear renews the title and rows. Row taps and
 * icon taps meet in viewPersonInfo.
 */
#include "conversations/records/person_group_view_controller.h"

#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/permission_util.h"
#include "conversations/records/record_screen_parts.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;

namespace {

constexpr double kMemberTableWidth = 320;
constexpr double kMemberTableHeight = 415;
constexpr double kMemberTallTableHeight = 503;

}  // namespace

personGroupViewController::~personGroupViewController() {
  // Drops the dismissal observers that viewDidLoad registered under this screen.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Status personGroupViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string convId = arguments.stringForKey("convId");
  // Refused before a field is written, so a call without an id leaves the earlier members and
  // title in place.
  if (convId.empty()) return platform::Status::invalidArgument("convId is required");
  auto& db = store::uVarloDAO::getDatabase();
  conv_id = convId;
  dataArray = db.getAllConvEmpBy(convId);
  // A title that is passed wins even when it is empty; the store is asked only when the key is
  // absent.
  titleStr = arguments.contains("title") ? arguments.stringForKey("title") : db.getConvTitleByConvId(convId);
  return platform::Status::ok();
}

std::string personGroupViewController::statusImageNameOf(const store::Emp& emp, std::int32_t userStatus) {
  const bool male = emp.emp_sex != 0;
  // The user's own state outranks the member's: with userStatus 1 even a member whose status is 0
  // gets the offline picture.
  if (userStatus != 0) return "Offline_ios_35.png";
  switch (emp.emp_status()) {
    case 0: return male ? "Male_ios_40.png" : "Female_ios_40.png";
    case 1: return male ? "Male_ios_leave.png" : "Female_ios_leave.png";
    default: return "Offline_ios_35.png";
  }
}

std::string personGroupViewController::screenTitle() const {
  return titleStr + "(" + std::to_string(dataArray.size()) + ")";
}

void personGroupViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  setTitle(screenTitle());
  records::setReturnBarButton(*this, [this] { backButtonPressed(); });
  sendButton_ = records::setPictureBarButton(*this, false, "发消息", "Button_exit_ico.png", "Button_exit_click_ico.png",
                                             [this] { sendButtonPressed(); });

  const ui::Size pixels = ui::Screen::pixelSize();
  // Only a screen of exactly 640 × 1136 pixels gets the 503-point table; any other size gets 415
  // points.
  const bool tall = pixels.width == 640 && pixels.height == 1136;
  personGroupTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, kMemberTableWidth, tall ? kMemberTallTableHeight : kMemberTableHeight), ui::TableViewStyle::Plain);
  personGroupTable_->setBackgroundColor(ui::Color::whiteColor());
  personGroupTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  personGroupTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(personGroupTable_);

  records::observeDismissals(*this, [this] { dismissSelf(); });
}

void personGroupViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  Adapter::hideTabBar(*this);
  setTitle(screenTitle());
  // The table does not exist until viewDidLoad has run, hence the test.
  if (personGroupTable_) personGroupTable_->reloadData();
}

unsigned personGroupViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

std::size_t personGroupViewController::numberOfRows(ui::TableView&, std::size_t) { return dataArray.size(); }

double personGroupViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> personGroupViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  // The subviews are built once per cell and found again by tag, so a reused cell only needs its
  // contents replaced below.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The button may outlive the screen, so the weak pointer is locked before the raw this is
    // used.
    auto icon = records::makeRowIconButton([this, weak](std::size_t row) {
      if (weak.lock()) iconAction(row);
    });
    icon->setTag(kIconTag);
    cell->contentView().addSubview(icon);
    auto name = std::make_shared<ui::Label>(ui::Rect(60, 20, 160, 20));
    name->setTag(kNameTag);
    name->setFont(ui::Font::systemFont(14));
    name->setTextColor(ui::Color::blackColor());
    name->setBackgroundColor(ui::Color::clearColor());
    cell->contentView().addSubview(name);
    auto signature = std::make_shared<ui::Label>(ui::Rect(60, 35, 200, 30));
    signature->setTag(kSignatureTag);
    signature->setFont(ui::Font::systemFont(12));
    signature->setTextColor(ui::Color::grayColor());
    signature->setTextAlignment(ui::TextAlignment::Left);
    signature->setBackgroundColor(ui::Color::clearColor());
    cell->contentView().addSubview(signature);
  }
  // A row past the end, as when the members shrank before a reload, gets the cell without member
  // data.
  if (indexPath.row >= dataArray.size()) return cell;
  const store::Emp& emp = *dataArray[indexPath.row];
  const std::int32_t userStatus = connection::conn::getConn().userStatus.load();
  cell->imageView().setImage(foundation::StringUtil::getImageByResName(statusImageNameOf(emp, userStatus)));
  if (auto* icon = dynamic_cast<ui::Button*>(cell->contentView().viewWithTag(kIconTag))) {
    // Written at each display, because a reused cell still carries the number of the row it showed
    // before.
    records::setRowOfIconButton(*icon, indexPath.row);
  }
  if (auto* name = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kNameTag))) {
    name->setText(emp.emp_name().value_or(""));
  }
  if (auto* signature = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kSignatureTag))) {
    const std::string text = emp.signature.get();
    signature->setText(text);
    signature->setHidden(text.empty());
  }
  return cell;
}

void personGroupViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  viewPersonInfo(indexPath.row);
}

void personGroupViewController::viewPersonInfo(std::size_t row) {
  if (row >= dataArray.size() || !dataArray[row]) return;
  // Re-read from the store; the gate opens the own profile for the user's
  // own row and refuses a colleague hidden from the user.
  const auto& member = dataArray[row];
  auto stored = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(member->emp_id));
  // The member handed over by the opener stands in when the store has no entry for the id.
  contacts::openPersonCard(stored ? stored : member, *this);
}

void personGroupViewController::sendButtonPressed() {
  // getTalkSession hands out a shared screen, so the group's id, title, members and type are all
  // written before it is shown.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeGroup;
  talk->titleStr = titleStr;
  talk->setConvId(conv_id);
  talk->convEmps = dataArray;
  talk->needUpdateTag = true;
  // The one chat screen may still carry an earlier opener's origin.
  talk->fromType = 0;
  talk->fromConv = nullptr;
  talk->serviceModel.reset();
  auto* nav = navigationController();
  if (!nav) return;
  // When the chat already lies on this stack, the screens above it are popped; pushing would put
  // the same object on the stack twice.
  for (const auto& vc : nav->viewControllers()) {
    if (vc == talk) {
      nav->popToViewController(talk.get(), true);
      return;
    }
  }
  nav->pushViewController(talk, true);
}

void personGroupViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void personGroupViewController::dismissSelf() {
  dismissViewController(false);
  // Posted after the dismissal call, so observers run once the dismissal has been asked for.
  platform::NotificationCenter::defaultCenter().post(PERSON_GROUP_DISMISS_NOTIFICATION);
}

}  // namespace conversations
