// talkSessionUtil: how a message record is prepared for display and where
// its files live. This is the least form the message features need: file
// paths in the received-files folder, and record preparation (the text
// body's JSON kinds and the private countdown). Layout and cells come with
// the chat screen's rendering.
//
// Rendering sits below the message features, so what it needs of them (the
// private countdown, the parsed reply) reaches it through RenderHooks, which
// the message layer installs at launch.
#pragma once

#include <functional>
#include <string>

#include "platform/value.h"
#include "store/conv_record.h"

namespace chat {

struct RenderHooks {
  // Copies the running private countdown onto a private record.
  std::function<void(store::ConvRecord&)> setRaZevuProperty;
  // A text body that is a reply: builds the record's reply model and its
  // displayed body from the parsed object.
  std::function<void(store::ConvRecord&, const platform::Dictionary& json)> parseReply;
};

// Thread-safe; readers take a copy per call.
void setRenderHooks(RenderHooks hooks);
RenderHooks renderHooks();
// Read-modify-write under the lock, so two installers keep each other's
// hooks.
void updateRenderHooks(const std::function<void(RenderHooks&)>& change);

class talkSessionUtil {
 public:
  // The large picture in the received-files folder: "<body>.png", or the
  // record's file name for robot pictures and bodies holding "imgmsg". ""
  // when the name is not a plain file name.
  static std::string getBigPicPath(const store::ConvRecord& record);
  // The long text in the received-files folder: "<body>.txt" (a body that
  // is not a plain name is kept under its digest, as the download did).
  static std::string getLongMsgPath(const store::ConvRecord& record);
  // The local name of a received file: the name and the body's token (the
  // body up to its first "_") as "<name>_<token>", "<stem>_<token>" when the
  // token has a "." too, else "<stem>_<token>.<ext>".
  static std::string getFileName(const store::ConvRecord& record);
  // Prepares a record for display: the private countdown, the text body's
  // JSON kinds, and which of its files are on the device.
  static void setPropertyOfConvRecord(store::ConvRecord& record);
  // A text body that parses as a JSON object of "type" "replyTo" goes to
  // the reply hook; a record that already has its reply model is left alone.
  static void preProcessTextMsg(store::ConvRecord& record);
};

}  // namespace chat
