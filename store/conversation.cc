/*
 * Gives a conversation entry its title, its members and its place in the list. Group members come
 * from one process-wide source, which must be set before use or groups appear empty. The ordering
 * uses only the entry's own fields and its last record, so sorting runs no queries.
 */
#include "store/conversation.h"

#include <algorithm>
#include <mutex>

#include "platform/value.h"

namespace store {
namespace {

struct Source {
  std::mutex mu;
  std::shared_ptr<Conversation::MemberSource> source;
};

// Allocated once and not destroyed, so it stays usable while other static objects are torn down at
// exit.
Source& memberSource() {
  static Source* s = new Source();
  return *s;
}

// Copies the pointer under the lock and queries after releasing it, so a slow lookup does not
// block setMemberSource, and a replaced source lives until its last user is done.
std::shared_ptr<Conversation::MemberSource> currentSource() {
  Source& s = memberSource();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.source;
}

template <class T>
ConvOrdering larger(const T& a, const T& b) {
  if (a > b) return ConvOrdering::SelfFirst;
  if (b > a) return ConvOrdering::OtherFirst;
  return ConvOrdering::Same;
}

bool unreadAppMessages(const Conversation& c) { return c.conv_type == kConvTypeAppMessages && c.unread != 0; }

}  // namespace

void Conversation::setMemberSource(std::shared_ptr<MemberSource> source) {
  Source& s = memberSource();
  std::lock_guard<std::mutex> lock(s.mu);
  s.source = std::move(source);
}

std::shared_ptr<Conversation> Conversation::initWithConversation(const Conversation& other) {
  auto copy = std::make_shared<Conversation>();
  copy->conv_id = other.conv_id;
  copy->conv_title = other.conv_title;
  copy->conv_type = other.conv_type;
  copy->emp = other.emp;
  copy->displayMergeLogo = other.displayMergeLogo;
  copy->groupLogoEmpArray = other.groupLogoEmpArray;
  return copy;
}

std::string Conversation::getConvTitle() const {
  if (conv_type == kConvTypeSingle) return emp ? emp->getEmpName().value_or("") : "";
  if (conv_type == kConvTypeGroup) return conv_title;
  return "";
}

// An empty list means no partner or no source; nullopt means the type has no members to ask for.
std::optional<std::vector<std::shared_ptr<Emp>>> Conversation::getConvEmps() const {
  if (conv_type == kConvTypeSingle) {
    std::vector<std::shared_ptr<Emp>> partner;
    if (emp) partner.push_back(emp);
    return partner;
  }
  if (conv_type == kConvTypeGroup) {
    auto source = currentSource();
    return source ? source->getAllConvEmpBy(conv_id) : std::vector<std::shared_ptr<Emp>>{};
  }
  return std::nullopt;
}

void Conversation::getGroupLogoEmpArray() {
  auto source = currentSource();
  groupLogoEmpArray = source ? source->getGroupLogoEmpArrayBy(conv_id) : std::vector<std::shared_ptr<Emp>>{};
}

std::string Conversation::lastMsgTime() const { return last_record ? last_record->msg_time : std::string(); }

// Text order matches time order only while both times have the same number of digits.
ConvOrdering Conversation::compareByLastMsgTimeOnly(const Conversation& other) const {
  return larger(lastMsgTime(), other.lastMsgTime());
}

ConvOrdering Conversation::compareByLastMsgTime(const Conversation& other) const {
  const bool selfApp = unreadAppMessages(*this);
  const bool otherApp = unreadAppMessages(other);
  if (selfApp != otherApp) return selfApp ? ConvOrdering::SelfFirst : ConvOrdering::OtherFirst;
  if (isSetTop != other.isSetTop) return isSetTop ? ConvOrdering::SelfFirst : ConvOrdering::OtherFirst;
  if (isSetTop) {
    // The larger time counts: message 100 with pin 300 gives 300 and goes before message 200 with
    // pin 150, which gives 200.
    const std::int64_t mine = std::max<std::int64_t>(platform::intValueOf(lastMsgTime()), setTopTime);
    const std::int64_t theirs = std::max<std::int64_t>(platform::intValueOf(other.lastMsgTime()), other.setTopTime);
    return larger(mine, theirs);
  }
  return compareByLastMsgTimeOnly(other);
}

}  // namespace store
