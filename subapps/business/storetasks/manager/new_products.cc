/*
 * Lists the new products reported to a manager and sends the answer to each: import with an item
 * code, or decline with a reason. The list loads on each appearance and gathers the decline
 * reasons that come with the reports, then hands one report and the reasons to the detail. The
 * detail asks for three pictures, and its two answer buttons open a popup whose delegate call
 * sends the answer. Pictures and answers come back through the same finish method, told apart by
 * their keys and the request's tag. A confirmed answer sets answered_, which blocks further ones,
 * and returns to the list after a delay.
 */
#include "subapps/business/storetasks/manager/new_products.h"

#include <algorithm>

#include "platform/crypto.h"
#include "platform/runloop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/storetasks/manager/picture_view.h"
#include "subapps/business/storetasks/manager/shortage_goods.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

// Shared by both answers; the isImport field, "Y" or "N", tells them apart.
constexpr char kHandleOperation[] = "newCategoryHandle/subNewCategoryHandle";
// The order is the order of the picture buttons: key 0 belongs to the first button, key 2 to the
// third.
constexpr const char* kPictureKeys[] = {"newCategoryImg1", "newCategoryImg2", "newCategoryImg3"};
// The finish method compares against this tag, so that a pictures reply is not taken for a
// confirmed answer.
constexpr std::int64_t kPicturesTag = 162;

// The fields every call but the pictures' starts with.
StoreTaskCall newProductCall(std::string operation, std::int64_t tag, const char* jkId, const char* mkId) {
  StoreTaskCall c;
  c.operation = std::move(operation);
  c.tag = tag;
  c.add("jkId", jkId);
  c.add("mkId", mkId);
  c.add("snId", VeskStore_Utilities::deviceUUID());
  c.add("sjId", getCurrentTimeStamp());
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

std::shared_ptr<ui::Label> detailLine(const ui::Rect& frame, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  return label;
}

}  // namespace

// ---- Calls and replies ----

StoreTaskCall initNewCategoryHandleCall() {
  return newProductCall("newCategoryHandle/initNewCategoryHandle", 161, "storefeedback3003", "sapfeedback_3003");
}

StoreTaskCall initImgHandleCall(const Dictionary& report) {
  StoreTaskCall c;
  c.operation = "newCategoryHandle/initImgHandle";
  c.tag = kPicturesTag;
  c.add("id", valueText(report["id"]));
  c.add("categoryormodel", valueText(report["categoryormodel"]));
  c.add("accesstoken", UserinfoUtil::getVESKToken());
  return c;
}

StoreTaskCall importNewProductCall(const Dictionary& report, const std::string& itemCode) {
  StoreTaskCall c = newProductCall(kHandleOperation, 163, "storefeedback3004", "sapfeedback_3004");
  c.add("isImport", "Y");
  c.add("itemCode", itemCode);
  c.add("categoryormodel", valueText(report["categoryormodel"]));
  return c;
}

// reasons may be null, and the code is then sent empty. The description goes out exactly as chosen
// or typed.
StoreTaskCall declineNewProductCall(const Dictionary& report, const ShortageReasons* reasons,
                                    const std::string& reason) {
  StoreTaskCall c = newProductCall(kHandleOperation, 164, "storefeedback3004", "sapfeedback_3004");
  c.add("isImport", "N");
  c.add("notImportCode", reasons ? reasons->codeFor(reason) : "");
  c.add("notImportDesc", reason);
  c.add("categoryormodel", valueText(report["categoryormodel"]));
  return c;
}

// Adds to what earlier replies brought and drops nothing. If two entries share a description, the
// later code wins; a reply without a reasons array changes nothing.
void mergeNotImportReasons(ShortageReasons& reasons, const Value& reply) {
  if (!reply["reasons"].isArray()) return;
  for (const Value& entry : reply["reasons"].array()) {
    if (!entry.isDictionary()) continue;
    reasons.codes[valueText(entry["notImportDesc"])] = valueText(entry["notImportCode"]);
  }
  // Rebuilt from the codes instead of appended to, so loading the list again does not repeat names
  // in the decline popup.
  reasons.names.clear();
  for (const auto& [name, code] : reasons.codes) reasons.names.push_back(name);
}

