/*
 * Provides the service-account screens: the conversations, the accounts, one account's detail and
 * a web page, with the row and header for an organisation table. The lists and the detail read the
 * store each time they appear and reload their table, so what they hold is a copy that may age
 * while they are covered. Rows of both lists read their account afresh and open the one shared
 * chat screen through psOpenServiceChat; the detail returns to that chat when it is already on the
 * navigation stack. Installing registers each screen under its class name.
 */
#include "apps/ps/ps_screens.h"

#include <algorithm>

#include "apps/ps/ps_msg_dsp_util.h"
#include "apps/ps/ps_msg_dtl_view_controller.h"
#include "apps/ps_back_button_util.h"
#include "apps/ps_conn.h"
#include "chat/render/message_view.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/url.h"
#include "store/conv_dao.h"
#include "store/conv_record.h"
#include "store/conversation.h"

namespace apps {

namespace ui = platform::ui;

namespace {

// Used by both list screens although their cells differ; each table keeps its own reuse queue, so
// the two layouts never meet.
constexpr char kPsListCellId[] = "Cell";
const ui::Color kPsScreenBackground = ui::Color::rgb255(235, 240, 244);

std::string psText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

std::shared_ptr<ui::Button> psAddBackButton(ui::ViewController& screen) {
  // The screen must already be owned by a shared_ptr. Its navigation item holds the button and the
  // button this closure, so a strong pointer here would keep the screen alive for good.
  std::weak_ptr<ui::ViewController> weak = screen.shared_from_this();
  return foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

// The one chat screen in an account's mode, pushed.
void psOpenServiceChat(ui::ViewController& from, const ServiceModel& service) {
  // Without a navigation controller there is nowhere to push, and the shared chat is left as it
  // was.
  auto* nav = from.navigationController();
  if (!nav) return;
  // The same object each time, so what the last conversation left in these fields has to be
  // replaced, and before the push, because the screen may load as soon as it is pushed.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->serviceModel = service;
  talk->titleStr = service.serviceName;
  // The id as decimal text, 57 as "57"; PSMsgListViewController::didSelectRow turns such a text
  // back into the number.
  talk->convId = std::to_string(service.serviceId);
  talk->needUpdateTag = true;
  talk->talkType = chat::kTalkTypeServiceAccount;
  nav->pushViewController(talk, true);
}

std::shared_ptr<ui::Label> psRowLabel(int tag, const ui::Rect& frame, const ui::Font& font, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  // Callers that never look the label up again pass 0.
  label->setTag(tag);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

// The list row's detail button, carrying the account its row shows.
class PsListDetailButton : public ui::Button {
 public:
  using ui::Button::Button;
  // -1 until cellForRow writes the account of the row.
  std::int32_t serviceId = -1;
};

}  // namespace

// ---- FltGroupListViewUtil ----

namespace FltGroupListViewUtil {

std::shared_ptr<ui::TableViewCell> initCell(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  const double w = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  // For a screen 320 wide this is 242: the title runs from 68 to 261.6 and the time from there to
  // 315, while the last-message line is 192 wide and ends at 260, clear of the badge at 285.
  const double u = w * 300 / 320 - 58;
  ui::View& content = cell->contentView();
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(10, 3, 48, 48));
  logo->setTag(kTagLogo);
  logo->setUserInteractionEnabled(false);
  content.addSubview(logo);
  content.addSubview(psRowLabel(kTagTitle, ui::Rect(68, 5, 0.8 * u, 24.5), ui::Font::boldSystemFont(16),
                                ui::Color::blackColor()));
  auto time = psRowLabel(kTagTime, ui::Rect(68 + 0.8 * u, 5, 0.2 * u + 5, 24.5), ui::Font::systemFont(13),
                         ui::Color::grayColor());
  time->setTextAlignment(ui::TextAlignment::Right);
  content.addSubview(time);
  // The last-message line holds the preview views configCell puts in.
  auto line = std::make_shared<ui::View>(ui::Rect(68, 34.5, u - 50, 24.5));
  line->setTag(kTagLastLine);
  content.addSubview(line);
  auto badge = std::make_shared<ui::View>(ui::Rect(w - 35, 29.5, 15, 15));
  badge->setTag(kTagBadge);
  // Done once for the life of the cell; configCell only changes the number shown in it.
  foundation::NewMsgNumberUtil::addNewMsgNumberView(*badge);
  content.addSubview(badge);
  return cell;
}

void configCell(ui::TableViewCell& cell, const store::Conversation& conversation) {
  if (auto* logo = dynamic_cast<ui::ImageView*>(cell.viewWithTag(kTagLogo))) {
    // A general picture, set for each conversation; a caller that knows the account puts its logo
    // over it afterwards.
    logo->setImage(foundation::StringUtil::getImageByResName("flt_group_log.png"));
  }
  if (auto* title = dynamic_cast<ui::Label*>(cell.viewWithTag(kTagTitle))) title->setText(conversation.conv_title);
  const auto& last = conversation.last_record;
  if (auto* time = dynamic_cast<ui::Label*>(cell.viewWithTag(kTagTime))) {
    // A conversation without a last message, or with one that carries no time, shows when it was
    // created.
    const std::string when = last && !last->msg_time.empty() ? last->msg_time : conversation.create_time;
    time->setText(foundation::StringUtil::getLastMessageDisplayTime(when));
  }
  ui::View* line = cell.viewWithTag(kTagLastLine);
  if (line) {
    // Walks a copy of the list, since each removal changes the line's own subviews. Without this
    // step a reused cell would pile the new preview on the old one.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(line->subviews())) sub->removeFromSuperview();
  }
  // An empty body leaves the line blank, for pictures and recordings as well as for text.
  if (line && last && !last->msg_body.empty()) {
    // Only a group needs to say who wrote: "hi" becomes the sender's name, a colon and "hi" there,
    // and stays "hi" in other conversations.
    const std::string prefix =
        conversation.conv_type == store::kConvGroup ? last->emp_name() + ":" : std::string();
    switch (last->msg_type) {
      case store::kMsgTypeText:
      case store::kMsgTypeLongMsg:
      case store::kMsgTypeGroupInfo: {
        // A group notice goes without the sender's name; text and long messages keep the prefix.
        const std::string text = (last->msg_type == store::kMsgTypeGroupInfo ? "" : prefix) + last->msg_body;
        // Built anew for each configure, and nothing is added when no bubble comes back.
        if (auto bubble = chat::MessageView::getLastMessageView().bubbleView(text, true)) line->addSubview(bubble);
        break;
      }
      case store::kMsgTypeRecord:
      case store::kMsgTypePic: {
        auto kind = psRowLabel(kTagKindLabel, ui::Rect(0, 0, 100, 20), ui::Font::systemFont(14), ui::Color::redColor());
        // The body of these two kinds is not shown; a fixed mark for picture or recording stands
        // in its place.
        kind->setText(prefix + (last->msg_type == store::kMsgTypePic ? "[图片]" : "[录音]"));
        line->addSubview(kind);
        break;
      }
      // Other kinds leave the line empty, while the time and the badge are still shown.
      default:
        break;
    }
  }
  // Called for zero unread as well, so a reused cell does not go on showing the count of another
  // conversation.
  if (auto* badge = cell.viewWithTag(kTagBadge)) foundation::NewMsgNumberUtil::displayNewMsgNumber(*badge, conversation.unread);
}

}  // namespace FltGroupListViewUtil

// ---- PSMsgListViewController ----

PSMsgListViewController::PSMsgListViewController() = default;

// The observer's closure holds a bare `this`, so no registration may outlive the screen, even when
// it goes away without viewWillDisappear.
PSMsgListViewController::~PSMsgListViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void PSMsgListViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  setTitle(psText("public_service"));
  view()->setBackgroundColor(kPsScreenBackground);
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 44),
                                               ui::TableViewStyle::Plain);
  // The table can ask for rows before the first refresh; itemArray_ is empty then and it gets
  // none.
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
  // Kept because refresh updates the unread number on it.
  backButton_ = psAddBackButton(*this);
}

void PSMsgListViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  auto& centre = platform::NotificationCenter::defaultCenter();
  // Removing first keeps a single registration when the screen appears twice without having
  // disappeared; otherwise one message would refresh it twice.
  centre.removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  centre.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification& n) { handleCmd(n); });
  // Arrivals are not observed while the screen is covered, so the list is read again on each
  // appearance.
  refresh();
}

void PSMsgListViewController::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
}

void PSMsgListViewController::handleCmd(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  // Other conversation events, and notifications that carry no such event, leave the list alone.
  if (event && event->cmdId() == foundation::kNewMessage) refresh();
}

void PSMsgListViewController::refresh() {
  // Replaced before reloadData, because the row count, the cells and the taps all read this array.
  itemArray_ = PublicServiceDAO::getDatabase()->getAllPSMsgList();
  // The tests let refresh run before viewDidLoad has made the table and the button.
  if (tableView_) tableView_->reloadData();
  if (backButton_) PSBackButtonUtil::showNoReadNum(0, *backButton_);
}

std::size_t PSMsgListViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray_.size(); }

std::shared_ptr<ui::TableViewCell> PSMsgListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kPsListCellId);
  if (!cell) cell = FltGroupListViewUtil::initCell(kPsListCellId);
  // The table needs some cell, so a row past the end gets one that is not configured.
  if (indexPath.row >= itemArray_.size()) return cell;
  const auto& item = itemArray_[indexPath.row];
  // Comes before the account's logo below; in the other order the general picture would overwrite
  // it.
  FltGroupListViewUtil::configCell(*cell, *item);
  if (auto* logo = dynamic_cast<ui::ImageView*>(cell->viewWithTag(FltGroupListViewUtil::kTagLogo))) {
    // An item that carries no account keeps the general picture.
    if (auto service = item->serviceModel.object<ServiceModel>()) logo->setImage(PSUtil::getServiceLogo(*service));
  }
  return cell;
}

double PSMsgListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

void PSMsgListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray_.size()) return;
  // The conversation id of a service account is its service id as text, as psOpenServiceChat
  // writes it.
  const std::int32_t serviceId = platform::Value(itemArray_[indexPath.row]->conv_id).intValue();
  auto service = PublicServiceDAO::getDatabase()->getServiceByServiceId(serviceId);
  // When the store no longer has the account the tap only deselects the row.
  if (service) psOpenServiceChat(*this, *service);
}

// ---- PSDetailViewController ----

platform::Status PSDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string id = arguments.stringForKey("serviceId");
  // A missing and an empty id are both refused, and serviceId then keeps its earlier value.
  if (id.empty()) return platform::Status::invalidArgument("serviceId names the account");
  serviceId = platform::Value(id).intValue();
  return platform::Status::ok();
}

void PSDetailViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  setTitle(psText("detail_info"));
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 44),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundView(nullptr);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
  // The returned button is not needed, as this screen shows no unread number.
  psAddBackButton(*this);
}

void PSDetailViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  // The store's empty account (id -1) when none has the id.
  auto service = PublicServiceDAO::getDatabase()->getServiceByServiceId(serviceId);
  if (service) {
    serviceModel_ = *service;
  } else {
    // Clears what an earlier appearance loaded, so no old name or description stays on screen; the
    // -1 also keeps viewMessages from opening a chat for no account.
    serviceModel_ = ServiceModel{};
    serviceModel_.serviceId = -1;
  }
  // The first row's height depends on the description just read, so heights are asked for again
  // together with the cells.
  if (tableView_) tableView_->reloadData();
}

// One row each: the description, the receive switch and the way to the messages. heightForRow,
// cellForRow and didSelectRow all rely on this order.
std::size_t PSDetailViewController::numberOfSections(ui::TableView&) { return 3; }
std::size_t PSDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return 1; }

double PSDetailViewController::descriptionRowHeight() const {
  // On a screen 320 wide this is 270, so the text is measured at 189. A text 42 high gives a row
  // of 62, one 20 high gives 45, the least a row may have.
  const double d = foundation::UIAdapterUtil::getDeviceMainScreenWidth() - 50;
  ui::TextLayoutOptions options;
  options.maxWidth = 0.7 * d;
  const double h = ui::textMeasurer()->measure(serviceModel_.serviceDesc, ui::Font::systemFont(17), options).height;
  return std::max(45.0, h + 20);
}

double PSDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? descriptionRowHeight() : 45;
}

