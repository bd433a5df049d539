/*
 * Shows a conversation's pictures as a grid and lets the user open, forward or delete them.
 * Records load from the database into a flat list, which is regrouped into dated sections; the
 * grid draws from the sections, while the gallery and the opener address pictures by flat
 * position, so the two structures must be rebuilt together. Cells fill lazily: a record caches its
 * image, and a missing one is looked up in the file store and then downloaded on a background
 * queue, whose result returns to the main thread. Edit mode collects records by pointer in a
 * selection that the bottom bar acts on. A deletion sets a flag, and leaving the wall then
 * refreshes the chat before the screen closes.
 */
#include "chat/display_pic_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

#include "chat/chat_message_table.h"
#include "chat/chat_pictures.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/time_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "chat/pictures/picture_util.h"
#include "chat/pictures/reusable_view.h"
#include "chat/talk_session_util2.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/http.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/conv_record.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

// ViewPicUtil's picture kinds.
constexpr int kWallSmallPic = 0;
// The square kind is made on the device from the big picture; download addresses are asked for the
// small and big kinds.
constexpr int kWallSquarePic = 1;
constexpr int kWallBigPic = 2;
constexpr const char* kWallPlaceholder = "default_pic.png";
constexpr const char* kWallMark = "photo_Selection.png";
constexpr const char* kWallMarkSelected = "photo_Selection_ok.png";
constexpr double kWallHeaderHeight = 30;
constexpr double kWallBarHeight = 44;
constexpr double kWallDeleteDelay = 0.05;
constexpr ui::Color kWallBlue = ui::Color::rgb255(19, 111, 244);
constexpr ui::Color kWallRed = ui::Color::rgb255(255, 0, 0);

void wallLog(const std::string& text) { foundation::LogUtil::debug("DisplayPicViewController: " + text); }

// The message time is kept as decimal text. strtoll yields 0 for text without leading digits, so
// such a record counts as time 0 instead of failing.
std::int64_t wallTimeOf(const store::ConvRecord& record) {
  return std::strtoll(record.msg_time.c_str(), nullptr, 10);
}

// Reads the image cached on the record. A null Image means nothing is cached yet, which is what
// sends cellForItem to the file store.
ui::Image wallImageOf(const store::ConvRecord& record) {
  auto image = record.imageDisplay.object<ui::Image>();
  return image ? *image : ui::Image();
}

// The cache sits on the record rather than on the cell, since cells are reused for other records
// while scrolling.
void setWallImage(store::ConvRecord& record, ui::Image image) {
  record.imageDisplay = platform::Value::object(std::make_shared<ui::Image>(std::move(image)));
}

// The largest centred square of the picture, unscaled; null when none.
ui::Image wallSquareOf(const ui::Image& picture) {
  const int side = std::min(picture.pixelWidth(), picture.pixelHeight());
  if (side <= 0) return {};
  // For a 640x480 picture the side is 480 and the origin (80, 0), so 80 pixels go from the left
  // and right edges. Integer division puts the extra pixel of an odd difference on the right or
  // bottom.
  const ui::Rect square((picture.pixelWidth() - side) / 2, (picture.pixelHeight() - side) / 2, side, side);
  auto cropped = picture.cropped(square);
  return cropped.ok() ? *cropped : ui::Image();
}

// Writes the square as JPEG 0.5 under the square name; false when not.
bool storeWallSquare(const std::string& body, const ui::Image& square) {
  const auto path = message::ViewPicUtil::getPicPathWithMsgBody(body, kWallSquarePic);
  const std::vector<std::uint8_t> jpeg = message::ViewPicUtil::convertImageToData(square);
  // Without a path for this body, or with nothing encoded, no file is written and the caller keeps
  // using the square in memory.
  if (!path || jpeg.empty()) return false;
  return files::EncryptFileManege::saveFileWithPath(*path, jpeg);
}

}  // namespace