// Returns nothing unless the three keys are present, which is how the caller recognises a pictures
// reply. With the keys there, a value that cannot be decoded still counts as a pictures reply.
std::optional<std::array<ui::Image, 3>> newProductPictures(const Dictionary& reply) {
  for (const char* key : kPictureKeys) {
    if (!reply.contains(key)) return std::nullopt;
  }
  std::array<ui::Image, 3> pictures;
  for (std::size_t i = 0; i < 3; ++i) {
    auto bytes = platform::base64Decode(valueText(reply[kPictureKeys[i]]), platform::Base64Decoding::Lenient);
    // Skips the bad picture but keeps its slot, so the others stay at their own buttons: if the
    // second fails, the third is still at index 2.
    if (!bytes.ok()) continue;
    auto image = ui::Image::decode(std::span<const std::uint8_t>(bytes.value().data(), bytes.value().size()));
    if (image.ok()) pictures[i] = image.value().withName(kPictureKeys[i]);
  }
  return pictures;
}

bool newProductHighlighted(const Value& report) { return valueText(report["showColor"]) == "1"; }

// ---- The list ----

void VeskBusiness_NewProductViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, "新品信息");
  const ui::Rect screen = ui::Screen::bounds();
  createRefreshTableViewWithFrame(ui::Rect(10, 10, screen.width() - 20, screen.height() - 74),
                                  ui::TableViewStyle::Plain, false);
}

// Also runs when the detail pops back, so an answered report is refreshed from the server and not
// removed by hand.
void VeskBusiness_NewProductViewController::viewWillAppear(bool animated) {
  RefreshTableViewController::viewWillAppear(animated);
  load();
}

void VeskBusiness_NewProductViewController::load() {
  if (auto sent = sendBusinessCall(initNewCategoryHandleCall(), sharedAs<VeskBusinessRequestDelegate>(), *view())) {
    requestArray().push_back(sent);
  }
}

// The first matching key decides, in this order: reports, a refusal text, an empty result, an
// error code. A reply with reports is therefore shown even if it also has a result.
void VeskBusiness_NewProductViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(r);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (answer["newCategorys"].isArray()) {
    dataArray() = answer["newCategorys"].array();
    // The reasons arrive in the same reply as the reports and are kept here for the detail.
    mergeNotImportReasons(reasons_, r.result());
  } else if (answer.contains("errorRequest")) {
    VeskQRM_CommentConfig::showHudFailed(valueText(answer["errorRequest"]), *view());
  } else if (answer.contains("result")) {
    // A reply without reports means there are none to handle; leaving the
    // module over it would lose the manager's place.
    dataArray().clear();
  } else if (answer.contains("error_code")) {
    noticeAnswerError(answer, *this, &VeskBusinessRequest::errorWithErrorcode);
    // Returns without a redraw, so the rows already shown stay as they are.
    return;
  }
  tableView()->reloadData();
}

void VeskBusiness_NewProductViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeFailed(*view());
}

void VeskBusiness_NewProductViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeChainTimedOut(*view());
}

std::size_t VeskBusiness_NewProductViewController::numberOfRows(ui::TableView&, std::size_t) {
  return dataArray().size();
}

std::shared_ptr<ui::TableViewCell> VeskBusiness_NewProductViewController::cellForRow(ui::TableView& table,
                                                                                    ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VeskBusiness_OutStoreDetailCell>(
      table.dequeueReusableCell(VeskBusiness_OutStoreDetailCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VeskBusiness_OutStoreDetailCell>();
  if (path.row >= dataArray().size()) return cell;
  const Value& report = dataArray()[path.row];
  // The cell is borrowed from the shortage screens, so its label names do not fit here. What
  // counts is that the four values follow the header's columns: reporter, type, model, dealer.
  cell->statusLabel().setText(valueText(report["reportEmPName"]));
  cell->siteLabel().setText(valueText(report["categoryDesc"]));
  cell->stockLabel().setText(valueText(report["modelDesc"]));
  cell->currentLabel().setText(valueText(report["dealer"]));
  // Set on every use: a reused row must not keep an earlier report's orange.
  cell->setBackgroundColor(newProductHighlighted(report) ? kChainOrange : ui::Color::whiteColor());
  return cell;
}

std::shared_ptr<ui::View> VeskBusiness_NewProductViewController::viewForHeader(ui::TableView& table, std::size_t) {
  // Four equal columns: a table 300 wide gives 75 each, with titles starting at 0, 75, 150 and 225
  // and a thin edge at each one's left.
  const double w = table.bounds().width(), q = w / 4;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, 30));
  header->setBackgroundColor(ui::Color::whiteColor());
  const char* titles[] = {"提报人", "新品类型", "新品型号", "经销商"};
  for (int i = 0; i < 4; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(q * i, 0, q, 30));
    label->setText(titles[i]);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::lightGrayColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    header->addSubview(label);
    auto edge = std::make_shared<ui::ImageView>(ui::Rect(q * i, 0, 1, 30));
    edge->setImage(subAppImage("shuxian.png"));
    header->addSubview(edge);
  }
  auto bottom = std::make_shared<ui::ImageView>(ui::Rect(0, 29, w, 1));
  bottom->setImage(subAppImage("zhongxian.png"));
  header->addSubview(bottom);
  return header;
}

