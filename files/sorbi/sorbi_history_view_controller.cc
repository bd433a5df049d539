/*
 * Lists the waiting, running and failed photo uploads above the done ones, and drives the event
 * that the store marks as uploading. A pass starts in getToken, which fetches missing tokens and
 * queues the photos; the queue's callbacks record the results, and once no unfinished photo is
 * left check_is_sucess has the event verified. checkComplete then marks it done and starts the
 * next, while any failure goes to failPass. The store holds the true state: readyArray_ and
 * dataArray_ are copies that must be reloaded or edited along with it. Visible dots mark a live
 * pass, and verification_ an outstanding check.
 */
#include "files/sorbi/sorbi_history_view_controller.h"

#include <algorithm>

#include "files/sorbi/sorbi_dao.h"
#include "files/sorbi/sorbi_pre_view_controller.h"
#include "files/sorbi/sorbi_service.h"
#include "files/sorbi/sorbi_upload_view_controller.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/resource_images.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/ui/alert.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

namespace files {
namespace {

namespace ui = platform::ui;

constexpr ui::Color kSorbiHistoryBackground = ui::Color::rgb255(235, 240, 244);
// Used both in the controller's view and inside a cell, where it falls in the band of the status
// label (120 to 150).
constexpr ui::Rect kSorbiDotsFrame{75, 130, 80, 10};
// One x per thumbnail, 60 apart for a width of 55. The cell indexes this up to kSorbiMaxPhotos, so
// raising that constant needs more entries here.
constexpr double kSorbiThumbX[] = {15, 75, 135, 195, 255};

// A value that is not a string gives an empty text, so callers need no type check of their own.
std::string sorbiUserInfoText(const platform::HttpResponse& response, std::string_view key) {
  const platform::Value& value = response.userInfo[key];
  return value.isString() ? value.string() : std::string();
}

// One row of the list: a card with the event's summary, its state, up to
// five thumbnails and, for a failed event, the edit button.
class SorbiHistoryCell : public ui::TableViewCell {
 public:
  // Builds the fixed layout once; cellForRow fills in what depends on the event. Views added later
  // lie above earlier ones, and the two buttons rely on that to receive the taps.
  explicit SorbiHistoryCell(std::string reuseIdentifier)
      : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = foundation::UIAdapterUtil::getTableCellContentWidth();
    card = std::make_shared<ui::ImageView>(ui::Rect{5, 5, width - 10, 150});
    card->setTag(SorbiHistoryViewController::kCardTag);
    stateIcon = std::make_shared<ui::ImageView>(ui::Rect{15, 10, 25, 25});
    stateIcon->setTag(SorbiHistoryViewController::kStateIconTag);
    summary = std::make_shared<ui::Label>(ui::Rect{45, 10, 280, 30});
    summary->setTag(SorbiHistoryViewController::kSummaryTag);
    summary->setFont(ui::Font::systemFont(14));
    auto line = std::make_shared<ui::View>(ui::Rect{10, 40, width - 20, 1});
    line->setBackgroundColor(ui::Color::lightGrayColor());
    status = std::make_shared<ui::Label>(ui::Rect{15, 120, width - 40, 30});
    status->setTag(SorbiHistoryViewController::kStatusTag);
    status->setFont(ui::Font::systemFont(14));
    // The order here is the stacking order: the card comes first because it is the background of
    // all the others.
    for (auto& view : std::initializer_list<std::shared_ptr<ui::View>>{card, stateIcon, summary, line, status}) {
      contentView().addSubview(view);
    }
    for (int i = 0; i < kSorbiMaxPhotos; ++i) {
      thumbnails[i] = std::make_shared<ui::ImageView>(ui::Rect{kSorbiThumbX[i], 55, 55, 60});
      // The thumbnails take consecutive tags from kThumbnailTag on, so no other tag of the cell
      // may fall within that run.
      thumbnails[i]->setTag(SorbiHistoryViewController::kThumbnailTag + i);
      contentView().addSubview(thumbnails[i]);
    }
    // A clear button over the row of thumbnails, added after them so that a tap on a photo reaches
    // it.
    photoButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{15, 55, 290, 60});
    photoButton->setTag(SorbiHistoryViewController::kPhotoButtonTag);
    photoButton->setBackgroundColor(ui::Color::clearColor());
    contentView().addSubview(photoButton);
    // Covers the summary line, so the whole line is the tap area and not just the arrow.
    // cellForRow hides it unless the event has failed.
    editButton = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{15, 10, 290, 29});
    editButton->setTag(SorbiHistoryViewController::kEditButtonTag);
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{width - 50, 7, 15, 15});
    arrow->setImage(foundation::StringUtil::getImageByResName("sxuan_up.png"));
    editButton->addSubview(arrow);
    contentView().addSubview(editButton);
  }
  const char* className() const override { return "SorbiHistoryCell"; }

  std::shared_ptr<ui::ImageView> card;
  std::shared_ptr<ui::ImageView> stateIcon;
  std::shared_ptr<ui::Label> summary;
  std::shared_ptr<ui::Label> status;
  std::shared_ptr<ui::ImageView> thumbnails[kSorbiMaxPhotos];
  std::shared_ptr<ui::Button> photoButton;
  std::shared_ptr<ui::Button> editButton;
  // The event shown at present. The button handlers read it at the time of the tap, so a reused
  // cell acts for its new row.
  std::string uploadId;
};

}  // namespace

