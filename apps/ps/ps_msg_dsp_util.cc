#include "apps/ps/ps_msg_dsp_util.h"

#include <algorithm>
#include <span>
#include <variant>

#include "agent/request_bodies.h"
#include "apps/ps/ps_msg_util.h"
#include "apps/ps/ps_screens.h"
#include "apps/ps_conn.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/chat_input_bar.h"
#include "chat/chat_pictures.h"
#include "chat/chat_seams.h"
#include "chat/render/msg_cells.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/organizational_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;
using chat::talkSessionViewController;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

namespace {

constexpr std::int64_t kPsTimeGapSeconds = 180;
constexpr std::int32_t kPsPageSize = 10;
constexpr double kPsLoadingRowHeight = 40;
constexpr double kPsLoadedRowHeight = 1;
constexpr int kPsTagHead = 200;
constexpr int kPsTagName = 202;
constexpr int kPsTagBubble = 204;
constexpr int kPsTagBubbleOther = 205;
constexpr int kPsTagPicIndicator = 302;
constexpr std::int32_t kPsSent = 1;
constexpr std::int32_t kPsSendFailed = 3;
constexpr std::int64_t kPsPictureMaxBytes = 20 << 20;
constexpr double kPsArticleSide = 100;
// Grey of a pressed news message's rows, and their colour once the menu hides.
constexpr double kPsPressedGrey = 0.9137;
constexpr double kPsReleasedGrey = 0.9686;
constexpr char kPsCopyAction[] = "copyAction";
constexpr char kPsDeleteAction[] = "deleteAction";

void psLog(const std::string& line) { foundation::LogUtil::debug(line); }

ServiceMessage* psNews(PSMsgItem& item) { return std::get_if<ServiceMessage>(&item); }
RecordPtr psRecord(const PSMsgItem& item) {
  const auto* r = std::get_if<RecordPtr>(&item);
  return r ? *r : nullptr;
}

void psAnimate(ui::View* view, bool on) {
  if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(view)) {
    if (on) {
      indicator->setHidden(false);
      indicator->startAnimating();
    } else {
      indicator->stopAnimating();
    }
  }
}

// The account's folder is made at sync; an account stored otherwise gets it here.
bool psSaveEncrypted(const std::string& path, const std::optional<platform::Data>& data) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) platform::createFolder(path.substr(0, slash));
  return files::EncryptFileManege::saveFileWithPath(path, data);
}

std::optional<platform::Data> psFetch(const std::string& address) {
  platform::HttpRequest request;
  request.url = address;
  request.maxBodyBytes = kPsPictureMaxBytes;
  const platform::HttpResponse reply = platform::HttpClient::shared().send(request);
  if (!reply.ok() || reply.body.empty()) return std::nullopt;
  return reply.body;
}

// The anchor of the long-press menu: it answers the chain for the two items
// and hands them to the util.
class PsMenuAnchor : public ui::View {
 public:
  explicit PsMenuAnchor(std::weak_ptr<PSMsgDspUtil> util) : ui::View(ui::Rect(0, 0, 1, 1)), util_(std::move(util)) {}
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override {
    auto util = util_.lock();
    return util && util->canPerformAction(std::string(action));
  }
  bool performAction(std::string_view action) override {
    auto util = util_.lock();
    if (!util) return false;
    if (action == kPsCopyAction) {
      util->copy();
    } else if (action == kPsDeleteAction) {
      util->deleteSelected();
    } else {
      return false;
    }
    util->menuHide();
    return true;
  }

 private:
  std::weak_ptr<PSMsgDspUtil> util_;
};

}  // namespace

