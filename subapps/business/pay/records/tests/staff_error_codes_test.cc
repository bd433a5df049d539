#include "subapps/business/pay/records/staff_error_codes.h"

#include <gtest/gtest.h>

namespace business {
namespace {

struct Row {
  long code;
  const char* special;
  const char* staff;
};

// Every row of both tables, and codes around and outside them.
constexpr Row kRows[] = {
    {1019, "您的登录已失效，请重新登录", ""},
    {6001, "", "您的登录已失效，请重新登录"},
    {10001, "请求参数出错", "请求参数出错"},
    {10002, "调用业务接口失败", "调用业务接口失败"},
    {10003, "", ""},
    {10004, "查询多月工资信息失败", "查询多月工资信息失败"},
    {10005, "创建查询多月工资service实例失败", "创建查询多月工资service实例失败"},
    {10006, "该任务状态不允许作废", "该任务状态不允许作废"},
    {10007, "该任务已经作废，不能重复作废！", "该任务已经作废，不能重复作废！"},
    {10008, "该任务任务作废审批中，不能执行作废操作！", "该任务任务作废审批中，不能执行作废操作！"},
    {10009, "该任务作废失败", "该任务作废失败"},
    {10010, "创建专项任务作废接口对象失败", "创建专项任务作废接口对象失败"},
    {10011, "该任务作废申请提交失败", "该任务作废申请提交失败"},
    {10012, "该专项任务状态不允许提报！", "该专项任务状态不允许提报！"},
    {10013, "该专项任务未完成，请确认是否继续提报！", "该专项任务未完成，请确认是否继续提报！"},
    {10014, "该专项任务的拆分任务里有未完成的任务，请确认是否继续提报！",
     "该专项任务的拆分任务里有未完成的任务，请确认是否继续提报！"},
    {10015, "服务器出错", "服务器出错"},
    {10016, "您没有专项任务", "您没有专项任务"},
    {10017, "该任务状态不允许做延期申请！", "该任务状态不允许做延期申请！"},
    {10018, "专项任务最多延期2次，此专项您已申请延期2次!", "专项任务最多延期2次，此专项您已申请延期2次!"},
    {10019, "添加进度失败", "添加进度失败"},
    {10020, "", "用户信息获取失败"},
    {10021, "", ""},
    {10000, "", ""},
    {6002, "", ""},
    {0, "", ""},
    {-1, "", ""},
    {-10001, "", ""},
};

TEST(StaffErrorCodes, EveryRowOfBothTables) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(VeskSpecial_ErrorCode::errorWithErrorcode(row.code), row.special);
    EXPECT_EQ(VeskStaffErrorCode::errorWithErrorcode(row.code), row.staff);
    // The text shown for a reply: the first table that has one.
    EXPECT_EQ(staffErrorText(row.code), *row.special ? row.special : row.staff);
  }
}

}  // namespace
}  // namespace business
