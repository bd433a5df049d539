#include "files/sorbi/sorbi_upload_view_controller.h"

#include <cmath>

#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/sorbi/sorbi_dao.h"
#include "files/sorbi/sorbi_date_sheet.h"
#include "files/sorbi/sorbi_service.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/resource_images.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pickers.h"
#include "platform/ui/window.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace files {
namespace {

namespace ui = platform::ui;
using Field = SorbiFormRules::Field;

constexpr ui::Color kSorbiFormBackground = ui::Color::rgb255(235, 240, 244);
constexpr ui::Color kSorbiFieldBlue = ui::Color::rgb255(35, 135, 252);
constexpr ui::Color kSorbiFieldRed = ui::Color::rgb255(230, 40, 40);
constexpr double kSorbiRowY[] = {10, 55, 100, 145, 190};
constexpr const char* kSorbiDateFormat = "yyyy-MM-dd";
constexpr double kSorbiPicActionDelay = 0.5;

std::string sorbiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string sorbiReplaceAll(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

std::string sorbiBaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sorbiWriteJpeg(const ui::Image& picture, double quality, const std::string& path) {
  auto bytes = picture.encodeJpeg(quality);
  if (!bytes.ok()) {
    foundation::LogUtil::debug("SorbiUploadViewController::doPicAction not encoded: " + bytes.status().message());
    return false;
  }
  auto written = platform::atomicWrite(path, platform::Data(bytes->begin(), bytes->end()));
  if (!written.isOk()) {
    foundation::LogUtil::debug("SorbiUploadViewController::doPicAction not written: " + written.message());
    return false;
  }
  return true;
}

// The latest date the sheet offers: the first day of this month, five
// years on.
double sorbiLatestFlightDate(double now) {
  const platform::DateFormatter year("yyyy");
  const platform::DateFormatter month("MM");
  const platform::DateFormatter day(kSorbiDateFormat);
  const int y = std::atoi(year.format(now).c_str()) + 5;
  auto parsed = day.parse(std::to_string(y) + "-" + month.format(now) + "-01");
  return parsed.ok() ? *parsed : now;
}

}  // namespace

SorbiUploadViewController::SorbiUploadViewController() = default;

SorbiUploadViewController::~SorbiUploadViewController() = default;

std::shared_ptr<message::PictureManager> SorbiUploadViewController::pictureManager() {
  if (!pictureManager_) pictureManager_ = message::PictureManager::make();
  return pictureManager_;
}

// ---- building ----

void SorbiUploadViewController::viewDidLoad() {
  setTitle("上传照片");
  view()->setBackgroundColor(kSorbiFormBackground);
  foundation::UIAdapterUtil::processController(*this);
  std::weak_ptr<SorbiUploadViewController> weak = sharedAs<SorbiUploadViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), "上传", [weak] {
    if (auto self = weak.lock()) self->uploadButtonPressed();
  });
  const ui::Size screen = ui::Screen::bounds().size;
  perRowCount_ = std::max(screen.width, screen.height) == 736 ? 5 : 4;
  buildForm();
  if (!modify_type_upload_id_.empty()) loadStoredEvent();
  showMemberScrollow();
}

std::shared_ptr<ui::TextField> SorbiUploadViewController::makeField(int tag, double y, const std::string& placeholder,
                                                                    ui::ReturnKeyType returnKey) {
  const double width = view()->bounds().width();
  auto field = std::make_shared<ui::TextField>(ui::Rect{50, y, width - 65, 30});
  field->setTag(tag);
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFont(14));
  field->setBorderWidth(1);
  field->setBorderColor(ui::Color::grayColor());
  field->setKeyboardType(ui::KeyboardType::ASCIICapable);
  field->setReturnKeyType(returnKey);
  field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 5, 30}));
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setDelegate(sharedAs<ui::TextFieldDelegate>());
  tip_textView_->addSubview(field);
  return field;
}

