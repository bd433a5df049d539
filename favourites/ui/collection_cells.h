// The favourites list's rows: CollectionParentCell shows the sender's logo,
// name and collect time and, in the list's edit mode, a selection mark; one
// subclass per kind of content adds that content's views. The list picks the
// class by display type (collectionCellFor), fills it and applies the edit
// layout; the cells only build their views and fill the common ones.
//
// Views are reached by tag as well as by field: the edit layout moves them by
// tag (103 logo, 104 name, 102 mark, 105 main content, 205, 525-527, 535 the
// other content views).
//
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "favourites/collection_dao.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
}  // namespace platform::ui

namespace chat {
class EmojiLabel;
}

namespace favourites {

namespace ui = platform::ui;

using CollectionModelPtr = std::shared_ptr<MyCollectionModel>;

inline constexpr int kCollectionMarkTag = 102;
inline constexpr int kCollectionLogoTag = 103;
inline constexpr int kCollectionNameTag = 104;
inline constexpr int kCollectionContentTag = 105;
inline constexpr int kCollectionVoiceLabelTag = 205;
inline constexpr int kCollectionFileIconTag = 525;
inline constexpr int kCollectionFileNameTag = 526;
inline constexpr int kCollectionFileSizeTag = 527;
inline constexpr int kCollectionBoxTag = 535;
// How far edit mode moves a row's views.
inline constexpr double kCollectionEditShift = 40;
inline constexpr char kCollectionMarkOff[] = "Selection_01.png";
inline constexpr char kCollectionMarkOn[] = "Selection_01_ok.png";

// A picture file's image (read through the encrypted file store); null when
// the file is missing or no picture.
ui::Image collectionPicture(const std::string& path);
// The picture of an item: its picture file, a video's first frame, or for a
// video without one the build's "default_video.png".
ui::Image collectionModelPicture(const MyCollectionModel& model);
// The thumbnail width 80 points high: whole part of 80 × w ÷ h; 0 for a
// missing or zero-sized picture.
double collectionThumbnailWidth(ui::Size picture);

class CollectionParentCell : public ui::TableViewCell {
 public:
  explicit CollectionParentCell(std::string reuseIdentifier);
  const char* className() const override { return "CollectionParentCell"; }

  // Logo, name, time and the (hidden) selection mark.
  void addCommonView();
  // Holds the item; fills name, time and logo (25 wide, height by the
  // logo's proportions; 0 for a zero-sized logo).
  virtual void setCollectionModel(CollectionModelPtr model);
  const CollectionModelPtr& collectionModel() const { return collectionModel_; }

  ui::ImageView& icon() const { return *icon_; }
  ui::Label& userName() const { return *userName_; }
  ui::Label& timeLabel() const { return *timeLabel_; }
  ui::ImageView& editingBtn() const { return *editingBtn_; }

 protected:
  // The mark's top for the subclass's row.
  void placeMark(double top);

 private:
  std::shared_ptr<ui::ImageView> icon_;
  std::shared_ptr<ui::Label> userName_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::ImageView> editingBtn_;
  CollectionModelPtr collectionModel_;
};

// 0 and 54: the text with picture markups shown as "msg_type_pic".
class TextMsgCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "textMsgCellIdentify";
  explicit TextMsgCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "TextMsgCell"; }
  chat::EmojiLabel& textMessage() const { return *textMessage_; }

 private:
  std::shared_ptr<chat::EmojiLabel> textMessage_;
};

// 7: the long message's text on one line.
class LongTextMsgCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "longTextMsgCellIdentify";
  explicit LongTextMsgCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "LongTextMsgCell"; }
  ui::Label& textMessage() const { return *textMessage_; }

 private:
  std::shared_ptr<ui::Label> textMessage_;
};

// 2 without a title: "[voice]".
class VoiceCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "voiceCellIdentify";
  explicit VoiceCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "VoiceCell"; }
  ui::Label& voiceLabel() const { return *label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

// 1: the thumbnail 80 high.
class PictureCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "pictureCellIdentify";
  explicit PictureCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "PictureCell"; }
  ui::ImageView& picture() const { return *picture_; }

 private:
  std::shared_ptr<ui::ImageView> picture_;
};

// 3 without a title: the preview with a play mark and the duration.
class VideoCellARC : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "videoCellIdentify";
  explicit VideoCellARC(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "VideoCellARC"; }
  ui::ImageView& picture() const { return *picture_; }
  ui::Label& durationLabel() const { return *durationLabel_; }

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::Label> durationLabel_;
};

// 4, and 2 with a title: a file box with icon, name and size.
class CollectFileCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "fileCellIdentify";
  explicit CollectFileCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "CollectFileCell"; }
  ui::ImageView& fileImgView() const { return *fileImgView_; }
  ui::Label& fileName() const { return *fileName_; }
  ui::Label& fileSize() const { return *fileSize_; }

 private:
  std::shared_ptr<ui::ImageView> frame_;
  std::shared_ptr<ui::ImageView> fileImgView_;
  std::shared_ptr<ui::Label> fileName_;
  std::shared_ptr<ui::Label> fileSize_;
};

// 52: the localised "msg_type_robotImgtxt".
class CollectionImgTextCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "";
  explicit CollectionImgTextCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "CollectionImgTextCell"; }
  ui::Label& label() const { return *label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

// 3 with a title: a box with the file icon, title and size.
class CollectionRobotVideoCell : public CollectionParentCell {
 public:
  static constexpr const char* kReuseId = "robotVideoCellIdentify";
  explicit CollectionRobotVideoCell(std::string reuseIdentifier = kReuseId);
  const char* className() const override { return "CollectionRobotVideoCell"; }
  ui::ImageView& typeImgView() const { return *typeImgView_; }
  ui::Label& titleLabel() const { return *titleLabel_; }
  ui::Label& fileSizeLabel() const { return *fileSizeLabel_; }

 private:
  std::shared_ptr<ui::View> box_;
  std::shared_ptr<ui::ImageView> typeImgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> fileSizeLabel_;
};

// The row height of an item in the list.
double collectionRowHeight(const MyCollectionModel& model);
// A dequeued (or new) cell of the item's class with its content filled; a
// plain empty cell for a display type no class shows.
std::shared_ptr<ui::TableViewCell> collectionCellFor(ui::TableView& table, const CollectionModelPtr& model);
// The edit layout: moves logo, name and content views 40 points right once
// when editing (back once when not) and shows the mark, on or off.
void applyCollectionEditLayout(ui::TableViewCell& cell, bool editing, bool selected);

}  // namespace favourites