std::shared_ptr<PSMsgDspUtil> PSMsgDspUtil::getUtil() {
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

// ---- opening ----

void PSMsgDspUtil::makeReadIfExistUnread() {
  auto& c = chat();
  if (!c.serviceModel) return;
  auto store = PublicServiceDAO::getDatabase();
  if (store->getUnreadMsgCountOfPS(c.serviceModel->serviceId) > 0) store->updateReadFlagOfPSMsg(c.serviceModel->serviceId);
}

void PSMsgDspUtil::viewServiceInfo() {
  auto& c = chat();
  if (!c.serviceModel || !c.navigationController()) return;
  auto detail = std::make_shared<PSDetailViewController>();
  detail->serviceId = c.serviceModel->serviceId;
  c.navigationController()->pushViewController(detail, true);
}

// ---- pages ----

void PSMsgDspUtil::prepareRecordAt(std::size_t index) {
  auto& items = chat().psMsgArray;
  if (auto record = psRecord(items[index])) {
    chat::talkSessionUtil::setPropertyOfConvRecord(*record);
    setTimeDisplay(*record, static_cast<std::int32_t>(index), items);
  }
}

void PSMsgDspUtil::loadRecords() {
  auto& c = chat();
  c.psMsgArray.clear();
  c.convRecordArray.clear();
  c.offset = 0;
  c.totalCount = 0;
  if (c.serviceModel) {
    auto store = PublicServiceDAO::getDatabase();
    const std::int32_t total = store->getServiceMsgCountByServiceId(c.serviceModel->serviceId);
    c.totalCount = total;
    c.limit = std::min(total, kPsPageSize);
    c.offset = total - c.limit;
    if (c.limit > 0) c.psMsgArray = store->getServiceMessageByServiceId(c.serviceModel->serviceId, c.limit, c.offset);
    for (std::size_t i = 0; i < c.psMsgArray.size(); ++i) prepareRecordAt(i);
  }
  reloadTable();
  scrollToEnd();
  c.initDraft();
  // The chat's menu bar follows the account shown.
  c.showAndHideRecordBtn();
}

void PSMsgDspUtil::loadOlderRecords() {
  auto& c = chat();
  if (!c.serviceModel) return;
  auto store = PublicServiceDAO::getDatabase();
  c.totalCount = store->getServiceMsgCountByServiceId(c.serviceModel->serviceId);
  const auto loaded = static_cast<std::int32_t>(c.psMsgArray.size());
  c.limit = std::min(kPsPageSize, std::max(0, c.totalCount - loaded));
  c.offset = std::max(0, c.totalCount - loaded - c.limit);
  if (c.limit > 0) {
    auto page = store->getServiceMessageByServiceId(c.serviceModel->serviceId, c.limit, c.offset);
    c.psMsgArray.insert(c.psMsgArray.begin(), page.begin(), page.end());
  }
  for (std::size_t i = 0; i < c.psMsgArray.size(); ++i) prepareRecordAt(i);
  const double before = c.chatTableView ? c.chatTableView->contentSize().height : 0;
  reloadTable();
  if (c.chatTableView) {
    auto& table = *c.chatTableView;
    // The item that was at the top stays in view.
    table.setContentOffset(ui::Point(table.contentOffset().x, table.contentSize().height - before));
  }
}

void PSMsgDspUtil::reloadTable() {
  if (auto table = chat().chatTableView) table->reloadData();
}

void PSMsgDspUtil::scrollToEnd() {
  auto& c = chat();
  if (c.psMsgArray.empty() || !c.chatTableView) return;
  std::size_t row = 0;
  if (auto* news = psNews(c.psMsgArray.back())) {
    if (news->detail.empty()) return;
    row = news->detail.size() - 1;
  }
  c.chatTableView->scrollToRow(ui::IndexPath::forRow(row, c.psMsgArray.size()), ui::TableViewScrollPosition::Bottom,
                               false);
}

void PSMsgDspUtil::setTimeDisplay(store::ConvRecord& record, std::int32_t index, const std::vector<PSMsgItem>& items) {
  if (index <= 0) {
    record.isTimeDisplay = true;
    return;
  }
  // The nearest earlier item that is news or shows its time; the first when none.
  std::size_t last = 0;
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(items.size())) - 1; i >= 0; --i) {
    const PSMsgItem& item = items[static_cast<std::size_t>(i)];
    const RecordPtr r = psRecord(item);
    if (!r || r->isTimeDisplay) {
      last = static_cast<std::size_t>(i);
      break;
    }
  }
  if (items.empty() || !psRecord(items[last])) {
    record.isTimeDisplay = true;
    return;
  }
  const std::int64_t mine = platform::Value(record.msg_time).longLongValue();
  const std::int64_t theirs = platform::Value(psRecord(items[last])->msg_time).longLongValue();
  record.isTimeDisplay = mine - theirs > kPsTimeGapSeconds;
}

