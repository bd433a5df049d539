// ReceiptMsgReadStatUtil: the rows of the read statistics screen, found by
// tag: 100 the shared logo view, 101 the name, 102 the read time (hidden
// on the unread tab). Height 55, no selection highlight.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"

namespace store {
class Emp;
}

namespace broadcast {

class ReceiptMsgReadStatUtil {
 public:
  static constexpr double kRowHeight = 55;
  static constexpr int kLogoTag = 100;
  static constexpr int kNameTag = 101;
  static constexpr int kReadTimeTag = 102;

  static std::shared_ptr<platform::ui::TableViewCell> cellWithReuseIdentifier(const std::string& reuseIdentifier);
  // readFlag 1: the read time is shown; 0: hidden.
  static void configCell(platform::ui::TableViewCell& cell, const store::Emp& emp, int readFlag);
};

}  // namespace broadcast