std::vector<DisplayPicGroup> groupPicturesForWall(const std::vector<std::shared_ptr<store::ConvRecord>>& records,
                                                 const std::function<bool(std::int64_t)>& isCurWeek,
                                                 const std::function<std::string(std::int64_t)>& monthOf,
                                                 const std::string& curWeekHeader) {
  // Walks back from the newest record while records lie in the current week. With times in Jan,
  // Jan, Feb, this week, this week, weekStart ends at 3, giving groups of 2, 1 and 2. The walk
  // stops at the first older or null record, so it relies on ascending times: a current-week
  // record placed before an older one lands under its month.
  std::size_t weekStart = records.size();
  while (weekStart > 0 && records[weekStart - 1] && isCurWeek(wallTimeOf(*records[weekStart - 1]))) --weekStart;
  std::vector<DisplayPicGroup> groups;
  for (std::size_t i = 0; i < weekStart; ++i) {
    if (!records[i]) continue;
    std::string header = monthOf(wallTimeOf(*records[i]));
    // Comparing with the last group alone keeps list order; a month text that returns after a
    // different one opens a new group. The header is moved only after the comparison has used it.
    if (groups.empty() || groups.back().header != header) groups.push_back({std::move(header), {}});
    groups.back().records.push_back(records[i]);
  }
  if (weekStart < records.size()) {
    // The tail can be copied whole, because the backward walk has already checked that its entries
    // are non-null.
    groups.push_back({curWeekHeader, std::vector<std::shared_ptr<store::ConvRecord>>(
                                         records.begin() + static_cast<std::ptrdiff_t>(weekStart), records.end())});
  }
  return groups;
}

DisplayPicViewController::DisplayPicViewController() = default;

DisplayPicViewController::~DisplayPicViewController() = default;

std::shared_ptr<DisplayPicViewController> DisplayPicViewController::self() {
  return sharedAs<DisplayPicViewController>();
}

platform::Status DisplayPicViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string conv = arguments.stringForKey("convId");
  // An empty convId is refused before a field is touched, so a failed call leaves the earlier
  // arguments in place.
  if (conv.empty()) return platform::Status::invalidArgument("convId names the conversation");
  convId = conv;
  const platform::Value& index = arguments["selectedIndex"];
  // The index may arrive as text or as a number, and both forms are accepted.
  selectedIndex = index.isString() ? platform::intValueOf(index.stringValue()) : index.intValue();
  return platform::Status::ok();
}

// ---- data ----

void DisplayPicViewController::loadData() {
  recordList_ = store::uVarloDAO::getDatabase().getPicConvRecordBy(convId);
  formatData();
}

void DisplayPicViewController::formatData() {
  // Rebuilds the sections from scratch. It must run after each change to recordList_ and before
  // the grid reloads, or index paths would point at records the list no longer holds.
  dataArray_ = groupPicturesForWall(
      recordList_, [](std::int64_t time) { return foundation::TimeUtil::isCurWeek(time); },
      [](std::int64_t time) { return foundation::TimeUtil::getMonthOfTime(time); },
      getLocalizableString("file_cur_week"));
}

// Adds the sizes of the earlier sections to the row: with groups of 3, 2 and 4, section 2 row 1
// gives 3 + 2 + 1 = 6. This equals the position in recordList_ as long as that list has no null
// entries, since grouping skips nulls among the older records. The row itself is not checked, so
// callers that index with the result check its range.
std::int32_t DisplayPicViewController::getIndexByIndexPath(ui::IndexPath indexPath) const {
  std::size_t index = 0;
  for (std::size_t s = 0; s < indexPath.section && s < dataArray_.size(); ++s) index += dataArray_[s].records.size();
  return static_cast<std::int32_t>(index + indexPath.row);
}

// The inverse of getIndexByIndexPath: with groups of 3, 2 and 4, index 6 leaves 3, then 1, which
// fits in section 2 as row 1. A negative index or one past the last record gives nullopt.
std::optional<ui::IndexPath> DisplayPicViewController::getIndexPathByIndex(std::int32_t index) const {
  if (index < 0) return std::nullopt;
  std::size_t rest = static_cast<std::size_t>(index);
  for (std::size_t s = 0; s < dataArray_.size(); ++s) {
    const std::size_t count = dataArray_[s].records.size();
    if (rest < count) return ui::IndexPath::forItem(rest, s);
    rest -= count;
  }
  return std::nullopt;
}

int DisplayPicViewController::numberOfColumns() {
  const bool pad = platform::deviceProfile().idiom == platform::UserInterfaceIdiom::Pad;
  return pad && foundation::UIAdapterUtil::isLandscap() ? 5 : 4;
}

