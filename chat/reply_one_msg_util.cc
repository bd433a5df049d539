#include "chat/reply_one_msg_util.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "broadcast/robot_answer.h"
#include "chat/render/msg_kind_text.h"
#include "chat/render/reply_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "chat/talk_session_util2.h"
#include "platform/json.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "store/uvarlo_dao.h"

namespace message {

namespace ui = platform::ui;

namespace {

constexpr double kFlashIn = 0.25;
constexpr double kFlashOut = 1.0;
constexpr double kFlashWhite = 1.0;
constexpr double kFlashAlpha = 0.8;

// The origin id as the store keeps it: a body names it in unsigned decimal,
// the store in signed decimal, which differ from 2^63 on. None for anything
// but a 64-bit decimal number: such a quote names no message.
std::optional<std::string> storedOriginId(const std::string& text) {
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(id));
}

}  // namespace

ZRReplyOneMsgUtil& ZRReplyOneMsgUtil::getUtil() {
  static auto* util = new ZRReplyOneMsgUtil();  // lives for the process
  return *util;
}

std::string ZRReplyOneMsgUtil::formatReplyMsg(const std::string& text) const {
  if (foundation::StringUtil::trimString(text).empty()) return "";
  if (!sendConvRecord_) return text;
  const store::ConvRecord& quoted = *sendConvRecord_;
  const std::string content = "@" + quoted.emp_name() + " " + text;
  platform::Dictionary body;
  body.set("type", kReplyType);
  body.set("userId", quoted.emp_id);
  const std::string msgId = std::to_string(static_cast<std::uint64_t>(quoted.origin_msg_id));
  body.set("msgId", msgId);
  body.set("content", content);
  auto json = platform::writeJson(platform::Value(std::move(body)));
  if (!json.ok()) return text;
  // Ids and sizes only: the reply is the user's message.
  foundation::LogUtil::debug("formatReplyMsg 定向回复消息：msgId " + msgId + " userId " +
                             std::to_string(quoted.emp_id) + " length " + std::to_string(json->size()));
  return std::move(json).value();
}

std::string ZRReplyOneMsgUtil::getMsgBodyWithConvRecord(store::ConvRecord& record) {
  return chat::msgKindText(broadcast::getIMMsgTypeOfRobotRecord(record), record, chat::KindTextUse::Description);
}

bool ZRReplyOneMsgUtil::parseReply(store::ConvRecord& record, const platform::Dictionary& body) {
  if (body["type"].stringValue() != kReplyType) return false;
  if (replyModelOf(record)) return true;  // built once per record object
  auto model = std::make_shared<ReplyOneMsgModelArc>();
  const std::string userId = body["userId"].stringValue();
  auto& dao = store::uVarloDAO::getDatabase();
  auto emp = userId.empty() ? nullptr : dao.getEmployeeById(userId);
  const auto name = emp ? emp->getEmpName() : std::nullopt;
  model->senderName = name ? *name : kUnknownSender;
  // The quoted records come back prepared, so a quoted reply is read here
  // again; its own quote is not looked up, or a body quoting itself (or a
  // ring of them) would never end.
  static thread_local bool reading = false;
  const auto originId = storedOriginId(body["msgId"].stringValue());
  if (!reading && originId) {
    reading = true;
    // The quoted message itself or its split parts ("<id>|<n>"), never an
    // id that only begins with the same digits.
    model->senderRecords = dao.searchConvRecordByMsgId(*originId, body["userId"].intValue());
    reading = false;
  }
  if (model->senderRecords.empty()) {
    model->sendTimeDsp = kUnknownTime;
    model->sendMsgBody = kUnknownMessage;
  } else {
    model->sendTimeDsp = foundation::StringUtil::getDisplayTime_day(model->senderRecords.front()->msg_time);
    for (const auto& quoted : model->senderRecords) model->sendMsgBody += getMsgBodyWithConvRecord(*quoted);
  }
  record.msg_body = body["content"].stringValue();
  record.replyOneMsgModel = platform::Value::object(std::move(model));
  return true;
}

std::shared_ptr<ReplyOneMsgModelArc> ZRReplyOneMsgUtil::replyModelOf(const store::ConvRecord& record) {
  // The model is made here, not const: the reply cell fills its heights.
  return std::const_pointer_cast<ReplyOneMsgModelArc>(record.replyOneMsgModel.object<ReplyOneMsgModelArc>());
}

store::ConvRecord::Size ZRReplyOneMsgUtil::sizeOfReplyRecord(store::ConvRecord& record) {
  return chat::ZRReplyToOneMsgCellTableViewCellArc::getReplyToOneMsgSize(record);
}

