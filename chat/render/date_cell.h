// DateCell: the time strip above a mass-message chat's sections (and the
// app-push detail list's time headers): 100, the date-strip picture, holding
// 101, the time text. configureCell writes the record's msgTimeDisplay into
// it through the ordinary time configuration. Main thread only.
#pragma once

#include <string>

#include "platform/ui/table_view.h"
#include "store/conv_record.h"

namespace chat {

class DateCell : public platform::ui::TableViewCell {
 public:
  explicit DateCell(std::string reuseIdentifier = "");
  const char* className() const override { return "DateCell"; }

  void configureCell(const store::ConvRecord& record);
};

}  // namespace chat
