// The chat background screens. chatBackgroudViewController offers the
// built-in pictures (the grid), a library picture (confirmed in the gallery
// preview) and a camera picture, for one conversation (one_chat_imagename,
// its background file's name) or for the common background (empty name).
// chooseChatBackGroudViewController is the grid of built-in pictures
// ("ChatBackground_<n>.png", BackgroundPicNum of them, 4 by default).
// Both are registered by name and take "one_chat_imagename" (or "convId")
// as an opening argument; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/media/ui/image_picker.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ImageView;
class ScrollView;
}  // namespace platform::ui

namespace settings {

// Where a background of `oneChatImageName` goes: that name in the
// background folder, or the common path for an empty name.
std::string chatBackgroundTarget(const std::string& oneChatImageName);

// Records the chosen selection (a tile's number, or -1 for a photo) for the
// first chat screen or settings screen found from the bottom of `stack`:
// the chat screen's current conversation, or the common selection.
void recordBackgroundSelection(const std::vector<std::shared_ptr<platform::ui::ViewController>>& stack,
                               std::int32_t selection);

class chatBackgroudViewController : public platform::ui::ViewController,
                                    public platform::ui::OpenArgumentsReceiver,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::media::ImagePickerDelegate,
                                    public message::FGalleryViewControllerDelegate {
 public:
  static constexpr char kClassName[] = "chatBackgroudViewController";

  chatBackgroudViewController() = default;
  const char* className() const override { return kClassName; }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  std::string one_chat_imagename;
  std::string preImageFullPath;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The three rows' actions.
  void openBuiltInPictures();
  void selectExistingPicture();
  void getCameraPicture();
  // Pops this screen's stack to the chat screen.
  void backToTalkSession();

  // Image picker.
  void didFinishPickingMedia(platform::media::ImagePickerController& picker,
                             const platform::media::PickedMedia& info) override;
  void willShowViewController(platform::ui::NavigationController& navigationController,
                              platform::ui::ViewController& viewController, bool animated) override;

  // The preview's photo source: the one waiting picture.
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;

  platform::ui::TableView* tableView() const { return tableView_.get(); }

  // Table.
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void presentPicker(platform::media::PickerSourceType source);
  void showAlert(std::string title, std::string message, std::string button);

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
};

class chooseChatBackGroudViewController : public platform::ui::ViewController,
                                          public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "chooseChatBackGroudViewController";
  static constexpr double kTileSize = 100;
  static constexpr int kCheckMarkTag = 999;

  chooseChatBackGroudViewController() = default;
  const char* className() const override { return kClassName; }
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  std::string one_chat_imagename;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Lays the tiles out again, the selected one checked.
  void showOldMemberScrollow();
  // A tile was tapped.
  void clickAction(int tag);

  std::int64_t selctedtag() const { return selctedtag_; }
  platform::ui::View* scrollView() const { return scrollView_.get(); }
  // The number of tiles (BackgroundPicNum, 4 when absent).
  static int pictureCount();
  // The tile's corner: g + c (100 + g) across, 19 + r (100 + g) down, with
  // g the screen width less 300, over 4, in whole points.
  static platform::ui::Point tileOrigin(int number, double screenWidth);

 private:
  std::int64_t selectedIndexFromStack() const;

  std::shared_ptr<platform::ui::View> scrollView_;
  std::shared_ptr<platform::ui::ImageView> checkMark_;
  std::int64_t selctedtag_ = 0;
};

}  // namespace settings