// ---- table ----

std::size_t PSMsgDspUtil::getNumberOfSection() { return chat().psMsgArray.size() + 1; }

std::size_t PSMsgDspUtil::getRowCountOfSection(std::size_t section) {
  auto& items = chat().psMsgArray;
  if (section == 0) return 1;
  if (section > items.size()) return 0;
  if (auto* news = psNews(items[section - 1])) return news->detail.size();
  return 1;
}

double PSMsgDspUtil::getHeightOfIndexPath(ui::IndexPath indexPath) {
  auto& c = chat();
  if (indexPath.section == 0) return c.offset != 0 ? kPsLoadingRowHeight : kPsLoadedRowHeight;
  if (indexPath.section > c.psMsgArray.size()) return 0;
  PSMsgItem& item = c.psMsgArray[indexPath.section - 1];
  if (auto* news = psNews(item)) {
    if (news->detail.empty()) return 0;
    if (news->detail.size() == 1) return PSMsgUtil::getSinglePsMsgHeight(*news);
    return indexPath.row == 0 ? PSMsgUtil::getPSMsgRow0Height() : PSMsgUtil::kMultiRowHeight;
  }
  return chat::talkSessionUtil::getMsgBodyHeight(*psRecord(item));
}

double PSMsgDspUtil::getHeaderHeightOfSection(std::size_t section) {
  auto& items = chat().psMsgArray;
  if (section == 0 || section > items.size()) return 0;
  return psNews(items[section - 1]) ? PSMsgUtil::kHeaderHeight : 0;
}

std::shared_ptr<ui::View> PSMsgDspUtil::getHeaderViewOfSection(ui::TableView&, std::size_t section) {
  auto& items = chat().psMsgArray;
  if (section == 0 || section > items.size()) return nullptr;
  auto* news = psNews(items[section - 1]);
  if (!news) return nullptr;
  auto header = PSMsgUtil::headerViewWithReuseIdentifier(kHeaderViewID);
  PSMsgUtil::configureHeaderView(*header, *news);
  return header->contentViewPtr();
}

void PSMsgDspUtil::processWhenCellWillDisplay(ui::TableViewCell& cell, ui::IndexPath indexPath) {
  auto& c = chat();
  foundation::UIAdapterUtil::removeBackground(cell);
  if (indexPath.section == 0 || indexPath.section > c.psMsgArray.size()) return;
  if (psNews(c.psMsgArray[indexPath.section - 1]) && c.chatTableView) {
    foundation::UIAdapterUtil::customCellBackground(*c.chatTableView, cell, indexPath);
  }
}

std::shared_ptr<ui::TableViewCell> PSMsgDspUtil::getCellOfTableView(ui::TableView& table, ui::IndexPath indexPath) {
  auto& c = chat();
  if (indexPath.section == 0 || indexPath.section > c.psMsgArray.size()) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (!c.loadingIndic) {
      c.loadingIndic = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
      c.loadingIndic->setHidden(true);
    }
    c.loadingIndic->setFrame(ui::Rect(ui::Screen::bounds().size.width / 2 - 10, 10, 20, 20));
    cell->contentView().addSubview(c.loadingIndic);
    return cell;
  }
  PSMsgItem& item = c.psMsgArray[indexPath.section - 1];
  if (auto* news = psNews(item)) return newsCell(table, *news, indexPath.row);
  return recordCell(table, psRecord(item));
}

