/*
 * Answers questions about a single message record: the sender name to show, the measured size,
 * which kind of robot message it is and whether its chat passes an installed test. It also builds
 * the local name for a received file. The size has a lock per record, while the chat test is one
 * process-wide function behind its own lock.
 */
#include "store/conv_record.h"

#include "platform/files.h"

#include "foundation/lan_util.h"

namespace store {
namespace {

struct RaZevuTest {
  std::mutex mu;
  std::function<bool(const std::string&)> test;
};

RaZevuTest& raZevuTest() {
  static RaZevuTest* t = new RaZevuTest();
  return *t;
}

}  // namespace

// Falls back from the English name, outside Chinese, to the stored name and then to the id, so the
// result is never empty.
std::string ConvRecord::emp_name() const {
  if (!foundation::LanUtil::isChinese() && !emp_name_eng.empty()) return emp_name_eng;
  if (!empName_.empty()) return empName_;
  return std::to_string(emp_id);
}

ConvRecord::Size ConvRecord::msgSize() const {
  std::lock_guard<std::mutex> lock(sizeMu_);
  return msgSize_;
}

void ConvRecord::setMsgSize(Size size) {
  std::lock_guard<std::mutex> lock(sizeMu_);
  msgSize_ = size;
}

bool ConvRecord::isRobotPicMsg() const { return robotModel && robotModel->msgType() == 1; }

bool ConvRecord::isRobotFileMsg() const {
  return robotModel && (robotModel->msgType() == 3 || robotModel->msgType() == 2);
}

bool ConvRecord::isRobotImgTxtMsg() const {
  return robotModel && (robotModel->msgType() == kMsgTypeImgtxt || robotModel->msgType() == kMsgTypeWiki) &&
         robotModel->imgtxtCount() == 1;
}

// An empty function turns the test off; isRaZevuMsg then returns false.
void ConvRecord::setRaZevuConvTest(std::function<bool(const std::string&)> test) {
  RaZevuTest& t = raZevuTest();
  std::lock_guard<std::mutex> lock(t.mu);
  t.test = std::move(test);
}

// With body "k1_x", "report.pdf" becomes "report_k1.pdf" and "report" becomes "report_k1". A body
// without an underscore is used whole.
std::string receivedFileNameOf(std::string_view fileName, std::string_view body) {
  // The token goes on the name's own stem, not on a folder's ("a.b/c").
  const auto last = platform::sanitizeOutsideName(fileName);
  if (last.ok()) fileName = *last;
  const std::string token(body.substr(0, body.find('_')));
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::string(fileName) + "_" + token;
  const std::string stem(fileName.substr(0, dot));
  // A token with its own extension replaces the name's: "k1.png" gives "report_k1.png".
  if (token.find('.') != std::string::npos) return stem + "_" + token;
  return stem + "_" + token + std::string(fileName.substr(dot));
}

bool ConvRecord::isRaZevuMsg() const {
  if (conv_type != 0) return false;
  std::function<bool(const std::string&)> test;
  {
    RaZevuTest& t = raZevuTest();
    std::lock_guard<std::mutex> lock(t.mu);
    // Copied so the test runs unlocked and may itself call setRaZevuConvTest without deadlock.
    test = t.test;
  }
  return test && test(conv_id);
}

std::string ConvRecord::toString() const {
  return "self.msgId is " + std::to_string(msgId) + "self.conv_id is " + conv_id + "self.origin_msg_id is " +
         std::to_string(origin_msg_id) + "self.msg_body is " + msg_body + "self.file_name is " + file_name +
         "self.file_size is " + file_size;
}

}  // namespace store
