/*
 * Leads from a two-row list of report kinds to an entry form, and sends the form as a report. The
 * kind travels as the form's title string; through isNewModel() it decides both which inputs
 * buildForm creates and which call submit() makes. Requests stay in requestArray_ until they are
 * answered or the form leaves the screen, and the finished callback tells a category list from a
 * report by its tag. The chosen category is held as the button's title, with typeDictonary_ giving
 * its code, and whichButton_ ties a picked photo to its slot.
 */
#include "subapps/business/storetasks/clerk/new_product_report.h"

#include <algorithm>

#include "platform/media/capture_devices.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/transport_codec.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/storetasks/clerk/brand_picker.h"
#include "subapps/business/storetasks/clerk/new_product_records.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
namespace media = platform::media;
using platform::Dictionary;
using platform::Value;

namespace {

// In row order. The chosen string itself is handed to the form, which compares it with
// kNewModelKind to learn its kind.
constexpr const char* kKinds[] = {kNewCategoryKind, kNewModelKind};
constexpr char kGreySix[] = "#666666";
constexpr char kReported[] = "成功";
constexpr char kNoCategory[] = "请选择品类";
constexpr double kRowHeight = 30;
// Common left edge of the one-line inputs. Row labels start at 10, so one wider than 75 would
// reach into the input beside it.
constexpr double kInputX = 85;

std::shared_ptr<ui::Label> rowLabel(double y, double width, const std::string& text) {
  auto label = std::make_shared<ui::Label>(ui::Rect(10, y, width, kRowHeight));
  label->setText(text);
  label->setFont(ui::Font::systemFont(17));
  return label;
}

std::shared_ptr<ui::TextField> rowField(double y, const std::string& placeholder) {
  // 25 high and 2 below the row's top, so the field sits within the 30 points of its label.
  auto field = std::make_shared<ui::TextField>(ui::Rect(kInputX, y + 2, ui::Screen::bounds().width() - kInputX, 25));
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setPlaceholder(placeholder);
  return field;
}

std::shared_ptr<ui::Button> titledButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::blackColor());
  return button;
}

}  // namespace

// ---- VeskStore_NewProductCallViewController ----

void VeskStore_NewProductCallViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Store, "新品信息");
  const ui::Rect screen = ui::Screen::bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(10, 10, screen.width() - 20, screen.height() - 64 - 10),
                                               ui::TableViewStyle::Plain);
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect()));
  view()->addSubview(tableView_);
}

std::size_t VeskStore_NewProductCallViewController::numberOfRows(ui::TableView&, std::size_t) {
  return std::size(kKinds);
}

std::shared_ptr<ui::TableViewCell> VeskStore_NewProductCallViewController::cellForRow(ui::TableView&,
                                                                                    ui::IndexPath path) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "VeskStore_NewProductCallCell");
  // The clamp keeps the index inside the two entries of kKinds: any row above 1 would show the
  // second kind rather than read past the array.
  cell->textLabel().setText(kKinds[std::min<std::size_t>(path.row, 1)]);
  cell->textLabel().setTextColor(VeskStore_Utilities::colorWithHexString(kGreySix));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void VeskStore_NewProductCallViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= std::size(kKinds)) return;
  auto form = std::make_shared<VeskStore_NewProductInformationAeraViewController>();
  // Has to be set before the push, because the form's viewDidLoad reads the title for its bar and
  // to choose its inputs.
  form->setTitleStr(kKinds[path.row]);
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

// ---- VeskStore_NewProductInformationAeraViewController ----

bool VeskStore_NewProductInformationAeraViewController::isNewModel() const { return titleStr_ == kNewModelKind; }

void VeskStore_NewProductInformationAeraViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  std::weak_ptr<VeskStore_NewProductInformationAeraViewController> weak =
      sharedAs<VeskStore_NewProductInformationAeraViewController>();
  const NavigationBarConfig bar(BarFamily::Store);
  bar.leftNavigaitonBarButtons(navigationItem(), [weak] {
    if (auto s = weak.lock()) s->backTo();
  });
  bar.title(titleStr_ + "信息录入", navigationItem());
  buildForm();
  endEditingOnTapOutside(*view());
}

