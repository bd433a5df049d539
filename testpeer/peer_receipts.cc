/*
 * Keeps undelivered read notices per sender and plays the receipt situations against a server. The
 * post is a mutex-guarded map of lists: notices go in at the back and leave all together. The
 * player makes its situations by which of two server calls it issues, the notice and the
 * synchronised message, and in what order.
 */
#include "testpeer/peer_receipts.h"

#include "testpeer/im_server.h"

namespace testpeer {

void ReceiptPost::hold(std::uint32_t sender, Bytes notice) {
  std::lock_guard<std::mutex> lock(mu_);
  held_[sender].push_back(std::move(notice));
}

std::vector<Bytes> ReceiptPost::take(std::uint32_t sender) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = held_.find(sender);
  if (it == held_.end()) return {};
  // Moving the list out and erasing its entry under one lock means no notice is handed out twice;
  // a second take finds nothing and returns an empty list.
  std::vector<Bytes> out = std::move(it->second);
  held_.erase(it);
  return out;
}

std::size_t ReceiptPost::held(std::uint32_t sender) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = held_.find(sender);
  return it == held_.end() ? 0 : it->second.size();
}

namespace {

// The sender's own message, synchronised from another of his devices.
MessageSpec syncedMessage(const ReadNoticePlay& play) {
  MessageSpec m;
  m.sender = play.sender;
  m.receiver = play.partner;
  m.msgId = play.msgId;
  m.receipt = play.receipt;
  m.time = play.time;
  m.body = std::string(10, '\0') + play.text;
  return m;
}

}  // namespace

void playReadNotices(ImServer& im, ReadNoticeScript script, const ReadNoticePlay& play) {
  const std::uint32_t readAt = play.time + 60;
  switch (script) {
    case ReadNoticeScript::NoMessageYet:
      im.sendReadNotice(play.sender, play.reader, play.msgId, readAt);
      im.post(play.sender, syncedMessage(play));
      break;
    case ReadNoticeScript::OfflinePhase:
      im.post(play.sender, syncedMessage(play));
      im.sendReadNotice(play.sender, play.reader, play.msgId, readAt);
      break;
    case ReadNoticeScript::NonMember:
      im.sendReadNotice(play.sender, play.reader, play.msgId, readAt);
      break;
  }
}

}  // namespace testpeer
