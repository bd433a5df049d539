/*
 * Builds the rows of the favourites list and fills them from an item. collectionCellFor switches
 * on realType, reuses or makes a cell of the matching class, lets setCollectionModel fill the
 * shared views and then sets the content views itself. collectionRowHeight switches on the same
 * value with the same empty-title tests, so the two must change together. Constructors place the
 * views for a row outside edit mode, and applyCollectionEditLayout later shifts them by tag,
 * taking the logo's x as its record of whether that has happened. Code that refills a cell must
 * therefore leave x positions alone.
 */
#include "favourites/ui/collection_cells.h"

#include <cmath>

#include "chat/render/reply_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "files/encrypt_file_manege.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/value.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace favourites {

namespace {

namespace SU = foundation::StringUtil;
using ui::Rect;

// Read while a cell is being built; the frames worked out from it are not recomputed here when the
// cell is reused.
double screenWidthForCells() { return foundation::UIAdapterUtil::getDeviceMainScreenWidth(); }

// The shortest match is "[#]"; the size test comes first so that "[#" alone is not taken for
// markup. "[#abc.png]" matches, "[abc]" does not.
bool isPictureMarkup(const std::string& piece) {
  return piece.size() >= 3 && piece.compare(0, 2, "[#") == 0 && piece.back() == ']';
}

// A tag of 0 leaves the label untagged, which also keeps it out of reach of the edit layout.
std::shared_ptr<ui::Label> cellLabel(const Rect& frame, double fontSize, int tag = 0) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(fontSize));
  label->setBackgroundColor(ui::Color::clearColor());
  if (tag) label->setTag(tag);
  return label;
}

// The views edit mode moves: logo, name and every content view.
constexpr int kCollectionMovedTags[] = {kCollectionLogoTag,     kCollectionNameTag,     kCollectionContentTag,
                                        kCollectionVoiceLabelTag, kCollectionBoxTag,    kCollectionFileIconTag,
                                        kCollectionFileNameTag, kCollectionFileSizeTag};

// Content views hang on the content view; the list reaches them by tag.
ui::View* collectionViewWithTag(ui::TableViewCell& cell, int tag) {
  // Looks at direct subviews only and returns the first match. Views nested in a box or a picture
  // are not found, and need not be, as they move with their parent.
  for (const auto& v : cell.contentView().subviews()) {
    if (v->tag() == tag) return v.get();
  }
  return nullptr;
}

}  // namespace

// A missing file, a failed read and undecodable bytes all end in a null image, so callers have one
// case to handle.
ui::Image collectionPicture(const std::string& path) {
  if (path.empty() || !platform::pathExists(path)) return ui::Image();
  auto data = files::EncryptFileManege::getDataWithPath(path);
  if (!data) return ui::Image();
  // The view borrows the bytes of data, which must stay alive through the decode.
  auto image = ui::Image::decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
  return image ? *image : ui::Image();
}

ui::Image collectionModelPicture(const MyCollectionModel& model) {
  if (model.realType == kRealVideo) {
    if (!model.picturePath.empty()) {
      ui::Image frame = chat::talkSessionUtil::getVideoPreViewImage(model.picturePath);
      if (!frame.isNull()) return frame;
    }
    // Reached when there is no preview frame. An untitled video gets the stock picture; a titled
    // one gets a null image, as its row shows a file icon instead of a preview.
    return model.title.empty() ? SU::getImageByResName("default_video.png") : ui::Image();
  }
  return collectionPicture(model.picturePath);
}

// A 1200 × 900 picture gives 80 × 1200 ÷ 900 = 106.67, so 106. The first test also prevents a
// division by zero height.
double collectionThumbnailWidth(ui::Size picture) {
  if (picture.width <= 0 || picture.height <= 0) return 0;
  return std::floor(80 * picture.width / picture.height);
}

// ---------------- CollectionParentCell ----------------

CollectionParentCell::CollectionParentCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

// Must run once, before setCollectionModel or placeMark, since both use the views made here. The
// base constructor does not call it; each subclass constructor does so first, which also puts the
// common views beneath its own content views.
void CollectionParentCell::addCommonView() {
  icon_ = std::make_shared<ui::ImageView>(Rect(15, 8, 25, 25));
  icon_->setTag(kCollectionLogoTag);
  icon_->setCornerRadius(2);
  icon_->setClipsToBounds(true);
  contentView().addSubview(icon_);

  userName_ = cellLabel(Rect(55, 17, 150, 15), 12, kCollectionNameTag);
  userName_->setTextColor(ui::Color::grayColor());
  contentView().addSubview(userName_);

  // Ends 10 points from the right edge: on a 320-point screen it spans 240 to 310. It has no tag,
  // so it stays in place when edit mode shifts the rest.
  timeLabel_ = cellLabel(Rect(screenWidthForCells() - 10 - 70, 15, 70, 15), 11);
  timeLabel_->setTextColor(ui::Color::lightGrayColor());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView().addSubview(timeLabel_);

  // Spans x 10 to 40. The logo starts at 15 and moves to 55 in edit mode, which clears the space
  // for the mark before it is shown.
  editingBtn_ = std::make_shared<ui::ImageView>(Rect(10, 0, 30, 30));
  editingBtn_->setTag(kCollectionMarkTag);
  editingBtn_->setUserInteractionEnabled(true);
  editingBtn_->setHidden(true);
  contentView().addSubview(editingBtn_);
}