// ---- screen ----

void DisplayPicViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  // The button actions hold the controller weakly. They live in its own navigation item, and a
  // strong capture would form a cycle that keeps the wall alive after it closes.
  std::weak_ptr<DisplayPicViewController> weak = self();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto me = weak.lock()) me->backButtonPressed();
  });
  // With the entrance switched off addButton_ stays null, which setEditing allows for.
  if (foundation::uVarloConfig::getConfig().chatMessageDisplayPicMsgEntrance()) {
    addButton_ = foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), getLocalizableString("edit"),
                                                                        [weak] {
                                                                          if (auto me = weak.lock()) me->addButtonPressed();
                                                                        });
  }
  setTitle(getLocalizableString("chatmessage_pic_chat_record"));
  // Data must be loaded first, because loadMyView reloads the grid and scrolls to selectedIndex
  // using the groups. The bottom bar is added last so that it lies above the grid.
  loadData();
  loadMyView();
  addBottomBar();
}

void DisplayPicViewController::loadMyView() {
  const double width = view()->bounds().width();
  ui::CollectionViewFlowLayout layout;
  layout.itemSize = ui::Size(width / 4 - 4, width / 4 - 4);
  layout.sectionInset = ui::EdgeInsets{0.5, 0.5, 0.5, 0.5};
  layout.minimumLineSpacing = 5;
  layout.minimumInteritemSpacing = 5;
  layout.sectionHeadersPinToVisibleBounds = true;
  collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, width, ui::Screen::bounds().height() - 64),
                                                        layout);
  collectionView_->setBackgroundColor(view()->backgroundColor());
  collectionView_->registerClass(message::kPictureGridCellId,
                                 [] { return std::make_shared<message::MyCollectionViewCell>(); });
  collectionView_->registerSupplementaryClass(ui::kCollectionElementKindSectionHeader, message::kPictureGridHeaderId,
                                              [] { return std::make_shared<message::ReusableView>(); });
  collectionView_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
  view()->addSubview(collectionView_);
  collectionView_->reloadData();
  // Index 0 needs no scrolling, as the grid starts at the top. A negative index passes this test
  // but getIndexPathByIndex rejects it.
  if (selectedIndex != 0 && selectedIndex < static_cast<std::int32_t>(recordList_.size())) {
    if (auto path = getIndexPathByIndex(selectedIndex)) {
      // Layout is forced first so that the items have positions to scroll to; right after
      // reloadData they may not have been laid out yet.
      collectionView_->layoutIfNeeded();
      collectionView_->scrollToItem(*path, ui::kCollectionScrollBottom, false);
    }
  }
}

void DisplayPicViewController::addBottomBar() {
  const double W = view()->bounds().width();
  const double screenW = ui::Screen::bounds().width();
  auto bar = std::make_shared<ui::View>(ui::Rect(0, view()->bounds().height() - kWallBarHeight, W, 46));
  bar->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  // The bar starts hidden and is shown by setEditing, which also places it again for the view's
  // current height.
  bar->setHidden(true);
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, W, 1));
  line->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  bar->addSubview(line);
  std::weak_ptr<DisplayPicViewController> weak = self();
  // Both buttons share one action and are told apart by tag in clickOnBottomNavibarBtn. On a 320
  // point wide screen forward covers 0 to 159 and delete 160 to 319, leaving a one point gap
  // between them.
  for (int tag : {kTagWallForward, kTagWallDelete}) {
    const bool forward = tag == kTagWallForward;
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(forward ? 0 : screenW / 2, 0, screenW / 2 - 1, 46));
    button->setBackgroundColor(ui::Color::clearColor());
    button->titleLabel().setFont(ui::Font::boldSystemFont(15));
    button->setTag(tag);
    button->setTitle(getLocalizableString(forward ? "forward" : "delete"));
    button->setTitleColor(forward ? kWallBlue : kWallRed);
    // The two colours swap while a button is pressed, which is the press feedback on its clear
    // background.
    button->setTitleColor(forward ? kWallRed : kWallBlue, ui::kControlStateHighlighted);
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& control, ui::ControlEvent) {
      auto me = weak.lock();
      if (auto* pressed = dynamic_cast<ui::Button*>(&control); me && pressed) me->clickOnBottomNavibarBtn(*pressed);
    });
    bar->addSubview(button);
  }
  view()->addSubview(bar);
  bottomNavibar_ = bar;
}