void SorbiUploadViewController::buildForm() {
  const ui::Rect bounds = view()->bounds();
  std::weak_ptr<SorbiUploadViewController> weak = sharedAs<SorbiUploadViewController>();
  const std::weak_ptr<const void> owner = weak;

  // Behind everything: a tap outside the fields closes the keyboard.
  backgroudButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 320, bounds.height()});
  backgroudButton_->setHidden(true);
  backgroudButton_->addTarget(owner, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->dismissKeyView();
  });
  view()->addSubview(backgroudButton_);

  tip_textView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), kFormHeight});
  for (int i = 0; i < 5; ++i) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{10, kSorbiRowY[i], 30, 30});
    icon->setImage(foundation::StringUtil::getImageByResName("fly_" + std::to_string(i + 1) + ".png"));
    tip_textView_->addSubview(icon);
  }
  dateChoose_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{50, kSorbiRowY[0], bounds.width() - 65, 30});
  dateChoose_->setTag(kDateTag);
  dateChoose_->setTitle(platform::DateFormatter(kSorbiDateFormat).format(platform::wallNow()));
  dateChoose_->setTitleColor(ui::Color::blackColor());
  dateChoose_->titleLabel().setFont(ui::Font::systemFont(14));
  dateChoose_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  dateChoose_->setContentEdgeInsets({0, 5, 0, 0});
  dateChoose_->setBorderWidth(1);
  dateChoose_->setBorderColor(ui::Color::grayColor());
  dateChoose_->addTarget(owner, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->actionOpen();
  });
  tip_textView_->addSubview(dateChoose_);

  const std::string designator = SorbiService::flightDesignator();
  FlightField_ = makeField(kFlightTag, kSorbiRowY[1], "航班号,如" + designator + "8888", ui::ReturnKeyType::Next);
  AirportField_ = makeField(kAirportTag, kSorbiRowY[2], "起飞机场", ui::ReturnKeyType::Next);
  AirportField_->setText(SorbiDAO::getDatabase().getBoarding_NumLast());
  NoBoardingField_ = makeField(kBoardingTag, kSorbiRowY[3], "登机牌序号,如BN001", ui::ReturnKeyType::Next);
  lastField_ = makeField(kEmpCodeTag, kSorbiRowY[4], "工号", ui::ReturnKeyType::Default);
  lastField_->addTarget(owner, ui::kControlEventEditingChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->codeTyped_ = true;
  });
  fillEmpCode();
  for (auto* field : {FlightField_.get(), AirportField_.get(), NoBoardingField_.get()}) {
    field->addTarget(owner, ui::kControlEventEditingChanged, [](ui::Control& control, ui::ControlEvent) {
      auto& typed = static_cast<ui::TextField&>(control);
      const std::string upper = sorbiUpper(typed.text());
      if (upper != typed.text()) typed.setText(upper);
    });
  }
  view()->addSubview(tip_textView_);

  memberScroll_ = std::make_shared<ui::View>(ui::Rect{10, kFormHeight, bounds.width() - 20, 210});
  memberScroll_->setCornerRadius(10);
  memberScroll_->setBorderWidth(1);
  memberScroll_->setBorderColor(ui::Color::grayColor());
  memberScroll_->setBackgroundColor(ui::Color::clearColor());
  memberScroll_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    auto self = weak.lock();
    if (!self) return;
    // Only the panel's empty area: a photo's own tap removes it.
    ui::View& panel = *self->memberScroll_;
    if (panel.hitTest(tap.locationInView(&panel)) == &panel) self->onClickForDeleteStatus();
  }));
  view()->addSubview(memberScroll_);

  datePicker_ = std::make_shared<SorbiDateSheet>(bounds.width(), "选择航班日期");
  datePicker_->picker().setMaximumDate(sorbiLatestFlightDate(platform::wallNow()));
  datePicker_->picker().setDate(platform::wallNow());
  datePicker_->setOnConfirm([weak](double date) {
    if (auto self = weak.lock()) self->setFlightDate(date);
  });
}

void SorbiUploadViewController::viewWillAppear(bool) { fillEmpCode(); }