SorbiHistoryViewController::SorbiHistoryViewController() = default;

SorbiHistoryViewController::~SorbiHistoryViewController() {
  // The answer handler holds only a weak pointer to the controller, so cancelling here just ends a
  // request whose answer nobody would use.
  if (verification_) verification_->cancel();
}

// ---- building and showing ----

void SorbiHistoryViewController::viewDidLoad() {
  view()->setBackgroundColor(kSorbiHistoryBackground);
  // The bar buttons get a weak pointer: the controller owns its navigation item, and a strong one
  // would keep both alive in a cycle.
  std::weak_ptr<SorbiHistoryViewController> weak = sharedAs<SorbiHistoryViewController>();
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), "上传", [weak] {
    if (auto self = weak.lock()) self->uploadButtonPressed();
  });

  const ui::Rect bounds = view()->bounds();
  sorbiUploadTable_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, bounds.width(), bounds.height() - 44},
                                                      ui::TableViewStyle::Plain);
  sorbiUploadTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  sorbiUploadTable_->setBackgroundColor(ui::Color::whiteColor());
  sorbiUploadTable_->setShowsVerticalScrollIndicator(false);
  sorbiUploadTable_->setShowsHorizontalScrollIndicator(false);
  sorbiUploadTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  sorbiUploadTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(sorbiUploadTable_);

  // Not added to the view here; getSorbiUploadNewest installs it as the table's footer, so it must
  // exist before that call below.
  tipLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, bounds.width(), 30});
  tipLabel_->setText("加载中...");
  tipLabel_->setFont(ui::Font::systemFont(14));
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);

  webView_ = std::make_shared<ui::AnimatedImageView>(kSorbiDotsFrame);
  // Without the file the view merely has no animation; its hidden flag still serves as the mark of
  // a running pass.
  if (auto path = foundation::StringUtil::getResPath("sorbe_dot", "gif")) {
    webView_->setAnimatedImage(ui::AnimatedImage::fromFile(*path));
  }
  webView_->setHidden(true);
  view()->addSubview(webView_);

  NoPhotoTipLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 160, bounds.width(), 30});
  NoPhotoTipLabel_->setText("无上传纪录");
  NoPhotoTipLabel_->setTextAlignment(ui::TextAlignment::Center);
  NoPhotoTipLabel_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(NoPhotoTipLabel_);

  // This call appends to dataArray_, which is still empty here. The empty label comes last because
  // it depends on both lists.
  getSorbiUploadNewest();
  reloadPending();
  sorbiUploadTable_->reloadData();
  updateEmptyLabel();
}

void SorbiHistoryViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // As the me tab's entry does before pushing it (also when opened by name).
  foundation::UIAdapterUtil::hideTabBar(*this);
  // The table is created in viewDidLoad; without it there are no lists to refresh.
  if (!sorbiUploadTable_) return;
  refreshLists();
  // The store is asked afresh on each appearance, since another screen may have queued or changed
  // an event meanwhile.
  if (!SorbiDAO::getDatabase().getSorbiUploadingEvent()) {
    showDots(false);
    return;
  }
  showDots(true);
  std::weak_ptr<SorbiHistoryViewController> weak = sharedAs<SorbiHistoryViewController>();
  // getToken looks the event up again after the delay, so a change in between does no harm.
  // Several appearances can post several calls; the extra ones stop at the checks for a pending
  // verification or a filled queue.
  platform::RunLoop::main().postAfter(kPassDelay, [weak] {
    if (auto self = weak.lock()) self->getToken();
  });
}

void SorbiHistoryViewController::refreshLists() {
  reloadPending();
  // Must come before getSorbiUploadNewest, which appends: otherwise the first page would be listed
  // twice.
  dataArray_.clear();
  getSorbiUploadNewest();
  // The list is back to its first page, so an offset from further down might point past its end.
  sorbiUploadTable_->setContentOffset({0, 0});
  sorbiUploadTable_->reloadData();
  updateEmptyLabel();
}

// Has to follow every change of an upload state in the store, because the rows take their state
// from this copy.
void SorbiHistoryViewController::reloadPending() { readyArray_ = SorbiDAO::getDatabase().getReadyForUploadEvent(); }

void SorbiHistoryViewController::updateEmptyLabel() {
  // The label shows only when both sections are empty.
  NoPhotoTipLabel_->setHidden(!(readyArray_.empty() && dataArray_.empty()));
}

void SorbiHistoryViewController::showDots(bool shown) {
  webView_->setHidden(!shown);
  if (shown) {
    webView_->startAnimating();
  } else {
    webView_->stopAnimating();
  }
}

// More than a display question: failPass uses it to tell whether the pass is still open. False
// before viewDidLoad has made the view.
bool SorbiHistoryViewController::dotsShown() const { return webView_ && !webView_->isHidden(); }

// ---- paging of the done events ----

void SorbiHistoryViewController::getSorbiUploadNewest() {
  // Loads the first page of done events and resets the paging. It appends, so the caller must hand
  // it an empty dataArray_.
  auto& store = SorbiDAO::getDatabase();
  totalCount_ = store.getSorbiUploadEventCount();
  // More events than one page holds: the loading label goes under the table, as a sign that more
  // follows. Otherwise the single page takes them all and no footer is needed.
  if (totalCount_ > kPageSize) {
    sorbiUploadTable_->setTableFooterView(tipLabel_);
    limit_ = kPageSize;
  } else {
    sorbiUploadTable_->setTableFooterView(nullptr);
    limit_ = totalCount_;
  }
  offset_ = 0;
  const auto page = store.getSorbiUploadEventByLimit(limit_, offset_);
  dataArray_.insert(dataArray_.end(), page.begin(), page.end());
}

void SorbiHistoryViewController::getHistoryRecord() {
  auto& store = SorbiDAO::getDatabase();
  // Counted again for each page, as events may have been deleted since the last one.
  totalCount_ = store.getSorbiUploadEventCount();
  loadCount_ = static_cast<std::int32_t>(dataArray_.size());
  // Nothing left to load, so the loading footer goes. It is still there right after the last page
  // and disappears when the end is reached once more.
  if (totalCount_ - loadCount_ < 1) {
    sorbiUploadTable_->setTableFooterView(nullptr);
    return;
  }
  // With 12 rows loaded of 15, the limit is the smaller of kPageSize and 3, and the offset is 12.
  // The offset is right only while dataArray_ matches the start of the store's list, which is why
  // deleteRow removes the event from both.
  limit_ = std::min(kPageSize, totalCount_ - loadCount_);
  offset_ = loadCount_;
  const auto page = store.getSorbiUploadEventByLimit(limit_, offset_);
  dataArray_.insert(dataArray_.end(), page.begin(), page.end());
  sorbiUploadTable_->reloadData();
}

void SorbiHistoryViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != sorbiUploadTable_.get()) return;
  // The offset at which the last row touches the lower edge: content 1000 high in a table of 400
  // gives 600.
  const double bottom = scrollView.contentSize().height - scrollView.bounds().height();
  if (scrollView.contentOffset().y == bottom) getHistoryRecord();
}

// ---- navigation ----

void SorbiHistoryViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SorbiHistoryViewController::uploadButtonPressed() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<SorbiUploadViewController>(), true);
}

void SorbiHistoryViewController::modifyAction(const std::string& uploadId) {
  auto form = std::make_shared<SorbiUploadViewController>();
  // Set before the push, so the form knows which event it edits by the time its view loads.
  form->setModify_type_upload_id(uploadId);
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

void SorbiHistoryViewController::see_pic_buttonAction(const std::string& uploadId) {
  auto preview = std::make_shared<SorbiPreViewController>();
  // The paths are read at the tap, not taken from the row, so the preview gets the photos as
  // stored now.
  preview->setDataArray(SorbiDAO::getDatabase().getSorbiUploadImageListPathBy(uploadId));
  if (auto* nav = navigationController()) nav->pushViewController(preview, true);
}

// ---- table ----

const sorbiUploadEventObject* SorbiHistoryViewController::eventAt(ui::IndexPath indexPath) const {
  // Section 0 holds the pending events and section 1 the done ones. A row past the end gives null.
  // The pointer leads into the list itself, so it is valid only until that list is reloaded or
  // changed.
  const auto& list = indexPath.section == 0 ? readyArray_ : dataArray_;
  return indexPath.row < list.size() ? &list[indexPath.row] : nullptr;
}

std::size_t SorbiHistoryViewController::numberOfSections(ui::TableView&) { return 2; }

std::size_t SorbiHistoryViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section == 0 ? readyArray_.size() : dataArray_.size();
}

double SorbiHistoryViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> SorbiHistoryViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Each section has its own pool of reusable cells. Both hold the same cell type, so the cast
  // works for either.
  const std::string identifier = indexPath.section == 0 ? "Cell1" : "Cell2";
  auto cell = std::dynamic_pointer_cast<SorbiHistoryCell>(table.dequeueReusableCell(identifier));
  if (!cell) {
    cell = std::make_shared<SorbiHistoryCell>(identifier);
    // Handlers are attached once, when the cell is made. Doing it on each reuse would pile them
    // up, and one tap would open several screens. The cell is held weakly because it owns the
    // buttons that own the handlers.
    std::weak_ptr<SorbiHistoryViewController> weak = sharedAs<SorbiHistoryViewController>();
    std::weak_ptr<SorbiHistoryCell> weakCell = cell;
    cell->photoButton->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                                 [weak, weakCell](ui::Control&, ui::ControlEvent) {
                                   auto self = weak.lock();
                                   auto c = weakCell.lock();
                                   if (self && c) self->see_pic_buttonAction(c->uploadId);
                                 });
    cell->editButton->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                                [weak, weakCell](ui::Control&, ui::ControlEvent) {
                                  auto self = weak.lock();
                                  auto c = weakCell.lock();
                                  if (self && c) self->modifyAction(c->uploadId);
                                });
  }
  const sorbiUploadEventObject* event = eventAt(indexPath);
  if (!event) return cell;
  cell->uploadId = event->upload_id;
  cell->summary->setText(event->show_str);
  const std::int32_t state = event->upload_state;
  // The section decides whether an event counts as done; the stored state only tells the pending
  // ones apart.
  const bool done = indexPath.section == 1;
  const bool failed = !done && state == kSorbiFailed;
  cell->card->setImage(foundation::StringUtil::getImageByResName(done ? "fly_gray.png" : failed ? "fly_red.png" : "fly_blue.png"));
  cell->stateIcon->setImage(
      foundation::StringUtil::getImageByResName(done ? "fly_2.png" : failed ? "fly_error.png" : "fly_ing.png"));
  if (done) {
    cell->status->setText(foundation::StringUtil::getDisplayTime(event->create_time));
    cell->status->setTextAlignment(ui::TextAlignment::Right);
    cell->status->setTextColor(ui::Color::blackColor());
  } else {
    // Alignment and colour are set in both branches, since a reused cell still has those of its
    // former row.
    cell->status->setTextAlignment(ui::TextAlignment::Left);
    cell->status->setTextColor(failed ? ui::Color::redColor() : ui::Color::blackColor());
    cell->status->setText(failed ? "上传失败" : state == kSorbiUploading ? "正在上传" : "正在等待上传...");
  }
  // The dots sit in the uploading row.
  if (!done && state == kSorbiUploading) {
    // There is a single dots view. Adding it here takes it out of the view it was in, so it
    // follows the uploading row.
    webView_->setFrame(kSorbiDotsFrame);
    cell->contentView().addSubview(webView_);
  } else if (webView_->superview() == &cell->contentView()) {
    // This cell carried the dots for its former row but now shows an event that is not uploading.
    // They go back to the controller's view, or they would mark the wrong row.
    webView_->removeFromSuperview();
    view()->addSubview(webView_);
  }
  const std::string folder = foundation::StringUtil::newSorbiPath();
  for (int i = 0; i < kSorbiMaxPhotos; ++i) {
    auto image = ui::Image::load(folder + "/" + sorbiThumbnailName(event->upload_id, i));
    // A thumbnail that cannot be loaded is replaced by an empty image. With 3 photos, places 3 and
    // 4 are cleared this way of whatever the former row left there.
    cell->thumbnails[i]->setImage(image.ok() ? *image : ui::Image());
  }
  cell->editButton->setHidden(!failed);
  return cell;
}

