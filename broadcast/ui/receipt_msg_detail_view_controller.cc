/*
 * Shows one message's recipients as a two-section grid and reacts to taps on people and on the
 * fold buttons. Counts, cells, headers and footers draw on two lists that membersOf picks between;
 * they load from ReceiptDAO on first use and stay until setOpenArguments drops them, so msgId has
 * to be set before the grid first asks. A press on a fold button goes from clickBtn through the
 * weak reloadDelegate to the controller's reload, which flips that section's flag and makes the
 * grid ask again.
 */
#include "broadcast/ui/receipt_msg_detail_view_controller.h"

#include <algorithm>

#include "broadcast/receipt_dao.h"
#include "broadcast/ui/receipt_member_logo.h"
#include "contacts/organizational_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/format.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace broadcast {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr ui::Color kReceiptDetailBlue = ui::Color::rgb255(35, 135, 255);
constexpr const char* kReceiptDetailCellId = "cellIdentifier";
constexpr const char* kReceiptDetailHeaderId = "headerIdentifier";
constexpr const char* kReceiptDetailFooterId = "footerIdentifier";
// Height of the name strip at the bottom of an item. The icon gets the rest, so an item 72.5 high
// has an icon 52.5 high.
constexpr double kReceiptDetailNameHeight = 20;

}  // namespace

// ---- grid item ----

ReceiptMsgCollectionViewCell::ReceiptMsgCollectionViewCell() {
  icon = std::make_shared<ui::ImageView>();
  // The radius rounds the picture itself only together with clipping, so the two calls belong
  // together.
  icon->setCornerRadius(3);
  icon->setClipsToBounds(true);
  contentView().addSubview(icon);
  // Decided once, when the cell is built. Code that touches userStatus has to check for null, as
  // layoutSubviews does.
  if (foundation::uVarloConfig::getConfig().needDisplayUserStatus()) {
    userStatus = std::make_shared<ui::ImageView>();
    contentView().addSubview(userStatus);
  }
  userName = std::make_shared<ui::Label>();
  userName->setFont(ui::Font::systemFont(12));
  userName->setTextAlignment(ui::TextAlignment::Center);
  contentView().addSubview(userName);
}

void ReceiptMsgCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  // In an item 72.5 square, logoAspect 1 gives an icon 52.5 wide starting at x = 10. A zero or
  // negative aspect falls back to the item's width less 10, here 62.5 starting at x = 5.
  const double iconHeight = h - kReceiptDetailNameHeight;
  // The logo's own shape at the icon's height, centred in the item.
  const double iconWidth = logoAspect > 0 ? iconHeight * logoAspect : w - 10;
  icon->setFrame(ui::Rect(w / 2 - iconWidth / 2, 0, iconWidth, iconHeight));
  // Placed from the item's edges and not from the icon's, so it stays put when logoAspect changes.
  // It ends 10 points from the right and 17 above the bottom, which takes it 3 points into the
  // name strip.
  if (userStatus) userStatus->setFrame(ui::Rect(w - 26, h - 33, 16, 16));
  userName->setFrame(ui::Rect(0, h - kReceiptDetailNameHeight, w, kReceiptDetailNameHeight));
}

// ---- header and footer ----

CollectionHeaderView::CollectionHeaderView() {
  headerLabel = std::make_shared<ui::Label>(ui::Rect(20, 5, 120, 20));
  headerLabel->setFont(ui::Font::systemFont(13));
  headerLabel->setTextColor(kReceiptDetailBlue);
  addSubview(headerLabel);
}

ReceiptCollectionFooterView::ReceiptCollectionFooterView() {
  expandOrPutAwary = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  expandOrPutAwary->titleLabel().setFont(ui::Font::systemFont(13));
  expandOrPutAwary->setTitleColor(kReceiptDetailBlue);
  // The footer holds the button, so a shared pointer to the footer in the button's handler would
  // close an ownership cycle; a constructor could not obtain one anyway.
  ReceiptCollectionFooterView* self = this;
  expandOrPutAwary->addTarget(this, ui::kControlEventTouchUpInside, [self](ui::Control& c, ui::ControlEvent) {
    self->clickBtn(static_cast<ui::Button&>(c));
  });
  addSubview(expandOrPutAwary);
}