// The user's code arrives with the own user's record, which a fresh login
// may not have yet when the form opens: an empty, untyped field takes it
// whenever it is known (the answer's, else the stored directory's).
void SorbiUploadViewController::fillEmpCode() {
  if (!lastField_ || codeTyped_ || !lastField_->text().empty()) return;
  auto& c = connection::conn::getConn();
  std::string code = c.user_code.get();
  if (code.empty()) {
    if (auto own = store::uVarloDAO::getDatabase().getEmpInfo(c.userId.get())) code = own->empCode.get();
  }
  lastField_->setText(code);
}

void SorbiUploadViewController::loadStoredEvent() {
  canEditPic_ = false;
  auto& store = SorbiDAO::getDatabase();
  if (auto event = store.getSorbiUploadEventById(modify_type_upload_id_)) {
    dateChoose_->setTitle(sorbiDashDate(event->selected_date));
    FlightField_->setText(event->flight_num);
    AirportField_->setText(event->start_airport);
    NoBoardingField_->setText(event->boarding_num);
    lastField_->setText(event->emp_code);
  }
  manyPicArray_.clear();
  for (auto& path : store.getSorbiUploadImageListPathBy(modify_type_upload_id_)) manyPicArray_.emplace_back(path);
}

void SorbiUploadViewController::setFlightDate(double date) {
  dateChoose_->setTitle(platform::DateFormatter(kSorbiDateFormat).format(date));
}

// ---- the photo panel ----

ui::Image SorbiUploadViewController::photoThumbnail(const Photo& photo) const {
  if (const auto* path = std::get_if<std::string>(&photo)) {
    auto image = ui::Image::load(*path);
    return image.ok() ? *image : ui::Image();
  }
  const auto& item = std::get<std::shared_ptr<message::WoALAsset>>(photo);
  if (!item || !item->asset) return {};
  return item->_thumb.isNull() ? item->asset->thumbnail() : item->_thumb;
}

std::shared_ptr<ui::View> SorbiUploadViewController::photoCell(std::size_t index, const ui::Rect& frame) {
  std::weak_ptr<SorbiUploadViewController> weak = sharedAs<SorbiUploadViewController>();
  auto cell = std::make_shared<ui::View>(frame);
  cell->setTag(kPhotoCellTag + static_cast<int>(index));
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{5, 5, 60, 60});
  button->setCornerRadius(3);
  button->setClipsToBounds(true);
  const ui::Image image = photoThumbnail(manyPicArray_[index]);
  if (image.isNull()) {
    foundation::LogUtil::debug("SorbiUploadViewController::showMemberScrollow 没有找到图片");
  } else {
    button->setImage(image);
  }
  const auto remove = [weak, index](ui::Control&, ui::ControlEvent) {
    auto self = weak.lock();
    if (self && self->start_Delete_) self->deleteGroupMemberAction(index);
  };
  button->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside, remove);
  cell->addSubview(button);
  if (start_Delete_) {
    auto badge = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 30, 30});
    badge->setTag(kDeleteBadgeTag);
    badge->setImage(foundation::StringUtil::getImageByResName("red_delete.png"));
    badge->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside, remove);
    cell->addSubview(badge);
  }
  return cell;
}

