/*
 * Holds the hooks through which parts of the chat screen reach each other, and draws transfer
 * state on message cells. Each kind of hook lives in one process-wide slot that is read whole,
 * replaced whole or changed in place by a callback. The cell helpers find their views by tag and
 * skip those that are absent, so they can run on cells of differing layout. The alert helpers
 * carry a message id inside the alert itself, from showing it to handling the answer.
 */
#include "chat/chat_seams.h"

#include <cstdlib>
#include <utility>

#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "platform/installed.h"
#include "platform/ui/alert.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace chat {

namespace {

// A function-local static is built on first call, so code running during static initialization in
// another source file can already use the slot. The slots below follow the same pattern.
platform::Installed<ChatRowWork>& rowWork() {
  static platform::Installed<ChatRowWork> slot;
  return slot;
}
platform::Installed<ChatCellHooks>& screenCellHooks() {
  static platform::Installed<ChatCellHooks> slot;
  return slot;
}
platform::Installed<ChatAlertRouter>& alertRouter() {
  static platform::Installed<ChatAlertRouter> slot;
  return slot;
}

// ---- service accounts: the type-10 display ----
platform::Installed<std::shared_ptr<ServiceAccountDisplay>>& serviceDisplaySlot() {
  static platform::Installed<std::shared_ptr<ServiceAccountDisplay>> slot;
  return slot;
}
// ---- end service accounts ----

// ---- robot: the chat robot's display ----
platform::Installed<ChatRobotHooks>& robotHooksSlot() {
  static platform::Installed<ChatRobotHooks> slot;
  return slot;
}
// ---- end robot ----

}  // namespace

// ---- service accounts: the type-10 display ----
std::shared_ptr<ServiceAccountDisplay> serviceAccountDisplay() { return serviceDisplaySlot().get(); }
void setServiceAccountDisplay(std::shared_ptr<ServiceAccountDisplay> display) {
  serviceDisplaySlot().set(std::move(display));
}
// ---- end service accounts ----

// ---- robot: the chat robot's display ----
ChatRobotHooks chatRobotHooks() { return robotHooksSlot().get(); }
// Edits the stored hooks through the callback; changing a member of the object chatRobotHooks()
// returned would leave the slot as it was.
void updateChatRobotHooks(const std::function<void(ChatRobotHooks&)>& change) { robotHooksSlot().update(change); }
// ---- end robot ----

ChatRowWork chatRowWork() { return rowWork().get(); }

void setChatRowWork(ChatRowWork work) { rowWork().set(std::move(work)); }

void updateChatRowWork(const std::function<void(ChatRowWork&)>& change) { rowWork().update(change); }

ChatCellHooks chatScreenCellHooks() { return screenCellHooks().get(); }

void updateChatScreenCellHooks(const std::function<void(ChatCellHooks&)>& change) {
  screenCellHooks().update(change);
}

ChatAlertRouter chatAlertRouter() { return alertRouter().get(); }

void setChatAlertRouter(ChatAlertRouter router) { alertRouter().set(std::move(router)); }

void updateChatAlertRouter(const std::function<void(ChatAlertRouter&)>& change) { alertRouter().update(change); }

// ---- a row's marks ----

void spinRowIndicator(platform::ui::View* view, bool on) {
  // The cast gives null for a null view as well as for another view type, so callers can pass a
  // viewWithTag result unchecked.
  auto* spinner = dynamic_cast<platform::ui::ActivityIndicatorView*>(view);
  if (!spinner) return;
  if (on) {
    spinner->setHidden(false);
    spinner->startAnimating();
  } else {
    spinner->stopAnimating();
  }
}

// The message type picks the indicator: files and videos use the file bar, pictures a bar or a
// percentage text depending on pictureBar, and other types just a running spinner that ignores
// fraction.
void showTransferProgress(const store::ConvRecord& rec, platform::ui::TableViewCell* cell, double fraction,
                          bool pictureBar) {
  namespace ui = platform::ui;
  if (!cell) return;
  if (rec.msg_type == store::kMsgTypeFile || rec.msg_type == store::kMsgTypeVideo) {
    if (auto* bar = dynamic_cast<ui::ProgressView*>(cell->viewWithTag(msgtag::kFileProgress))) {
      talkSessionUtil::displayProgressView(*bar);
      bar->setProgress(fraction, true);
    }
    if (rec.msg_type == store::kMsgTypeFile) talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, rec);
  } else if (rec.msg_type == store::kMsgTypePic) {
    if (pictureBar) {
      if (auto* bar = dynamic_cast<ui::ProgressView*>(cell->viewWithTag(msgtag::kPicProgress))) {
        talkSessionUtil::displayProgressView(*bar);
        bar->setProgress(fraction, true);
      }
    } else if (auto* overlay = dynamic_cast<ui::Label*>(cell->viewWithTag(msgtag::kPicProgressText))) {
      overlay->setHidden(false);
      // The cast truncates: 0.759 shows as 75%, and 100% appears only once the product reaches
      // 100.
      overlay->setText(std::to_string(static_cast<int>(fraction * 100)) + "%");
    }
  } else {
    spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), true);
  }
}

// Takes no record, so it hides the file and picture indicators alike whatever the cell shows. A
// spinner keeps running until spinRowIndicator stops it.
void hideTransferBars(platform::ui::TableViewCell* cell) {
  if (!cell) return;
  for (int tag : {msgtag::kFileProgress, msgtag::kPicProgress}) {
    if (platform::ui::View* bar = cell->viewWithTag(tag)) talkSessionUtil::hideProgressView(*bar);
  }
  if (platform::ui::View* overlay = cell->viewWithTag(msgtag::kPicProgressText)) overlay->setHidden(true);
}

// The id is kept as the text of a hidden label. A second call with the same tag finds that label
// and overwrites its text, so no further one is added.
void setAlertMessageId(platform::ui::AlertView& alert, int tag, std::int32_t msgId) {
  auto* label = dynamic_cast<platform::ui::Label*>(alert.viewWithTag(tag));
  if (!label) {
    auto made = std::make_shared<platform::ui::Label>(platform::ui::Rect());
    made->setTag(tag);
    made->setHidden(true);
    alert.addSubview(made);
    // The raw pointer outlives made and is used below, which relies on the alert keeping its
    // subview alive.
    label = made.get();
  }
  label->setText(std::to_string(msgId));
}

// Needs the tag given to setAlertMessageId. A missing label yields 0, which a caller can't tell
// from a stored id of 0.
std::int32_t alertMessageId(platform::ui::AlertView& alert, int tag) {
  auto* label = dynamic_cast<platform::ui::Label*>(alert.viewWithTag(tag));
  return label ? std::atoi(label->text().c_str()) : 0;
}

}  // namespace chat
