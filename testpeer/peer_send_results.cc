/*
 * Switches the peer's answer to a group creation by swapping the handler registered for that
 * command, and turns the words of control lines into the values this and the send result need. A
 * chosen answer stays until the handler is set again.
 */
#include "testpeer/peer_send_results.h"

#include <charconv>

#include "testpeer/peer_answers.h"
#include "testpeer/peer_requests.h"

namespace testpeer {

void setGroupCreateAnswer(ImServer& im, GroupCreateAnswer how) {
  switch (how) {
    case GroupCreateAnswer::Create:
      // An empty handler brings back the built-in answer, while the Silent case installs one that
      // returns no replies.
      im.setHandler(cmd::kCreateGroup, {});
      return;
    case GroupCreateAnswer::Silent:
      im.setHandler(cmd::kCreateGroup, answerWith({}));
      return;
    case GroupCreateAnswer::Refuse:
      im.setHandler(cmd::kCreateGroup, [](const ReceivedPacket& r) -> std::vector<Reply> {
        std::string error;
        const auto seen = readCreateGroup(r.body, error);
        // A request the peer cannot read is left to the client's time-out.
        if (!seen) return {};
        const PeerGroup refused{seen->groupId, seen->name, seen->userId, seen->members};
        return {Reply{cmd::kCreateGroupAck, buildGroupCreation(1, refused, seen->time)}};
      });
      return;
  }
}

std::optional<GroupCreateAnswer> groupCreateAnswerNamed(std::string_view name) {
  if (name == "create") return GroupCreateAnswer::Create;
  if (name == "refuse") return GroupCreateAnswer::Refuse;
  if (name == "silent") return GroupCreateAnswer::Silent;
  return std::nullopt;
}

std::optional<std::int32_t> sendResultNamed(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x" leaves a rest and "2147483648" overflows, so both
  // give none.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace testpeer
