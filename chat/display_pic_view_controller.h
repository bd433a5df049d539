// DisplayPicViewController: the picture wall of one conversation. Every
// picture message shows as a square thumbnail in a grid whose section
// headers stay pinned while their section scrolls: one group per month for
// older pictures (only neighbouring records share a group, so the same
// month of two years makes two groups when the format shows no year) and
// the current week's pictures last, under "file_cur_week".
//
// Opened by name ("DisplayPicViewController") with {"convId", optional
// "selectedIndex"}: pushed from the chat details' entrance row, presented in
// a navigation controller of its own by the gallery's switch button. A tap
// opens the gallery at that picture, or, presented, closes the wall with the
// tapped position in selectedIndex for the gallery. With the configuration's
// "ChatMessageDisplayPicMsgEntrance" on, the edit button lets the user pick
// pictures to forward (from-type 101) or delete; leaving after a deletion
// refreshes the chat.
//
// Thumbnails are the big picture cropped to a centred square, kept as JPEG
// 0.5 under "square_<body>.png"; every picture file goes through the
// encrypted file store. Missing big pictures download on a serial queue
// "download pic" per picture. Main thread otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/forwarding_screen.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "chat/pictures/my_collection_view_cell.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace chat {

// One group of the wall: its header and its records, in list order.
struct DisplayPicGroup {
  std::string header;
  std::vector<std::shared_ptr<store::ConvRecord>> records;
};

// The wall's groups of `records` (message time ascending): the tail that
// lies in the current week last under `curWeekHeader`, the rest by
// `monthOf` with neighbours of the same month text sharing a group.
std::vector<DisplayPicGroup> groupPicturesForWall(const std::vector<std::shared_ptr<store::ConvRecord>>& records,
                                                 const std::function<bool(std::int64_t)>& isCurWeek,
                                                 const std::function<std::string(std::int64_t)>& monthOf,
                                                 const std::string& curWeekHeader);

// The bottom bar's buttons.
inline constexpr int kTagWallForward = 100;
inline constexpr int kTagWallDelete = 101;

class DisplayPicViewController : public platform::ui::ViewController,
                                 public platform::ui::OpenArgumentsReceiver,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::CollectionViewDelegate,
                                 public message::MyCollectionViewCellDelegate,
                                 public message::FGalleryViewControllerDelegate,
                                 public message::ForwardingDelegate {
 public:
  static constexpr const char* kClassName = "DisplayPicViewController";
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  DisplayPicViewController();
  ~DisplayPicViewController() override;
  const char* className() const override { return kClassName; }

  // ---- set by the opener ----
  std::string convId;
  // A position in recordList; 0 none. Presented, the tapped position.
  std::int32_t selectedIndex = 0;
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // ---- state ----
  const std::vector<RecordPtr>& recordList() const { return recordList_; }
  const std::vector<DisplayPicGroup>& dataArray() const { return dataArray_; }
  bool editing() const { return editing_; }
  const std::vector<RecordPtr>& selectArray() const { return selectArray_; }
  bool hasDelete() const { return hasDelete_; }
  platform::ui::CollectionView* collectionView() const { return collectionView_.get(); }
  platform::ui::View* bottomNavibar() const { return bottomNavibar_.get(); }
  platform::ui::Button* addButton() const { return addButton_.get(); }
  std::shared_ptr<message::FGalleryViewController> networkGallery() const { return networkGallery_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // ---- data ----
  void loadData();
  void formatData();
  // Flat position of a grid item (the record's index in recordList).
  std::int32_t getIndexByIndexPath(platform::ui::IndexPath indexPath) const;
  std::optional<platform::ui::IndexPath> getIndexPathByIndex(std::int32_t index) const;
  // Columns: 4, or 5 on a tablet held in landscape.
  static int numberOfColumns();

  // ---- actions ----
  void addButtonPressed();
  // The selection mark of a cell ("section,item" in its title).
  void clickButton(platform::ui::Button& button) override;
  void clickOnBottomNavibarBtn(platform::ui::Button& button);
  void forwardRecords();
  // The loading tip, then the selection deleted 0.05 s later.
  void deleteSelectRecords();
  void refreshTalksession();
  void backButtonPressed();
  // The square thumbnail of a record whose big picture is stored: from the
  // file when it is there, else made and stored; the big picture itself when
  // no square can be made; null without a big picture.
  static platform::ui::Image squareThumbnailOf(const store::ConvRecord& record);
  // Fetches the big picture (skipped while the record is downloading).
  void autoDownloadPic(const RecordPtr& record);

  // ---- grid ----
  std::size_t numberOfSections(platform::ui::CollectionView& view) override;
  std::size_t numberOfItems(platform::ui::CollectionView& view, std::size_t section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& view,
                                                               platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::CollectionReusableView> viewForSupplementaryElement(
      platform::ui::CollectionView& view, const std::string& kind, platform::ui::IndexPath indexPath) override;
  std::optional<platform::ui::Size> sizeForItem(platform::ui::CollectionView& view,
                                                platform::ui::IndexPath indexPath) override;
  std::optional<platform::ui::Size> referenceSizeForHeader(platform::ui::CollectionView& view,
                                                           std::size_t section) override;
  void didSelectItem(platform::ui::CollectionView& view, platform::ui::IndexPath indexPath) override;

  // ---- the gallery's photo source ----
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryUrlForPhotoSize(message::FGalleryViewController& gallery, int size,
                                          std::size_t index) override;
  Kind photoGallerySourceKind() const override { return Kind::PictureWall; }

  // ---- the forwarding screen ----
  void showTransferTips() override;

 private:
  void loadMyView();
  void addBottomBar();
  void setEditing(bool editing);
  // Whether the wall was presented (the first screen of its navigation).
  bool isPresentedWall() const;
  void closeWall();
  std::shared_ptr<DisplayPicViewController> self();

  std::vector<RecordPtr> recordList_;
  std::vector<DisplayPicGroup> dataArray_;
  bool editing_ = false;
  std::vector<RecordPtr> selectArray_;
  bool hasDelete_ = false;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  std::shared_ptr<platform::ui::View> bottomNavibar_;
  std::shared_ptr<platform::ui::Button> addButton_;
  std::shared_ptr<message::FGalleryViewController> networkGallery_;
};

// Registers "DisplayPicViewController" by name. Idempotent; the launch
// calls it.
void installPictureWall();

}  // namespace chat
