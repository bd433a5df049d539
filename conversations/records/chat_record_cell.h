// chatRecordCell: one message hit of the search within a conversation. The
// sender's logo with the presence overlay, the sender's name, the message
// body with the search text highlighted and the message time, each found by
// its tag. The caller sets the search text as specialStr of the body view
// (tag 10003) before configCellWithConvRecord.
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/value.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace conversations {

class LastRecordView;

class chatRecordCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = 10001;
  static constexpr int kNameTag = 10002;
  static constexpr int kBodyTag = 10003;
  static constexpr int kTimeTag = 10004;
  static constexpr double kBodyDrawWidth = 230;

  explicit chatRecordCell(std::string reuseIdentifier = "");

  double iconX = 3;
  double iconY = 8;
  double iconWidth = 0;
  double iconHeight = 0;

  // A row of the store's in-conversation search: "emp_id", "emp_status",
  // "emp_login_type", "emp_sex", "emp_name", "msg_body", "msg_time".
  void configCellWithConvRecord(const platform::Dictionary& row);

  platform::ui::ImageView* logoView() const { return logo_.get(); }
  platform::ui::Label* nameLabel() const { return name_.get(); }
  LastRecordView* bodyView() const { return body_.get(); }
  platform::ui::Label* timeLabel() const { return time_.get(); }

 private:
  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<LastRecordView> body_;
  std::shared_ptr<platform::ui::Label> time_;
};

}  // namespace conversations