std::optional<double> PSDetailViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 80.0 : 0.0;
}

std::optional<double> PSDetailViewController::heightForFooter(ui::TableView&, std::size_t) { return 0.0; }

std::shared_ptr<ui::View> PSDetailViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (section != 0) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.bounds().width(), 80));
  // Drawn from serviceModel_, so the reload in viewWillAppear also renews the logo and the name.
  auto logo = std::make_shared<ui::ImageView>(PSUtil::getServiceLogo(serviceModel_));
  logo->setFrame(ui::Rect(10, 10, 60, 60));
  header->addSubview(logo);
  // Starts 20 points right of the logo, which ends at 70, and stops 10 short of the table's edge.
  auto name = psRowLabel(0, ui::Rect(90, 20, table.bounds().width() - 100, 20), ui::Font::boldSystemFont(18),
                         ui::Color::blackColor());
  name->setText(serviceModel_.serviceName);
  header->addSubview(name);
  return header;
}

std::shared_ptr<ui::TableViewCell> PSDetailViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  // Made anew for each request, not dequeued, so nothing of an earlier row has to be cleared.
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double screen = foundation::UIAdapterUtil::getDeviceMainScreenWidth();
  switch (indexPath.section) {
    case 0: {
      const double d = screen - 50;
      auto title = psRowLabel(0, ui::Rect(10, 10, 0.3 * d, 25), ui::Font::systemFont(17), ui::Color::grayColor());
      title->setText(psText("ps_desc_title"));
      cell->contentView().addSubview(title);
      // The label is 0.7 * d + 10 wide, 10 more than descriptionRowHeight measures with: 199
      // against 189 on a screen of 320. The text therefore needs no more lines than the row was
      // made for.
      const double x = 10 + 0.3 * d + 20;
      // 10 points above and 10 below, the 20 that descriptionRowHeight adds to the text.
      auto desc = psRowLabel(0, ui::Rect(x, 10, screen - 10 - x, descriptionRowHeight() - 20), ui::Font::systemFont(17),
                             ui::Color::blackColor());
      desc->setNumberOfLines(0);
      desc->setText(serviceModel_.serviceDesc);
      cell->contentView().addSubview(desc);
      break;
    }
    case 1: {
      cell->textLabel().setText(psText("ps_rcv_msg"));
      // Shown only: nothing stores a change of the receive flag.
      receiveSwitch_ = std::make_shared<ui::Switch>();
      // Each value but 0 shows as on. The member points at the switch of the cell built last.
      receiveSwitch_->setOn(serviceModel_.rcvMsgFlag != 0);
      foundation::UIAdapterUtil::positionSwitch(*receiveSwitch_, *cell);
      cell->contentView().addSubview(receiveSwitch_);
      break;
    }
    default:
      cell->textLabel().setText(psText("ps_view_msg"));
      // The only row that answers a tap, so it alone gets a highlight and an arrow.
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      break;
  }
  return cell;
}

void PSDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == 2) viewMessages();
}

void PSDetailViewController::viewMessages() {
  auto* nav = navigationController();
  if (!nav) return;
  // Going back matters because the chat screen is one shared object: pushing it while it is on the
  // stack would put the same screen there twice.
  for (const auto& screen : nav->viewControllers()) {
    if (dynamic_cast<chat::talkSessionViewController*>(screen.get())) {
      nav->popToViewController(screen.get(), true);
      return;
    }
  }
  // Skipped for the empty account of viewWillAppear, whose id is -1.
  if (serviceModel_.serviceId >= 0) psOpenServiceChat(*this, serviceModel_);
}

// ---- AgentDetailViewController ----

platform::Status AgentDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  urlstr = arguments.stringForKey("urlstr");
  if (urlstr.empty()) return platform::Status::invalidArgument("urlstr names the page");
  // Only zero or not zero counts, and only for loads after the first has finished; didStartLoad
  // makes the choice.
  navigationType = platform::Value(arguments.stringForKey("navigationType")).intValue();
  return platform::Status::ok();
}