// Lays the rows out from top to bottom, with y as the top of the current row. A new model has one
// row more, the brand, so its model row starts at 90 instead of 50. chooseButton_ and brandButton_
// are created for a new model only and typeField_ for a new category only, so code that uses them
// must check the kind or test for null.
void VeskStore_NewProductInformationAeraViewController::buildForm() {
  std::weak_ptr<VeskStore_NewProductInformationAeraViewController> weak =
      sharedAs<VeskStore_NewProductInformationAeraViewController>();
  const double w = ui::Screen::bounds().width();
  const double labelWidth = stringLengthWithFont("新品品牌:", ui::Font::systemFont(17));
  // The height is still 0 because it depends on the rows; it is set once the last of them is
  // placed.
  container_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 0));
  container_->setTag(kContainerTag);
  view()->addSubview(container_);
  double y = 10;
  container_->addSubview(rowLabel(y, 73, "新品类:"));
  if (isNewModel()) {
    chooseButton_ = titledButton(ui::Rect(kInputX, y + 2, w - kInputX, 25), kChooseCategory);
    chooseButton_->setBackgroundColor(ui::Color::rgba(0.81, 0.78, 0.77));
    onTap(*chooseButton_, [weak] {
      if (auto s = weak.lock()) s->chooseCategory();
    });
    container_->addSubview(chooseButton_);
    y += 40;
    container_->addSubview(rowLabel(y, labelWidth, "新品品牌:"));
    brandButton_ = titledButton(ui::Rect(kInputX, y, w - kInputX, kRowHeight), kChooseBrand);
    onTap(*brandButton_, [weak] {
      if (auto s = weak.lock()) s->chooseBrand();
    });
    container_->addSubview(brandButton_);
  } else {
    typeField_ = rowField(y, "请输入品类");
    container_->addSubview(typeField_);
  }
  y += 40;
  container_->addSubview(rowLabel(y, labelWidth, "新品型号:"));
  modelField_ = rowField(y, "请输入型号");
  container_->addSubview(modelField_);
  y += 40;
  container_->addSubview(rowLabel(y, 115, "主要商品描述:"));
  distributeView_ = std::make_shared<ui::TextView>(ui::Rect(116, y, w - 118, 90));
  distributeView_->setTextColor(ui::Color::blackColor());
  distributeView_->setBorderColor(ui::Color::lightGrayColor());
  distributeView_->setBorderWidth(0.7);
  distributeView_->setCornerRadius(3);
  distributeView_->setScrollEnabled(true);
  distributeView_->setTag(13);
  container_->addSubview(distributeView_);
  y += 100;
  container_->addSubview(rowLabel(y, labelWidth, "图片上传:"));
  const double pictureWidth = (w - 83) / 3;
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(kInputX + i * pictureWidth, y, pictureWidth, 80));
    button->setImage(subAppImage("addPicture_normal.png"));
    // Consecutive tags let didFinishPickingMedia get the array index back by subtracting
    // kFirstPictureTag.
    button->setTag(kFirstPictureTag + i);
    button->setCornerRadius(8);
    button->setClipsToBounds(true);
    // The tag is copied into the block, since the loop's i no longer exists when the button is
    // tapped.
    onTap(*button, [weak, tag = kFirstPictureTag + i] {
      if (auto s = weak.lock()) s->choosePicture(tag);
    });
    container_->addSubview(button);
    pictureButtons_[i] = button;
  }
  y += 80;
  container_->addSubview(rowLabel(y, labelWidth, "经营商家:"));
  field_ = rowField(y, "请输入商家");
  container_->addSubview(field_);
  // y is now the top of the dealer row: 270 for a new category and 310 for a new model, giving
  // heights of 300 and 340. The submit button follows 30 below, outside the container.
  container_->setFrame(ui::Rect(0, 0, w, y + kRowHeight));
  submitButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((w - 80) / 2, y + kRowHeight + 30, 80, 35));
  submitButton_->setBackgroundImage(subAppImage("tibao.png"));
  submitButton_->setTitle("提报");
  submitButton_->setTitleColor(ui::Color::whiteColor());
  // Its own tag: the container already answers to 100.
  submitButton_->setTag(kSubmitTag);
  onTap(*submitButton_, [weak] {
    if (auto s = weak.lock()) s->submit();
  });
  view()->addSubview(submitButton_);
}