namespace {

// Taps on a new cell's head, and its long press, found again by position.
void psAttachGestures(ui::TableViewCell& cell, ui::TableView& table, const std::weak_ptr<PSMsgDspUtil>& util,
                      bool withHead) {
  std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
  std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
  if (withHead) {
    if (auto* head = cell.viewWithTag(kPsTagHead)) {
      head->setUserInteractionEnabled(true);
      head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakTable, util](ui::GestureRecognizer& g) {
        auto t = weakTable.lock();
        auto u = util.lock();
        if (!t || !u) return;
        if (auto path = t->indexPathForRowAtPoint(g.locationInView(t.get())); path && path->section > 0) {
          u->viewUserInfo(static_cast<std::int32_t>(path->section) - 1);
        }
      }));
    }
  }
  cell.addGestureRecognizer(
      std::make_shared<ui::LongPressGestureRecognizer>([weakTable, weakCell, util](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Began) return;
        auto t = weakTable.lock();
        auto u = util.lock();
        auto v = std::dynamic_pointer_cast<ui::TableViewCell>(weakCell.lock());
        if (!t || !u || !v) return;
        const ui::Point at = g.locationInView(t.get());
        if (auto path = t->indexPathForRowAtPoint(at); path && path->section > 0) u->showMenu(*v, *path, at.y);
      }));
}

}  // namespace