void DisplayPicViewController::viewWillLayoutSubviews() {
  // Layout can run before viewDidLoad has built the grid.
  if (!collectionView_) return;
  const ui::Rect screen = ui::Screen::bounds();
  // The width comparison makes this act on a width change such as a rotation. Without it each
  // layout pass would reload the grid, which can itself ask for another layout.
  if (collectionView_->frame().width() == screen.width()) return;
  ui::Rect frame = collectionView_->frame();
  frame.size = ui::Size(screen.width(), screen.height() - ui::Screen::statusBarHeight() - kWallBarHeight);
  collectionView_->setFrame(frame);
  collectionView_->reloadData();
}

// ---- grid ----

std::size_t DisplayPicViewController::numberOfSections(ui::CollectionView&) { return dataArray_.size(); }

std::size_t DisplayPicViewController::numberOfItems(ui::CollectionView&, std::size_t section) {
  return section < dataArray_.size() ? dataArray_[section].records.size() : 0;
}

std::optional<ui::Size> DisplayPicViewController::sizeForItem(ui::CollectionView&, ui::IndexPath) {
  const double columns = numberOfColumns();
  // Leaves room for the 5 point gaps and the 0.5 point insets. At width 320 with 4 columns the
  // side is 80 - 4 = 76, and 4 * 76 + 3 * 5 + 1 = 320 fills the row exactly. With 5 columns a row
  // comes out 4 points narrower than the screen, so the fifth item still fits. Changing the
  // spacing in loadMyView means checking this sum again.
  const double side = ui::Screen::bounds().width() / columns - columns;
  return ui::Size(side, side);
}

std::optional<ui::Size> DisplayPicViewController::referenceSizeForHeader(ui::CollectionView&, std::size_t) {
  return ui::Size(view()->bounds().width(), kWallHeaderHeight);
}

std::shared_ptr<ui::CollectionReusableView> DisplayPicViewController::viewForSupplementaryElement(
    ui::CollectionView& view, const std::string& kind, ui::IndexPath indexPath) {
  if (kind != ui::kCollectionElementKindSectionHeader) return nullptr;
  auto header = std::dynamic_pointer_cast<message::ReusableView>(
      view.dequeueReusableSupplementaryView(kind, message::kPictureGridHeaderId, indexPath));
  if (!header) return nullptr;
  const std::size_t section = indexPath.section;
  // The leading spaces indent the title. A section outside the current groups gets a blank header
  // rather than an out-of-range read.
  header->setText("   " + (section < dataArray_.size() ? dataArray_[section].header : std::string()));
  return header;
}

// Tries the stored square first, so cropping and encoding are normally done once per picture.
ui::Image DisplayPicViewController::squareThumbnailOf(const store::ConvRecord& record) {
  ui::Image square = message::ViewPicUtil::getPicWithMsgBody(record.msg_body, kWallSquarePic);
  if (!square.isNull()) return square;
  const ui::Image big = message::ViewPicUtil::getPicWithMsgBody(record.msg_body, kWallBigPic);
  if (big.isNull()) return {};
  square = wallSquareOf(big);
  if (square.isNull()) return big;
  // A failed store is logged and the square is still returned; a later call that finds no stored
  // square crops the big picture again.
  if (!storeWallSquare(record.msg_body, square)) wallLog("the square thumbnail was not stored");
  return square;
}

