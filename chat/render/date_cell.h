// DateCell: the time strip above a mass-message chat's sections (and the
// app-push detail list's time headers): 100, the date-strip picture, holding
// 101, the time text. configureCell writes the record's msgTimeDisplay into
// it through the ordinary time configuration. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace chat {

class DateCell : public platform::ui::TableViewCell {
 public:
  explicit DateCell(std::string reuseIdentifier = "");
  const char* className() const override { return "DateCell"; }

  void configureCell(const store::ConvRecord& record);
};

// A strip of the stretched date picture (tag `stripTag`) holding a white
// centred label (tag `textTag`) on a clear background: the time strips and
// the group notice strips.
std::shared_ptr<platform::ui::ImageView> newDateStrip(int stripTag, int textTag, double fontSize);

}  // namespace chat