bool SorbiHistoryViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  const sorbiUploadEventObject* event = eventAt(indexPath);
  // The event being uploaded cannot be deleted, so a running pass keeps its rows in the store. A
  // row without an event cannot be edited either.
  return event && (indexPath.section == 1 || event->upload_state != kSorbiUploading);
}

std::string SorbiHistoryViewController::titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath) {
  return "删除";
}

void SorbiHistoryViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                    ui::IndexPath indexPath) {
  if (style == ui::TableViewCellEditingStyle::Delete) deleteRow(indexPath);
}

void SorbiHistoryViewController::deleteRow(ui::IndexPath indexPath) {
  // Also the bounds check: canEditRow is false for a row past the end, so the indexing below is in
  // range.
  if (!canEditRow(*sorbiUploadTable_, indexPath)) return;
  auto& list = indexPath.section == 0 ? readyArray_ : dataArray_;
  // The store goes first, because the id is read from the element that erase then removes.
  SorbiDAO::getDatabase().deleteOneUpload(list[indexPath.row].upload_id);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
  sorbiUploadTable_->reloadData();
  updateEmptyLabel();
}

// ---- the engine ----

platform::HttpRequestQueue& SorbiHistoryViewController::queue() {
  // Built at first use and kept for later passes. The callbacks hold the controller weakly, since
  // it owns the queue.
  if (!networkQueueForImage_) {
    networkQueueForImage_ = std::make_unique<platform::HttpRequestQueue>(SorbiService::client(), 1);
    std::weak_ptr<SorbiHistoryViewController> weak = sharedAs<SorbiHistoryViewController>();
    networkQueueForImage_->setCallbacks(
        {[weak](const platform::HttpResponse& r) {
           if (auto self = weak.lock()) self->singleuploadFinished(r);
         },
         [weak](const platform::HttpResponse& r) {
           if (auto self = weak.lock()) self->singleuploadFail(r);
         },
         [weak] {
           if (auto self = weak.lock()) self->uploadFinish();
         }});
  }
  return *networkQueueForImage_;
}

