/*
 * Runs the chat screen while it shows a service account: it loads pages of messages, supplies
 * table rows, fetches pictures, and handles arrivals, sending and the long-press menu. The
 * messages, page position, table and current account belong to the shared
 * talkSessionViewController, and the methods here read and change them there. Table section 0 is
 * the loading row and the messages follow from section 1, so section numbers run one ahead of
 * array indices. Picture bytes are fetched on a background queue, but records and views are
 * updated back on the main queue.
 */
#include "apps/ps/ps_msg_dsp_util.h"

#include <span>

#include "apps/ps/ps_msg_util.h"
#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/render/msg_cells.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/queue.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"

namespace apps {

namespace ui = platform::ui;
using chat::talkSessionViewController;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

namespace {

constexpr double kPsLoadingRowHeight = 40;
constexpr double kPsLoadedRowHeight = 1;

void psLog(const std::string& line) { foundation::LogUtil::debug(line); }


// A new cell's long press, its row found again by position.
void psAttachLongPress(ui::TableViewCell& cell, ui::TableView& table, const std::weak_ptr<PSMsgDspUtil>& util) {
  // The cell owns the recognizer and the recognizer owns this handler, so a strong pointer to the
  // cell would keep it alive in a cycle. Table and util are held weakly as well, and a press after
  // any of them is gone does nothing.
  std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
  std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
  cell.addGestureRecognizer(
      std::make_shared<ui::LongPressGestureRecognizer>([weakTable, weakCell, util](ui::GestureRecognizer& g) {
        // A long press reports further states as the finger moves and lifts; without this test the
        // menu would be presented again for each.
        if (g.state() != ui::GestureState::Began) return;
        auto t = weakTable.lock();
        auto u = util.lock();
        auto v = std::dynamic_pointer_cast<ui::TableViewCell>(weakCell.lock());
        if (!t || !u || !v) return;
        const ui::Point at = g.locationInView(t.get());
        // A reused cell may show another message than when the handler was attached, so the row is
        // looked up at press time. Section 0, the loading row, has no menu.
        if (auto path = t->indexPathForRowAtPoint(at); path && path->section > 0) u->showMenu(*v, *path, at.y);
      }));
}

}  // namespace

std::shared_ptr<PSMsgDspUtil> PSMsgDspUtil::getUtil() {
  // Owned by a shared_ptr because the methods hand out weak_from_this(), which yields an empty
  // pointer for an object without a shared owner.
  static const std::shared_ptr<PSMsgDspUtil> util = std::make_shared<PSMsgDspUtil>();
  return util;
}

void PSMsgDspUtil::install() {
  chat::setServiceAccountDisplay(getUtil());
  chat::ChatPictures::setServiceAccountPictures(
      {getPSMsgImageUrl, [](std::int32_t type, const std::string& message, std::int32_t fileSize,
                            const std::string& fileName) {
         return getUtil()->saveMediaPsMsg(type, message, fileSize, fileName);
       }});
}

talkSessionViewController& PSMsgDspUtil::chat() const { return *talkSessionViewController::getTalkSession(); }

std::vector<PSMsgItem>& PSMsgDspUtil::psItems() { return chat().psMsgArray; }
ui::TableView* PSMsgDspUtil::psTable() const { return chat().chatTableView.get(); }
const ServiceModel* PSMsgDspUtil::psAccount() const {
  const auto& account = chat().serviceModel;
  // Points into the screen's own serviceModel, so use it at once and do not keep it across a
  // change of account.
  return account ? &*account : nullptr;
}
std::optional<ui::IndexPath>& PSMsgDspUtil::psEditIndexPath() { return chat().editIndexPath; }
ui::ViewController* PSMsgDspUtil::psController() { return &chat(); }
bool PSMsgDspUtil::offersCopy(const store::ConvRecord& record) const { return record.msg_type == store::kMsgTypeText; }

// ---- opening ----

void PSMsgDspUtil::makeReadIfExistUnread() {
  auto& c = chat();
  if (!c.serviceModel) return;
  auto store = PublicServiceDAO::getDatabase();
  // The store is written only when something is unread, so opening an account already read costs
  // just the count.
  if (store->getUnreadMsgCountOfPS(c.serviceModel->serviceId) > 0) store->updateReadFlagOfPSMsg(c.serviceModel->serviceId);
}

void PSMsgDspUtil::viewServiceInfo() { openAccountDetail(); }

// ---- pages ----

void PSMsgDspUtil::loadRecords() {
  auto& c = chat();
  c.psMsgArray.clear();
  c.convRecordArray.clear();
  // The argument is the number of messages already on screen, 0 for a fresh start; this is why the
  // arrays are emptied first.
  const Page page = loadPage(0);
  c.totalCount = page.total;
  c.limit = page.limit;
  c.offset = page.offset;
  for (std::size_t i = 0; i < c.psMsgArray.size(); ++i) prepareRecordAt(i);
  reloadTable();
  scrollToEnd();
  c.initDraft();
  // The chat's menu bar follows the account shown.
  c.showAndHideRecordBtn();
}

void PSMsgDspUtil::loadOlderRecords() {
  auto& c = chat();
  if (!c.serviceModel) return;
  const Page page = loadPage(c.psMsgArray.size());
  c.totalCount = page.total;
  c.limit = page.limit;
  c.offset = page.offset;
  // Older messages go in front and shift the index of those already loaded, so the whole array is
  // prepared again, not just the new part.
  for (std::size_t i = 0; i < c.psMsgArray.size(); ++i) prepareRecordAt(i);
  // Must be measured before the reload, which changes the content height.
  const double before = c.chatTableView ? c.chatTableView->contentSize().height : 0;
  reloadTable();
  if (c.chatTableView) {
    // The offset becomes the height that was added: with 1000 points before and 1600 after, the
    // table is moved to 600, where the old first message now begins.
    auto& table = *c.chatTableView;
    // The item that was at the top stays in view.
    table.setContentOffset(ui::Point(table.contentOffset().x, table.contentSize().height - before));
  }
}

void PSMsgDspUtil::scrollToEnd() { PSMsgTable::scrollToEnd(); }

// ---- table ----

std::size_t PSMsgDspUtil::getNumberOfSection() { return chat().psMsgArray.size() + 1; }

std::size_t PSMsgDspUtil::getRowCountOfSection(std::size_t section) { return rowCount(section); }

double PSMsgDspUtil::getHeightOfIndexPath(ui::IndexPath indexPath) {
  // The loading row is 40 points high while the page offset is not 0, and shrinks to 1 point once
  // it is.
  if (indexPath.section == 0) return chat().offset != 0 ? kPsLoadingRowHeight : kPsLoadedRowHeight;
  return itemRowHeight(indexPath, PSMsgUtil::getPSMsgRow0Height());
}

double PSMsgDspUtil::getHeaderHeightOfSection(std::size_t section) { return headerHeight(section); }

std::shared_ptr<ui::View> PSMsgDspUtil::getHeaderViewOfSection(ui::TableView&, std::size_t section) {
  return headerView(section);
}

void PSMsgDspUtil::processWhenCellWillDisplay(ui::TableViewCell& cell, ui::IndexPath indexPath) {
  foundation::UIAdapterUtil::removeBackground(cell);
  const PSMsgItem* item = itemAt(indexPath.section);
  if (item && newsOf(*item) && psTable()) foundation::UIAdapterUtil::customCellBackground(*psTable(), cell, indexPath);
}

std::shared_ptr<ui::TableViewCell> PSMsgDspUtil::getCellOfTableView(ui::TableView& table, ui::IndexPath indexPath) {
  auto& c = chat();
  PSMsgItem* item = itemAt(indexPath.section);
  // No item means section 0. Its spinner is created once, hidden, and kept by the screen for later
  // calls.
  if (!item) {
    if (!c.loadingIndic) {
      c.loadingIndic = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
      c.loadingIndic->setHidden(true);
    }
    return loadingCell(*c.loadingIndic);
  }
  if (auto* news = newsOf(*item)) {
    std::weak_ptr<PSMsgDspUtil> weak = weak_from_this();
    return newsCell(table, *news, indexPath.row,
                    ui::Size(PSMsgUtil::getMaxContentWidth(), PSMsgUtil::getPSBigPicHeight()),
                    [weak, &table](ui::TableViewCell& cell) { psAttachLongPress(cell, table, weak); });
  }
  return recordCell(table, recordOf(*item));
}

std::shared_ptr<ui::TableViewCell> PSMsgDspUtil::recordCell(ui::TableView& table, const RecordPtr& record) {
  const bool picture = record->msg_type == store::kMsgTypePic;
  // This choice of identifier and the choice of class below must test in the same order, or a
  // dequeued cell would be of the wrong class. A record with both isLinkText and isTextPic set
  // gets a link cell in both.
  const char* id = picture               ? kPicMsgCellID
                   : record->isLinkText ? kLinkTextCellID
                   : record->isTextPic  ? kFaceTextCellID
                                        : kNormalTextCellID;
  auto cell = table.dequeueReusableCell(id);
  if (!cell) {
    if (picture) {
      cell = std::make_shared<chat::PicMsgCell>(id);
    } else if (record->isLinkText) {
      cell = std::make_shared<chat::LinkTextMsgCell>(id);
    } else if (record->isTextPic) {
      cell = std::make_shared<chat::FaceTextMsgCell>(id);
    } else {
      cell = std::make_shared<chat::NormalTextMsgCell>(id);
    }
    // Handlers are attached only to a new cell; a dequeued one still has them, and adding them
    // again would make one touch act several times.
    attachHeadTap(*cell, table);
    psAttachLongPress(*cell, table, weak_from_this());
    if (picture) chat::ChatCellHooks::attach(chat::chatScreenCellHooks().addSingleTapToPicViewOfCell, *cell);
  }
  chat::talkSessionUtil::configureCell(*cell, *record);
  showAccountOnReceived(*cell, *record);
  // A reused cell may still be spinning for its previous record, so the indicator is stopped
  // before the picture case decides to start it.
  spin(cell->viewWithTag(kTagIndicator), false);
  if (picture && record->msg_flag == 1 && !record->isBigPicExist) {
    spin(cell->viewWithTag(kTagIndicator), true);
    // The row can be drawn again while its fetch is running; the flag, set before the fetch
    // starts, keeps that from starting a second one.
    if (!record->isDownLoading) {
      record->isDownLoading = true;
      autoDownloadPSPicMsgImage(*cell, record);
    }
  }
  return cell;
}

// ---- pictures ----

void PSMsgDspUtil::autoDownloadPSPicMsgImage(ui::TableViewCell& cell, const RecordPtr& record) {
  ui::View* indicator = cell.viewWithTag(kTagIndicator);
  spin(indicator, true);
  std::weak_ptr<ui::View> weakIndicator = indicator ? indicator->weak_from_this() : std::weak_ptr<ui::View>();
  std::weak_ptr<PSMsgDspUtil> weak = weak_from_this();
  // Copied here so that the worker does not read the record's text while the main thread may be
  // using the record.
  const std::string body = record->msg_body;
  platform::makeSerialQueue("download ps pic msg image")->async([weak, weakIndicator, record, body] {
    std::optional<platform::Data> data;
    // A refused address leaves data empty but still goes on to the main-queue step, which clears
    // the download flag and stops the spinner.
    if (auto address = fetchableAddress(body)) {
      psLog(std::string(__func__) + " url is " + *address);
      data = fetchPicture(*address);
    } else {
      psLog(std::string(__func__) + " refused a picture address that is not http or https");
    }
    // Decoding only tests that the bytes are a picture, so an error page is not saved as one; the
    // decoded image is dropped.
    const bool isPicture = data && ui::Image::decode(std::span<const std::uint8_t>(*data)).ok();
    platform::mainQueue().async([weak, weakIndicator, record, data = std::move(data), isPicture] {
      // Cleared before any of the returns below, otherwise a failed picture could not be tried
      // again when its row is next drawn.
      record->isDownLoading = false;
      if (auto indicator = weakIndicator.lock()) spin(indicator.get(), false);
      if (!isPicture) return;
      const auto path = PSMsgUtil::getPSPicMsgImagePath(*record);
      if (!path || !savePicture(*path, data)) {
        psLog("公众号图片消息保存失败");
        return;
      }
      auto self = weak.lock();
      if (!self) return;
      auto& items = self->chat().psMsgArray;
      // The list may have been reloaded during the fetch, so the row is found by msgId rather than
      // by a remembered index. The test comes before the decrement: three items are visited as 2,
      // 1, 0, and an empty list ends at once without wrapping the unsigned index.
      for (std::size_t i = items.size(); i-- > 0;) {
        if (auto r = recordOf(items[i]); r && r->msgId == record->msgId) {
          chat::talkSessionUtil::setPropertyOfConvRecord(*r);
          // Just written: never fetched again for this row.
          r->isBigPicExist = true;
          self->reloadTable();
          break;
        }
      }
    });
  });
}

std::string PSMsgDspUtil::getPSMsgImageUrl(const store::ConvRecord& record) {
  return std::string(kPicUrlPrefix) + "|" + record.conv_id + "|" + std::to_string(record.msgId) + "|" + record.msg_body;
}

std::shared_ptr<store::ConvRecord> PSMsgDspUtil::getConvRecordFromPSMsgImgUrl(const std::string& url) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = url.find('|', start);
    parts.push_back(url.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (parts.size() != 4) return nullptr;
  auto record = std::make_shared<store::ConvRecord>();
  record->conv_id = parts[1];
  record->msgId = platform::Value(parts[2]).intValue();
  record->msg_body = parts[3];
  return record;
}

// ---- taps ----

void PSMsgDspUtil::didSelectRowAtIndexPath(ui::IndexPath indexPath) { openArticle(indexPath); }

// ---- arrivals ----

void PSMsgDspUtil::displayRcvPsMsg(std::int32_t serviceId, std::int32_t serviceMsgId) {
  auto& c = chat();
  // Ignored unless this very account is on screen; both the talk type and the service id must
  // match.
  if (c.talkType != chat::kTalkTypeServiceAccount || !c.serviceModel || c.serviceModel->serviceId != serviceId) return;
  if (!appendArrival(serviceMsgId)) return;
  reloadTable();
  scrollToEnd();
}

// ---- sending ----

bool PSMsgDspUtil::sendPSMessage() {
  auto& c = chat();
  // The field is reset only after sendText succeeds, so a refused text stays there for the user.
  if (!c.messageTextField || !sendText(c.messageTextField->text())) return false;
  c.messageTextField->setText(" ");
  return true;
}

bool PSMsgDspUtil::saveMediaPsMsg(std::int32_t, const std::string&, std::int32_t, const std::string&) { return false; }

// ---- long-press menu ----

void PSMsgDspUtil::showMenu(ui::TableViewCell& cell, ui::IndexPath indexPath, double pointY) {
  // pointY is in table coordinates, so the cell's top is subtracted: a press at 530 on a cell
  // starting at 500 puts the menu 30 points down inside the cell, centred across the content
  // width.
  presentMenu(cell, indexPath, foundation::UIAdapterUtil::getTableCellContentWidth() / 2, pointY - cell.frame().y(), 0);
}

}  // namespace apps