void VeskStore_NewProductInformationAeraViewController::viewWillDisappear(bool animated) {
  // No answer may reach a form that has left the screen.
  for (const auto& r : requestArray_) r->veskRequestStop();
  requestArray_.clear();
  // The stopped requests will bring no callback to take the progress display down, so it is done
  // here.
  VeskQRM_CommentConfig::hideHud(*view());
  ViewController::viewWillDisappear(animated);
}

void VeskStore_NewProductInformationAeraViewController::backTo() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskStore_NewProductInformationAeraViewController::keep(std::shared_ptr<VeskStoreRequest> request) {
  // A call that could not be sent gives null and is not stored; submit() dereferences every entry
  // without a check.
  if (request) requestArray_.push_back(std::move(request));
}

void VeskStore_NewProductInformationAeraViewController::forget(const VeskStoreRequest& request) {
  // Matched by address, so other pending requests stay. Once a report is removed, submit() accepts
  // a new one.
  std::erase_if(requestArray_, [&](const auto& r) { return r.get() == &request; });
}

// ---- The category ----

void VeskStore_NewProductInformationAeraViewController::chooseCategory() {
  // The list is fetched again at each tap, and the drop-down opens when the answer arrives, not at
  // the tap itself.
  keep(sendStoreCallQuietly(initModelsReportCall(), sharedAs<VeskStoreRequestDelegate>()));
}

void VeskStore_NewProductInformationAeraViewController::showCategories(const Value& records) {
  typeArray_.clear();
  typeDictonary_.clear();
  for (const Value& record : records.array()) {
    const std::string description = valueText(record["categoryDesc"]);
    // A description is listed once even if it comes twice, while its code is overwritten by the
    // later record: (A, 1), (B, 2), (A, 3) give the rows A and B, with code 3 for A.
    if (!typeDictonary_.contains(description)) typeArray_.push_back(description);
    typeDictonary_.set(description, Value(valueText(record["categoryCode"])));
  }
  // Removing the earlier drop-down first keeps a second answer from laying another table over it,
  // and closes it when the new list is empty.
  if (dropDown_) dropDown_->removeFromSuperview();
  dropDown_.reset();
  if (typeArray_.empty() || !chooseButton_) return;
  const ui::Rect under = chooseButton_->frame();
  // Opens right under the button, from y 37 to 187, which lies within the container's height of
  // 340. Being added last, it covers the rows below it.
  dropDown_ = std::make_shared<ui::TableView>(ui::Rect(under.x(), under.maxY(), under.width(), 150),
                                              ui::TableViewStyle::Plain);
  dropDown_->setDelegate(sharedAs<ui::TableViewDelegate>());
  dropDown_->setDataSource(sharedAs<ui::TableViewDataSource>());
  dropDown_->setTableFooterView(std::make_shared<ui::View>(ui::Rect()));
  container_->addSubview(dropDown_);
}

std::size_t VeskStore_NewProductInformationAeraViewController::numberOfRows(ui::TableView&, std::size_t) {
  return typeArray_.size();
}