void SorbiHistoryViewController::failPass(const std::string& uploadId) {
  // A pass ends once: later answers of the same pass find the dots hidden.
  if (!dotsShown()) return;
  // Hiding the dots closes the pass, so it happens before anything else. The store is written
  // before reloadPending, which then reads the failed state back for the rows.
  showDots(false);
  SorbiDAO::getDatabase().updateSorbeUploadState(uploadId, kSorbiFailed);
  reloadPending();
  sorbiUploadTable_->reloadData();
  updateEmptyLabel();
}

void SorbiHistoryViewController::getToken() {
  constexpr const char* kMethod = "SorbiHistoryViewController::getToken";
  auto& store = SorbiDAO::getDatabase();
  // Read anew on every call, because the event in hand may have been finished, deleted or followed
  // by another. Only photos not yet uploaded are fetched below, so a repeated pass continues where
  // the last one stopped.
  sorbiObjectForUploading_ = store.getSorbiUploadingEvent();
  if (!sorbiObjectForUploading_) {
    showDots(false);
    return;
  }
  // A verification on its way ends this event's pass; another would be
  // refused as a second upload and could mark the next event failed.
  if (verification_) return;
  // Needed before any step that can fail: failPass does nothing while the dots are hidden, and the
  // event would stay marked as uploading.
  showDots(true);
  const sorbiUploadEventObject event = *sorbiObjectForUploading_;
  auto photos = store.getSorbiNoUploadImageInfoBy(event.upload_id);
  // All photos are up but the event was never confirmed, for instance when the screen was closed
  // in between. Only the verification is left to do.
  if (photos.empty()) {
    check_is_sucess();
    return;
  }
  const SorbiFlight flight = SorbiFlight::of(event);
  // A queue that still has requests is working on these same photos; going on would add them a
  // second time.
  platform::HttpRequestQueue& uploads = queue();
  if (uploads.requestsCount() > 0) return;  // a pass is running
  const double defaultTimeout = platform::HttpRequest().timeoutSeconds;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    sorbiImageObject& photo = photos[i];
    foundation::LogUtil::debug(std::string(kMethod) + " imageToken is " + SorbiService::redactedToken(photo.image_token));
    // A photo that already has a token keeps it, so only new ones cost a request.
    if (photo.image_token.empty()) {
      // The photo's own number, not its place among the unfinished ones.
      const int index = sorbiImageIndex(photo.image_name).value_or(static_cast<int>(i));
      auto token = SorbiService::requestToken(flight, photo.image_path, index, defaultTimeout, kMethod, "json4");
      if (!token) {
        // Uploads queued earlier in this pass go too, so no later pass finds
        // them waiting.
        uploads.cancelAllRequests();
        failPass(event.upload_id);
        return;
      }
      // Stored at once, so a later pass can use the token again if this one breaks off. The photo
      // is a reference into the list, and the next line makes the token available to uploadRequest
      // below.
      store.updateSorbeUploadToken(event.upload_id, photo.image_name, *token);
      photo.image_token = *token;
    }
    // The size is only for the log; a file whose attributes cannot be read is logged as 0 and
    // dealt with by uploadRequest.
    const auto attributes = platform::itemAttributes(photo.image_path);
    foundation::LogUtil::debug(std::string(kMethod) + " 开始上传位置" + std::to_string(photo.upload_start_index) +
                               " 原始文件长度" + std::to_string(attributes.ok() ? attributes->size : 0));
    auto request = SorbiService::uploadRequest(photo, event.upload_id, kMethod);
    if (!request.ok()) {
      foundation::LogUtil::debug(std::string(kMethod) + " " + request.status().message());
      // One photo that cannot be prepared fails the whole event, so the photos queued before it
      // are dropped as well.
      uploads.cancelAllRequests();
      failPass(event.upload_id);
      return;
    }
    uploads.add(std::move(*request));
  }
  // Called once, after the loop, so a failure at any photo above can still drop the whole batch
  // before this point.
  uploads.go();
}

