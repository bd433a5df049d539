// talkSessionUtil: how a message record is prepared for display and where
// its files live. Every list that shows message bubbles runs
// setPropertyOfConvRecord once per record before measuring it: the display
// time, the JSON kinds of a text body, the robot answer, links and face
// codes, which of its files are on the device and the download state of a
// received file. The same class names the local files of a message, picks
// the sender's head picture, re-encodes received text files, sizes pictures
// before upload and reads video files; the read notices of shown rows go out
// here too (chat/render/read_notice.h keeps their pending marks).
//
// Rendering sits below the message features, so what it needs of them (the
// private countdown, the parsed reply, the in-progress download list) reaches
// it through RenderHooks, which the message layer installs at launch.
//
// Every name that comes from outside (bodies, file names of other users and
// of the server) becomes a path only through the one sanitiser for outside
// names; a name it refuses gives "" and no file.
//
// Main thread, except the pre-processing steps (preProcess*), which the
// store calls on its own threads and which touch only the record.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace platform::ui {
class Font;
class Label;
class TableViewCell;
class TextView;
class View;
}

namespace chat {

class ParentMsgCell;

// The models a JSON text body attaches to its record (as object values of
// locationModel and cloudFileModel).
struct LocationModel {
  double lantitude = 0;
  double longtitude = 0;
  std::string address;
};
struct CloudFileModel {
  std::string fileName;
  std::string fileUrl;
  std::int64_t fileSize = 0;
};

struct RenderHooks {
  // Copies the running private countdown onto a private record.
  std::function<void(store::ConvRecord&)> setRaZevuProperty;
  // A text body that is a reply: builds the record's reply model and its
  // displayed body from the parsed object.
  std::function<void(store::ConvRecord&, const platform::Dictionary& json)> parseReply;
  // A file found complete on the device leaves the in-progress download
  // list (by local message id).
  std::function<void(std::int32_t msgId)> removeRecordFromDownloadList;
};

// Thread-safe; readers take a copy per call.
void setRenderHooks(RenderHooks hooks);
RenderHooks renderHooks();
// Read-modify-write under the lock, so two installers keep each other's
// hooks.
void updateRenderHooks(const std::function<void(RenderHooks&)>& change);

// Installs the record preparation where the lower layers reach it: the
// store's display steps of search hits, last records and quoted records, and
// the read-notice marks' listeners. Called once at launch.
void installRecordPreparation();

class talkSessionUtil {
 public:
  // ---- file paths (all in the received-files folder; "" when a name is
  // refused or missing) ----
  // "<body>.png"; for robot pictures and bodies holding "imgmsg" the
  // record's file name.
  static std::string getBigPicPath(const store::ConvRecord& record);
  // "small<body>.png"; for robot pictures and "imgmsg" bodies
  // "small<file name>".
  static std::string getSmallPicPath(const store::ConvRecord& record);
  // The file name (voice and video share it).
  static std::string getAudioPath(const store::ConvRecord& record);
  static std::string getVideoPath(const store::ConvRecord& record);
  // The voice this client is recording or recorded: the file name in the
  // voice recorder's folder (CL_AudioRecorder::recordingFolder).
  static std::string getRecorderPath(const store::ConvRecord& record);
  // "<body>.txt" (a body that is not a plain name is kept under its digest,
  // as the download did).
  static std::string getLongMsgPath(const store::ConvRecord& record);
  // The local name of a received file: the name and the body's token (the
  // body up to its first "_") as "<name>_<token>", "<stem>_<token>" when the
  // token has a "." too, else "<stem>_<token>.<ext>".
  static std::string getFileName(const store::ConvRecord& record);
  // The received file's full path (getFileName in the received-files folder).
  static std::string getFilePath(const store::ConvRecord& record);
  // The partial download: "<msgId>_<getFileName>.zip" in the temporary
  // received-files folder.
  static std::string getTempFilePath(const store::ConvRecord& record);
  // The text after the last "." of the file name; none without a ".".
  static std::optional<std::string> getFileExt(const store::ConvRecord& record);

  // ---- display ----
  // Prepares a record for display (see above). Overwrites the display
  // properties each time; brings the file assistant's download record in
  // line with the file on disk.
  static void setPropertyOfConvRecord(store::ConvRecord& record);
  // The sender's head picture (a private chat's default when the chat is
  // private or the photo is missing) after updating the head view's status
  // overlays for the sender.
  static platform::ui::Image getEmpLogo(const store::ConvRecord& record, platform::ui::View& headView);

