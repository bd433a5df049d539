// chatRecordSearchCell: the conversation row of the chat-record list and of
// its search results. In results the plain title gives way to a preview-line
// view (LastRecordView) that colours every occurrence of the search text.
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "conversations/query_result_cell.h"

namespace conversations {

// The colour of the search text in the chat-record search rows (this list's
// results and the hits of the search within one conversation).
inline constexpr platform::ui::Color kChatRecordHighlightColor =
    platform::ui::Color::rgba(63 / 255.0, 0.709, 8 / 255.0, 1);

class chatRecordSearchCell : public QueryResultCell {
 public:
  explicit chatRecordSearchCell(std::string reuseIdentifier = "");
  const char* className() const override { return "chatRecordSearchCell"; }

  using QueryResultCell::configConvName;

  // Logo, title, time, last-message detail and receive flag.
  void configCell(const store::Conversation& conv) { QueryResultCell::configCell(conv); }
  // The same with the highlighted title of configConvName(conv, searchStr).
  void configCell(const store::Conversation& conv, const std::string& searchStr);
  // Takes the plain title label (tag 102) away and shows the title in
  // convNameLalbel, its occurrences of the conversation's specialStr in the
  // highlight colour.
  void configConvName(const store::Conversation& conv, const std::string& searchStr);

  LastRecordView* convNameLalbel() const { return convNameLalbel_.get(); }

 private:
  std::shared_ptr<LastRecordView> convNameLalbel_;
};

}  // namespace conversations