void SorbiHistoryViewController::singleuploadFinished(const platform::HttpResponse& response) {
  // The id travels with the request. sorbiObjectForUploading_ may belong to another event by the
  // time the answer arrives.
  const std::string uploadId = sorbiUserInfoText(response, "upload_id");
  if (SorbiService::readUploadAnswer(response, "SorbiHistoryViewController::singleuploadFinished")) {
    // Marks this one photo only. Whether the event is complete is decided in uploadFinish, once
    // the queue reports its end.
    SorbiDAO::getDatabase().updateSorbeUploadState(uploadId, sorbiUserInfoText(response, "pic_name"), kSorbiPhotoUploaded);
    return;
  }
  // The request went through but its answer was not a success; that ends the pass just as a failed
  // request does.
  failPass(uploadId);
}

void SorbiHistoryViewController::singleuploadFail(const platform::HttpResponse& response) {
  foundation::LogUtil::debug("SorbiHistoryViewController::singleuploadFail " + response.errorMessage);
  failPass(sorbiUserInfoText(response, "upload_id"));
}

void SorbiHistoryViewController::uploadFinish() {
  if (!sorbiObjectForUploading_) return;
  // A photo still listed as unfinished means the event is not complete, so no verification is
  // asked for.
  if (!SorbiDAO::getDatabase().getSorbiNoUploadImageInfoBy(sorbiObjectForUploading_->upload_id).empty()) return;
  check_is_sucess();
}

void SorbiHistoryViewController::check_is_sucess() {
  // One verification at a time: a second would overwrite the task of the first.
  if (!sorbiObjectForUploading_ || verification_) return;
  const sorbiUploadEventObject event = *sorbiObjectForUploading_;
  // Counts all photos of the event, not just those sent in this pass, so a resumed upload is
  // verified against its full number.
  const std::size_t count = SorbiDAO::getDatabase().getSorbiUploadImageListPathBy(event.upload_id).size();
  std::weak_ptr<SorbiHistoryViewController> weak = sharedAs<SorbiHistoryViewController>();
  // Shared with the handler because verify may answer before it returns. The flag then tells the
  // code after the call that the task is already over.
  auto answered = std::make_shared<bool>(false);
  auto task = SorbiService::verify(
      SorbiFlight::of(event), count,
      [weak, answered, uploadId = event.upload_id](const SorbiVerifyAnswer& answer) {
        *answered = true;
        auto self = weak.lock();
        if (!self) return;
        // Cleared before checkComplete, which on success calls getToken for the next event;
        // getToken returns early while a verification is set.
        self->verification_.reset();
        // The answer belongs to the event it verified.
        if (!self->sorbiObjectForUploading_ || self->sorbiObjectForUploading_->upload_id != uploadId) return;
        self->checkComplete(answer);
      },
      "SorbiHistoryViewController::check_is_sucess");
  // A request that could not be made has answered already.
  if (!*answered) verification_ = std::move(task);
}

void SorbiHistoryViewController::checkComplete(const SorbiVerifyAnswer& answer) {
  if (!sorbiObjectForUploading_) return;
  const std::string uploadId = sorbiObjectForUploading_->upload_id;
  auto& store = SorbiDAO::getDatabase();
  if (answer.verified) {
    // The finished event is marked done before the next one is started, so that getToken below
    // finds the new event and not this one again. With three events waiting, each success leads to
    // the next in this way; when none is left, getToken hides the dots.
    store.updateSorbeUploadState(uploadId, kSorbiDone);
    store.startNextUploading();
    refreshLists();
    getToken();
    return;
  }
  // A transport failure is only logged. The user sees an alert just when the answer brings a text
  // for one.
  if (answer.transportFailed) {
    foundation::LogUtil::debug("SorbiHistoryViewController::checkFail");
  } else if (!answer.alert.empty()) {
    alert_ = std::make_shared<ui::AlertView>("提示", answer.alert, std::weak_ptr<ui::AlertViewDelegate>(),
                                             std::string("确定"), std::vector<std::string>{});
    alert_->show();
  }
  // Reached by every answer that did not verify the event, with or without an alert.
  failPass(uploadId);
}

}  // namespace files
