#include "chat/render/read_notice.h"

namespace chat {

ReadNoticeMarks& ReadNoticeMarks::shared() {
  static auto* marks = new ReadNoticeMarks();
  return *marks;
}

bool ReadNoticeMarks::sendOnce(const store::ConvRecord& record,
                               const std::function<bool(const store::ConvRecord&)>& send) {
  return send(record);
}
bool ReadNoticeMarks::isPending(std::int32_t) const { return false; }
void ReadNoticeMarks::answered(std::int32_t, std::int64_t) {}
void ReadNoticeMarks::clear() {}
void ReadNoticeMarks::install() {}

}  // namespace chat
