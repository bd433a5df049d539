// What the logo rules (foundation/ui/person_logo.h) read of an employee
// record. The foundation sits under the store, so the record is converted
// here, in the lowest layer that sees both; every list, cell and logo service
// converts through this one function.
#pragma once

#include "foundation/ui/person_logo.h"

namespace platform::ui {
class View;
}

namespace store {
class Emp;
class Conversation;
}  // namespace store

namespace settings {

// Id, sex, presence, login type and robot mark of `emp`. The photo stamp and
// the hidden mark are left to callers that show them.
foundation::LogoPerson logoPersonOf(const store::Emp& emp);
// Id, type, record type, merged-logo mark and the partner of `conv`.
foundation::LogoConversation logoConversationOf(const store::Conversation& conv);
// The four-tile group logo inside `logoView` (GroupLogoGrid::fill) from the
// conversation's type and its members' logo pictures; hidden for a group
// shown by its merged picture and for other conversations.
void fillGroupLogoGrid(platform::ui::View& logoView, const store::Conversation& conv);

}  // namespace settings
