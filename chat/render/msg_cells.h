// The message cells by body kind. Each builds the shared views of
// ParentMsgCell, then its own body views, tagged, in the body container
// (203) unless said otherwise; the configuration (talkSessionUtil) and the
// chat screens find them by tag, so nothing outside looks at members. Views
// are made once per cell and kept while the cell is reused.
//
// W below is the main screen's width minus 111 (the widest bubble body).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chat/render/parent_msg_cell.h"
#include "store/conv_record.h"

namespace platform::ui {
class Label;
}

namespace chat {

// The robot's file downloads, which cells start for robot pictures and
// image-text answers whose file is not on the device yet. The robot display
// fills them at launch; unset, nothing is fetched.
struct RobotFileDownloads {
  // Marks the record as one to download (its download state).
  std::function<void(store::ConvRecord&)> setDownloadPropertyOfRecord;
  // Starts the download; the caller checks isDownLoading first.
  std::function<void(store::ConvRecord&)> downloadRobotFile1;
};
RobotFileDownloads robotFileDownloads();
void setRobotFileDownloads(RobotFileDownloads downloads);
// Where a robot answer's file lies (ChatCellSlots::robotDownloadFilePath,
// else the record's big-picture path).
std::string robotDownloadFilePath(const store::ConvRecord& record);
// Marks and, unless one runs, starts the download of a robot file that is
// not on the device.
void fetchMissingRobotFile(store::ConvRecord& record);

// "normalTextCellID": 600, a label in font 16, any number of lines.
class NormalTextMsgCell : public ParentMsgCell {
 public:
  explicit NormalTextMsgCell(std::string reuseIdentifier = "normalTextCellID");
  const char* className() const override { return "NormalTextMsgCell"; }
};

// "faceTextCellID": 601, a TextMessageView of maximum width W.
class FaceTextMsgCell : public ParentMsgCell {
 public:
  explicit FaceTextMsgCell(std::string reuseIdentifier = "faceTextCellID");
  const char* className() const override { return "FaceTextMsgCell"; }
};

// "linkTextCellID": 700, a TextLinkView.
class LinkTextMsgCell : public ParentMsgCell {
 public:
  explicit LinkTextMsgCell(std::string reuseIdentifier = "linkTextCellID");
  const char* className() const override { return "LinkTextMsgCell"; }
};

// "hyperlinkCellID": a "title-+-link" body. An empty picture square with
// the title and the link beside it, untagged, in the body container, so
// they lie in the bubble the body's size builds.
class HyperlinkCell : public ParentMsgCell {
 public:
  // The body's height: the title line (30) over the link (40), the 60-point
  // picture beside them.
  static constexpr double kBodyHeight = 70;

  explicit HyperlinkCell(std::string reuseIdentifier = "hyperlinkCellID");
  const char* className() const override { return "HyperlinkCell"; }

  // Places the picture, title and link in `body` (in the body container).
  void layoutBody(const platform::ui::Rect& body);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& URL() const { return url_; }
  void setURL(std::string url);

  platform::ui::ImageView& pictureView() const { return *picture_; }
  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  platform::ui::Label& linkLabel() const { return *linkLabel_; }

  // The first piece of a body split at "-+-" and the last; none for a body
  // with fewer than two pieces.
  static bool splitHyperlinkBody(const std::string& body, std::string& title, std::string& url);

 private:
  std::string title_;
  std::string url_;
  std::shared_ptr<platform::ui::ImageView> picture_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> linkLabel_;
};

// "audioMsgCellID": 500 a button holding 501 (wave icon) and 502 (seconds).
class AudioMsgCell : public ParentMsgCell {
 public:
  explicit AudioMsgCell(std::string reuseIdentifier = "audioMsgCellID");
  const char* className() const override { return "AudioMsgCell"; }
};

// "videoMsgCellID": 450 an IrregularView holding 451 (the play mark), 454
// (duration) and 317 (progress bar).
class VideoMsgCell : public ParentMsgCell {
 public:
  explicit VideoMsgCell(std::string reuseIdentifier = "videoMsgCellID");
  const char* className() const override { return "VideoMsgCell"; }
};

// "picMsgCellID": 400 an IrregularView holding 401 (progress) and 402
// (progress text, hidden at first).
class PicMsgCell : public ParentMsgCell {
 public:
  explicit PicMsgCell(std::string reuseIdentifier = "picMsgCellID");
  const char* className() const override { return "PicMsgCell"; }

  // A robot picture not yet on the device is marked and fetched (one
  // download while the record is downloading); the cell is not changed.
  void configureRobotPicCell(store::ConvRecord& record) override;
};

// "fileMsgCellID" (file messages) or "cloudFileMsgCellID" (cloud-file
// texts): 310 a white card holding 320 (touches pass through) with 311,
// 312, 314, 316, 317; and 318, the stop mark, directly in the content view.
class NewFileMsgCell : public ParentMsgCell {
 public:
  explicit NewFileMsgCell(std::string reuseIdentifier = "fileMsgCellID");
  const char* className() const override { return "NewFileMsgCell"; }
};

}  // namespace chat