void SorbiUploadViewController::showMemberScrollow() {
  if (!memberScroll_) return;
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(memberScroll_->subviews())) sub->removeFromSuperview();
  const int photos = static_cast<int>(manyPicArray_.size());
  max_num_ = kSorbiMaxPhotos - photos;
  int cells = photos;
  if (canEditPic_) cells += 1 + (photos > 0 && !start_Delete_ ? 1 : 0);
  const int perRow = std::max(perRowCount_, 2);
  const int rows = (cells + perRow - 1) / perRow;
  const ui::Rect panel = memberScroll_->frame();
  memberScroll_->setFrame({panel.x(), panel.y(), panel.width(), kCellPitchY * rows + 20});
  const double pitch = (panel.width() - 20 - kCellSide * perRow) / (perRow - 1) + kCellSide;
  auto frameOf = [&](int i) {
    return ui::Rect{10 + pitch * (i % perRow), 10 + kCellPitchY * (i / perRow), kCellSide, kCellSide};
  };
  for (int i = 0; i < photos; ++i) memberScroll_->addSubview(photoCell(static_cast<std::size_t>(i), frameOf(i)));
  if (!canEditPic_) return;

  std::weak_ptr<SorbiUploadViewController> weak = sharedAs<SorbiUploadViewController>();
  auto iconCell = [&](int position, int tag, const char* image) {
    auto cell = std::make_shared<ui::View>(frameOf(position));
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{5, 5, 60, 60});
    button->setTag(tag);
    button->setCornerRadius(3);
    button->setImage(foundation::StringUtil::getImageByResName(image));
    button->addTarget(std::weak_ptr<const void>(weak), ui::kControlEventTouchUpInside,
                      [weak, tag](ui::Control&, ui::ControlEvent) {
                        if (auto self = weak.lock()) self->iconbuttonAction(tag);
                      });
    cell->addSubview(button);
    memberScroll_->addSubview(cell);
    return button;
  };
  iconCell(photos, kAddCellTag, "addmember.png")->setEnabled(photos < kSorbiMaxPhotos);
  if (photos > 0 && !start_Delete_) iconCell(photos + 1, kDeleteModeCellTag, "deleteGroupMember.png");
}

void SorbiUploadViewController::iconbuttonAction(int tag) {
  if (tag == kDeleteModeCellTag) {
    start_Delete_ = true;
    showMemberScrollow();
    return;
  }
  dismissKeyView();
  if (start_Delete_) {
    start_Delete_ = false;
    showMemberScrollow();
    return;
  }
  pictureManager()->obtainPicturesFrom(1, sharedAs<message::photosLibraryManagerDelegate>());
}

void SorbiUploadViewController::deleteGroupMemberAction(std::size_t index) {
  if (index >= manyPicArray_.size()) return;
  manyPicArray_.erase(manyPicArray_.begin() + static_cast<std::ptrdiff_t>(index));
  if (manyPicArray_.empty()) start_Delete_ = false;
  showMemberScrollow();
}

void SorbiUploadViewController::onClickForDeleteStatus() {
  if (!start_Delete_) return;
  start_Delete_ = false;
  showMemberScrollow();
}

void SorbiUploadViewController::photosLibraryManagerPictureInfo(message::photosLibraryManager&,
                                                                const message::WoALAssetList& items) {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  auto grid = std::make_shared<message::KVRShareThumbController>();
  grid->setIsForSorbiFly(true);
  grid->setSorbi_num(max_num_);
  grid->setPre_delegete(sharedAs<message::KVRShareThumbDelegate>());
  auto picker = std::make_shared<platform::media::AssetPickerController>(grid);
  grid->setAssets(items);
  presentViewController(picker, true);
}

void SorbiUploadViewController::photosLibraryManagerError(message::photosLibraryManager&,
                                                          const platform::media::MediaError&) {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
}

void SorbiUploadViewController::showSelectedPic(const message::WoALAssetList& assets) {
  for (const auto& item : assets) {
    if (static_cast<int>(manyPicArray_.size()) >= kSorbiMaxPhotos) break;
    manyPicArray_.emplace_back(item);
  }
  start_Delete_ = false;
  showMemberScrollow();
  platform::NotificationCenter::defaultCenter().post(message::kUploadPicFinishedNotification);
}

// ---- fields and keyboard ----

std::optional<Field> SorbiUploadViewController::fieldOf(const ui::TextField& field) const {
  if (&field == FlightField_.get()) return Field::Flight;
  if (&field == AirportField_.get()) return Field::Airport;
  if (&field == NoBoardingField_.get()) return Field::Boarding;
  if (&field == lastField_.get()) return Field::EmpCode;
  return std::nullopt;
}

ui::TextField* SorbiUploadViewController::textFieldFor(Field field) const {
  switch (field) {
    case Field::Flight: return FlightField_.get();
    case Field::Airport: return AirportField_.get();
    case Field::Boarding: return NoBoardingField_.get();
    case Field::EmpCode: return lastField_.get();
  }
  return nullptr;
}