void ReceiptCollectionFooterView::layoutSubviews() {
  expandOrPutAwary->setFrame(ui::Rect(bounds().width() - 65, 5, 55, 35));
}

// The button's tag carries the section, set when the footer was last configured. Once the receiver
// is gone, lock() gives null and the press does nothing.
void ReceiptCollectionFooterView::clickBtn(ui::Button& button) {
  if (auto delegate = reloadDelegate.lock()) delegate->reload(button.tag());
}

// ---- screen ----

const std::vector<std::shared_ptr<store::Emp>>& ReceiptMsgDetailViewController::unReadItemArray() {
  // The optional tells "not loaded yet" from "loaded and empty", so an empty result is kept too
  // and not queried again. Flag 0 selects the people who have not read the message.
  if (!unread_) unread_ = ReceiptDAO::getDataBase().getReceiptUser(msgId, 0);
  return *unread_;
}

const std::vector<std::shared_ptr<store::Emp>>& ReceiptMsgDetailViewController::readItemArray() {
  // Flag 1 selects those who have read it. The reference returned lasts until setOpenArguments
  // resets the list, so use it at once and don't store it.
  if (!read_) read_ = ReceiptDAO::getDataBase().getReceiptUser(msgId, 1);
  return *read_;
}

const std::vector<std::shared_ptr<store::Emp>>& ReceiptMsgDetailViewController::membersOf(std::size_t section) {
  return section == 0 ? unReadItemArray() : readItemArray();
}

platform::Status ReceiptMsgDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "msgId") return platform::Status::invalidArgument("unknown argument " + key + " (msgId)");
  }
  const std::string id = arguments.stringForKey("msgId");
  // Digits only: a sign, a space or a letter is refused here, because atoi would quietly stop at
  // the first character it can't use.
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
    return platform::Status::invalidArgument("msgId is a local message id");
  }
  msgId = std::atoi(id.c_str());
  // The lists belong to the previous msgId, so both must go with it. A refused argument returns
  // earlier and leaves the id and the lists untouched.
  unread_.reset();
  read_.reset();
  return platform::Status();
}

void ReceiptMsgDetailViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  setTitle("接收人列表");
  // A weak pointer, since the controller's own navigation item keeps this handler and a shared one
  // would keep the controller alive.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("back"), [weak] {
    auto me = weak.lock();
    if (me && me->navigationController()) me->navigationController()->popViewController(true);
  });
  const ui::Rect screen = ui::Screen::bounds();
  // Sized so that four items fit a row. At a width of 320 the side is 310 / 4 - 5 = 72.5; four
  // items, three gaps of 5 and the two insets of 5 take 315.
  const double side = (screen.width() - 10) / 4 - 5;
  ui::CollectionViewFlowLayout layout;
  layout.itemSize = ui::Size{side, side};
  layout.minimumLineSpacing = 5;
  layout.minimumInteritemSpacing = 5;
  layout.sectionInset = ui::EdgeInsets{0, 5, 0, 5};
  collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), layout);
  collectionView_->setBackgroundColor(ui::Color::whiteColor());
  collectionView_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
  // The three identifiers registered here are the ones cellForItem and viewForSupplementaryElement
  // dequeue with, so each pair has to stay equal.
  collectionView_->registerClass(kReceiptDetailCellId, [] { return std::make_shared<ReceiptMsgCollectionViewCell>(); });
  collectionView_->registerSupplementaryClass(ui::kCollectionElementKindSectionHeader, kReceiptDetailHeaderId,
                                              [] { return std::make_shared<CollectionHeaderView>(); });
  collectionView_->registerSupplementaryClass(ui::kCollectionElementKindSectionFooter, kReceiptDetailFooterId,
                                              [] { return std::make_shared<ReceiptCollectionFooterView>(); });
  view()->addSubview(collectionView_);
}

