// What the logo rules (foundation/ui/person_logo.h) read of an employee
// record. The foundation sits under the store, so the record is converted
// here, in the lowest layer that sees both; every list, cell and logo service
// converts through this one function.
#pragma once

#include "foundation/ui/person_logo.h"

namespace store {
class Emp;
}

namespace settings {

// Id, sex, presence, login type and robot mark of `emp`. The photo stamp and
// the hidden mark are left to callers that show them.
foundation::LogoPerson logoPersonOf(const store::Emp& emp);

}  // namespace settings
