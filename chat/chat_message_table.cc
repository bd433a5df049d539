#include "chat/chat_message_table.h"

#include "store/conversation.h"
#include "store/uvarlo_dao.h"

namespace chat {

namespace ui = platform::ui;

ChatMessageTable::ChatMessageTable(ChatScreenState& state) : state_(state) {}
ChatMessageTable::~ChatMessageTable() { *alive_ = false; }

void ChatMessageTable::attach(const std::shared_ptr<ui::TableView>& table) {
  state_.chatTableView = table;
  table->setDataSource(weak_from_this());
  table->setDelegate(weak_from_this());
}

std::size_t ChatMessageTable::numberOfSections(ui::TableView&) {
  return recordPerSection() ? state_.convRecordArray.size() + 1 : 1;
}
std::size_t ChatMessageTable::numberOfRows(ui::TableView&, std::size_t) {
  return recordPerSection() ? 1 : state_.convRecordArray.size() + 1;
}
double ChatMessageTable::heightForRow(ui::TableView&, ui::IndexPath) { return kLoadedRowHeight; }
std::optional<double> ChatMessageTable::heightForHeader(ui::TableView&, std::size_t) { return 0.0; }
std::shared_ptr<ui::View> ChatMessageTable::viewForHeader(ui::TableView&, std::size_t) { return nullptr; }
std::shared_ptr<ui::TableViewCell> ChatMessageTable::cellForRow(ui::TableView&, ui::IndexPath) {
  return std::make_shared<ui::TableViewCell>();
}
void ChatMessageTable::willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) {}
void ChatMessageTable::didEndDisplayingCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) {}
void ChatMessageTable::didSelectRow(ui::TableView&, ui::IndexPath) {}

RecordPtr ChatMessageTable::getConvRecordByMsgId(const std::string&) { return nullptr; }
std::int32_t ChatMessageTable::getConvRecordCountBy(const std::string&) { return 0; }
std::vector<RecordPtr> ChatMessageTable::getConvRecordBy(const std::string&) { return {}; }
std::string ChatMessageTable::getLastInputMsgByConvId(const std::string&) { return {}; }
void ChatMessageTable::updateLastInputMsgByConvId(const std::string&, const std::string&) {}
void ChatMessageTable::updateLastInputMsgTimeByConvId(const std::string&) {}
void ChatMessageTable::updateSendFlagByMsgId(const std::string&, std::int32_t) {}
void ChatMessageTable::reloadRow(std::int32_t) {}
void ChatMessageTable::reloadTableViewData() {}
std::int32_t ChatMessageTable::getRequestTimeout() { return 30; }
void ChatMessageTable::processSpinnerOfCell(ui::View&, const store::ConvRecord&) {}
void ChatMessageTable::refresh() {}
void ChatMessageTable::getRecordsByConvId() {}
void ChatMessageTable::scrollToEnd() {}
void ChatMessageTable::addOneRecord(const RecordPtr&, bool) {}
void ChatMessageTable::updateStatus(const std::string&, const std::string&) {}
void ChatMessageTable::processHeadImage(ui::TableViewCell&) {}
void ChatMessageTable::viewUserInfo(const RecordPtr&, ui::IndexPath) {}
void ChatMessageTable::iconLongPress(const RecordPtr&, int) {}
void ChatMessageTable::robotClick(const std::string&, bool) {}
void ChatMessageTable::clickedButtonAtIndex(ui::AlertView&, int) {}
void ChatMessageTable::loadSearchResults(const store::Conversation&) {}

bool ChatMessageTable::recordPerSection() const {
  return state_.talkType == kTalkTypeMassChat || state_.talkType == kTalkTypeServiceAccount;
}

}  // namespace chat