// Changes the top alone; the x and size set in addCommonView stay.
void CollectionParentCell::placeMark(double top) {
  Rect f = editingBtn_->frame();
  f.origin.y = top;
  editingBtn_->setFrame(f);
}

void CollectionParentCell::setCollectionModel(CollectionModelPtr model) {
  collectionModel_ = std::move(model);
  // A null model is stored too, and the views then keep what they showed.
  if (!collectionModel_) return;
  userName_->setText(collectionModel_->userName);
  timeLabel_->setText(collectionModel_->timeText);
  foundation::LogoPerson person;
  person.empId = collectionModel_->emp_id;
  person.empSex = collectionModel_->emp_sex;
  ui::Image logo = foundation::ImageUtil::getEmpLogo(person);
  icon_->setImage(logo);
  const ui::Size s = logo.size();
  // Starts from the current frame so that an x shifted by edit mode survives a refill. A 50 × 60
  // logo becomes 25 × 30; the width test avoids dividing by zero for an empty image.
  Rect f = icon_->frame();
  f.size.width = 25;
  f.size.height = s.width > 0 ? 25 * s.height / s.width : 0;
  icon_->setFrame(f);
}

// ---------------- subclasses ----------------

TextMsgCell::TextMsgCell(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  textMessage_ = std::make_shared<chat::EmojiLabel>();
  textMessage_->setFrame(Rect(15, 50, screenWidthForCells() - 25, 25));
  textMessage_->setTag(kCollectionContentTag);
  textMessage_->setFont(ui::Font::systemFont(16));
  textMessage_->setNumberOfLines(2);
  textMessage_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  textMessage_->setDetectsLinks(false);
  textMessage_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(textMessage_);
  // The mark is 30 high, so it spans 25 to 55, the middle of the 80-point row.
  placeMark(25);
}

LongTextMsgCell::LongTextMsgCell(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  // A plain label rather than the emoji label of TextMsgCell, so the body is shown as it stands,
  // without turning picture markup into a label.
  textMessage_ = cellLabel(Rect(15, 50, screenWidthForCells() - 25, 25), 16, kCollectionContentTag);
  textMessage_->setNumberOfLines(1);
  textMessage_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView().addSubview(textMessage_);
  placeMark(25);
}

VoiceCell::VoiceCell(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  label_ = cellLabel(Rect(17, 40, 150, 36), 16, kCollectionVoiceLabelTag);
  // The text is the same for each voice item, so it is set once here and collectionCellFor fills
  // only the common views.
  label_->setText("[" + SU::getLocalizableString("search_By_Record_Type") + "]");
  contentView().addSubview(label_);
  placeMark(32);
}

PictureCell::PictureCell(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  // The width starts at 0 because it depends on the picture; collectionCellFor sets it once the
  // image is loaded. The bottom is at 52 + 80 = 132 in a row of 140.
  picture_ = std::make_shared<ui::ImageView>(Rect(15, 52, 0, 80));
  picture_->setTag(kCollectionContentTag);
  contentView().addSubview(picture_);
  placeMark(55);
}

VideoCellARC::VideoCellARC(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  picture_ = std::make_shared<ui::ImageView>(Rect(15, 50, 60, 80));
  picture_->setTag(kCollectionContentTag);
  // Placed in the picture's own coordinates, centred in its 60 × 80: 15 + 30 + 15 across and 25 +
  // 30 + 25 down. As a subview it moves with the picture and needs no tag.
  auto play = std::make_shared<ui::ImageView>(Rect(15, 25, 30, 30));
  play->setImage(SU::getImageByResName("message_video_play@2x.png"));
  picture_->addSubview(play);
  contentView().addSubview(picture_);
  // Carries the box tag although it is a label: a tag from the moved list is what makes edit mode
  // shift it along with the preview.
  durationLabel_ = cellLabel(Rect(78, 105, 100, 25), 12, kCollectionBoxTag);
  contentView().addSubview(durationLabel_);
  placeMark(45);
}