std::shared_ptr<ui::TableViewCell> VeskStore_NewProductInformationAeraViewController::cellForRow(ui::TableView& table,
                                                                                               ui::IndexPath path) {
  auto cell = table.dequeueReusableCell("VeskStore_CategoryCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "VeskStore_CategoryCell");
  // Rows are looked up in typeArray_, which keeps the order in which the records came; the
  // dictionary serves to find codes.
  cell->textLabel().setText(path.row < typeArray_.size() ? typeArray_[path.row] : "");
  return cell;
}

void VeskStore_NewProductInformationAeraViewController::didSelectRow(ui::TableView&, ui::IndexPath path) {
  if (path.row >= typeArray_.size()) return;
  // This title is the only record of the choice: submit() reads it back and looks up its code, so
  // the text must stay exactly as it is in typeArray_.
  chooseButton_->setTitle(typeArray_[path.row]);
  dropDown_->removeFromSuperview();
  dropDown_.reset();
}

// ---- The brand ----

void VeskStore_NewProductInformationAeraViewController::chooseBrand() {
  auto picker = std::make_shared<VeskStore_ChooseClassifyViewController>();
  std::weak_ptr<VeskStore_NewProductInformationAeraViewController> weak =
      sharedAs<VeskStore_NewProductInformationAeraViewController>();
  // The picker hands the chosen brand back through this block. The weak pointer keeps the picker
  // from holding the form alive.
  picker->setSelectBlock([weak](const Dictionary& brand) {
    if (auto s = weak.lock()) s->resetDataWithInfo(brand);
  });
  if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void VeskStore_NewProductInformationAeraViewController::resetDataWithInfo(const Dictionary& brand) {
  brandName_ = valueText(brand["keyName"]);
  // The name is what the button shows; the code is kept unseen until submit() sends the two
  // together.
  brandCode_ = valueText(brand["keyValue"]);
  if (brandButton_) brandButton_->setTitle(brandName_);
}

// ---- The photos ----

void VeskStore_NewProductInformationAeraViewController::choosePicture(int tag) {
  // Neither the sheet nor the image picker reports which photo button started it, so the tag is
  // remembered until the picture arrives.
  whichButton_ = tag;
  sheet_ = std::make_shared<ui::ActionSheet>("", sharedAs<ui::ActionSheetDelegate>(), std::string("取消"),
                                             std::nullopt, std::vector<std::string>{"拍照", "从手机相册选择"});
  sheet_->showInView(view().get());
}

void VeskStore_NewProductInformationAeraViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  // Only the sheet shown last counts, which is why sheet_ is kept after it is shown.
  if (&sheet != sheet_.get()) return;
  // The indexes follow the order of the titles given in choosePicture: 0 takes a photo, 1 opens
  // the album. Any other index does nothing.
  if (index == 0) {
    // Either camera serves: a phone without a front one still takes the photo.
    if (media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
      openPicker(media::PickerSourceType::Camera);
    }
  } else if (index == 1) {
    openPicker(media::PickerSourceType::PhotoLibrary);
  }
}

void VeskStore_NewProductInformationAeraViewController::openPicker(media::PickerSourceType source) {
  auto picker = std::make_shared<media::ImagePickerController>();
  picker->setSourceType(source);
  // The front camera is asked for only where there is no rear one; otherwise the picker's own
  // default stands.
  if (source == media::PickerSourceType::Camera &&
      !media::MediaDevices::shared().isCameraDeviceAvailable(media::CameraDevice::Rear)) {
    picker->setCameraDevice(media::CameraDevice::Front);
  }
  picker->setAllowsEditing(true);
  picker->setPickerDelegate(sharedAs<media::ImagePickerDelegate>());
  // The cast gives both branches of the conditional the same pointer type. Without a navigation
  // controller the form presents the picker itself.
  ui::ViewController* presenter = navigationController() ? static_cast<ui::ViewController*>(navigationController()) : this;
  presenter->presentViewController(picker, true);
}

void VeskStore_NewProductInformationAeraViewController::didFinishPickingMedia(media::ImagePickerController& picker,
                                                                               const media::PickedMedia& info) {
  // Editing is allowed in openPicker, so a cropped picture may come back and is preferred; the
  // original is used when there is none.
  const ui::Image picked = info.editedImage.isNull() ? info.originalImage : info.editedImage;
  const int index = whichButton_ - kFirstPictureTag;
  // A tag of kFirstPictureTag + 2 gives index 2, the last slot. The range check keeps any other
  // tag value from writing outside the three entries.
  if (!picked.isNull() && index >= 0 && index < 3) {
    // Kept as picked; the reduction to an eighth happens in submit(), through newProductPhotoText.
    images_[index] = picked;
    pictureButtons_[index]->setImage(picked);
  }
  // Done even when no usable image came, or the picker would stay over the form.
  picker.dismissViewController(true);
}

// ---- The report ----

void VeskStore_NewProductInformationAeraViewController::submit() {
  // One report at a time: a second tap while it is on its way would file it twice.
  const auto isReport = [](const auto& r) { return r->tag() != kCategoryListTag; };
  if (std::any_of(requestArray_.begin(), requestArray_.end(), isReport)) return;
  std::string photos[3];
  for (int i = 0; i < 3; ++i) {
    auto text = newProductPhotoText(images_[i]);
    // All three photos are required: one null image or failed encoding ends the submit before
    // anything is sent.
    if (!text) return;
    photos[i] = std::move(*text);
  }
  NewProductFields fields;
  fields.modelDesc = modelField_->text();
  fields.mainDesc = distributeView_->text();
  fields.dealer = field_->text();
  if (isNewModel()) {
    const std::string chosen = chooseButton_->titleForState(ui::kControlStateNormal).value_or("");
    // Until a category is picked the title is still the prompt, which is not found in the
    // dictionary, so the notice appears. The same happens to a choice that a newer list no longer
    // contains.
    if (!typeDictonary_.contains(chosen)) {
      VeskQRM_CommentConfig::showHudFailed(kNoCategory, *view());
      return;
    }
    fields.categoryDesc = chosen;
    fields.categoryCode = typeDictonary_.stringForKey(chosen);
    fields.brandCode = brandCode_;
    fields.brandName = brandName_;
    keep(sendStoreCallQuietly(subModelsReportCall(fields, photos), sharedAs<VeskStoreRequestDelegate>()));
  } else {
    // A new category is typed in freely, so there is no list to check it against and no code to
    // send.
    fields.categoryDesc = typeField_->text();
    keep(sendStoreCall(subNewCategoryReportCall(fields, photos), sharedAs<VeskStoreRequestDelegate>(), *view()));
  }
}

void VeskStore_NewProductInformationAeraViewController::VeskStoreRequestFinished(VeskStoreRequest& r) {
  // Comes before every early return below, so whatever the answer says, the form can be submitted
  // again.
  forget(r);
  if (r.tag() == kCategoryListTag) {
    // An answer without a "data" array is ignored and leaves the present list and drop-down as
    // they are.
    if (r.result().isDictionary() && r.result()["data"].isArray()) showCategories(r.result()["data"]);
    return;
  }
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  // Tested before "result", so an answer that carries both counts as a failure and the form stays
  // open with its entries.
  if (answer.contains("error_msg")) {
    VeskQRM_CommentConfig::showHudFailed(valueText(answer["error_msg"]), *view());
    return;
  }
  if (answer["result"] == Value("success")) {
    // Over the stack: the notice outlives the form it confirms.
    ui::View& over = navigationController() ? *navigationController()->view() : *view();
    VeskQRM_CommentConfig::showHudSuccess(kReported, over);
    // Comes after the notice because the view for it is taken from the navigation controller while
    // the form is still on the stack.
    backTo();
    return;
  }
  // Reached by answers with neither "error_msg" nor a "result" equal to "success".
  noticeAnswerError(answer, *this, &VeskStoreRequest::errorWithErrorcode);
}

// Serves category lists and reports alike, with no look at the tag. The form keeps its entries, so
// the user can simply tap again.
void VeskStore_NewProductInformationAeraViewController::VeskStoreRequestFailed(VeskStoreRequest& r) {
  forget(r);
  noticeFailed(*view());
}

void VeskStore_NewProductInformationAeraViewController::VeskStoreRequestTimeOut(VeskStoreRequest& r) {
  // As with a failure, the request has to leave requestArray_, or submit() would go on treating a
  // timed-out report as pending.
  forget(r);
  noticeTimedOut(*view());
}

}  // namespace business