void VeskBusiness_NewProductViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= dataArray().size() || !dataArray()[path.row].isDictionary()) return;
  auto detail = std::make_shared<VeskBusiness_NewProductDetailViewController>();
  // Set before the push, because the detail's viewDidLoad() builds both its pictures request and
  // its text from the report.
  detail->setDetailDicitonary(dataArray()[path.row].dictionary());
  detail->setDoNotDictionary(reasons_);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- The handling ----

void VeskBusiness_NewProductDetailViewController::viewDidLoad() {
  RefreshTableViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::whiteColor());
  dressStoreTaskBar(*this, BarFamily::Business, "新品提报通知");
  // The reply is drawn into buttons that build() creates. showPictures() skips a button it cannot
  // find, so those buttons must exist by the time the reply is handled.
  send(initImgHandleCall(detailDicitonary_));
  build();
}

// Lays the report out from top to bottom, with the description's height deciding where the rest
// goes. The two answer buttons are placed from the screen's bottom instead and do not move with
// the text.
void VeskBusiness_NewProductDetailViewController::build() {
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  const Dictionary& r = detailDicitonary_;
  auto block = std::make_shared<ui::View>();
  block->setBackgroundColor(ui::Color::whiteColor());
  block->addSubview(detailLine(ui::Rect(10, 0, w - 20, 30), "新品类型:" + valueText(r["categoryDesc"])));
  block->addSubview(detailLine(ui::Rect(10, 30, w - 20, 30), "新品型号:" + valueText(r["modelDesc"])));
  const std::string description = "商品描述:" + valueText(r["mainDesc"]);
  const ui::Font arial = ui::Font::fontWithName("Arial", 17);
  ui::TextLayoutOptions box;
  box.maxWidth = 200;
  box.maxHeight = 90;
  box.lineBreakMode = ui::LineBreakMode::CharWrap;
  // The cap keeps a long description from pushing the pictures and the dealer line down without
  // limit.
  const double height = std::min(90.0, ui::textMeasurer()->measure(description, arial, box).height);
  auto descriptionLabel = detailLine(ui::Rect(10, 56, w - 20, height), description);
  descriptionLabel->setNumberOfLines(0);
  descriptionLabel->setLineBreakMode(ui::LineBreakMode::CharWrap);
  block->addSubview(descriptionLabel);
  // Everything below hangs on this value. For a description 40 high it is 96: the pictures run
  // from 96 to 176, the dealer line to 206, and the block's height is 96 + 110 = 206.
  const double top = 56 + height;
  block->addSubview(detailLine(ui::Rect(10, top, 73, 30), "图片展示:"));
  std::weak_ptr<VeskBusiness_NewProductDetailViewController> weak =
      sharedAs<VeskBusiness_NewProductDetailViewController>();
  const double pictureWidth = (w - 83) / 3;
  for (std::size_t i = 0; i < 3; ++i) {
    auto picture = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                ui::Rect(85 + pictureWidth * static_cast<double>(i), top, pictureWidth, 80));
    picture->setCornerRadius(8);
    // Needed for the rounded corners and for the real picture, which is scaled to fill and may
    // reach past the button.
    picture->setClipsToBounds(true);
    picture->setTag(kFirstPictureTag + static_cast<int>(i));
    // Stays off until showPictures() has an image for it, so a placeholder cannot be opened.
    picture->setEnabled(false);
    // The picture fills the button; the placeholder sits in its middle.
    auto shown = std::make_shared<ui::ImageView>(picture->bounds());
    shown->setTag(kFirstPictureViewTag + static_cast<int>(i));
    shown->setImage(subAppImage("addPicture_normal.png"));
    shown->setContentMode(ui::ContentMode::Center);
    // Lets touches through to the button underneath; otherwise the image view covering it could
    // take them.
    shown->setUserInteractionEnabled(false);
    picture->addSubview(shown);
    onTap(*picture, [weak, i] {
      if (auto s = weak.lock()) s->pictureTapped(i);
    });
    block->addSubview(picture);
    // button() searches this list, so a button left out of it could not be found by tag.
    buttons_.push_back(picture);
  }
  block->addSubview(detailLine(ui::Rect(10, top + 80, w - 20, 30), "经营商家:" + valueText(r["dealer"])));
  block->setFrame(ui::Rect(0, 0, w, top + 110));
  view()->addSubview(block);

  const double y = screen.height() - 110;
  // Centres the answers at a quarter and three quarters of the width. At 320 wide, the 80-wide
  // buttons start at 80 - 40 = 40 and 240 - 40 = 200.
  for (int tag : {kImportTag, kDeclineTag}) {
    auto answer = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect((tag == kImportTag ? w / 4 : w * 3 / 4) - 40, y, 80, 35));
    answer->setBackgroundImage(subAppImage(tag == kImportTag ? "shiyinjin.png" : "fouyinjin.png"));
    answer->setTag(tag);
    onTap(*answer, [weak, tag] {
      auto s = weak.lock();
      if (!s) return;
      if (tag == kImportTag) {
        s->importTapped();
      } else {
        s->declineTapped();
      }
    });
    view()->addSubview(answer);
    buttons_.push_back(answer);
  }
}

