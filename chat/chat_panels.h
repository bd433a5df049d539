// ChatPanels: the two panels that take the keyboard's place below the chat's
// input line. The face panel pages the face codes (4 rows a page, the
// columns by device) and edits the input: a face is appended, the delete key
// removes a trailing known face code whole, else one character. The
// function panel lays out the chat's function keys (one list, built by
// prepareFunctionButtons from the chat kind, the switches and the user's
// right) and runs the chat's own flows from them. The views are the input
// bar's (ChatInputBar builds them once); this class fills and answers them.
//
// Positions in the input are UTF-16 code units, as everywhere in the input.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message/voice/function_button_model.h"
#include "platform/ui/geometry.h"
#include "platform/ui/scroll_view.h"

namespace chat {

class talkSessionViewController;

// Faces per row: 8 on a phone, 9 on a phone whose longer side is 736
// points, 10 on a pad in portrait and 14 in landscape. Four rows a page.
int chatFaceColumns(bool isPad, platform::ui::Size screen);
inline constexpr int kFaceRowsPerPage = 4;
inline constexpr double kFaceCellHeight = 40;
inline constexpr double kFaceImageSide = 30;

// The input after the face panel's delete key: a text ending in "]" whose
// name between the last "[/" and that "]" is a known face loses the whole
// code; any other text loses its last character (a whole grapheme); an
// empty text stays empty.
std::u16string chatFaceDeleteBackward(const std::u16string& text, const std::vector<std::string>& knownFaces);

// The function keys, in panel order.
enum class ChatFunctionKey { Photo, Camera, Video, Location, File, ReadConfirm, Yhby };

// What decides a chat's function keys.
struct ChatFunctionFacts {
  std::int32_t talkType = 0;
  // A single chat that is a private chat ("m_" id).
  bool privateChat = false;
  bool supportVideo = false;
  bool supportSendLocation = false;
  bool supportReceiptMsg = false;
  bool supportYHBY = false;
  // The user's right to send receipt (YHBY) messages.
  bool isCanHundred = false;
};

// Photo and camera always; video with its switch; a private chat stops
// there; location with its switch; only single, group and type-8 chats go
// on to the file key, the read-confirm key (its switch) and the YHBY key
// (its switch and the right).
std::vector<ChatFunctionKey> chatFunctionKeys(const ChatFunctionFacts& facts);

// The function panel: 4 keys a row (5 on a 736-point phone), 60 points
// square, rows 95 apart from y 15, the title under each key.
inline constexpr double kFunctionKeySide = 60;
inline constexpr double kFunctionRowHeight = 95;
int chatFunctionColumns(double longerScreenSide);

class ChatPanels : public platform::ui::ScrollViewDelegate, public std::enable_shared_from_this<ChatPanels> {
 public:
  explicit ChatPanels(talkSessionViewController& screen);

  // At launch: the mention picker answers "@" in a group. Idempotent.
  static void install();

  // What the file key opens, filled by the file screens (which sit above
  // the chat): the file picker with the chat taking the chosen files. Unset,
  // the key logs and does nothing.
  using FileChooser = std::function<void(talkSessionViewController& screen)>;
  static void setFileChooser(FileChooser chooser);

  // ---- faces ----
  // Lays the face keys out in the face panel from the screen's face list;
  // the page control shows page 0 of the pages.
  void updateScrollview();
  void removeSubViewFromShowViewContext();
  // A face key (its tag is the face's index): appended to the input, or
  // the delete key's rule; the caret at the end, the input re-measured.
  void choosefacePic(int tag);
  // The page control's choice: the face panel scrolls to that page.
  void pageTurn();
  // The face panel at rest after a swipe: the page control follows it.
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  // ---- function panel ----
  ChatFunctionFacts functionFacts() const;
  // Rebuilds functionArray for the open chat.
  void prepareFunctionButtons();
  const std::vector<message::FunctionButtonModel>& functionArray() const { return functionArray_; }
  // Lays functionArray out in the function panel (after
  // prepareFunctionButtons). The keys shown are kept while what they are
  // built from is the same (the keys, their titles, the panel's width, the
  // device and the bundle their pictures come from) and the panel still
  // holds them; anything else builds them again.
  void showAddScrollow();
  void removeSubviewFromScrollowView();
  // The file key: the file picker through the installed chooser.
  void openSelectFileController();

 private:
  message::FunctionButtonModel makeFunctionButton(ChatFunctionKey key) const;

  // What the function panel's keys were built from.
  struct FunctionPanelInputs {
    std::vector<ChatFunctionKey> keys;
    std::vector<std::string> titles;
    double width = 0;
    int columns = 0;
    std::string bundleRoot;
    platform::ui::Size screen;
    double scale = 0;
    int idiom = 0;
    bool operator==(const FunctionPanelInputs&) const = default;
  };
  FunctionPanelInputs functionPanelInputs(double width, int columns) const;

  talkSessionViewController& screen_;
  std::vector<message::FunctionButtonModel> functionArray_;
  std::vector<ChatFunctionKey> functionKeys_;
  // The panel's keys as last built, and what from.
  FunctionPanelInputs shownInputs_;
  std::vector<std::shared_ptr<platform::ui::View>> shownKeys_;
};

}  // namespace chat