void ReceiptMsgDetailViewController::reload(int tag) {
  // Tag 201 gives section 1. Other tags flip nothing, which also keeps the index inside expanded_,
  // but the grid still reloads.
  if (tag == kFooterTagBase || tag == kFooterTagBase + 1) {
    const auto section = static_cast<std::size_t>(tag - kFooterTagBase);
    expanded_[section] = !expanded_[section];
  }
  if (collectionView_) collectionView_->reloadData();
}

std::size_t ReceiptMsgDetailViewController::numberOfSections(ui::CollectionView&) { return 2; }

std::size_t ReceiptMsgDetailViewController::numberOfItems(ui::CollectionView&, std::size_t section) {
  const std::size_t count = membersOf(section).size();
  // A folded section of 30 reports 12 items and one of 7 reports 7. The items shown are the head
  // of the list, so a row indexes the member list directly in both states.
  return isExpanded(section) ? count : std::min(count, kCollapsedCount);
}

std::shared_ptr<ui::CollectionViewCell> ReceiptMsgDetailViewController::cellForItem(ui::CollectionView& view,
                                                                                    ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ReceiptMsgCollectionViewCell>(
      view.dequeueReusableCell(kReceiptDetailCellId, indexPath));
  if (!cell) cell = std::make_shared<ReceiptMsgCollectionViewCell>();
  const auto& members = membersOf(indexPath.section);
  // A row past the end gets an unconfigured cell instead of an out-of-range read.
  if (indexPath.row < members.size()) configReceiptMemberCell(*cell, *members[indexPath.row]);
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> ReceiptMsgDetailViewController::viewForSupplementaryElement(
    ui::CollectionView& view, const std::string& kind, ui::IndexPath indexPath) {
  const std::size_t section = indexPath.section;
  if (kind == ui::kCollectionElementKindSectionHeader) {
    auto header = std::dynamic_pointer_cast<CollectionHeaderView>(
        view.dequeueReusableSupplementaryView(kind, kReceiptDetailHeaderId, indexPath));
    if (!header) return nullptr;
    const char* key = section == 0 ? "receipt_msg_unread" : "receipt_msg_read";
    // The count is that of the whole section, even while only the first 12 are shown.
    header->headerLabel->setText(platform::format(
        "%@(%d)", {getLocalizableString(key), static_cast<std::int64_t>(membersOf(section).size())}));
    return header;
  }
  // Whatever is not a header is treated as a footer.
  auto footer = std::dynamic_pointer_cast<ReceiptCollectionFooterView>(
      view.dequeueReusableSupplementaryView(kind, kReceiptDetailFooterId, indexPath));
  if (!footer) return nullptr;
  // A dequeued footer may have served the other section, so title, tag and delegate are all set
  // again each time.
  footer->expandOrPutAwary->setTitle(
      getLocalizableString(isExpanded(section) ? "chatmessage_pack_up" : "chatmessage_more"));
  footer->expandOrPutAwary->setTag(kFooterTagBase + static_cast<int>(section));
  footer->reloadDelegate = sharedAs<FooterViewReloadDelegate>();
  return footer;
}

std::optional<ui::Size> ReceiptMsgDetailViewController::referenceSizeForHeader(ui::CollectionView& view,
                                                                              std::size_t section) {
  // An empty section gets a header of no height, so no "(0)" title appears. The 30 leaves 5 points
  // above and below the 20-point label.
  return ui::Size{view.bounds().width(), membersOf(section).empty() ? 0.0 : 30.0};
}

std::optional<ui::Size> ReceiptMsgDetailViewController::referenceSizeForFooter(ui::CollectionView&,
                                                                              std::size_t section) {
  // Depends on the member count and not on the fold state, so the button remains after expanding
  // and can fold the section again. Exactly 12 members need no button; 13 do. The limit has to
  // match the one in numberOfItems.
  if (membersOf(section).size() > kCollapsedCount) return ui::Size{120, 35};
  return ui::Size{0, 0};
}

void ReceiptMsgDetailViewController::didSelectItem(ui::CollectionView&, ui::IndexPath indexPath) {
  const auto& members = membersOf(indexPath.section);
  if (indexPath.row >= members.size()) return;
  contacts::organizationalViewController::openUserInfoById(std::to_string(members[indexPath.row]->emp_id), *this);
}

}  // namespace broadcast
