/*
 * Gives the short text that stands for a record, chosen by the type passed in and not by the
 * record's own. Only text messages need a closer look, since a location or a cloud file can arrive
 * as a text with a structured body. The use changes the result for two types, files and long
 * messages.
 */
#include "chat/render/msg_kind_text.h"

#include "chat/render/record_model.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "platform/json.h"
#include "store/conv_record.h"

namespace chat {

namespace {

// A cloud file's name: the prepared file name, else the body's "FileName".
std::string cloudFileNameOf(const store::ConvRecord& record) {
  if (!record.file_name.empty()) return record.file_name;
  // A body that is not JSON, or is JSON but no dictionary, gives an empty name; the caller then
  // shows the file word alone.
  auto parsed = platform::parseJson(record.msg_body);
  return parsed.ok() && parsed->isDictionary() ? (*parsed)["FileName"].stringValue() : "";
}

}  // namespace

std::string msgKindText(std::int32_t type, const store::ConvRecord& record, KindTextUse use) {
  using foundation::StringUtil::getLocalizableString;
  const bool preview = use == KindTextUse::ListPreview;
  switch (type) {
    case store::kMsgTypeText: {
      using Kind = foundation::StringUtil::TextBody::Kind;
      // Location is tested first, so it wins if both models are set. Either model also spares the
      // parse of the body, which matters in lists where this runs for many rows.
      const bool location = hasRecordModel(record.locationModel);
      const bool cloud = !location && hasRecordModel(record.cloudFileModel);
      const Kind kind =
          location || cloud ? Kind::Plain : foundation::StringUtil::structuredTextBody(record.msg_body).kind;
      if (location || kind == Kind::Location) return getLocalizableString("msg_type_location");
      if (cloud || kind == Kind::CloudFile) return getLocalizableString("msg_type_file") + cloudFileNameOf(record);
      return record.msg_body;
    }
    case store::kMsgTypePic:
      return getLocalizableString("msg_type_pic");
    case store::kMsgTypeRecord:
      return getLocalizableString("msg_type_record");
    case store::kMsgTypeVideo:
      return getLocalizableString("msg_type_video");
    case store::kMsgTypeFile:
      return getLocalizableString("msg_type_file") + (preview ? record.msg_body : record.file_name);
    case store::kMsgTypeLongMsg:
      return preview ? record.msg_body : getLocalizableString("msg_type_long_msg");
    case store::kMsgTypeGroupInfo:
      return record.msg_body;
    case store::kMsgTypeImgtxt:
      return getLocalizableString("msg_type_imgtxt");
    case store::kMsgTypeWiki:
      return getLocalizableString("msg_type_wiki");
    default:
      return "";
  }
}

}  // namespace chat