  // ---- pre-processing (any thread; touches only the record) ----
  // A JSON text body of "type" "location", "replyTo" or "cloudFile" gets
  // its model once per record object (the reply's body is replaced once).
  static void preProcessTextMsg(store::ConvRecord& record);
  // A robot answer without a model gets the parsed robot model.
  static void preProcessRobotMsg(store::ConvRecord& record);
  // The body parsed as JSON (malformed UTF-8 replaced); none when it is not
  // JSON. Nothing in the record changes.
  static std::optional<platform::Value> preProcessTextAppMsg(const store::ConvRecord& record);
  static std::optional<platform::Value> preProcessMettingAppMsg(const store::ConvRecord& record);
  static std::optional<platform::Value> preProcessredPacketMsg(const store::ConvRecord& record);

  // ---- read notices ----
  // Sends the read notice (73) of a shown or opened received message when
  // its kind allows; at most one per message until the server answers or
  // the connection is lost.
  static void sendReadNotice(store::ConvRecord& record);
  // The user acknowledges a received receipt or read-confirm message; an
  // unopened private one is marked opened and the chat told (command 50).
  static void sendReadNoticeByHand(store::ConvRecord& record);

  // ---- files ----
  // Re-encodes a received ".txt" file in place to UTF-8 when it is not
  // UTF-8 already and reads as GB 18030; kept encrypted when it was.
  static void transferFile(const store::ConvRecord& record);
  // Deletes the file when it exists; errors are ignored.
  static void delFileFromPath(const std::string& path);

  // ---- pictures and video ----
  // The size to scale a picture to before upload, in the main screen's
  // whole points; zero when it needs no scaling.
  static platform::ui::Size getImageSizeAfterCropForUpload(platform::ui::Size picture);
  static platform::ui::Size getImageSizeAfterCrop(platform::ui::Size picture);
  static platform::ui::Size getImageSizeAfterCropForSorbe(platform::ui::Size picture);
  // The video's first frame; null when it cannot be decoded.
  static platform::ui::Image getVideoPreViewImage(const std::string& path);
  // Whole seconds; 0 when the file cannot be read.
  static double getVideoDuration(const std::string& path);
  // "mm:ss" under an hour (and not zero), else "hh:mm:ss"; days are dropped.
  static std::string lessSecondToDay(std::int64_t seconds);

  // ---- row heights ----
  // Heights come from these formulas and the installed text measurer, never
  // from drawn views. getMsgBodyHeight stores the body size (msgSize) and,
  // for pictures, files and locations, the picture to show (imageDisplay,
  // a platform::ui::Image object: getImageDisplay reads it); the cell is
  // configured from them, so a row's height is asked before its cell.
  static double getMsgBodyHeight(store::ConvRecord& record);
  // 0 unless isTimeDisplay: the time text's height in system 12, + 14.
  static double getTimeHeight(const store::ConvRecord& record);
  // The font getTimeHeight measures the time text in.
  static platform::ui::Font timeLineFont();
  // 0 unless a receipt or read-confirm record (and not an opened private
  // one): the receipt tip's height in system 14, + 6.
  static double getReceiptTipsHeight(const store::ConvRecord& record);
  // Body sizes, one per kind; each stores msgSize.
  static void getTextMsgSize(store::ConvRecord& record);
  static void getPicMsgSize(store::ConvRecord& record);
  static void getRobotPicSize(store::ConvRecord& record);
  static void getAudioMsgSize(store::ConvRecord& record);
  static void getVideoMsgSize(store::ConvRecord& record);
  static void getFileMsgSize(store::ConvRecord& record);
  static void getclounfileMsgSize(store::ConvRecord& record);
  static void getLocationMsgSize(store::ConvRecord& record);
  static void getLongMsgSize(store::ConvRecord& record);
  static void getGroupInfoSize(store::ConvRecord& record);
  static void getImgtxtMsgSize(store::ConvRecord& record);
  static void getWikiMsgSize(store::ConvRecord& record);
  static void getRedPicketMsgSize(store::ConvRecord& record);
  // The text width limit: screen width − 40 for a mass record, − 111
  // otherwise.
  static double getTextMaxWidth(const store::ConvRecord& record);
  // The text wrapped (word wrap) at maxWidth: (min(maxWidth, width), height),
  // not rounded.
  static platform::ui::Size getSizeOfTextMsg(std::string_view text, const platform::ui::Font& font, double maxWidth);
  // How getTextMsgSize measures a chat record's plain text: the chat's font
  // and getTextMaxWidth's limit. Read on the main thread (settings, screen).
  struct PlainTextStyle {
    platform::ui::Font font;
    double maxWidth = 0;
  };
  static PlainTextStyle plainTextStyle();
  // Measures a received text body of `convId` as getTextMsgSize will when
  // its row is built, when the body can only show as plain text (no JSON
  // card, robot markup, link or phone number, face code or titled link, not
  // a private chat's): the measurer keeps the size, so the main thread finds
  // it. Thread-safe; other bodies are left to the row.
  static void premeasurePlainText(const std::string& convId, const std::string& body, const PlainTextStyle& style);
  // The same on a queue of its own: the caller goes on at once (the store
  // commits meanwhile). waitForPremeasures returns when those queued so far
  // are done.
  static void premeasurePlainTextSoon(std::string convId, std::string body, PlainTextStyle style);
  // getTimeHeight's measure of a record's time text on that queue (the font
  // read by the caller, on the main thread).
  static void premeasureTimeLineSoon(std::string time);
  static void waitForPremeasures();
  // `then` on the main queue once the measures queued so far are done.
  static void afterPremeasures(std::function<void()> then);
  // The height an input box needs for all its text, whole points.
  static double measureHeightOfUITextView(const platform::ui::TextView& view);
  // The picture stored by the size functions; a null image when none.
  static platform::ui::Image getImageDisplay(const store::ConvRecord& record);
  static void setImageDisplay(store::ConvRecord& record, platform::ui::Image image);
  // The generic cell ("chatCell") of the lists outside the chat: a
  // ParentMsgCell holding every body view at once (no check mark, no
  // countdown).
  static std::shared_ptr<ParentMsgCell> tableViewCellWithReuseIdentifier(const std::string& reuseIdentifier);

