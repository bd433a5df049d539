// ForwardMsgUtil: forwards messages the forwarding screens prepared, one
// record per message already pointed at its target conversation (conv_id,
// conv_type, conv_title). Each is stored as the user's new outgoing message
// in the target, with its own copy of a picture, voice or long-message file,
// and then sent: texts over the connection, pictures, voice and long
// messages through the chat screen's upload, files and videos through its
// forwarded-file sender.
//
// Copies are named by the time plus a per-process counter, so the copies of
// one batch never share a file, and are written through the encrypted file
// store. A record whose file cannot be copied, or that the store refuses, is
// dropped and the others go on. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store {
class ConvRecord;
}  // namespace store

namespace message {

// Seconds between the request and the first record of a batch, and between
// one record and the next.
inline constexpr double kForwardDelay = 0.05;

class ForwardMsgUtil {
 public:
  // The shared instance, made on first use; kept for the process.
  static ForwardMsgUtil& getUtil();

  // Hands the records to saveAndSendSingleForwardMsg on the main run loop
  // in list order, kForwardDelay seconds apart, the first kForwardDelay
  // seconds from now; returns at once.
  void saveAndSendForwardMsgArray(const std::vector<std::shared_ptr<store::ConvRecord>>& records);
  // Stores, then sends what was stored.
  void saveAndSendSingleForwardMsg(const std::shared_ptr<store::ConvRecord>& record);
  // The stored copy as read back from the store; none when its file could
  // not be copied or the store refused it.
  std::shared_ptr<store::ConvRecord> saveFromSingleForwardRecord(const store::ConvRecord& record);
  // Shows the stored copy in the open chat when it is the target, then sends
  // it by its type; other types stay stored and unsent.
  void sendSingleForwardMsg(const std::shared_ptr<store::ConvRecord>& stored);

 private:
  // "<time>_<n>": n counts up for the process.
  std::string copyName(std::int64_t time);
  std::uint64_t copies_ = 0;
};

}  // namespace message