// Looks through the picture and answer buttons that build() stored, and gives null for an unknown
// tag or before build() has run. Callers must check.
ui::Button* VeskBusiness_NewProductDetailViewController::button(int tag) {
  for (auto& b : buttons_) {
    if (b->tag() == tag) return b.get();
  }
  return nullptr;
}

ui::ImageView* VeskBusiness_NewProductDetailViewController::pictureView(std::size_t index) {
  ui::Button* picture = button(kFirstPictureTag + static_cast<int>(index));
  return picture ? dynamic_cast<ui::ImageView*>(picture->viewWithTag(kFirstPictureViewTag + static_cast<int>(index)))
                 : nullptr;
}

void VeskBusiness_NewProductDetailViewController::send(const StoreTaskCall& call) {
  if (auto r = sendBusinessCall(call, sharedAs<VeskBusinessRequestDelegate>(), *view())) requestArray().push_back(r);
}

// Puts the popup in the upper part of the view: in bounds of 320 by 460 it is at (20, 50), 280
// wide and 80 high.
ui::Rect VeskBusiness_NewProductDetailViewController::popupFrame() {
  const ui::Rect b = view()->bounds();
  return ui::Rect(20, b.height() / 2 - 180, b.width() - 40, 80);
}

// Either popup blocks both buttons, so the two cannot lie over each other in the same frame.
bool VeskBusiness_NewProductDetailViewController::popupShows() {
  return view()->viewWithTag(kItemCodePopupTag) || view()->viewWithTag(kReasonPopupTag);
}

// Sends nothing itself: the popup reports back through ydsViewButtonClickAtIndex(), which finds it
// by the tag given here and removes it.
void VeskBusiness_NewProductDetailViewController::importTapped() {
  if (answered_ || popupShows()) return;
  auto popup = YDS_View::initWithFrame(popupFrame(), "商品编码");
  popup->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
  popup->setAllnewProduct("XINPIN");
  popup->setRowPlaceholder("请输入商品编码");
  popup->setDelegate(sharedAs<YDS_ViewDelegate>());
  popup->setTag(kItemCodePopupTag);
  view()->addSubview(popup);
}

void VeskBusiness_NewProductDetailViewController::declineTapped() {
  if (answered_ || popupShows()) return;
  auto popup = XDS_View::initWithFrame(popupFrame(), "不引进原因");
  popup->setBackgroundColor(ui::Color::rgba(0.95, 0.95, 0.95));
  popup->textField().setPlaceholder("请选择原因,没有请输入");
  // Without reasons the popup opens with an empty choice, and the manager can still type one.
  popup->setDataArray(doNotDictionary_ ? doNotDictionary_->names : std::vector<std::string>{});
  popup->setDelegate(sharedAs<XDS_ViewDelegate>());
  popup->setTag(kReasonPopupTag);
  view()->addSubview(popup);
}