  // ---- cell configuration ----
  // Fills a message cell (a ParentMsgCell or the generic "chatCell") for
  // one record whose height, and so msgSize and imageDisplay, was computed
  // first: hides every view, then time, head, body with its bubble, status
  // area. Views are found by tag (chat/render/parent_msg_cell.h); a missing
  // one is skipped. The caller then decides from the send and download
  // states which of the failure mark and the spinner show.
  static void configureCell(platform::ui::TableViewCell& cell, store::ConvRecord& record);
  // Hides every subview, recursively, but spinners and the voice wave
  // (left as they are) and the progress views (made transparent, kept
  // shown).
  static void hideView(platform::ui::View& view);
  static void configureTime(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureHead(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureMsgBody(platform::ui::TableViewCell& cell, store::ConvRecord& record);
  static void configureStatus(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureReceiptTips(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // Alpha 0 / alpha 1.
  static void hideProgressView(platform::ui::View& view);
  static void displayProgressView(platform::ui::View& view);
  // Grey 51 received, white sent.
  static void setTextMsgColor(platform::ui::Label& label, const store::ConvRecord& record);
  static platform::ui::Color getReceiptTipsColorOfActive();
  static platform::ui::Color getReceiptTipsColorOfInActive();
  static platform::ui::Color getBgColorOfModifyGroupNameButton();
  static platform::ui::Color getBgColorOfReceiptModelColor();
  static platform::ui::Color getHLBgColorOfReceiptModelColor();

  // Bodies by kind: each shows its tagged views inside the body container
  // and sizes them from msgSize.
  static void configureTextMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // The text a long message shows (and is measured by): its file read
  // through the encrypted file store, else the file name.
  static std::string getLongMsgText(const store::ConvRecord& record);
  static void configureLongMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureAudioMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configurePicMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // Extracts the first frame once per record (kept in imageDisplay) and
  // stores the length in videoSeconds.
  static void configureVideoMsg(platform::ui::TableViewCell& cell, store::ConvRecord& record);
  static void configureLocationMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureFileMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // Places the file body (310) and its inner frame (320) for the padding
  // and body size in `messageFrame` (px, py, w, h).
  static void adjustNewFileMsgCell(platform::ui::TableViewCell& cell, const platform::ui::Rect& messageFrame,
                                   const store::ConvRecord& record);
  // The transfer state text (316) and action button (318) of a file row;
  // called again by the transfer code whenever a state changes. Always the
  // resumable rules.
  static void configureFileDownOrUpLoadSateLabelCell(platform::ui::TableViewCell& cell,
                                                     const store::ConvRecord& record);
  static void configureFileResumeDownOrUpLoadSateLabelCell(platform::ui::TableViewCell& cell,
                                                           const store::ConvRecord& record);
  // Plain transfers: text only.
  static void configureFileUnResumeDownOrUpLoadSateLabelCell(platform::ui::TableViewCell& cell,
                                                             const store::ConvRecord& record);
  // A new image-text list (1000) replaces any left from an earlier record.
  static void configureImgtxtMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureWikiMsg(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  static void configureGroupInfo(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
};

}  // namespace chat
