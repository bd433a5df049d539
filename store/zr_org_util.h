// ZROrgUtil: turns an employee record handed over by a client firm's own
// application (an outside directory) into an Emp and imports it.
#pragma once

#include <memory>
#include <optional>

#include "platform/value.h"
#include "store/emp.h"

namespace store::ZROrgUtil {

// Builds the record from "EMP_ID" (robot check runs), "EMP_NAME",
// "EMP_SEX" (the outside directory writes 0 for male) and "EMP_CODE",
// offline, and imports it through the facade. The record is returned also
// when the person was stored already; none for no input.
std::shared_ptr<Emp> getEmpByBQEmpDic(const std::optional<platform::Dictionary>& dic);

}  // namespace store::ZROrgUtil
