// The cells of a mass-message chat, one section per sent message: a 60-point
// header band with the recipient and reply counts (a tap there opens the
// message's recipients) and the body below it. MassTextCell (texts, and any
// kind without a cell of its own), LongMsgCell, MassPicCell and
// MassRecordCell (voice); group notices keep the renderer's GroupInfoCell.
// MassTextCell's class methods build, fill and measure the parts all four
// share.
//
// The cells keep no state: each part is a tagged view (masstag), and the tags
// are the ones the renderer's configure steps look up, so the body views are
// filled by the chat's own talkSessionUtil steps. A row's height is asked
// first (cellHeight stores msgSize and, for pictures, imageDisplay on the
// record); configureCell relies on it.
//
// The chat screen and the history view reach the cells through the chat's
// mass rows, which installMassChatRows fills at launch: a new cell gets the
// taps of the screen whose table shows it (the history view's collaborator
// for its table, the chat screen's otherwise).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "broadcast/mass_parent_cell.h"
#include "store/conv_record.h"

namespace platform::ui {
class TableView;
}

namespace broadcast {

namespace masstag {
inline constexpr int kHeaderButton = 1002;  // button: the header band
inline constexpr int kHeaderLabel = 1001;   // label over 1002: the counts
inline constexpr int kBody = 203;           // container of the body views
inline constexpr int kSpinner = 302;        // in 203: sending or uploading
inline constexpr int kText = 600;           // label: plain and long text
inline constexpr int kFaceText = 601;       // text with faces
inline constexpr int kLinkText = 700;       // text with links
inline constexpr int kPic = 400;            // image view: picture
inline constexpr int kVoice = 500;          // button: voice body
inline constexpr int kVoiceIcon = 501;      // image view in 500
inline constexpr int kVoiceSeconds = 502;   // label in 500
}  // namespace masstag

class MassTextCell : public MassParentCell {
 public:
  static constexpr const char* kReuseIdentifier = "mass_text_cell_id";
  // The header band's height, and the gap between header and body.
  static constexpr double kCommonHeight = 60;
  static constexpr double kBodyGap = 10;
  // Width limit of the rich-text view.
  static constexpr double kFaceTextMaxWidth = 280;

  explicit MassTextCell(std::string reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "MassTextCell"; }

  void configureCell(store::ConvRecord& record);
  static double cellHeight(store::ConvRecord& record);

  // ---- shared by the four cells ----
  // Header button, header label over it, body view (10, 71, 0, 0) and its
  // activity indicator; no selection style.
  static void addCommonView(platform::ui::TableViewCell& cell);
  static double getCommonHeight() { return kCommonHeight; }
  // The header label: "%d位接收者，%d位已回复" of the recipient and reply
  // counts.
  static void configureCommonView(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static std::string headerText(std::int32_t recipients, std::int32_t replied);
  // A body under 60 points is centred in the 60-point band below the
  // header, a taller one starts 10 points below it; the indicator is
  // centred in the content view's width and the body's height.
  static void setBodyViewFrame(platform::ui::TableViewCell& cell);
  // 120 for bodies under 40 points, else the body's height + 80.
  static double getHeightByBodyHeight(double bodyHeight);
  // Header text and body size, as every cell starts its configure step.
  static void configureHeaderAndBody(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
};

class LongMsgCell : public MassParentCell {
 public:
  static constexpr const char* kReuseIdentifier = "long_msg_cell_id";
  explicit LongMsgCell(std::string reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "LongMsgCell"; }
  void configureCell(store::ConvRecord& record);
  static double cellHeight(store::ConvRecord& record);
};

class MassPicCell : public MassParentCell {
 public:
  static constexpr const char* kReuseIdentifier = "mass_pic_cell_id";
  explicit MassPicCell(std::string reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "MassPicCell"; }
  void configureCell(store::ConvRecord& record);
  static double cellHeight(store::ConvRecord& record);
};

class MassRecordCell : public MassParentCell {
 public:
  static constexpr const char* kReuseIdentifier = "mass_record_msg_id";
  explicit MassRecordCell(std::string reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "MassRecordCell"; }
  void configureCell(store::ConvRecord& record);
  static double cellHeight(store::ConvRecord& record);
};

// What a screen attaches to a mass cell it creates (never to a dequeued
// one): the header band, a picture's view (turned touchable first) and a
// voice button. Empty ones attach nothing.
struct MassCellGestures {
  std::function<void(platform::ui::TableViewCell& cell)> header;
  std::function<void(platform::ui::TableViewCell& cell)> picture;
  std::function<void(platform::ui::TableViewCell& cell)> voice;
};

// The reuse identifier of the record's cell kind (by msg_type: 1 picture,
// 2 voice, 7 long message, any other text; group notices are not mass
// cells).
std::string massCellReuseIdentifier(const store::ConvRecord& record);
// The record's row: dequeued from `table` or made (with `gestures`), then
// configured.
std::shared_ptr<MassParentCell> massCellForRecord(platform::ui::TableView& table, store::ConvRecord& record,
                                                  const MassCellGestures& gestures);
// The record's row height; stores msgSize (and imageDisplay) on it.
double massCellHeight(store::ConvRecord& record);

// Fills the chat screen's mass rows with these cells and the chat's taps.
// Idempotent; the launch calls it once.
void installMassChatRows();

}  // namespace broadcast