CollectFileCell::CollectFileCell(std::string reuseIdentifier) : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  const double w = screenWidthForCells();
  // The box picture is a sibling of the icon, name and size, not their parent. Each of them
  // therefore has its own tag in kCollectionMovedTags, and a view added here needs one too or it
  // stays behind in edit mode.
  frame_ = std::make_shared<ui::ImageView>(Rect(13, 46, w - 60, 55));
  frame_->setImage(SU::getImageByResName("frameCircle.png"));
  frame_->setTag(kCollectionContentTag);
  contentView().addSubview(frame_);
  fileImgView_ = std::make_shared<ui::ImageView>(Rect(20, 51, 43, 43));
  fileImgView_->setTag(kCollectionFileIconTag);
  contentView().addSubview(fileImgView_);
  fileName_ = cellLabel(Rect(68, 51, w - 128, 20), 13, kCollectionFileNameTag);
  contentView().addSubview(fileName_);
  fileSize_ = cellLabel(Rect(68, 76, 70, 20), 12, kCollectionFileSizeTag);
  fileSize_->setTextColor(ui::Color::grayColor());
  contentView().addSubview(fileSize_);
  placeMark(35);
}

CollectionImgTextCell::CollectionImgTextCell(std::string reuseIdentifier)
    : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  label_ = cellLabel(Rect(17, 40, 150, 36), 16, kCollectionContentTag);
  label_->setText(SU::getLocalizableString("msg_type_robotImgtxt"));
  contentView().addSubview(label_);
  placeMark(25);
}

CollectionRobotVideoCell::CollectionRobotVideoCell(std::string reuseIdentifier)
    : CollectionParentCell(std::move(reuseIdentifier)) {
  addCommonView();
  const double w = screenWidthForCells();
  // The icon and both labels are children of this box, with frames relative to it, so its one tag
  // is enough to move them together.
  box_ = std::make_shared<ui::View>(Rect(12, 42, w - 57, 70));
  box_->setTag(kCollectionBoxTag);
  typeImgView_ = std::make_shared<ui::ImageView>(Rect(2, 10, 45, 45));
  box_->addSubview(typeImgView_);
  titleLabel_ = cellLabel(Rect(55, 0, w - 110, 50), 13);
  titleLabel_->setNumberOfLines(0);
  box_->addSubview(titleLabel_);
  fileSizeLabel_ = cellLabel(Rect(55, 40, 100, 25), 12);
  box_->addSubview(fileSizeLabel_);
  contentView().addSubview(box_);
  placeMark(37);
}

// ---------------- the list's part ----------------

double collectionRowHeight(const MyCollectionModel& model) {
  // Heights follow the cell class that collectionCellFor picks, not just the type: a titled voice
  // item is drawn as a file box and gets the file row's 107, and a titled video gets 105 in place
  // of the preview's 140. Text, long messages, image-text and unknown types share the default of
  // 80.
  switch (model.realType) {
    case kRealPicture:
      return 140;
    case kRealVoice:
      return model.title.empty() ? 80 : 107;
    case kRealVideo:
      return model.title.empty() ? 140 : 105;
    case kRealFile:
      return 107;
    default:
      return 80;
  }
}

namespace {

template <class Cell>
std::shared_ptr<Cell> dequeueCollectionCell(ui::TableView& table) {
  // The cast gives null both when the pool has nothing and when it returns a cell of another
  // class; either way a new cell is made, carrying kReuseId through its default argument.
  auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseId));
  return cell ? cell : std::make_shared<Cell>();
}

// Joins the pieces again with each picture markup replaced by the localised label. For pieces "hi
// " and "[#a.png]" the row shows "hi " followed by that label.
std::string collectionListText(const std::string& body) {
  std::vector<std::string> pieces;
  SU::seperateMsg(body, pieces);
  std::string out;
  for (const std::string& p : pieces) out += isPictureMarkup(p) ? SU::getLocalizableString("msg_type_pic") : p;
  return out;
}

// The shown name and the name that picks the icon are separate: a voice item shows its title but
// takes its icon from fileName. The size must arrive as finished text.
void fillCollectionFileCell(CollectFileCell& cell, const std::string& name, const std::string& iconOf,
                            const std::string& size) {
  cell.fileName().setText(name);
  cell.fileImgView().setImage(SU::getFileDefaultImage(iconOf));
  cell.fileSize().setText(size);
}

}  // namespace

