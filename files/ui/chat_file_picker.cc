/*
 * Connects the chat's file key to the file picker: installing registers a callback that pushes a
 * new picker, and one shared opener passes the picked files on to the chat's transfers.
 */
#include "files/ui/chat_file_picker.h"

#include <memory>
#include <vector>

#include "chat/chat_panels.h"
#include "chat/chat_transfers.h"
#include "chat/talk_session_view_controller.h"
#include "files/ui/file_picker_view_controller.h"
#include "platform/ui/navigation_controller.h"

namespace files {

namespace {

// Hands the picked files to the chat's transfers; lives for the process
// (the picker keeps it only weakly).
class ChatFilePickerOpener : public FileListViewControllerDelegate {
 public:
  void fileListViewControllerClickOnBackBtn(FileListViewController&,
                                            const std::vector<std::shared_ptr<store::ConvRecord>>& files) override {
    chat::ChatTransfers::shared().fileListViewControllerClickOnBackBtn(files);
  }
};

std::shared_ptr<ChatFilePickerOpener> chatFilePickerOpener() {
  // The static pointer is the opener's lasting owner; one made per key press would expire in the
  // picker's weak reference as soon as the callback returned.
  static const auto opener = std::make_shared<ChatFilePickerOpener>();
  return opener;
}

}  // namespace

void installChatFilePicker() {
  chat::ChatPanels::setFileChooser([](chat::talkSessionViewController& screen) {
    auto* nav = screen.navigationController();
    // A chat screen outside a navigation controller has nowhere to push, so the key does nothing.
    if (!nav) return;
    auto picker = std::make_shared<FileListViewController>();
    picker->setLocaLFilesDelegate(chatFilePickerOpener());
    nav->pushViewController(picker, true);
  });
}

}  // namespace files
