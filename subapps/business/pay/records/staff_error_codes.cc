#include "subapps/business/pay/records/staff_error_codes.h"

namespace business {

namespace {

// 10001 to 10019: the same text in both tables; 10003 has none.
const char* sharedText(long code) {
  switch (code) {
    case 10001: return "请求参数出错";
    case 10002: return "调用业务接口失败";
    case 10004: return "查询多月工资信息失败";
    case 10005: return "创建查询多月工资service实例失败";
    case 10006: return "该任务状态不允许作废";
    case 10007: return "该任务已经作废，不能重复作废！";
    case 10008: return "该任务任务作废审批中，不能执行作废操作！";
    case 10009: return "该任务作废失败";
    case 10010: return "创建专项任务作废接口对象失败";
    case 10011: return "该任务作废申请提交失败";
    case 10012: return "该专项任务状态不允许提报！";
    case 10013: return "该专项任务未完成，请确认是否继续提报！";
    case 10014: return "该专项任务的拆分任务里有未完成的任务，请确认是否继续提报！";
    case 10015: return "服务器出错";
    case 10016: return "您没有专项任务";
    case 10017: return "该任务状态不允许做延期申请！";
    case 10018: return "专项任务最多延期2次，此专项您已申请延期2次!";
    case 10019: return "添加进度失败";
    default: return "";
  }
}

constexpr char kLoginExpired[] = "您的登录已失效，请重新登录";

}  // namespace

std::string VeskSpecial_ErrorCode::errorWithErrorcode(long code) {
  if (code == 1019) return kLoginExpired;
  return sharedText(code);
}

std::string VeskStaffErrorCode::errorWithErrorcode(long code) {
  if (code == 6001) return kLoginExpired;
  if (code == 10020) return "用户信息获取失败";
  return sharedText(code);
}

std::string staffErrorText(long code) {
  std::string text = VeskSpecial_ErrorCode::errorWithErrorcode(code);
  return text.empty() ? VeskStaffErrorCode::errorWithErrorcode(code) : text;
}

}  // namespace business
