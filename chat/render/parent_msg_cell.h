// ParentMsgCell: the base of every message cell (the generic "chatCell" is
// one too). addCommonView builds the views every message row shares: date
// badge, head with the sender's name and the multi-select check mark, the
// two bubbles, the body container, the receipt tip badge and the status
// area. Type cells add their body views to the body container.
//
// Cells, their configuration and the chat screens meet only through the view
// tags below: views are created with a tag and found by it (a lookup that
// finds nothing is skipped). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/table_view.h"

namespace store {
class ConvRecord;
}

namespace chat {

namespace ui = platform::ui;

// The shared view tags of message cells.
namespace msgtag {
inline constexpr int kDateBadge = 100;         // image view: date badge
inline constexpr int kDateText = 101;          // label in 100
inline constexpr int kHead = 200;              // sender's head view
inline constexpr int kName = 202;              // label in 200: sender's name
inline constexpr int kCheckMark = 2001;        // button in 200: multi-select mark
inline constexpr int kBody = 203;              // container of the message body
inline constexpr int kSndBubble = 204;         // image view: bubble of a sent message
inline constexpr int kRcvBubble = 205;         // image view: bubble of a received message
inline constexpr int kStatus = 300;            // status area beside the bubble
inline constexpr int kFailMark = 301;          // in 300: send failure, tap to resend
inline constexpr int kSpinner = 302;           // in 300: sending or loading
inline constexpr int kNewMark = 303;           // in 300: unplayed voice and the like
inline constexpr int kCountdown = 304;         // in 300: private countdown "%dS"
inline constexpr int kReadConfirmFlag = 305;   // in 300: read-confirm flag (no cell makes it)
inline constexpr int kFile = 310;              // file body
inline constexpr int kFileIcon = 311;          // in 310
inline constexpr int kFileName = 312;          // in 310
inline constexpr int kFileIconText = 313;      // in 311 (generic cell)
inline constexpr int kFileSize = 314;          // label
inline constexpr int kFileState = 316;         // label: transfer state text
inline constexpr int kFileProgress = 317;      // progress view: file or video transfer
inline constexpr int kFileAction = 318;        // image view: stop / retry button
inline constexpr int kFileFrame = 320;         // inner frame of the file body
inline constexpr int kPic = 400;               // irregular image view: picture
inline constexpr int kPicProgress = 401;       // progress view in 400
inline constexpr int kPicProgressText = 402;   // label in 400
inline constexpr int kVideo = 450;             // irregular image view: preview frame
inline constexpr int kVideoPlay = 451;         // image view in 450
inline constexpr int kVideoDuration = 454;     // label in 450
inline constexpr int kVoice = 500;             // button: voice body
inline constexpr int kVoiceWave = 501;         // image view in 500
inline constexpr int kVoiceSeconds = 502;      // label in 500
inline constexpr int kText = 600;              // label: plain and long text
inline constexpr int kFaceText = 601;          // TextMessageView
inline constexpr int kLinkText = 700;          // TextLinkView
inline constexpr int kGroupInfo = 900;         // image view: group notice badge
inline constexpr int kGroupInfoText = 901;     // label in 900
inline constexpr int kReceiptTip = 910;        // image view: receipt tip badge
inline constexpr int kReceiptTipText = 911;    // label in 910
inline constexpr int kImgtxtList = 1000;       // image-text list (added when configured)
inline constexpr int kLocation = 1100;         // irregular image view: map snapshot
inline constexpr int kLocationAddress = 1101;  // label in 1100
inline constexpr int kLocationSpinner = 1102;  // activity indicator in 1100
inline constexpr int kRobotImgtxt = 1200;      // robot image-text answer
}  // namespace msgtag

// A new view of kind V (made from `args`) carrying `tag`: how cells make
// the views they are looked up by.
template <typename V, typename... Args>
std::shared_ptr<V> newTagged(int tag, Args&&... args) {
  auto view = std::make_shared<V>(std::forward<Args>(args)...);
  view->setTag(tag);
  return view;
}

class ParentMsgCell : public ui::TableViewCell {
 public:
  explicit ParentMsgCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = "");
  const char* className() const override { return "ParentMsgCell"; }

  // Builds the shared views in `cell`'s content view (100, 200, 204, 205,
  // 203, 910, 300, later ones above), selection style none, opaque. Type
  // cells call it on themselves from their constructor; the generic cell
  // builds its own set instead.
  static void addCommonView(ui::TableViewCell& cell);

  // Every message row keeps a 10-point margin left and right.
  void layoutSubviews() override;

  // Body hooks of the configuration: a cell whose body it lays out itself
  // (a reply, a robot image-text answer) overrides configureOwnBody; a robot
  // picture cell adds to the picture in configureRobotPicCell. Both do
  // nothing here.
  virtual void configureOwnBody(store::ConvRecord& record);
  virtual void configureRobotPicCell(store::ConvRecord& record);
};

}  // namespace chat
