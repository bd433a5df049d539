#include "conversations/records/chat_record_cell.h"

#include "conversations/query_result_cell.h"
#include "conversations/records/chat_record_search_cell.h"
#include "foundation/display_formats.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/emp_logo_person.h"
#include "store/emp.h"

namespace conversations {

namespace ui = platform::ui;

namespace {

constexpr double kCrcNameY = 11;
constexpr double kCrcNameWidth = 200;
constexpr double kCrcNameHeight = 20;
constexpr double kCrcBodyY = 36;
constexpr double kCrcBodyHeight = 34;
constexpr double kCrcTimeHeight = 24;
constexpr double kCrcGap = 4;
constexpr double kCrcRightMargin = 10;

std::shared_ptr<foundation::VerticallyAlignedLabel> crcTopLabel(const ui::Rect& frame, int tag, double size,
                                                               ui::Color colour) {
  auto label = std::make_shared<foundation::VerticallyAlignedLabel>(frame);
  label->setVerticalAlignment(foundation::VerticallyAlignedLabel::kTop);
  label->setTag(tag);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

}  // namespace

chatRecordCell::chatRecordCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  logo_ = foundation::UserDisplayUtil::getUserLogoView();
  logo_->setTag(kLogoTag);
  iconWidth = logo_->frame().width();
  iconHeight = logo_->frame().height();
  logo_->setFrame({iconX, iconY, iconWidth, iconHeight});
  contentView().addSubview(logo_);

  const double x = iconX + iconWidth + kCrcGap;
  name_ = crcTopLabel({x, kCrcNameY, kCrcNameWidth, kCrcNameHeight}, kNameTag, 17, ui::Color::blackColor());
  contentView().addSubview(name_);

  body_ = std::make_shared<LastRecordView>();
  body_->setFrame({x, kCrcBodyY, kCrcNameWidth, kCrcBodyHeight});
  body_->setTag(kBodyTag);
  body_->textFont = ui::Font::systemFont(14);
  body_->textColor = ui::Color::darkGrayColor();
  body_->specialColor = kChatRecordHighlightColor;
  body_->maxWidth = kBodyDrawWidth;
  contentView().addSubview(body_);

  const double timeX = x + kCrcNameWidth;
  const double timeWidth = foundation::UIAdapterUtil::getDeviceMainScreenWidth() - timeX - kCrcRightMargin;
  time_ = crcTopLabel({timeX, kCrcNameY, timeWidth, kCrcTimeHeight}, kTimeTag, 12, ui::Color::grey(178.0 / 255));
  time_->setTextAlignment(ui::TextAlignment::Right);
  contentView().addSubview(time_);
}

void chatRecordCell::configCellWithConvRecord(const platform::Dictionary& row) {
  store::Emp emp;
  emp.setEmpId(row.intForKey("emp_id"));
  emp.setEmp_status(row.intForKey("emp_status"));
  emp.setLoginType(row.intForKey("emp_login_type"));
  emp.emp_sex = row.intForKey("emp_sex");
  emp.setEmp_logo("0");
  foundation::UserDisplayUtil::setUserLogoView(*logo_, settings::logoPersonOf(emp), true);
  // The logo rules may size the view to its picture; the row keeps its place.
  logo_->setFrame({iconX, iconY, iconWidth, iconHeight});

  name_->setText(row.stringForKey("emp_name"));

  body_->specialColor = kChatRecordHighlightColor;
  body_->maxWidth = kBodyDrawWidth;
  body_->textFont = ui::Font::systemFont(14);
  body_->textColor = ui::Color::darkGrayColor();
  body_->msgBody = row.stringForKey("msg_body");
  body_->display();

  time_->setText(foundation::StringUtil::getLastMessageDisplayTime(row.stringForKey("msg_time")));
}

}  // namespace conversations