std::shared_ptr<ui::CollectionViewCell> DisplayPicViewController::cellForItem(ui::CollectionView& view,
                                                                             ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<message::MyCollectionViewCell>(
      view.dequeueReusableCell(message::kPictureGridCellId, indexPath));
  if (!cell) cell = std::make_shared<message::MyCollectionViewCell>();
  cell->setDelegate(std::static_pointer_cast<message::MyCollectionViewCellDelegate>(self()));
  const std::int32_t position = getIndexByIndexPath(indexPath);
  // If the grid asks for a position the list doesn't have, it gets the dequeued cell without
  // further setup.
  if (position < 0 || static_cast<std::size_t>(position) >= recordList_.size()) return cell;
  const RecordPtr& record = recordList_[static_cast<std::size_t>(position)];
  // Remembers where the record is shown, so that a finished download can find the cell to reload.
  record->imageIndexPath = platform::Value::object(std::make_shared<ui::IndexPath>(indexPath));
  if (wallImageOf(*record).isNull()) {
    ui::Image square = squareThumbnailOf(*record);
    if (!square.isNull()) {
      setWallImage(*record, std::move(square));
    } else if (ui::Image small = message::ViewPicUtil::getPicWithMsgBody(record->msg_body, kWallSmallPic);
               !small.isNull()) {
      setWallImage(*record, std::move(small));
      autoDownloadPic(record);
    }
  }
  const ui::Image shown = wallImageOf(*record);
  if (shown.isNull()) {
    // The placeholder goes to the cell and not to the record, so the cache stays empty and the
    // next showing searches again.
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(kWallPlaceholder));
    autoDownloadPic(record);
  } else {
    cell->imageView().setImage(shown);
  }
  ui::Button& mark = cell->overlayView();
  mark.setHidden(!editing_);
  // Selection is matched by record pointer, not by position, so it survives cell reuse and
  // regrouping.
  const bool selected = std::find(selectArray_.begin(), selectArray_.end(), record) != selectArray_.end();
  mark.setSelected(editing_ && selected);
  if (editing_) {
    mark.setBackgroundImage(foundation::StringUtil::getImageByResName(selected ? kWallMarkSelected : kWallMark));
  }
  // The title carries the cell's position to clickButton, for example "2,7" for section 2, row 7,
  // and the clear colour hides it. It is rewritten on each showing because a reused cell would
  // otherwise report its former place.
  mark.setTitle(std::to_string(indexPath.section) + "," + std::to_string(indexPath.row));
  mark.setTitleColor(ui::Color::clearColor());
  return cell;
}

void DisplayPicViewController::autoDownloadPic(const RecordPtr& record) {
  // Scrolling can ask for the same record repeatedly; the flag keeps one fetch per record in
  // flight. It is read and written on the main thread, which is why the worker posts back to clear
  // it.
  if (!record || record->isDownLoading) return;
  record->isDownLoading = true;
  const std::string body = record->msg_body;
  const std::string url = message::ViewPicUtil::getPicDownloadUrl(body, kWallBigPic);
  const auto bigPath = message::ViewPicUtil::getPicPathWithMsgBody(body, kWallBigPic);
  if (!bigPath) {
    wallLog("autoDownloadPic: the picture's name is refused");
    return;
  }
  std::weak_ptr<DisplayPicViewController> weak = self();
  auto queue = platform::makeSerialQueue("download pic");
  // The block holds the wall weakly, so closing the screen doesn't wait for the fetch, but holds
  // the record strongly because the result is written to it. It also captures the queue, keeping
  // that handle alive until the work is done.
  queue->async([weak, record, url, body, path = *bigPath, queue] {
    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 60;
    request.maxBodyBytes = message::FGalleryPhoto::kMaxPictureBytes;
    const platform::HttpResponse answer = platform::HttpClient::shared().send(request);
    // A failed fetch drops the mark, so the cell's next showing tries again.
    const auto failed = [record] { platform::dispatchAsyncMain([record] { record->isDownLoading = false; }); };
    if (!answer.ok() || answer.status != 200) return failed();
    auto picture = ui::Image::decode(std::span<const std::uint8_t>(answer.body.data(), answer.body.size()));
    // The body is decoded before it is saved, so an error page or a broken picture never takes the
    // big picture's place in the store.
    if (!picture.ok() || !files::EncryptFileManege::saveFileWithPath(path, answer.body)) return failed();
    ui::Image square = wallSquareOf(*picture);
    // When no square can be cropped, the whole picture serves as the thumbnail and no square file
    // is written.
    if (square.isNull()) {
      square = *picture;
    } else {
      storeWallSquare(body, square);
    }
    platform::dispatchAsyncMain([weak, record, square] {
      // The record gets its image even if the wall has closed meanwhile; the checks below concern
      // the grid alone.
      setWallImage(*record, square);
      record->isDownLoading = false;
      auto me = weak.lock();
      if (!me || !me->collectionView_) return;
      auto path = record->imageIndexPath.object<ui::IndexPath>();
      // The remembered path may be out of date, since a deletion can regroup the list during the
      // fetch. The cell is reloaded only if that place still exists and still holds this very
      // record.
      if (path && path->section < me->dataArray_.size() && path->row < me->dataArray_[path->section].records.size() &&
          me->dataArray_[path->section].records[path->row] == record) {
        me->collectionView_->reloadItems({*path});
      }
    });
  });
}