std::shared_ptr<ui::TableViewCell> collectionCellFor(ui::TableView& table, const CollectionModelPtr& model) {
  // The model is dereferenced at once, so it must not be null.
  const MyCollectionModel& m = *model;
  switch (m.realType) {
    case kRealText:
    case kRealTextWithPictures: {
      auto cell = dequeueCollectionCell<TextMsgCell>(table);
      cell->setCollectionModel(model);
      cell->textMessage().setEmojiText(collectionListText(m.body));
      return cell;
    }
    case kRealPicture: {
      auto cell = dequeueCollectionCell<PictureCell>(table);
      cell->setCollectionModel(model);
      ui::Image picture = collectionModelPicture(m);
      cell->picture().setImage(picture);
      Rect f = cell->picture().frame();
      // Width and height are set on each fill, because a reused cell still has the last picture's
      // width; a missing picture gives 0. The origin is kept for the edit layout.
      f.size.width = collectionThumbnailWidth(picture.size());
      f.size.height = 80;
      cell->picture().setFrame(f);
      return cell;
    }
    case kRealVoice: {
      // The same title test as in collectionRowHeight; if the two differed, a row would get the
      // height of another cell class.
      if (m.title.empty()) {
        auto cell = dequeueCollectionCell<VoiceCell>(table);
        cell->setCollectionModel(model);
        return cell;
      }
      auto cell = dequeueCollectionCell<CollectFileCell>(table);
      cell->setCollectionModel(model);
      fillCollectionFileCell(*cell, m.title, m.fileName, m.fileSize);
      return cell;
    }
    case kRealVideo: {
      if (!m.title.empty()) {
        auto cell = dequeueCollectionCell<CollectionRobotVideoCell>(table);
        cell->setCollectionModel(model);
        // The title serves as the file name from which the icon is chosen.
        cell->typeImgView().setImage(SU::getFileDefaultImage(m.title));
        cell->titleLabel().setText(m.title);
        cell->fileSizeLabel().setText(m.fileSize);
        return cell;
      }
      auto cell = dequeueCollectionCell<VideoCellARC>(table);
      cell->setCollectionModel(model);
      // The duration is looked up from the body, while the preview comes from picturePath; the
      // cast drops any fraction of a second.
      const auto seconds = static_cast<std::int64_t>(chat::talkSessionUtil::getVideoDuration(m.body));
      cell->durationLabel().setText(chat::talkSessionUtil::lessSecondToDay(seconds));
      cell->picture().setImage(collectionModelPicture(m));
      return cell;
    }
    case kRealFile: {
      auto cell = dequeueCollectionCell<CollectFileCell>(table);
      cell->setCollectionModel(model);
      // A file's stored size is a number in text form, so it is parsed and formatted here; titled
      // voice and video items pass their fileSize through unchanged.
      fillCollectionFileCell(*cell, m.fileName, m.fileName, SU::getDisplayFileSize(platform::longLongValueOf(m.fileSize)));
      return cell;
    }
    case kRealLongMsg: {
      auto cell = dequeueCollectionCell<LongTextMsgCell>(table);
      cell->setCollectionModel(model);
      cell->textMessage().setText(m.body);
      return cell;
    }
    case kRealImageText: {
      auto cell = dequeueCollectionCell<CollectionImgTextCell>(table);
      cell->setCollectionModel(model);
      return cell;
    }
    default:
      // Has none of the tagged views, which is how applyCollectionEditLayout recognises it and
      // leaves it alone.
      return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  }
}

void applyCollectionEditLayout(ui::TableViewCell& cell, bool editing, bool selected) {
  ui::View* logo = collectionViewWithTag(cell, kCollectionLogoTag);
  ui::View* mark = collectionViewWithTag(cell, kCollectionMarkTag);
  if (!logo || !mark) return;  // the plain cell of an unknown type
  // The logo's place says whether this cell's views already moved, so a
  // reused cell moves once per switch however often it is filled.
  const double wantX = editing ? 15 + kCollectionEditShift : 15;
  // On entering edit mode the logo is at 15 and 55 is wanted, so views move by +40; a second call
  // finds 55 and moves nothing, and leaving moves them by -40. These values are exact as doubles,
  // so comparing with != is sound.
  if (logo->frame().origin.x != wantX) {
    const double dx = editing ? kCollectionEditShift : -kCollectionEditShift;
    for (int tag : kCollectionMovedTags) {
      // A cell has only some of the listed tags, so those not found are skipped.
      if (ui::View* v = collectionViewWithTag(cell, tag)) {
        Rect f = v->frame();
        f.origin.x += dx;
        v->setFrame(f);
      }
    }
  }
  // Done on each call, outside the position test, since a cell already in place may now stand for
  // an item with a different selection.
  mark->setHidden(!editing);
  if (editing) {
    // In edit mode the mark shows the selection, so the cell's own highlight is turned off; the
    // other branch must restore it because cells are reused.
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto* image = dynamic_cast<ui::ImageView*>(mark)) {
      image->setImage(SU::getImageByResName(selected ? kCollectionMarkOn : kCollectionMarkOff));
    }
  } else {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
}

}  // namespace favourites