std::shared_ptr<ui::TableViewCell> PSMsgDspUtil::recordCell(ui::TableView& table, const RecordPtr& record) {
  auto& c = chat();
  const bool picture = record->msg_type == store::kMsgTypePic;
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
    psAttachGestures(*cell, table, weak_from_this(), true);
    if (picture) chat::ChatCellHooks::attach(chat::chatScreenCellHooks().addSingleTapToPicViewOfCell, *cell);
  }
  chat::talkSessionUtil::configureCell(*cell, *record);
  if (record->msg_flag == 1 && c.serviceModel) {
    if (auto* head = dynamic_cast<ui::ImageView*>(cell->viewWithTag(kPsTagHead))) {
      head->setImage(PSUtil::getServiceLogo(*c.serviceModel));
    }
    if (auto* name = dynamic_cast<ui::Label*>(cell->viewWithTag(kPsTagName))) name->setText(c.serviceModel->serviceName);
  }
  psAnimate(cell->viewWithTag(kPsTagPicIndicator), false);
  if (picture && record->msg_flag == 1 && !record->isBigPicExist) {
    psAnimate(cell->viewWithTag(kPsTagPicIndicator), true);
    if (!record->isDownLoading) {
      record->isDownLoading = true;
      autoDownloadPSPicMsgImage(*cell, record);
    }
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> PSMsgDspUtil::newsCell(ui::TableView& table, ServiceMessage& message,
                                                          std::size_t row) {
  if (row >= message.detail.size()) return std::make_shared<ui::TableViewCell>();
  ServiceMessageDetail& article = message.detail[row];
  std::shared_ptr<ui::TableViewCell> cell;
  if (message.detail.size() == 1) {
    cell = table.dequeueReusableCell(kSingleMsgCellID);
    if (!cell) {
      cell = PSMsgUtil::singlePsMsgTableViewCellWithReuseIdentifier(kSingleMsgCellID);
      psAttachGestures(*cell, table, weak_from_this(), false);
    }
    PSMsgUtil::configureSinglePsMsgCell(*cell, message);
  } else {
    cell = table.dequeueReusableCell(kMultiMsgCellID);
    if (!cell) {
      cell = PSMsgUtil::multiPsMsgTableViewCellWithReuseIdentifier(kMultiMsgCellID);
      psAttachGestures(*cell, table, weak_from_this(), false);
    }
    PSMsgUtil::configureMultiPsMsgCell(*cell, article);
  }
  ui::View* indicator = cell->viewWithTag(PSMsgUtil::kTagIndicator);
  if (article.isPicExists) {
    psAnimate(indicator, false);
  } else if (article.isPicDownloading) {
    psAnimate(indicator, true);
  } else {
    article.isPicDownloading = true;
    autoDownloadPic(*cell, article);
  }
  return cell;
}

// ---- pictures ----

std::optional<std::string> PSMsgDspUtil::fetchableAddress(const std::string& text) {
  const std::string address = foundation::StringUtil::trimString(text);
  const auto url = platform::parseUrl(address);
  if (!url.ok()) return std::nullopt;
  if (url->scheme != "http" && url->scheme != "https") return std::nullopt;
  return address;
}

std::optional<platform::Data> PSMsgDspUtil::fetchArticlePicture(const std::string& msgUrl, double width,
                                                                double height) {
  const auto address = fetchableAddress(msgUrl);
  if (!address) return std::nullopt;
  const auto data = psFetch(*address);
  if (!data) return std::nullopt;
  auto image = ui::Image::decode(std::span<const std::uint8_t>(*data));
  if (!image.ok()) return std::nullopt;
  const ui::Image scaled = foundation::imageByScalingAndCroppingForSize(image.value(), ui::Size(width, height));
  if (auto png = scaled.encodePng()) return std::move(png).value();
  if (auto jpeg = scaled.encodeJpeg(1.0)) return std::move(jpeg).value();
  return std::nullopt;
}

void PSMsgDspUtil::autoDownloadPSPicMsgImage(ui::TableViewCell& cell, const RecordPtr& record) {
  ui::View* indicator = cell.viewWithTag(kPsTagPicIndicator);
  psAnimate(indicator, true);
  std::weak_ptr<ui::View> weakIndicator = indicator ? indicator->weak_from_this() : std::weak_ptr<ui::View>();
  std::weak_ptr<PSMsgDspUtil> weak = weak_from_this();
  const std::string body = record->msg_body;
  platform::makeSerialQueue("download ps pic msg image")->async([weak, weakIndicator, record, body] {
    std::optional<platform::Data> data;
    if (auto address = fetchableAddress(body)) {
      psLog(std::string(__func__) + " url is " + *address);
      data = psFetch(*address);
    } else {
      psLog(std::string(__func__) + " refused a picture address that is not http or https");
    }
    const bool isPicture = data && ui::Image::decode(std::span<const std::uint8_t>(*data)).ok();
    platform::mainQueue().async([weak, weakIndicator, record, data = std::move(data), isPicture] {
      record->isDownLoading = false;
      if (auto indicator = weakIndicator.lock()) psAnimate(indicator.get(), false);
      if (!isPicture) return;
      const auto path = PSMsgUtil::getPSPicMsgImagePath(*record);
      if (!path || !psSaveEncrypted(*path, data)) {
        psLog("公众号图片消息保存失败");
        return;
      }
      auto self = weak.lock();
      if (!self) return;
      auto& items = self->chat().psMsgArray;
      for (std::size_t i = items.size(); i-- > 0;) {
        if (auto r = psRecord(items[i]); r && r->msgId == record->msgId) {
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

void PSMsgDspUtil::autoDownloadPic(ui::TableViewCell& cell, ServiceMessageDetail& detail) {
  ui::View* indicator = cell.viewWithTag(PSMsgUtil::kTagIndicator);
  psAnimate(indicator, true);
  std::weak_ptr<ui::View> weakIndicator = indicator ? indicator->weak_from_this() : std::weak_ptr<ui::View>();
  std::weak_ptr<PSMsgDspUtil> weak = weak_from_this();
  const ServiceMessageDetail article = detail;
  const ui::Size target = article.row == 0 ? ui::Size(PSMsgUtil::getMaxContentWidth(), PSMsgUtil::getPSBigPicHeight())
                                           : ui::Size(kPsArticleSide, kPsArticleSide);
  platform::makeSerialQueue("download ps detail msg pic")->async([weak, weakIndicator, article, target] {
    std::optional<platform::Data> encoded = fetchArticlePicture(article.msgUrl, target.width, target.height);
    platform::mainQueue().async([weak, weakIndicator, article, encoded = std::move(encoded)] {
      if (auto indicator = weakIndicator.lock()) psAnimate(indicator.get(), false);
      auto self = weak.lock();
      if (!self) return;
      auto& items = self->chat().psMsgArray;
      std::vector<ui::IndexPath> rows;
      for (std::size_t i = items.size(); i-- > 0;) {
        auto* news = psNews(items[i]);
        if (!news || news->msgId != article.serviceMsgId) continue;
        for (auto& d : news->detail) {
          if (d.msgId == article.msgId) d.isPicDownloading = false;
        }
        rows.push_back(ui::IndexPath::forRow(static_cast<std::size_t>(std::max(0, article.row)), i + 1));
      }
      if (!encoded) return;
      const auto path = PSMsgUtil::getDtlImgPath(article);
      if (!path || !psSaveEncrypted(*path, encoded)) return;
      if (auto table = self->chat().chatTableView; table && !rows.empty()) {
        table->reloadRows(rows, ui::TableViewRowAnimation::None);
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

void PSMsgDspUtil::didSelectRowAtIndexPath(ui::IndexPath indexPath) {
  auto& items = chat().psMsgArray;
  if (indexPath.section == 0 || indexPath.section > items.size()) return;
  auto* news = psNews(items[indexPath.section - 1]);
  if (!news || indexPath.row >= news->detail.size()) return;
  const std::string link = foundation::StringUtil::trimString(news->detail[indexPath.row].msgLink);
  if (!link.empty()) openWebUrl(link);
}

void PSMsgDspUtil::openWebUrl(const std::string& url) {
  auto& c = chat();
  auto* nav = c.navigationController();
  if (!nav) return;
  auto web = std::make_shared<openWebViewController>();
  web->customTitle = c.serviceModel ? c.serviceModel->serviceName : std::string();
  web->setUrlstr(url);
  web->fromtype = 1;
  // The page gets the user's information only from an allowed origin
  // (installUserInfoScript checks it); other pages open without it.
  web->needUserInfo = true;
  nav->pushViewController(web, true);
}

void PSMsgDspUtil::viewUserInfo(std::int32_t index) {
  auto& c = chat();
  if (index < 0 || static_cast<std::size_t>(index) >= c.psMsgArray.size()) return;
  const RecordPtr record = psRecord(c.psMsgArray[static_cast<std::size_t>(index)]);
  if (record && record->msg_flag == 0) {
    contacts::organizationalViewController::openUserInfoById(connection::conn::getConn().userId.get(), c);
    return;
  }
  viewServiceInfo();
}

// ---- arrivals ----

void PSMsgDspUtil::displayRcvPsMsg(std::int32_t serviceId, std::int32_t serviceMsgId) {
  auto& c = chat();
  if (c.talkType != chat::kTalkTypeServiceAccount || !c.serviceModel || c.serviceModel->serviceId != serviceId) return;
  auto store = PublicServiceDAO::getDatabase();
  ServiceMessage message = store->getMessageByServiceMsgId(serviceMsgId);
  if (message.msgId == 0) return;
  if (message.msgType == kPSMsgNews) {
    c.psMsgArray.emplace_back(std::move(message));
  } else {
    auto record = std::make_shared<store::ConvRecord>();
    PublicServiceDAO::convertServiceMessage(message, *record);
    c.psMsgArray.emplace_back(record);
    prepareRecordAt(c.psMsgArray.size() - 1);
  }
  store->updateReadFlagByServiceMsgId(serviceMsgId);
  reloadTable();
  scrollToEnd();
}

// ---- sending ----

bool PSMsgDspUtil::fitsOneRequest(const std::string& text, std::int32_t serviceId) {
  auto& c = connection::conn::getConn();
  std::string fromUser;
  if (auto emp = store::uVarloDAO::getDatabase().getEmployeeById(c.userId.get())) fromUser = emp->empCode.get();
  if (fromUser.empty()) fromUser = c.user_code.get();
  const auto json = platform::writeJson(platform::Value(text), {platform::JsonStyle::Compact, true});
  if (!json.ok()) return false;
  agent::PsDataRequest request;
  request.fromUser = fromUser;
  request.toUser = serviceId;
  request.msgType = "upMessage";
  request.text = *json;
  std::vector<std::uint8_t> out(kMaxRequestBytes * 8);
  const agent::SizeResult written = agent::writePsData(request, out);
  return written.ok() && written.size <= kMaxRequestBytes;
}

bool PSMsgDspUtil::sendPSMessage() {
  auto& c = chat();
  if (!c.serviceModel || !c.messageTextField) return false;
  const std::string text = foundation::StringUtil::trimString(c.messageTextField->text());
  if (text.empty()) return false;
  if (!fitsOneRequest(text, c.serviceModel->serviceId)) {
    // Refused before storing: the input keeps the text.
    foundation::UserTipsUtil::showAlert("输入超长！");
    return false;
  }
  ServiceMessage message;
  message.msgBody = text;
  message.msgFlag = 0;
  message.msgTime = connection::conn::getConn().getCurrentTime();
  message.msgType = kPSMsgText;
  message.serviceId = c.serviceModel->serviceId;
  message.sendFlag = 0;
  auto store = PublicServiceDAO::getDatabase();
  if (!store->saveServiceMessage(message)) return false;
  auto record = std::make_shared<store::ConvRecord>();
  PublicServiceDAO::convertServiceMessage(message, *record);
  c.psMsgArray.emplace_back(record);
  prepareRecordAt(c.psMsgArray.size() - 1);
  reloadTable();
  scrollToEnd();
  message.sendFlag = sendPSMsg(message) ? kPsSent : kPsSendFailed;
  record->send_flag = message.sendFlag;
  store->updateSendFlagOfServiceMessage(message);
  reloadTable();
  c.messageTextField->setText(" ");
  return true;
}

bool PSMsgDspUtil::saveMediaPsMsg(std::int32_t, const std::string&, std::int32_t, const std::string&) { return false; }

// ---- long-press menu ----

void PSMsgDspUtil::showMenu(ui::TableViewCell& cell, ui::IndexPath indexPath, double pointY) {
  auto& c = chat();
  if (indexPath.section == 0 || indexPath.section > c.psMsgArray.size()) return;
  // The earlier menu's row is released before this one is pressed.
  if (c.editIndexPath) menuHide();
  auto& menu = ui::EditMenu::sharedMenuController();
  if (menu.isMenuVisible()) foundation::UIAdapterUtil::dismissMenu();
  c.editIndexPath = indexPath;
  double x = foundation::UIAdapterUtil::getTableCellContentWidth() / 2;
  PSMsgItem& item = c.psMsgArray[indexPath.section - 1];
  if (auto record = psRecord(item)) {
    ui::View* bubble = cell.viewWithTag(kPsTagBubble);
    if (!bubble || bubble->isHidden()) bubble = cell.viewWithTag(kPsTagBubbleOther);
    if (bubble) x = bubble->frame().midX() + (record->msg_flag == 1 ? 5 : -5);
  } else {
    paintNewsRows(indexPath.section, kPsPressedGrey);
  }
  auto anchor = std::make_shared<PsMenuAnchor>(weak_from_this());
  const double y = pointY - cell.frame().y();
  anchor->setFrame(ui::Rect(x, y, 1, 1));
  cell.addSubview(anchor);
  anchor->becomeFirstResponder();
  menu.setMenuItems({ui::MenuItem{foundation::StringUtil::getLocalizableString("copy"), kPsCopyAction},
                     ui::MenuItem{foundation::StringUtil::getLocalizableString("delete"), kPsDeleteAction}});
  menu.setTargetRect(ui::Rect(0, 0, 1, 1), anchor.get());
  // A menu closed without a choice releases its row too. The menu hides
  // before its chosen action runs, so the release waits a turn and is
  // skipped once the action has released the row.
  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.removeObserver(this, platform::UIMenuControllerWillHideMenuNotification);
  std::weak_ptr<PSMsgDspUtil> weak = weak_from_this();
  std::weak_ptr<ui::View> weakAnchor = anchor;
  centre.addObserver(this, platform::UIMenuControllerWillHideMenuNotification, platform::Value(),
                     [weak, weakAnchor, indexPath](const platform::Notification&) {
                       platform::mainQueue().async([weak, weakAnchor, indexPath] {
                         if (auto shownAnchor = weakAnchor.lock()) shownAnchor->removeFromSuperview();
                         auto self = weak.lock();
                         if (!self || ui::EditMenu::sharedMenuController().isMenuVisible()) return;
                         platform::NotificationCenter::defaultCenter().removeObserver(
                             self.get(), platform::UIMenuControllerWillHideMenuNotification);
                         const auto& pressed = self->chat().editIndexPath;
                         if (pressed && *pressed == indexPath) self->menuHide();
                       });
                     });
  menuDisplay();
  menu.setMenuVisible(true, true);
}

bool PSMsgDspUtil::canPerformAction(const std::string& action) const {
  auto& c = chat();
  if (!c.editIndexPath || c.editIndexPath->section == 0 || c.editIndexPath->section > c.psMsgArray.size()) return false;
  if (action == kPsDeleteAction) return true;
  if (action == kPsCopyAction) {
    const RecordPtr record = psRecord(c.psMsgArray[c.editIndexPath->section - 1]);
    return record && record->msg_type == store::kMsgTypeText;
  }
  return false;
}

void PSMsgDspUtil::paintNewsRows(std::size_t section, double grey) {
  auto table = chat().chatTableView;
  if (!table) return;
  for (std::size_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
    if (auto* cell = table->cellForRow(ui::IndexPath::forRow(row, section))) {
      cell->setBackgroundColor(ui::Color::rgba(grey, grey, grey, 1));
    }
  }
}

void PSMsgDspUtil::menuDisplay() {
  auto& c = chat();
  if (!c.editIndexPath || !c.chatTableView) return;
  if (auto* cell = c.chatTableView->cellForRow(*c.editIndexPath)) {
    ui::View* bubble = cell->viewWithTag(kPsTagBubble);
    if (!bubble || bubble->isHidden()) bubble = cell->viewWithTag(kPsTagBubbleOther);
    if (bubble) bubble->setAlpha(0.7);
  }
}

void PSMsgDspUtil::menuHide() {
  auto& c = chat();
  if (!c.editIndexPath) return;
  unhighlightRow(*c.editIndexPath);
  c.editIndexPath.reset();
}

void PSMsgDspUtil::unhighlightRow(ui::IndexPath path) {
  auto& c = chat();
  if (path.section > 0 && path.section <= c.psMsgArray.size() && psNews(c.psMsgArray[path.section - 1])) {
    paintNewsRows(path.section, kPsReleasedGrey);
  } else if (c.chatTableView) {
    if (auto* cell = c.chatTableView->cellForRow(path)) {
      for (int tag : {kPsTagBubble, kPsTagBubbleOther}) {
        if (auto* bubble = cell->viewWithTag(tag)) bubble->setAlpha(1);
      }
    }
  }
}

void PSMsgDspUtil::copy() {
  auto& c = chat();
  if (!c.editIndexPath || c.editIndexPath->section == 0 || c.editIndexPath->section > c.psMsgArray.size()) return;
  const RecordPtr record = psRecord(c.psMsgArray[c.editIndexPath->section - 1]);
  if (record && record->msg_type == store::kMsgTypeText) ui::Pasteboard::generalPasteboard().setString(record->msg_body);
}

void PSMsgDspUtil::deleteSelected() {
  auto& c = chat();
  if (!c.editIndexPath || c.editIndexPath->section == 0 || c.editIndexPath->section > c.psMsgArray.size()) return;
  const std::size_t section = c.editIndexPath->section;
  // The row's cell goes back for reuse: not with a dimmed bubble.
  unhighlightRow(*c.editIndexPath);
  PSMsgItem& item = c.psMsgArray[section - 1];
  auto store = PublicServiceDAO::getDatabase();
  std::int32_t serviceId = c.serviceModel ? c.serviceModel->serviceId : 0;
  if (auto* news = psNews(item)) {
    serviceId = news->serviceId;
    store->deleteServiceMessage(*news);
  } else if (auto record = psRecord(item)) {
    ServiceMessage message;
    message.msgType = record->msg_type == store::kMsgTypePic ? kPSMsgPicture : kPSMsgText;
    message.msgId = record->msgId;
    message.serviceId = platform::Value(record->conv_id).intValue();
    serviceId = message.serviceId;
    store->deleteServiceMessage(message);
  }
  c.psMsgArray.erase(c.psMsgArray.begin() + static_cast<std::ptrdiff_t>(section - 1));
  if (c.chatTableView) c.chatTableView->deleteSections({section}, ui::TableViewRowAnimation::None);
  c.editIndexPath.reset();
  // The conversation list shows what is now the newest message.
  store->refreshLastMessageOfService(serviceId);
}

}  // namespace apps