void DisplayPicViewController::didSelectItem(ui::CollectionView&, ui::IndexPath indexPath) {
  const std::int32_t position = getIndexByIndexPath(indexPath);
  // For a presented wall the tap is an answer to its opener: the chat is refreshed after
  // deletions, the position is stored, and then the wall closes. selectedIndex must be set before
  // closing so that it is ready to be read.
  if (isPresentedWall()) {
    refreshTalksession();
    selectedIndex = position;
    closeWall();
    return;
  }
  // One gallery is created at the first tap and reused afterwards; only its current index changes
  // before each push.
  if (!networkGallery_) {
    networkGallery_ = std::make_shared<message::FGalleryViewController>(
        std::static_pointer_cast<message::FGalleryViewControllerDelegate>(self()));
  }
  networkGallery_->setCurrentIndex(position);
  if (auto* nav = navigationController()) nav->pushViewController(networkGallery_, true);
}

// ---- the gallery's photo source ----

int DisplayPicViewController::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) {
  return static_cast<int>(recordList_.size());
}

int DisplayPicViewController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeNetwork;
}

std::string DisplayPicViewController::photoGalleryUrlForPhotoSize(message::FGalleryViewController&, int size,
                                                                  std::size_t index) {
  // The gallery may ask for an index beyond the list, which gets an empty address.
  if (index >= recordList_.size()) return {};
  const int kind = size == message::FGalleryPhotoSizeFullsize ? kWallBigPic : kWallSmallPic;
  return message::ViewPicUtil::getPicDownloadUrl(recordList_[index]->msg_body, kind);
}

// ---- editing ----

void DisplayPicViewController::setEditing(bool editing) {
  // The flag must change before the reload at the end, because cellForItem reads it to show or
  // hide the selection marks.
  editing_ = editing;
  if (addButton_) addButton_->setTitle(getLocalizableString(editing ? "cancel" : "edit"));
  const double W = view()->bounds().width();
  const double H = view()->bounds().height();
  if (editing) {
    if (bottomNavibar_) {
      ui::Rect frame = bottomNavibar_->frame();
      // The bar is placed anew because the view's height may have changed since addBottomBar, for
      // instance by rotation.
      frame.origin.y = H - kWallBarHeight;
      bottomNavibar_->setFrame(frame);
      bottomNavibar_->setHidden(false);
    }
    // The grid is shortened by the bar's height, so the last row can scroll clear of the bar.
    if (collectionView_) collectionView_->setFrame(ui::Rect(0, 0, W, std::floor(H - kWallBarHeight)));
  } else {
    // Leaving edit mode drops the selection, so the next edit starts with nothing chosen.
    selectArray_.clear();
    if (bottomNavibar_) bottomNavibar_->setHidden(true);
    if (collectionView_) collectionView_->setFrame(ui::Rect(0, 0, W, std::floor(H)));
  }
  if (collectionView_) collectionView_->reloadData();
}

void DisplayPicViewController::addButtonPressed() { setEditing(!editing_); }

void DisplayPicViewController::clickButton(ui::Button& mark) {
  // Reads back the "section,row" title set by cellForItem. For "2,7" atoi stops at the comma and
  // gives 2, and the text after the comma gives 7. A title without a comma is ignored.
  const std::string text = mark.titleForState(ui::kControlStateNormal).value_or("");
  const auto comma = text.find(',');
  if (comma == std::string::npos) return;
  const ui::IndexPath path = ui::IndexPath::forItem(static_cast<std::size_t>(std::atoi(text.c_str() + comma + 1)),
                                                    static_cast<std::size_t>(std::atoi(text.c_str())));
  // Guards against a mark whose position no longer exists. A negative number becomes a huge
  // unsigned value and is rejected here too.
  if (path.section >= dataArray_.size() || path.row >= dataArray_[path.section].records.size()) return;
  const RecordPtr record = dataArray_[path.section].records[path.row];
  // The mark's state before the tap decides the direction, and it is flipped only after the
  // selection has been updated. The search before adding keeps a record from entering twice, which
  // would forward it twice.
  if (mark.isSelected()) {
    std::erase(selectArray_, record);
  } else if (std::find(selectArray_.begin(), selectArray_.end(), record) == selectArray_.end()) {
    selectArray_.push_back(record);
  }
  mark.setSelected(!mark.isSelected());
  // The mark's image is changed directly, so a tap doesn't need the cell to be reloaded.
  mark.setBackgroundImage(foundation::StringUtil::getImageByResName(mark.isSelected() ? kWallMarkSelected : kWallMark));
}