void ZRReplyOneMsgUtil::addJumpToViewGesture(ui::View& cell) {
  ui::View* block = cell.viewWithTag(kQuotedBlockTag);
  if (!block) return;
  block->setUserInteractionEnabled(true);
  block->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
      [](ui::GestureRecognizer& tap) { ZRReplyOneMsgUtil::getUtil().JumpToReplayMsg(tap); }));
}

void ZRReplyOneMsgUtil::JumpToReplayMsg(ui::GestureRecognizer& tap) {
  auto talk = chat::talkSessionViewController::getTalkSession();
  const auto table = talk->chatTableView;
  if (!table) return;
  const auto row = table->indexPathForRowAtPoint(tap.locationInView(table.get()));
  if (!row) return;
  const std::int32_t tapped = talk->getIndexByIndexPath(*row);
  auto& records = talk->convRecordArray;
  if (tapped < 0 || static_cast<std::size_t>(tapped) >= records.size() || !records[tapped]) return;
  const auto model = replyModelOf(*records[tapped]);
  if (!model || model->senderRecords.empty()) return;
  const auto target = model->senderRecords.front();

  ui::IndexPath targetRow;
  const std::int32_t loaded = talk->getArrayIndexByMsgId(target->msgId);
  if (loaded >= 0) {
    targetRow = talk->getIndexPathByIndex(loaded);
    foundation::LogUtil::debug("JumpToReplayMsg  找到了对应的pinmsg  ，自动滑动到这条pinmsg");
  } else {
    // Older than everything shown: load from it up to the oldest shown
    // record, by time and id, so records of the same second are neither
    // skipped nor shown twice, whatever window is loaded.
    const auto& oldest = records.front();
    if (!oldest || target->conv_id != oldest->conv_id) return;
    auto older = store::uVarloDAO::getDatabase().getConvRecordsFromUntil(oldest->conv_id, *target, *oldest);
    if (older.empty() || older.front()->msgId != target->msgId) return;
    records.insert(records.begin(), older.begin(), older.end());
    auto& transfers = talkSessionUtil2::getTalkSessionUtil();
    for (std::size_t i = 0; i < older.size(); ++i) {
      store::ConvRecord& record = *records[i];
      talk->setTimeDisplay(record, static_cast<std::int32_t>(i));
      chat::talkSessionUtil::setPropertyOfConvRecord(record);
      transfers.setDownloadPropertyOfRecord(record);
      transfers.setUploadPropertyOfRecord(record);
    }
    table->reloadData();
    targetRow = talk->getIndexPathByIndex(0);
    foundation::LogUtil::debug("JumpToReplayMsg 没有找到这条pinMsg ");
  }
  table->scrollToRow(targetRow, ui::TableViewScrollPosition::Middle, false);
  shining(targetRow);
}

void ZRReplyOneMsgUtil::shining(ui::IndexPath indexPath) {
  const auto table = chat::talkSessionViewController::getTalkSession()->chatTableView;
  ui::TableViewCell* cell = table ? table->cellForRow(indexPath) : nullptr;
  if (!cell) return;
  // The cell may be reused or go while the flash runs: hold it.
  auto held = std::static_pointer_cast<ui::TableViewCell>(cell->shared_from_this());
  ui::animate(
      kFlashIn, [&] { cell->setBackgroundColor(ui::Color::grey(kFlashWhite, kFlashAlpha)); },
      [held](bool) { ui::animate(kFlashOut, [&] { held->setBackgroundColor(ui::Color::clearColor()); }); });
}

void installReplyServices() {
  chat::updateRenderHooks([](chat::RenderHooks& hooks) {
    hooks.parseReply = [](store::ConvRecord& record, const platform::Dictionary& body) {
      ZRReplyOneMsgUtil::parseReply(record, body);
    };
  });
  // The reply cell reads the quote and keeps its heights in the model.
  chat::ReplyQuoteAccess access;
  access.read = [](const store::ConvRecord& record) -> std::optional<chat::ReplyQuote> {
    const auto model = ZRReplyOneMsgUtil::replyModelOf(record);
    if (!model) return std::nullopt;
    return chat::ReplyQuote{model->senderName,       model->sendTimeDsp,   model->sendMsgBody,
                            model->senderNameHeight, model->sendMsgHeight, model->replayMsgHeight};
  };
  access.storeHeights = [](store::ConvRecord& record, const chat::ReplyQuote& quote) {
    if (const auto model = ZRReplyOneMsgUtil::replyModelOf(record)) {
      model->senderNameHeight = quote.senderNameHeight;
      model->sendMsgHeight = quote.sendMsgHeight;
      model->replayMsgHeight = quote.replayMsgHeight;
    }
  };
  chat::setReplyQuoteAccess(std::move(access));
}

}  // namespace message
