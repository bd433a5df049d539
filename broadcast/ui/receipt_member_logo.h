// How the receipt screens show a recipient: the logo rules' view of the
// record (with its photo stamp and hidden mark) and the logo picture.
#pragma once

#include "foundation/ui/person_logo.h"
#include "platform/ui/image.h"

namespace store {
class Emp;
}

namespace broadcast {

class ReceiptMsgCollectionViewCell;

foundation::LogoPerson receiptLogoPersonOf(const store::Emp& emp);
// The record's own picture when it carries one, else getEmpLogo.
platform::ui::Image receiptLogoOf(const store::Emp& emp);
// Fills a grid item: name, logo in its own shape, presence picture.
void configReceiptMemberCell(ReceiptMsgCollectionViewCell& cell, const store::Emp& emp);

}  // namespace broadcast