void AgentDetailViewController::viewDidLoad() {
  setTitle(psText("agent_detail"));
  // Has to be set before loadRequest at the end, since didStartLoad reads it.
  firstLoad_ = true;
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(kPsScreenBackground);
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // Not psAddBackButton, whose button only pops: here a running load has to be stopped first. The
  // pointer is weak for the same reason as there.
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = std::dynamic_pointer_cast<AgentDetailViewController>(weak.lock())) self->backButtonPressed();
  });
  webView_ = std::make_shared<ui::WebView>(view()->bounds());
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 0, view()->bounds().width() - 40, 100));
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setBackgroundColor(ui::Color::clearColor());
  // Added after the web view and so lying over it; the load callbacks show one of the two and hide
  // the other.
  view()->addSubview(tipLabel_);
  // Comes last because the callbacks use webView_ and tipLabel_ without testing them. The address
  // is escaped first, so characters a URL may not hold do not reach the request as they are.
  webView_->loadRequest(platform::percentEscape(urlstr, platform::PercentSet::LegacyUrl));
}

void AgentDetailViewController::didStartLoad(ui::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  // Three cases: until a load has finished the page is hidden behind the loading text; after that
  // a navigationType other than 0 leaves the old page visible while the next one loads; 0 hides it
  // behind the linking text.
  if (firstLoad_) {
    webView_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(psText("loading"));
  } else if (navigationType != 0) {
    tipLabel_->setHidden(true);
    webView_->setHidden(false);
  } else {
    webView_->setHidden(true);
    tipLabel_->setHidden(false);
    tipLabel_->setText(psText("linking"));
  }
}

void AgentDetailViewController::didFinishLoad(ui::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  // Cleared only here, so when the first load fails the next start still counts as the first one.
  firstLoad_ = false;
  webView_->setHidden(false);
  tipLabel_->setHidden(true);
}

void AgentDetailViewController::didFailLoad(ui::WebView&, const platform::Status&) {
  // The indicator belongs to the whole application, so each way a load can end has to turn it off.
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

void AgentDetailViewController::backButtonPressed() {
  // Leaving in the middle of a load: the load is stopped and the application's indicator turned
  // off here, without waiting for a callback that may not come once the screen is gone.
  if (webView_ && webView_->isLoading()) {
    webView_->stop();
    platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- PSListViewController ----

void PSListViewController::viewDidLoad() {
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 44),
                                               ui::TableViewStyle::Plain);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*tableView_);
  view()->addSubview(tableView_);
  setTitle(psText("public_service"));
  psAddBackButton(*this);
}

void PSListViewController::viewWillAppear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
  // Read on each appearance and before the reload, since rows and taps index this list.
  psList_ = PublicServiceDAO::getDatabase()->getAllService(0);
  if (tableView_) tableView_->reloadData();
}

std::size_t PSListViewController::numberOfRows(ui::TableView&, std::size_t) { return psList_.size(); }

double PSListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> PSListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kPsListCellId);
  // Frames, images and the button's action are set once per cell; what belongs to one account is
  // filled in below for new and reused cells alike.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kPsListCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    auto logo = std::make_shared<ui::ImageView>(ui::Rect(10, 7, 40, 40));
    logo->setTag(kTagLogo);
    cell->contentView().addSubview(logo);
    cell->contentView().addSubview(
        psRowLabel(kTagTitle, ui::Rect(60, 0, 200, kRowHeight), ui::Font::systemFont(17), ui::Color::blackColor()));
    const ui::Image detail = foundation::StringUtil::getImageByResName("detail.png");
    // Scales the picture's width to the row's height: one half as wide as it is high gives a
    // button half as wide as the row is high. With no height to divide by, as for a missing
    // picture, the button is square.
    const double w = detail.size().height > 0 ? detail.size().width * kRowHeight / detail.size().height : kRowHeight;
    // Its right edge meets the table's, whatever width came out above.
    auto button = std::make_shared<PsListDetailButton>(ui::ButtonType::Custom,
                                                       ui::Rect(table.bounds().width() - w, 0, w, kRowHeight));
    button->setTag(kTagDetail);
    button->setImage(detail);
    button->setImage(foundation::StringUtil::getImageByResName("detail_click.png"), ui::kControlStateHighlighted);
    // The screen holds the table, the table its cells and a cell this action, so a strong pointer
    // would close a circle and none of them would be freed.
    std::weak_ptr<PSListViewController> weak = std::static_pointer_cast<PSListViewController>(shared_from_this());
    // The account the row shows now (rows are reused).
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& control, ui::ControlEvent) {
      // The id is taken from the pressed button at the time of the tap, so the closure never
      // captures an account that a reused row has since replaced.
      auto* pressed = dynamic_cast<PsListDetailButton*>(&control);
      if (auto self = weak.lock(); self && pressed) self->showDetail(pressed->serviceId);
    });
    cell->contentView().addSubview(button);
  }
  // The cell goes back without an account filled in; a new one then has a button whose id is still
  // -1.
  if (indexPath.row >= psList_.size()) return cell;
  const ServiceModel& service = psList_[indexPath.row];
  if (auto* logo = dynamic_cast<ui::ImageView*>(cell->viewWithTag(kTagLogo))) logo->setImage(PSUtil::getServiceLogo(service));
  if (auto* title = dynamic_cast<ui::Label*>(cell->viewWithTag(kTagTitle))) title->setText(service.serviceName);
  // Must follow each reuse, or the button would open the detail of the account that was in this
  // cell before.
  if (auto* button = dynamic_cast<PsListDetailButton*>(cell->viewWithTag(kTagDetail))) button->serviceId = service.serviceId;
  return cell;
}

