// The clerk's new-product report ("新品提报", the store menu's third row):
// - VeskStore_NewProductCallViewController ("新品信息"): the two kinds,
//   "新品类" and "新型号", each pushing the form for that kind.
// - VeskStore_NewProductInformationAeraViewController ("%@信息录入"): on one
//   container (tag 100) the category (typed for a new category; for a new
//   model chosen from the server's list in a drop-down under its button),
//   a new model's brand (the brand picker), the model, the description, three
//   photos (each from the camera, front or rear, or the library, edited) and
//   the dealer. Submit (its own tag, 101) sends nothing until all three
//   photos are there, each an eighth of its size as Base64 text; a new model
//   without a chosen category is refused with "请选择品类". "成功" goes back at
//   once; a refusal shows the server's "error_msg" (else the code's text or
//   the HTTP failure's). The form's requests stop when it leaves the
//   screen, so no answer reaches a form that has gone. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/ui/image_picker.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/shell/net/vesk_requests.h"

namespace business {

class VeskStore_NewProductCallViewController : public platform::ui::ViewController,
                                               public platform::ui::TableViewDataSource,
                                               public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_NewProductCallViewController";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  platform::ui::TableView& tableView() { return *tableView_; }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 50; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
};

class VeskStore_NewProductInformationAeraViewController : public platform::ui::ViewController,
                                                          public platform::ui::TableViewDataSource,
                                                          public platform::ui::TableViewDelegate,
                                                          public platform::ui::ActionSheetDelegate,
                                                          public platform::media::ImagePickerDelegate,
                                                          public VeskStoreRequestDelegate {
 public:
  static constexpr char kClassName[] = "VeskStore_NewProductInformationAeraViewController";
  static constexpr int kContainerTag = 100;
  static constexpr int kSubmitTag = 101;
  static constexpr int kFirstPictureTag = 10;
  static constexpr char kChooseCategory[] = "点击选择品类";
  static constexpr char kChooseBrand[] = "点击选择品牌";
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // "新品类" or "新型号"; set before the form is shown.
  const std::string& titleStr() const { return titleStr_; }
  void setTitleStr(std::string kind) { titleStr_ = std::move(kind); }
  bool isNewModel() const;

  platform::ui::TextField* typeField() { return typeField_.get(); }
  platform::ui::Button* chooseButton() { return chooseButton_.get(); }
  platform::ui::Button* brandButton() { return brandButton_.get(); }
  platform::ui::TextField& modelField() { return *modelField_; }
  platform::ui::TextView& distributeView() { return *distributeView_; }
  platform::ui::TextField& dealerField() { return *field_; }
  platform::ui::Button& pictureButton(int index) { return *pictureButtons_[index]; }
  platform::ui::Button& submitButton() { return *submitButton_; }
  // The category drop-down while it shows.
  platform::ui::TableView* dropDown() { return dropDown_.get(); }
  const std::vector<std::string>& typeArray() const { return typeArray_; }
  const platform::Dictionary& typeDictonary() const { return typeDictonary_; }
  const std::string& brandName() const { return brandName_; }
  const std::string& brandCode() const { return brandCode_; }
  const platform::ui::Image& image(int index) const { return images_[index]; }
  std::size_t runningRequests() const { return requestArray_.size(); }

  void chooseCategory();
  void chooseBrand();
  // The brand record's "keyName" and "keyValue".
  void resetDataWithInfo(const platform::Dictionary& brand);
  // The sheet for the picture button of that tag (10, 11, 12).
  void choosePicture(int tag);
  void submit();
  void backTo();

  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void didFinishPickingMedia(platform::media::ImagePickerController& picker,
                             const platform::media::PickedMedia& info) override;

  void VeskStoreRequestFinished(VeskStoreRequest& request) override;
  void VeskStoreRequestFailed(VeskStoreRequest& request) override;
  void VeskStoreRequestTimeOut(VeskStoreRequest& request) override;

  // The drop-down's rows.
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView&, platform::ui::IndexPath) override { return 25; }
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void buildForm();
  void keep(std::shared_ptr<VeskStoreRequest> request);
  void forget(const VeskStoreRequest& request);
  void showCategories(const platform::Value& records);
  void openPicker(platform::media::PickerSourceType source);

  std::string titleStr_;
  std::shared_ptr<platform::ui::View> container_;
  std::shared_ptr<platform::ui::TextField> typeField_;
  std::shared_ptr<platform::ui::Button> chooseButton_;
  std::shared_ptr<platform::ui::Button> brandButton_;
  std::shared_ptr<platform::ui::TextField> modelField_;
  std::shared_ptr<platform::ui::TextView> distributeView_;
  std::shared_ptr<platform::ui::TextField> field_;
  std::shared_ptr<platform::ui::Button> pictureButtons_[3];
  std::shared_ptr<platform::ui::Button> submitButton_;
  std::shared_ptr<platform::ui::TableView> dropDown_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  std::vector<std::string> typeArray_;
  platform::Dictionary typeDictonary_;
  std::string brandName_;
  std::string brandCode_;
  platform::ui::Image images_[3];
  int whichButton_ = kFirstPictureTag;
  std::vector<std::shared_ptr<VeskStoreRequest>> requestArray_;
};

}  // namespace business
