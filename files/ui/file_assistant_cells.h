// The rows that show a file message in the file assistant and in the
// conversation file picker: icon, name, size, time, where it came from, its
// transfer state and a button; FileAssistantUtil sets a row's state views
// from the record (one variant per screen), and FileAlertView is the short
// dark toast saying a file no longer exists on the server (the chat screens
// use it too).
//
// The views are found by tag (kFileCell…Tag below); the tags are the
// contract between the cells and the operations that configure them, so the
// picker's own cell class only has to carry the same tags (plus the state
// icon, kFileCellStateIconTag). Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "store/conv_record.h"

namespace platform::ui {
class Label;
}

namespace files {

namespace ui = platform::ui;

// ---- view tags of a file row ----
inline constexpr int kFileCellIconTag = 110;
inline constexpr int kFileCellNameTag = 111;
inline constexpr int kFileCellSizeTag = 112;
inline constexpr int kFileCellStateTag = 113;  // the expiry text
inline constexpr int kFileCellTimeTag = 114;
inline constexpr int kFileCellSourceTag = 115;
inline constexpr int kFileCellDownloadButtonTag = 116;
inline constexpr int kFileCellSelectButtonTag = 117;
inline constexpr int kFileCellProgressTag = 118;
inline constexpr int kFileCellIndexLabelTag = 119;  // inside the download button: "section,row"
inline constexpr int kFileCellStateIconTag = 120;   // picker rows only
inline constexpr int kFileCellBackgroundTag = 121;

// Rows are this tall in both screens.
inline constexpr double kFileCellHeight = 74;

// Pictures the rows name.
inline constexpr const char* kFileDownloadButtonImage = "file_download_btn.png";
inline constexpr const char* kSelectionImage = "Selection_01.png";
inline constexpr const char* kSelectionChosenImage = "Selection_01_ok.png";
inline constexpr const char* kStateIconDownload = "file_download.png";
inline constexpr const char* kStateIconView = "view_file.png";
inline constexpr const char* kStateIconRedownload = "re_download_btn.png";
inline constexpr const char* kStateIconStop = "file_stop_btn.png";

// The file assistant's row.
class FileAssistantListCell : public ui::TableViewCell {
 public:
  explicit FileAssistantListCell(std::string reuseIdentifier = "");
  const char* className() const override { return "FileAssistantListCell"; }

  ui::Label& nameLabel() const { return *nameLabel_; }

  // Icon by the file's extension, name, size (64-bit), display time, and
  // the select button's picture from isChosen. Works on any cell with the
  // tags.
  static void configureCell(ui::TableViewCell& cell, const store::ConvRecord& record);
  // Frames of the mode; selection mode shows the select button instead of
  // the download button.
  static void configureCell(ui::TableViewCell& cell, bool editState);

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> nameLabel_;
};

class FileAssistantUtil {
 public:
  FileAssistantUtil() = delete;

  // The row's source text: "file_source_{single,group}_{rec,send}" filled
  // with the conversation title.
  static std::string sourceText(const store::ConvRecord& record);

  // The file assistant's state views (send state, then download state,
  // then the mode). A running download's progress goes to the row's
  // progress view.
  static void configureFileResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell, const store::ConvRecord& record,
                                                           bool editState);
  // The picker's state views, with its state icon (tag 120).
  static void configureChooseFileResumeDownOrUpLoadSateLabelCell(ui::TableViewCell& cell,
                                                                 const store::ConvRecord& record);

  // Progress views are faded, never removed. Null does nothing.
  static void hideProgressView(ui::View* view);
  static void displayProgressView(ui::View* view);

  // The expiry toast ("file_has_expired_tips") over `view`, 280 × 44 at x
  // 20, removed 0.7 s later; see the source for its y. Answers the toast.
  static std::shared_ptr<class FileAlertView> showFileNonexistViewInView(ui::View& view, bool inTalkSession);
};

// The toast: one centred white label on a dark rounded box.
class FileAlertView : public ui::View {
 public:
  static constexpr double kShowSeconds = 0.7;

  FileAlertView(const ui::Rect& frame, const std::string& title);
  const char* className() const override { return "FileAlertView"; }

  ui::Label& titleLabel() const { return *label_; }
  // Adds itself to `view` unless already there, comes to the front, and
  // removes itself after kShowSeconds.
  void showFileAlertViewInView(ui::View& view);
  void dismiss();

 private:
  std::shared_ptr<ui::Label> label_;
};

}  // namespace files
