/*
 * Routes long presses and edit-menu actions to the input's text and the general pasteboard. A long
 * press takes the focus and opens the shared menu, which asks canPerformAction what to offer and
 * calls performAction with the choice. Paste, copy, cut and select-all are handled here, and other
 * actions fall through to TextView.
 */
#include "chat/input_text_view.h"

#include "foundation/log_util.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/pasteboard.h"

namespace chat {

namespace ui = platform::ui;

InputTextView::InputTextView() : InputTextView(ui::Rect()) {}

InputTextView::InputTextView(const ui::Rect& frame) : TextView(frame) { addLongPress(); }

void InputTextView::addLongPress() {
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
    // The recognizer reports further states as the press goes on; reacting to Began alone opens
    // the menu once per press.
    if (recognizer.state() == ui::GestureState::Began) showEditMenu();
  });
  addGestureRecognizer(press);
}

void InputTextView::showMenu() { becomeFirstResponder(); }

void InputTextView::showEditMenu() {
  // Without the focus the menu's actions would not be directed at this input, so a refusal leaves
  // the menu closed.
  if (!becomeFirstResponder()) return;
  auto& menu = ui::EditMenu::sharedMenuController();
  menu.setTargetRect(bounds(), this);
  menu.setMenuVisible(true, true);
}

bool InputTextView::canPerformAction(std::string_view action) const {
  if (action == ui::kEditActionPaste) {
    const auto& board = ui::Pasteboard::generalPasteboard();
    return board.hasStrings() || board.hasImages();
  }
  // Copy needs text but no selection, because copyToPasteboard takes the whole input.
  if (action == ui::kEditActionCopy || action == ui::kEditActionSelectAll) return !text16().empty();
  if (action == ui::kEditActionCut) return selectedRange().length > 0;
  return TextView::canPerformAction(action);
}

bool InputTextView::performAction(std::string_view action) {
  if (action == ui::kEditActionPaste) {
    pasteFromPasteboard();
    return true;
  }
  if (action == ui::kEditActionCopy) {
    copyToPasteboard();
    return true;
  }
  if (action == ui::kEditActionSelectAll) {
    // The length is in UTF-16 units, as ranges are, so an emoji outside the basic plane counts as
    // 2.
    setSelectedRange(ui::TextRange{0, text16().size()});
    return true;
  }
  if (action == ui::kEditActionCut) {
    const ui::TextRange range = selectedRange();
    // Returning here leaves the pasteboard's content as it was.
    if (range.length == 0) return true;
    // The text is read before the removal, while the range still fits it: cutting {1, 3} from
    // "hello" stores "ell" and leaves "ho".
    ui::Pasteboard::generalPasteboard().setString(
        ui::utf16ToUtf8(text16().substr(range.location, range.length)));
    replaceCharacters(range, "");
    return true;
  }
  return TextView::performAction(action);
}

void InputTextView::pasteFromPasteboard() {
  const auto& board = ui::Pasteboard::generalPasteboard();
  // A picture wins over text: when the pasteboard holds both, the text is not pasted.
  if (auto picture = board.image()) {
    // A picture is offered for sending, never inserted.
    if (pastedPicture_) {
      pastedPicture_(*picture);
    } else {
      foundation::LogUtil::debug("InputTextView: a pasted picture has nowhere to go");
    }
    return;
  }
  if (auto text = board.string()) paste(*text);
}

void InputTextView::copyToPasteboard() {
  // The whole input, whatever is selected.
  ui::Pasteboard::generalPasteboard().setString(text());
  copypic_ = false;
}

}  // namespace chat
