/*
 * Turns the picker's confirmed choice into a forward or into the hand-over of one person. A
 * forward takes its records from the inputs, loads them into the CreateGroupUtil engine and starts
 * it with the chosen people; the alert functions work out wording from such records and send
 * nothing. The hand-over looks up the stored employee, requests the data when it is incomplete,
 * and on either path ends in the one method that posts the notification and then closes.
 */
#include "members/choose_member_forward.h"

#include <cctype>
#include <charconv>
#include <utility>

#include "connection/conn.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/ui/user_tips_util.h"
#include "members/create_group_util.h"
#include "platform/format.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace members {

using foundation::StringUtil::getLocalizableString;
namespace tips = foundation::UserTipsUtil;

namespace {

// A record the forward does not send its file with.
constexpr std::int32_t kForwardSkippedSendFlag = 5;
constexpr std::int32_t kMobileDataNetType = 1;

// Reads the number at the start of the text, so " 2048 B" gives 2048. Whitespace is skipped by
// hand because from_chars does not skip it. Text with no leading number, a negative value or one
// too large for 64 bits counts as 0, so it adds nothing to a total.
std::int64_t forwardBytesOf(const std::string& text) {
  std::int64_t v = 0;
  const char* begin = text.data();
  while (begin != text.data() + text.size() && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  return ec == std::errc() && v > 0 ? v : 0;
}

}  // namespace

std::vector<std::shared_ptr<store::ConvRecord>> forwardRecordsOf(const ForwardInputs& inputs) {
  if (inputs.forwardRecord) return {inputs.forwardRecord};
  return inputs.forwardRecordsArray;
}

std::optional<std::string> forwardFilesTotalSize(const std::vector<std::shared_ptr<store::ConvRecord>>& records) {
  std::int64_t total = 0;
  for (const auto& r : records) {
    // Null entries are passed over. Sizes of 1000 and 500 plus a 300 with send_flag 5 total 1500.
    if (r && r->send_flag != kForwardSkippedSendFlag) total += forwardBytesOf(r->file_size);
  }
  // Also reached when no size could be read; forwardAlertText then falls back to the plain
  // wording.
  if (total == 0) return std::nullopt;
  return foundation::StringUtil::getDisplayFileSize(total);
}

ForwardAlertText forwardAlertText(const std::string& label,
                                  const std::vector<std::shared_ptr<store::ConvRecord>>& records,
                                  bool isComeFromFileAssistant, bool onMobileData) {
  const std::string sureSendTo = getLocalizableString("group_sure_sendTo");
  std::optional<std::string> size;
  if (onMobileData) {
    if (isComeFromFileAssistant) {
      size = forwardFilesTotalSize(records);
    } else if (records.size() == 1 && records[0] && records[0]->isFileMsg()) {
      // Unlike the summed branch, an unreadable size is formatted as 0 here instead of giving no
      // size.
      size = foundation::StringUtil::getDisplayFileSize(forwardBytesOf(records[0]->file_size));
    }
  }
  if (!size) return {sureSendTo, label};
  return {sureSendTo + label, platform::format(getLocalizableString("forward_gprs_tips"), {platform::Value(*size)})};
}

bool forwardOnMobileData() {
  const auto hooks = connection::conn::getConn().hooks();
  return hooks && hooks->netType() == kMobileDataNetType;
}

void createConvWhenTransferMsg(std::int32_t typeTag, const ForwardInputs& inputs,
                               const std::vector<std::shared_ptr<store::Emp>>& chosen, const std::string& fromWhere,
                               std::function<void(bool animated)> close) {
  if (chosen.size() <= 1) return;
  auto& engine = CreateGroupUtil::getUtil();
  // The reset comes before the assignments and the start comes last, so the engine runs with this
  // job's records, delegate and close callback.
  engine.resetJob();
  // Any tag other than kJobForwardSingle runs as kJobForward.
  engine.typeTag = typeTag == kJobForwardSingle ? kJobForwardSingle : kJobForward;
  engine.forwardRecordsArray = forwardRecordsOf(inputs);
  engine.forwardingDelegate = inputs.forwardingDelegate;
  engine.isComeFromFileAssistant = inputs.isComeFromFileAssistant;
  engine.fromWhere = fromWhere;
  engine.closeCaller = std::move(close);
  engine.forwardRecordsToUsers(chosen);
}

// "1024A7" gives "1024"; a code that begins with "a" gives an empty string.
std::string veskEmpIdOf(const std::string& empCode) {
  for (std::size_t i = 0; i < empCode.size(); ++i) {
    if (empCode[i] == 'a' || empCode[i] == 'A') return empCode.substr(0, i);
  }
  return empCode;
}

void VeskUserHandOver::returnSelectUserOfVESK1(const std::shared_ptr<store::Emp>& chosen, std::function<void()> close) {
  if (!chosen) return;
  // Kept in a member because the answer may arrive after this call has returned; the next
  // hand-over replaces it.
  close_ = std::move(close);
  const std::string id = std::to_string(chosen->emp_id);
  auto stored = store::uVarloDAO::getDatabase().getEmpInfo(id);
  if (stored && stored->info_flag) {
    returnSelectUserOfVESK2(*stored);
    return;
  }
  if (!tips::checkNetworkAndUserstatus()) return;
  // Shown before the request starts, so both the answer and a failed start have a view to hide.
  tips::showLoadingView(getLocalizableString("loading"));
  auto& c = connection::conn::getConn();
  const std::int32_t empId = chosen->emp_id;
  const bool sent = pending_.start(
      connection::PendingKind::UserInfo, id, [&] { return c.getUserInfo(empId); },
      [this, id](const connection::PendingAnswer& answer) {
        tips::hideLoadingView();
        if (answer.outcome == connection::PendingOutcome::TimedOut) {
          tips::showAlert(getLocalizableString("personinfo_get_user_info_timeout"));
          return;
        }
        if (answer.outcome == connection::PendingOutcome::Refused) {
          tips::showAlert(getLocalizableString("personinfo_get_user_info_fail"));
          return;
        }
        // The answer is used only as a signal: the record is read again from the database, under
        // the id the request was started with.
        if (auto emp = store::uVarloDAO::getDatabase().getEmpInfo(id)) returnSelectUserOfVESK2(*emp);
      });
  if (!sent) {
    tips::hideLoadingView();
    tips::showAlert(getLocalizableString("personinfo_get_user_info_fail"));
  }
}

void VeskUserHandOver::returnSelectUserOfVESK2(store::Emp& emp) {
  // Missing texts go over as "".
  platform::Dictionary info{{"empId", veskEmpIdOf(emp.empCode.get())},
                            {"empName", emp.getEmpName().value_or("")},
                            {"deptName", emp.deptName.get()},
                            {"position", emp.titleName.get()}};
  foundation::NotificationUtil::getUtil().sendNotificationWithName(SEND_USER_TO_VESK_APP_NOTIFICATION,
                                                                   platform::Value(), std::move(info));
  // Moved into a local first, so the callback stays alive while it runs even if closing destroys
  // this object, and a later call does not run it again.
  if (auto close = std::move(close_)) close();
}

}  // namespace members
