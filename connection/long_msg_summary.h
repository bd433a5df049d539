// The summary of a long message (type 7) whose notice carried none: the long
// text is fetched from the file server, kept in the received-files folder
// for the chat screen, and its beginning becomes the summary shown in the
// conversation list.
//
// The fetch runs on the work queue with a short time-out, never on the
// message thread, so a slow file server delays at most the notices queued
// behind it and never the dispatch of other packets.
//
// The server key comes from the sender: it is percent-encoded in the URL and
// names the local file only when it is a plain file name; any other key
// ("../x", "a/b") names the file by its digest, so nothing is ever written
// outside the received-files folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class HttpClient;
}

namespace connection {

inline constexpr double kLongMsgFetchTimeout = 5;
// The summary is the text's first 16 characters when it is longer.
inline constexpr std::size_t kLongMsgSummaryChars = 16;

// "<file-download URL>?token=<escaped key>&<signed download query>".
std::string longMsgUrl(std::string_view key);
// The first 16 characters of a text longer than 16 characters; "" otherwise.
std::string summaryOfLongText(std::string_view text);
// Fetches the long text of `key` with `client`, stores it and answers its
// summary; none when the fetch fails, times out, answers nothing or cannot
// be stored.
std::optional<std::string> fetchLongMsgSummary(platform::HttpClient& client, std::string_view key,
                                               double timeoutSeconds = kLongMsgFetchTimeout);

}  // namespace connection
