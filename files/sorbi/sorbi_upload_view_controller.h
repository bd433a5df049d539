// SorbiUploadViewController: the form of one child-travel flight: its date,
// flight number, departure airport, boarding number, employee code and one
// to five photos from the album. "上传" checks and normalises the entries,
// saves the event, writes the compressed photos and their thumbnails into
// the photo folder, asks the photo service a token for each photo (behind
// the loading view; the requests are synchronous) and returns to the upload
// history, whose engine then uploads them.
//
// Opened empty for a new event, or for a failed event in edit mode
// (setModify_type_upload_id before it is shown): the stored entries are
// shown, the photos cannot be changed, and "上传" renews every photo's token
// when an entry changed, else asks the service how far each unfinished
// photo got.
//
// A photo or thumbnail that cannot be written marks the event failed, hides
// the loading view and tells the user, instead of leaving the event
// uploading (which would hold every later event back). A picked item without
// a full-resolution picture is left out (and logged); the photos kept are
// numbered without gaps, so the service names and the verification agree.
//
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "files/sorbi/sorbi_form_rules.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "chat/pictures/picture_manager.h"
#include "platform/ui/alert.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

namespace files {

class SorbiDateSheet;

class SorbiUploadViewController : public platform::ui::ViewController,
                                  public platform::ui::TextFieldDelegate,
                                  public platform::ui::AlertViewDelegate,
                                  public message::photosLibraryManagerDelegate,
                                  public message::KVRShareThumbDelegate {
 public:
  static constexpr const char* kClassName = "SorbiUploadViewController";
  static constexpr double kFormHeight = 235;
  static constexpr double kCellSide = 70;
  static constexpr double kCellPitchY = 80;
  // Tags of the date button and the four fields, in the form's order.
  static constexpr int kDateTag = 200;
  static constexpr int kFlightTag = 201;
  static constexpr int kAirportTag = 202;
  static constexpr int kBoardingTag = 203;
  static constexpr int kEmpCodeTag = 204;
  // Tags of the photo panel's cells (photo i: kPhotoCellTag + i).
  static constexpr int kPhotoCellTag = 300;
  static constexpr int kAddCellTag = 310;
  static constexpr int kDeleteModeCellTag = 311;
  static constexpr int kDeleteBadgeTag = 320;
  // The alert of a new event without photos.
  static constexpr int kNoPhotoAlertTag = 5;
  // The photos could not be written.
  static constexpr const char* kWriteFailedMessage = "照片保存失败，请重新上传";

  // A photo of the form: a picked album item (new event) or a stored photo
  // file's full path (edit mode).
  using Photo = std::variant<std::shared_ptr<message::WoALAsset>, std::string>;

  SorbiUploadViewController();
  ~SorbiUploadViewController() override;
  const char* className() const override { return kClassName; }

  // The failed event to edit; empty for a new one.
  void setModify_type_upload_id(std::string uploadId) { modify_type_upload_id_ = std::move(uploadId); }
  const std::string& modify_type_upload_id() const { return modify_type_upload_id_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- state (tests and the shell read it) ----
  platform::ui::Button& dateChoose() const { return *dateChoose_; }
  platform::ui::TextField& FlightField() const { return *FlightField_; }
  platform::ui::TextField& AirportField() const { return *AirportField_; }
  platform::ui::TextField& NoBoardingField() const { return *NoBoardingField_; }
  platform::ui::TextField& lastField() const { return *lastField_; }
  platform::ui::View& memberScroll() const { return *memberScroll_; }
  platform::ui::View& tip_textView() const { return *tip_textView_; }
  platform::ui::Button& backgroudButton() const { return *backgroudButton_; }
  SorbiDateSheet& datePicker() const { return *datePicker_; }
  const std::vector<Photo>& manyPicArray() const { return manyPicArray_; }
  int max_num() const { return max_num_; }
  bool start_Delete() const { return start_Delete_; }
  void setStart_Delete(bool on) { start_Delete_ = on; }
  bool canEditPic() const { return canEditPic_; }
  int perRowCount() const { return perRowCount_; }
  bool is_modify() const { return is_modify_; }
  std::shared_ptr<message::PictureManager> pictureManager();

  // ---- actions ----
  void uploadButtonPressed();
  void backButtonPressed();
  // The date button: closes the keyboard, then shows the date sheet.
  void actionOpen();
  // The add cell (asks the album) and the delete-mode cell.
  void iconbuttonAction(int tag);
  // A photo (or its badge) in delete mode: removes photo `index`.
  void deleteGroupMemberAction(std::size_t index);
  // The panel's empty area: leaves delete mode.
  void onClickForDeleteStatus();
  // The invisible button: closes the keyboard and the date sheet.
  void dismissKeyView();
  // Redraws the photo panel.
  void showMemberScrollow();
  // The confirmed date of the sheet, as "yyyy-MM-dd" on the date button.
  void setFlightDate(double date);

  // ---- the thumbnail picker and the album ----
  void showSelectedPic(const message::WoALAssetList& assets) override;
  void photosLibraryManagerPictureInfo(message::photosLibraryManager& manager,
                                       const message::WoALAssetList& items) override;
  void photosLibraryManagerError(message::photosLibraryManager& manager,
                                 const platform::media::MediaError& error) override;

  // ---- text fields and alerts ----
  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // The photo work after "上传" (run half a second later, behind the
  // loading view), for the event `uploadId`.
  void doPicAction(const std::string& uploadId);

 private:
  struct Entries {
    std::string date;  // "yyyy/MM/dd"
    std::string flight, airport, boarding, empCode;
  };

  void buildForm();
  std::shared_ptr<platform::ui::TextField> makeField(int tag, double y, const std::string& placeholder,
                                                     platform::ui::ReturnKeyType returnKey);
  std::optional<SorbiFormRules::Field> fieldOf(const platform::ui::TextField& field) const;
  platform::ui::TextField* textFieldFor(SorbiFormRules::Field field) const;
  void loadStoredEvent();
  void showAlert(const std::string& message, int tag);
  void setFormOffset(double y);
  std::shared_ptr<platform::ui::View> photoCell(std::size_t index, const platform::ui::Rect& frame);
  platform::ui::Image photoThumbnail(const Photo& photo) const;
  // Each step's outcome: false when the photos could not be written.
  bool processNewPhotos(const std::string& uploadId, const Entries& entries);
  void renewTokens(const std::string& uploadId, const Entries& entries);
  void resumeOffsets(const std::string& uploadId, const Entries& entries);
  void photosWriteFailed(const std::string& uploadId);
  void finishPicAction();
  void fillEmpCode();

  std::string modify_type_upload_id_;
  std::shared_ptr<platform::ui::Button> dateChoose_;
  std::shared_ptr<platform::ui::TextField> FlightField_;
  std::shared_ptr<platform::ui::TextField> AirportField_;
  std::shared_ptr<platform::ui::TextField> NoBoardingField_;
  std::shared_ptr<platform::ui::TextField> lastField_;
  std::shared_ptr<platform::ui::View> memberScroll_;
  std::shared_ptr<platform::ui::View> tip_textView_;
  std::shared_ptr<platform::ui::Button> backgroudButton_;
  std::shared_ptr<SorbiDateSheet> datePicker_;
  std::shared_ptr<message::PictureManager> pictureManager_;
  std::shared_ptr<platform::ui::AlertView> alert_;
  std::vector<Photo> manyPicArray_;
  int max_num_ = 5;
  bool start_Delete_ = false;
  bool canEditPic_ = true;
  int perRowCount_ = 4;
  bool is_modify_ = false;
  // The user typed in the code field: it is no longer filled for them.
  bool codeTyped_ = false;
  // The event being processed (its entries as saved).
  std::optional<Entries> saved_;
};

}  // namespace files
