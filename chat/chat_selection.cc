#include "chat/chat_selection.h"

#include <string>
#include <utility>

#include "chat/chat_message_menu.h"
#include "chat/chat_message_table.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/alert.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace chat {

namespace ui = platform::ui;

namespace {

using foundation::StringUtil::getLocalizableString;

std::shared_ptr<ui::Button> selectionKey(const ui::Rect& frame, const char* titleKey, int tag) {
  auto key = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  key->setBackgroundColor(ui::Color::clearColor());
  key->setTitle(getLocalizableString(titleKey));
  key->setTitleColor(ui::Color::rgb255(19, 111, 244));
  key->setTitleColor(ui::Color::redColor(), ui::kControlStateHighlighted);
  key->titleLabel().setFont(ui::Font::boldSystemFont(15));
  key->setTag(tag);
  return key;
}

void selectionAlert(const char* messageKey) {
  auto alert = std::make_shared<ui::AlertView>(getLocalizableString("hint"), getLocalizableString(messageKey),
                                               std::weak_ptr<ui::AlertViewDelegate>(),
                                               getLocalizableString("confirm"), std::vector<std::string>{});
  alert->show();
}

}  // namespace

ChatSelection::ChatSelection(talkSessionViewController& screen) : screen_(screen) {}

ChatSelection::~ChatSelection() = default;

void ChatSelection::addBottomBar() {
  if (bar_ || !screen_.footerView) return;
  const double w = ui::Screen::bounds().width();
  bar_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kSelectionBarHeight));
  bar_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  bar_->setTag(kTagSelectionBar);
  bar_->setHidden(true);
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, w, 1));
  line->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  bar_->addSubview(line);
  auto remove = selectionKey(ui::Rect(0, 1, w / 2, 49), "delete", kTagSelectionDelete);
  remove->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { clickBottomButton(); });
  bar_->addSubview(remove);
  auto forward = selectionKey(ui::Rect(w / 2, 1, w / 2, 49), "forward", kTagSelectionForward);
  forward->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { forwardEditBtn(); });
  bar_->addSubview(forward);
  auto divider = std::make_shared<ui::View>(ui::Rect(w / 2, 1, 1, 49));
  divider->setBackgroundColor(ui::Color::lightGrayColor());
  bar_->addSubview(divider);
  screen_.footerView->addSubview(bar_);
}

void ChatSelection::editConvRecord() {
  const RecordPtr record = screen_.editRecord;
  if (!record) return;
  addBottomBar();
  if (bar_) {
    bar_->setHidden(false);
    if (screen_.footerView) screen_.footerView->bringSubviewToFront(bar_.get());
  }
  record->isSelect = true;
  screen_.isEditingConvRecord = true;
  screen_.backButton = nullptr;
  std::weak_ptr<ui::ViewController> weak = screen_.weak_from_this();
  auto cancel = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      screen_.navigationItem(), getLocalizableString("cancel"),
      [this, weak] {
        if (weak.lock()) cancelEditConvRecord();
      },
      false);
  if (cancel) cancel->setTag(kTagSelectionCancel);
  screen_.navigationItem().setRightBarButtonItems({});
  screen_.messageTable().reloadTableViewData();
}

void ChatSelection::cancelEditConvRecord() {
  if (bar_) bar_->setHidden(true);
  screen_.isEditingConvRecord = false;
  for (const auto& r : screen_.convRecordArray) {
    if (r) r->isSelect = false;
  }
  std::weak_ptr<ui::ViewController> weak = screen_.weak_from_this();
  screen_.backButton = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen_.navigationItem(), "", [weak] {
    if (auto screen = std::static_pointer_cast<talkSessionViewController>(weak.lock())) screen->backButtonPressed();
  });
  if (screen_.backButton) screen_.backButton->setTag(talkSessionViewController::kTagBackButton);
  screen_.showNoReadNum();
  screen_.setRightBtn();
  screen_.messageTable().reloadTableViewData();
}

std::vector<RecordPtr> ChatSelection::getSelectedRecords() const {
  std::vector<RecordPtr> chosen;
  for (const auto& r : screen_.convRecordArray) {
    if (r && r->isSelect && r->msg_type != store::kMsgTypeGroupInfo) chosen.push_back(r);
  }
  return chosen;
}

void ChatSelection::clickBottomButton() {
  if (getSelectedRecords().empty()) return;
  showDeleteTips();
}

void ChatSelection::showDeleteTips() {
  auto sheet = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
  std::weak_ptr<ui::ViewController> weak = screen_.weak_from_this();
  sheet->addAction({getLocalizableString("delete"), ui::AlertActionStyle::Destructive, true,
                    [this, weak](const ui::AlertAction&) {
                      if (weak.lock()) deleteSelectedConvRecords();
                    }});
  sheet->addAction({getLocalizableString("cancel"), ui::AlertActionStyle::Cancel, true,
                    [this, weak](const ui::AlertAction&) {
                      if (weak.lock()) cancelEditConvRecord();
                    }});
  screen_.presentViewController(sheet, true);
}

void ChatSelection::deleteSelectedConvRecords() {
  for (const auto& record : getSelectedRecords()) removeShownMessage(screen_, record);
  cancelEditConvRecord();
}

void ChatSelection::forwardEditBtn() {
  for (const auto& r : getSelectedRecords()) {
    if (r->isRecordMsg()) {
      selectionAlert("selected_message_voice_message_cannot_be_forwarded");
      return;
    }
    if (r->isPicMsg() && !r->isBigPicExist) {
      talkSessionUtil::setPropertyOfConvRecord(*r);
      if (!r->isBigPicExist) {
        selectionAlert("selected_news_not_download_figure_cannot_be_forwarded");
        return;
      }
    }
  }
  screen_.openRecentContacts();
  // The chooser took the selection; the bar and the back key come back.
  cancelEditConvRecord();
}

}  // namespace chat