void SorbiUploadViewController::setFormOffset(double y) {
  const ui::Rect frame = tip_textView_->frame();
  tip_textView_->setFrame({frame.x(), y, frame.width(), frame.height()});
}

void SorbiUploadViewController::textFieldDidBeginEditing(ui::TextField& field) {
  backgroudButton_->setHidden(false);
  const auto which = fieldOf(field);
  if (!which) return;
  if (*which != Field::EmpCode) {
    field.setBorderColor(kSorbiFieldBlue);
    datePicker_->close();
  }
  if (ui::Screen::bounds().height() <= 480) setFormOffset(*which == Field::Boarding || *which == Field::EmpCode ? -30 : 0);
}

void SorbiUploadViewController::textFieldDidEndEditing(ui::TextField& field) {
  const auto which = fieldOf(field);
  if (!which) return;
  if (*which == Field::EmpCode) {
    setFormOffset(0);
  } else {
    field.setBorderColor(ui::Color::grayColor());
  }
}

bool SorbiUploadViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                              const std::string& replacement) {
  const auto which = fieldOf(field);
  if (!which) return true;
  return SorbiFormRules::acceptsChange(*which, field.text16().size(), range.length, replacement);
}

bool SorbiUploadViewController::textFieldShouldReturn(ui::TextField& field) {
  datePicker_->close();
  const auto which = fieldOf(field);
  if (which && *which != Field::EmpCode) {
    textFieldFor(static_cast<Field>(static_cast<int>(*which) + 1))->becomeFirstResponder();
  } else {
    dismissKeyView();
  }
  return true;
}

void SorbiUploadViewController::dismissKeyView() {
  backgroudButton_->setHidden(true);
  setFormOffset(0);
  for (auto* field : {FlightField_.get(), AirportField_.get(), NoBoardingField_.get(), lastField_.get()}) {
    field->resignFirstResponder();
  }
  datePicker_->close();
}

void SorbiUploadViewController::actionOpen() {
  dismissKeyView();
  datePicker_->showIn(*view());
}

// ---- alerts ----

void SorbiUploadViewController::showAlert(const std::string& message, int tag) {
  alert_ = std::make_shared<ui::AlertView>("提示", message, sharedAs<ui::AlertViewDelegate>(), std::string("确定"),
                                           std::vector<std::string>{});
  alert_->setTag(tag);
  alert_->show();
}

void SorbiUploadViewController::clickedButtonAtIndex(ui::AlertView& alert, int) {
  const int tag = alert.tag();
  if (tag >= static_cast<int>(Field::Flight) && tag <= static_cast<int>(Field::EmpCode)) {
    textFieldFor(static_cast<Field>(tag))->becomeFirstResponder();
  } else if (tag == kNoPhotoAlertTag) {
    dismissKeyView();
  }
}

// ---- upload ----