void PSListViewController::showDetail(std::int32_t serviceId) {
  auto* nav = navigationController();
  if (!nav) return;
  auto detail = std::make_shared<PSDetailViewController>();
  // Set before the push, because viewWillAppear loads the account by this id; it is the same field
  // setOpenArguments fills.
  detail->serviceId = serviceId;
  nav->pushViewController(detail, true);
}

void PSListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= psList_.size()) return;
  // The chat gets the account as the store has it now and not the copy read when the list
  // appeared; if it is gone, nothing opens.
  auto service = PublicServiceDAO::getDatabase()->getServiceByServiceId(psList_[indexPath.row].serviceId);
  if (service) psOpenServiceChat(*this, *service);
}

// ---- PSOrgViewUtil ----

namespace PSOrgViewUtil {

// A fixed row that leads to the service accounts: picture and text are the same each time, so no
// configure step follows and the label needs no tag.
std::shared_ptr<ui::TableViewCell> pSTableViewCellWithReuseIdentifier(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  auto logo = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("ps_logo.png"));
  logo->setFrame(ui::Rect(10, 10, 30, 30));
  cell->contentView().addSubview(logo);
  auto label = psRowLabel(0, ui::Rect(50, 0, 200, 50), ui::Font::systemFont(17), ui::Color::blackColor());
  label->setText(psText("public_service"));
  cell->contentView().addSubview(label);
  return cell;
}

std::shared_ptr<ui::View> orgViewForHeaderInSection(std::size_t section) {
  // Only section 1 has a title; the others get no view.
  if (section != 1) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 30));
  header->setBackgroundColor(ui::Color::lightGrayColor());
  auto label = psRowLabel(0, ui::Rect(10, 0, 280, 30), ui::Font::systemFont(16), ui::Color::blackColor());
  label->setText(psText("org"));
  header->addSubview(label);
  return header;
}

}  // namespace PSOrgViewUtil

// ---- registration ----

void installServiceAccountScreens() {
  // Each entry makes a new screen on request. A detail or web screen made this way has no account
  // or address yet and needs setOpenArguments before its view loads.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(PSMsgListViewController::kClassName,
                                             [] { return std::make_shared<PSMsgListViewController>(); });
  registry.registerClass<ui::ViewController>(PSDetailViewController::kClassName,
                                             [] { return std::make_shared<PSDetailViewController>(); });
  registry.registerClass<ui::ViewController>(AgentDetailViewController::kClassName,
                                             [] { return std::make_shared<AgentDetailViewController>(); });
  registry.registerClass<ui::ViewController>(PSListViewController::kClassName,
                                             [] { return std::make_shared<PSListViewController>(); });
  // The account's own message screen and the chat's account mode install themselves, so this one
  // call sets up all the service-account parts.
  installPSMsgDtlScreen();
  PSMsgDspUtil::install();
}

}  // namespace apps
