/*
 * Lists the hits of one text search inside one conversation and opens the chat screen at the hit
 * that is tapped. The opener, or setOpenArguments when the screen is opened by name, fills conv
 * and searchStr before the screen appears. viewWillAppear then runs query_ and keeps its answer in
 * itemArray, from which the table callbacks take the row count, the header text, the cells and the
 * tapped hit. pushChatScreen is a free function that needs only a view controller and a
 * conversation.
 */
#include "conversations/query_result_view_controller.h"

#include "apps/ps_back_button_util.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/query_result_cell.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/msg_search.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace {
namespace UIAdapterUtil = foundation::UIAdapterUtil;
constexpr ui::Color kHeaderBackground = ui::Color::rgb255(235, 240, 244);
// Both table frames subtract this and the status bar: a screen 568 high with a 20 point status bar
// leaves 568 - 44 - 20 = 504 for the table.
constexpr double kNavigationBarHeight = 44;
}  // namespace

void pushChatScreen(ui::ViewController& from, const store::Conversation& conv,
                    std::shared_ptr<store::Conversation> fromConv, std::int32_t fromType) {
  // The chat screen is a single shared object that may still hold another conversation, so its
  // fields are overwritten before the push.
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = conv.conv_type;
  talk->setConvId(conv.conv_id);
  talk->needUpdateTag = true;
  talk->titleStr = conv.getConvTitle();
  // If the members can't be read, an empty list replaces those of the conversation shown before.
  talk->convEmps = conv.getConvEmps().value_or(std::vector<std::shared_ptr<store::Emp>>{});
  talk->fromConv = std::move(fromConv);
  talk->fromType = fromType;
  UIAdapterUtil::hideTabBar(from);
  if (auto* nav = from.navigationController()) nav->pushViewController(talk, true);
}

// ---- QueryResultHeaderCell ---------------------------------------------------

QueryResultHeaderCell::QueryResultHeaderCell() {
  contentView().setBackgroundColor(kHeaderBackground);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  label_ = std::make_shared<ui::Label>(ui::Rect(10, 15, frame().width(), 20));
  label_->setTag(kLabelTag);
  label_->setTextColor(ui::Color::darkGrayColor());
  label_->setFont(ui::Font::systemFont(15));
  label_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(label_);
}

void QueryResultHeaderCell::configCell(const std::string& text) { label_->setText(text); }

// The width known in the constructor is from before the table sizes the header, so the label is
// fitted again at each layout.
void QueryResultHeaderCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  label_->setFrame(ui::Rect(10, 15, bounds().width(), 20));
}

// ---- QueryResultViewController ------------------------------------------------

QueryResultViewController::QueryResultViewController()
    : query_([](const store::Conversation& c, const std::string& text) {
        // The database is looked up when a query runs, not when the controller is made.
        return store::QueryDAO::getDatabase().getSearchResultsByConversation(c, text);
      }) {}

// conv and searchStr are assigned only after the checks have passed, so a refused call leaves the
// screen's state as it was.
platform::Status QueryResultViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "convId" && key != "searchStr") {
      return platform::Status::invalidArgument("unknown argument " + key + " (convId, searchStr)");
    }
  }
  if (!arguments.contains("convId")) return platform::Status::invalidArgument("convId is required");
  const std::string convId = arguments.stringForKey("convId");
  auto found = store::uVarloDAO::getDatabase().getConversationByConvId(convId);
  if (!found) return platform::Status::notFound("no conversation " + convId);
  conv = std::move(found);
  searchStr = arguments.stringForKey("searchStr");
  return platform::Status::ok();
}

void QueryResultViewController::viewDidLoad() {
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  const ui::Rect screen = ui::Screen::bounds();
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, screen.width(), screen.height() - kNavigationBarHeight - ui::Screen::statusBarHeight()),
      ui::TableViewStyle::Plain);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  UIAdapterUtil::setPropertyOfTableView(*tableView_);
  tableView_->setSeparatorInset(ui::EdgeInsets{0, 10, 0, 0});
  tableView_->setRowHeight(kRowHeight);
  view()->addSubview(tableView_);

  // The controller keeps the button, so a strong reference in the button's action would keep the
  // controller alive through itself.
  std::weak_ptr<ViewController> weak = weak_from_this();
  back_ = UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getAppLocalizableString("main_chats"), [weak] {
        auto self = weak.lock();
        if (self && self->navigationController()) self->navigationController()->popViewController(true);
      });
  if (back_) apps::PSBackButtonUtil::showNoReadNum(*back_, foundation::StringUtil::getAppLocalizableString("main_chats"));
}

// The query runs again at each appearance, so coming back from the chat refreshes the hits. A
// query that gives no value counts as zero hits; without a conv nothing is loaded.
void QueryResultViewController::viewWillAppear(bool /*animated*/) {
  if (!conv) return;
  setTitle(conv->getConvTitle());
  itemArray = query_(*conv, searchStr).value_or(std::vector<std::shared_ptr<store::Conversation>>{});
  tableView_->reloadData();
}

void QueryResultViewController::viewWillLayoutSubviews() {
  const ui::Rect screen = ui::Screen::bounds();
  // Acts only when the screen's width has changed, as after a rotation; the reload lets the rows
  // be configured again for the new width.
  if (tableView_ && tableView_->frame().width() != screen.width()) {
    tableView_->setFrame(
        ui::Rect(0, 0, screen.width(), screen.height() - ui::Screen::statusBarHeight() - kNavigationBarHeight));
    tableView_->reloadData();
  }
}

std::size_t QueryResultViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) {
  return itemArray.size();
}

double QueryResultViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) {
  return kRowHeight;
}

std::optional<double> QueryResultViewController::heightForHeader(ui::TableView& /*table*/, std::size_t /*section*/) {
  return kHeaderHeight;
}

std::shared_ptr<ui::View> QueryResultViewController::viewForHeader(ui::TableView& /*table*/, std::size_t /*section*/) {
  auto header = std::make_shared<QueryResultHeaderCell>();
  // The localized pattern receives the number of hits first and the search text second.
  header->configCell(platform::format(foundation::StringUtil::getLocalizableString("records_num_of_match"),
                                      {static_cast<int>(itemArray.size()), searchStr}));
  return header;
}

std::shared_ptr<ui::TableViewCell> QueryResultViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = QueryResultCell::dequeueSearchCell(table, kCellId);
  // A row beyond the hits gets an unconfigured cell instead of an index past the end of itemArray.
  if (indexPath.row >= itemArray.size()) return cell;
  store::Conversation& entry = *itemArray[indexPath.row];
  // These fields steer how the cell draws, so they are set before configSearchResultCell. They are
  // written to the hit's own copy, not to conv.
  entry.displayTime = true;
  entry.displayRcvMsgFlag = false;
  entry.specialStr = searchStr;
  cell->configSearchResultCell(entry);
  return cell;
}

void QueryResultViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (!conv || indexPath.row >= itemArray.size()) return;
  // conv says which conversation to open; the hit goes along as fromConv, whose last_record is the
  // message to show.
  pushChatScreen(*this, *conv, itemArray[indexPath.row], chat::kFromMsgSearchHit);
}

}  // namespace conversations