void SorbiUploadViewController::backButtonPressed() {
  dismissKeyView();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SorbiUploadViewController::uploadButtonPressed() {
  Entries entries;
  entries.date = sorbiReplaceAll(dateChoose_->currentTitle(), '-', '/');
  entries.airport = AirportField_->text();
  fillEmpCode();
  entries.empCode = lastField_->text();
  if (auto alert = SorbiFormRules::firstEntryAlert(FlightField_->text(), entries.airport, NoBoardingField_->text(),
                                                   entries.empCode)) {
    showAlert(alert->message, static_cast<int>(alert->field));
    return;
  }
  const std::string designator = SorbiService::flightDesignator();
  entries.flight = SorbiFormRules::makeFilghtNum(FlightField_->text(), designator);
  FlightField_->setText(entries.flight);
  entries.boarding = SorbiFormRules::makeBoardinNum(NoBoardingField_->text());
  NoBoardingField_->setText(entries.boarding);
  for (auto* field : {FlightField_.get(), NoBoardingField_.get()}) {
    field->setBorderColor(field->isEditing() ? kSorbiFieldBlue : ui::Color::grayColor());
  }
  if (auto refused = SorbiFormRules::checkFilghtNum(entries.flight, designator)) {
    FlightField_->setBorderColor(kSorbiFieldRed);
    showAlert(*refused, 0);
    return;
  }
  if (auto refused = SorbiFormRules::checkBoardinNum(entries.boarding)) {
    NoBoardingField_->setBorderColor(kSorbiFieldRed);
    showAlert(*refused, 0);
    return;
  }
  const bool editing = !modify_type_upload_id_.empty();
  if (!editing && manyPicArray_.empty()) {
    showAlert(SorbiFormRules::kNoPhotoMessage, kNoPhotoAlertTag);
    return;
  }

  auto& store = SorbiDAO::getDatabase();
  const std::string state = store.getSorbiUploadingEventState() ? "1" : "2";
  const std::string createTime = std::to_string(connection::conn::getConn().getCurrentTime());
  const std::string uploadId = editing ? modify_type_upload_id_ : createTime;
  if (editing) {
    const auto stored = store.getSorbiUploadEventById(uploadId);
    is_modify_ = !stored || stored->selected_date != entries.date || stored->flight_num != entries.flight ||
                 stored->start_airport != entries.airport || stored->boarding_num != entries.boarding ||
                 stored->emp_code != entries.empCode;
  }
  store.addUploadRecord(platform::Dictionary{{"upload_id", uploadId},
                                             {"selected_date", entries.date},
                                             {"create_time", createTime},
                                             {"flight_num", entries.flight},
                                             {"start_airport", entries.airport},
                                             {"boarding_num", entries.boarding},
                                             {"emp_code", entries.empCode},
                                             {"upload_state", state}});
  saved_ = entries;

  auto loading = foundation::KVRLoadingView::currentIndicator();
  loading->setCenterMessage(editing ? "照片压缩中..." : "照片压缩中");
  loading->showSpinner();
  loading->show();
  // Later, so the loading view is drawn before the main thread is held.
  std::weak_ptr<SorbiUploadViewController> weak = sharedAs<SorbiUploadViewController>();
  platform::RunLoop::main().postAfter(kSorbiPicActionDelay, [weak, uploadId] {
    if (auto self = weak.lock()) self->doPicAction(uploadId);
  });
}

void SorbiUploadViewController::doPicAction(const std::string& uploadId) {
  if (!saved_) return;
  const Entries entries = *saved_;
  if (modify_type_upload_id_.empty()) {
    if (!processNewPhotos(uploadId, entries)) return;
  } else if (is_modify_) {
    renewTokens(uploadId, entries);
  } else {
    resumeOffsets(uploadId, entries);
  }
  finishPicAction();
}

namespace {

SorbiFlight sorbiFlightOf(const std::string& date, const std::string& flight, const std::string& boarding,
                          const std::string& airport, const std::string& empCode) {
  SorbiFlight f;
  f.flightDate = sorbiDashDate(date);
  f.flightNo = flight;
  f.boardingNo = boarding;
  f.depAirport = airport;
  f.empCode = empCode;
  return f;
}

platform::Dictionary sorbiPhotoRow(const std::string& uploadId, const std::string& name,
                                   const std::optional<std::string>& token) {
  platform::Dictionary row{{"upload_id", uploadId},
                           {"image_name", name},
                           {"image_code", name},
                           {"upload_state", std::to_string(kSorbiPhotoPending)},
                           {"upload_start_index", "0"}};
  if (token) row.set("image_token", *token);
  return row;
}

}  // namespace

bool SorbiUploadViewController::processNewPhotos(const std::string& uploadId, const Entries& entries) {
  auto& store = SorbiDAO::getDatabase();
  const SorbiFlight flight =
      sorbiFlightOf(entries.date, entries.flight, entries.boarding, entries.airport, entries.empCode);
  const std::string folder = foundation::StringUtil::newSorbiPath();
  int index = 0;
  for (const auto& photo : manyPicArray_) {
    const auto* picked = std::get_if<std::shared_ptr<message::WoALAsset>>(&photo);
    if (!picked || !*picked || !(*picked)->asset) continue;
    const auto& asset = *(*picked)->asset;
    ui::Image image = asset.fullResolutionImage();
    if (image.isNull()) {
      // Nothing to announce to the service: the item is left out.
      foundation::LogUtil::debug("SorbiUploadViewController::doPicAction no full-resolution picture for " +
                                 asset.url() + "; skipped");
      continue;
    }
    const ui::Size fit = chat::talkSessionUtil::getImageSizeAfterCropForSorbe(image.size());
    if (fit.width > 0 && fit.height > 0) image = foundation::ImageUtil::scaledImage(image, fit, 0.7);
    if (asset.orientation() != ui::ImageOrientation::Up) image = image.rotated(asset.orientation());
    const std::string name = sorbiImageName(uploadId, index);
    const std::string path = folder + "/" + name;
    if (!sorbiWriteJpeg(image, 0.7, path)) {
      photosWriteFailed(uploadId);
      return false;
    }
    const auto token = SorbiService::requestToken(flight, path, index, SorbiService::requestTimeout(),
                                                  "SorbiUploadViewController::doPicAction", "json1");
    if (!token) store.updateSorbeUploadState(uploadId, kSorbiFailed);
    store.addUploadImage(sorbiPhotoRow(uploadId, name, token));
    if (!sorbiWriteJpeg(asset.thumbnail(), 1.0, folder + "/" + sorbiThumbnailName(uploadId, index))) {
      photosWriteFailed(uploadId);
      return false;
    }
    ++index;
  }
  if (index == 0) {
    // Every picked item was left out: there is nothing the service could verify.
    foundation::LogUtil::debug("SorbiUploadViewController::doPicAction no photo written");
    store.updateSorbeUploadState(uploadId, kSorbiFailed);
  }
  return true;
}

void SorbiUploadViewController::renewTokens(const std::string& uploadId, const Entries& entries) {
  auto& store = SorbiDAO::getDatabase();
  const SorbiFlight flight =
      sorbiFlightOf(entries.date, entries.flight, entries.boarding, entries.airport, entries.empCode);
  int position = 0;
  for (const auto& path : store.getSorbiUploadImageListPathBy(uploadId)) {
    const std::string name = sorbiBaseName(path);
    const int index = sorbiImageIndex(name).value_or(position);
    ++position;
    const auto token = SorbiService::requestToken(flight, path, index, SorbiService::requestTimeout(),
                                                  "SorbiUploadViewController::doPicAction", "json2");
    if (!token) store.updateSorbeUploadState(uploadId, kSorbiFailed);
    store.addUploadImage(sorbiPhotoRow(uploadId, name, token));
  }
}

void SorbiUploadViewController::resumeOffsets(const std::string& uploadId, const Entries& entries) {
  auto& store = SorbiDAO::getDatabase();
  const SorbiFlight flight =
      sorbiFlightOf(entries.date, entries.flight, entries.boarding, entries.airport, entries.empCode);
  int position = 0;
  for (const auto& photo : store.getSorbiNoUploadImageInfoBy(uploadId)) {
    // The photo's own number: its place among the unfinished ones shifts
    // after a partial success.
    const int index = sorbiImageIndex(photo.image_name).value_or(position);
    ++position;
    if (!photo.image_token.empty()) {
      if (auto offset = SorbiService::resumeOffset(photo.image_token, SorbiService::requestTimeout())) {
        store.updateSorbeUploadStartIndex(uploadId, photo.image_name, *offset);
      }
      continue;
    }
    const auto token = SorbiService::requestToken(flight, photo.image_path, index, SorbiService::requestTimeout(),
                                                  "SorbiUploadViewController::doPicAction", "json3");
    if (token) {
      store.updateSorbeUploadToken(uploadId, photo.image_name, *token);
    } else {
      store.updateSorbeUploadState(uploadId, kSorbiFailed);
    }
  }
}

void SorbiUploadViewController::photosWriteFailed(const std::string& uploadId) {
  // Left uploading, the event would hold every later one back.
  SorbiDAO::getDatabase().updateSorbeUploadState(uploadId, kSorbiFailed);
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  showAlert(kWriteFailedMessage, 0);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void SorbiUploadViewController::finishPicAction() {
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace files