void DisplayPicViewController::clickOnBottomNavibarBtn(ui::Button& button) {
  // With nothing selected both buttons do nothing, so no empty forwarding screen or loading tip
  // appears.
  if (selectArray_.empty()) return;
  if (button.tag() == kTagWallForward) {
    forwardRecords();
  } else {
    deleteSelectRecords();
  }
}

void DisplayPicViewController::forwardRecords() {
  if (!message::presentForwardingScreen(selectArray_, message::kForwardFromLocationOrGallery, "",
                                        std::static_pointer_cast<message::ForwardingDelegate>(self()))) {
    wallLog("forwardRecords: the forwarding screen did not open");
  }
}

void DisplayPicViewController::showTransferTips() { message::showForwardSentTips(); }

void DisplayPicViewController::deleteSelectRecords() {
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  std::weak_ptr<DisplayPicViewController> weak = self();
  // The deletion runs on the main thread and would block drawing; the short delay gives the
  // loading tip a chance to appear first. The selection is read when the block runs, not when the
  // button was pressed.
  platform::dispatchAfterMain(kWallDeleteDelay, [weak] {
    auto me = weak.lock();
    if (!me) {
      // The tip is not part of this screen, so it must be taken down even when the wall has gone.
      foundation::UserTipsUtil::hideLoadingView();
      return;
    }
    auto& transfers = message::talkSessionUtil2::getTalkSessionUtil();
    for (const RecordPtr& record : me->selectArray_) {
      // A running transfer of a deleted message must not finish into it.
      transfers.removeRecordFromDownloadList(record->msgId);
      transfers.removeRecordFromUploadList(record->msgId);
      store::uVarloDAO::getDatabase().deleteOneMsg(std::to_string(record->msgId));
      // Removes the record from the flat list while dataArray_ still holds it. The groups are
      // rebuilt after the loop, before the grid reloads, so the grid doesn't see the two out of
      // step.
      std::erase(me->recordList_, record);
    }
    me->selectArray_.clear();
    // Tells refreshTalksession that the chat behind this screen is out of date.
    me->hasDelete_ = true;
    me->formatData();
    if (me->collectionView_) me->collectionView_->reloadData();
    foundation::UserTipsUtil::hideLoadingView();
  });
}

// ---- leaving ----

void DisplayPicViewController::refreshTalksession() {
  // Without a deletion the chat is left untouched, which spares a needless table refresh.
  if (!hasDelete_) return;
  auto chat = talkSessionViewController::getTalkSession();
  ChatPictures::shared()->prepareGalleryData(nullptr);
  chat->needUpdateTag = true;
  chat->messageTable().refresh();
}

bool DisplayPicViewController::isPresentedWall() const {
  auto* nav = navigationController();
  if (!nav || nav->viewControllers().empty()) return false;
  // The test looks at the type of the first screen in the navigation stack. A pushed wall has
  // another screen below it, while a presented one is the root of its own navigation controller.
  return dynamic_cast<DisplayPicViewController*>(nav->viewControllers().front().get()) != nullptr;
}

void DisplayPicViewController::closeWall() {
  if (isPresentedWall()) {
    // A presented wall is the root of its stack, so there is nothing to pop and the whole
    // presentation is dismissed instead.
    dismissViewController(true);
  } else if (auto* nav = navigationController()) {
    nav->popViewController(true);
  }
}

void DisplayPicViewController::backButtonPressed() {
  // The chat is refreshed before the closing starts, while this screen still covers it.
  refreshTalksession();
  closeWall();
}

void installPictureWall() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      DisplayPicViewController::kClassName, [] { return std::make_shared<DisplayPicViewController>(); });
}

}  // namespace chat