void VeskBusiness_NewProductDetailViewController::ydsViewButtonClickAtIndex(long index,
                                                                           const std::vector<std::string>& codes) {
  if (auto* popup = view()->viewWithTag(kItemCodePopupTag)) popup->removeFromSuperview();
  // Index 1 is the confirming button; any other just closes the popup. answered_ is tested again
  // because a reply to an earlier answer may have arrived while the popup was open. Of several
  // codes the first is used.
  if (index != 1 || codes.empty() || answered_) return;
  send(importNewProductCall(detailDicitonary_, codes.front()));
}

void VeskBusiness_NewProductDetailViewController::xdsViewButtonClickAtIndex(long index, const std::string& reason) {
  if (auto* popup = view()->viewWithTag(kReasonPopupTag)) popup->removeFromSuperview();
  if (index != 1 || answered_) return;
  // Passes the address of the held reasons, or null when there are none, so that the call can look
  // up the code for the chosen text.
  send(declineNewProductCall(detailDicitonary_, doNotDictionary_ ? &*doNotDictionary_ : nullptr, reason));
}

void VeskBusiness_NewProductDetailViewController::showPictures(const std::array<ui::Image, 3>& pictures) {
  // Kept for pictureTapped(), which opens the image by the same index as its button.
  pictures_ = pictures;
  for (std::size_t i = 0; i < 3; ++i) {
    ui::Button* picture = button(kFirstPictureTag + static_cast<int>(i));
    // A value that is no picture keeps its placeholder and stays untappable.
    ui::ImageView* shown = pictureView(i);
    if (!picture || !shown || pictures[i].isNull()) continue;
    shown->setImage(pictures[i]);
    // Replaces the placeholder's centred mode, so the picture covers the whole button and is
    // cropped, not stretched.
    shown->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setEnabled(true);
  }
}

void VeskBusiness_NewProductDetailViewController::pictureTapped(std::size_t index) {
  // Guards against an index without an image, as the viewer would have nothing to show.
  if (index >= pictures_.size() || pictures_[index].isNull()) return;
  auto viewer = std::make_shared<VeskBusiness_ImageViewController>();
  viewer->setImage(pictures_[index]);
  if (auto* nav = navigationController()) nav->pushViewController(viewer, true);
}

// Pictures are looked for first, then an error text, and a plain result last, which counts as a
// confirmation if the request was not the one for pictures.
void VeskBusiness_NewProductDetailViewController::VeskBusinessRequestFinished(VeskBusinessRequest& r) {
  forgetRequest(r);
  VeskQRM_CommentConfig::hideHud(*view());
  if (!r.result().isDictionary()) return;
  const Dictionary& answer = r.result().dictionary();
  if (auto pictures = newProductPictures(answer)) {
    showPictures(*pictures);
  } else if (answer.contains("error_msg")) {
    VeskQRM_CommentConfig::showHudFailed(valueText(answer["error_msg"]), *view());
  } else if (answer.contains("result") && r.tag() != kPicturesTag) {
    // Only an answer's reply confirms it: a pictures reply without them
    // leaves the placeholders and the manager still to answer.
    answered_ = true;
    VeskQRM_CommentConfig::showHudFailed("操作成功", *view());
    // The manager may leave by hand during the delay. The weak pointer lets the screen go, and the
    // task then finds no screen or no navigation controller and stops.
    std::weak_ptr<ui::ViewController> weak = sharedAs<ui::ViewController>();
    platform::dispatchAfterMain(kPopBackSeconds, [weak] {
      auto s = weak.lock();
      auto* nav = s ? s->navigationController() : nullptr;
      if (!nav) return;
      // Back to the list, also from a picture opened meanwhile.
      const auto& stack = nav->viewControllers();
      const auto at = std::find(stack.begin(), stack.end(), s);
      // Pops to the screen just below this one. With menu, list, detail and picture on the stack,
      // the detail is at index 2, so the list at index 1 comes back and both upper screens go. At
      // the bottom of the stack, or no longer on it, there is nothing to return to.
      if (at != stack.begin() && at != stack.end()) nav->popToViewController(std::prev(at)->get(), true);
    });
  }
}

// answered_ stays false, so after a failed answer the manager can tap either button again. Failed
// pictures leave the placeholders and do not block answering.
void VeskBusiness_NewProductDetailViewController::VeskBusinessRequestFailed(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeFailed(*view());
}

void VeskBusiness_NewProductDetailViewController::VeskBusinessRequestTimeOut(VeskBusinessRequest& r) {
  forgetRequest(r);
  noticeChainTimedOut(*view());
}

}  // namespace business
