// StringUtil: the file server's signed query strings, and file keys out of
// file-server URLs and picture message bodies.
//
// Every query names the user (the session's user id), the server-adjusted
// time t (0 before the first login answer), a millisecond stamp of the device
// clock (guid) and mdkey: the digest text of the signed values followed by
// the build's "FileServerSigningKey" secret, which the file server shares.
// The variants differ in the leading separator, the user field's name and
// whether a file key is signed too. Each query reads the clock once, so the
// signature and the query carry the same values.
//
// Nothing here fails: without a user or a server time the query is still
// built (and the server refuses it). Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace foundation::StringUtil {

// "?uid=<user>&t=<t>&guid=<guid>&mdkey=<md5(user t guid key)>". The argument
// takes no part.
std::string getUploadAddStr(std::string_view unused = {});
// "&uid=...&t=...&guid=...&mdkey=<md5(fileKey user t guid key)>".
std::string getDownloadAddStr(std::string_view fileKey);
// "&userid=...&t=...&guid=...&mdkey=<md5(user t guid key)>".
std::string getResumeUploadAddStr();
std::string getResumeDownloadAddStr();
// The resumable query without its leading "&", then "&type=2".
std::string getRobotUrlAddStr();
// "?userid=...&filemd5=...&filename=...&filesize=...&type=3&t=...&guid=...&mdkey=..."
// for the file of that name in the user's received-files folder; the name is
// percent-encoded. A file that cannot be read gives an empty digest and
// size 0.
std::string getUploadAudioTest(std::string_view fileName);

// The file key of a file-server URL: between "&token=" and a later
// "&userid="; else, when "&uid=" is present, between "&key=" and a later
// "&uid=" ("" without such "&key="); else after the last "=" (the whole URL
// without one).
std::string getKeyStrOfPicUrl(std::string_view url);
// A body "[#<key>.<ext>]" gives <key> ("[#<key>]" gives <key>); any other
// body comes back unchanged.
std::string getPicMsgUrlByMsgBody(std::string_view body);
std::string getPicNameByPicUrl(std::string_view fileKey);      // "<key>.png"
// The thumbnail beside it: "small<key>.png". Both are outside names still,
// for platform::safeOutsideChild; the chat reads and the store deletes
// under them.
std::string getSmallPicNameByPicUrl(std::string_view fileKey);
std::string getVideoNameByVideoUrl(std::string_view fileKey);  // "<key>.mp4"
std::string getAudioNameByAudioUrl(std::string_view fileKey);  // "<key>.amr"
// The local name of a long message's text: "<key>.txt" when that is already
// a safe outside name (platform::sanitizeOutsideName leaves it as it is),
// else "<digest of the key>.txt", so two keys never share a file. The
// download writes, the chat reads and the store deletes under this name.
std::string getLongMsgNameByKey(std::string_view fileKey);

}  // namespace foundation::StringUtil
