/*
 * Reads a sync page through a SAX handler that fills one account at a time and adds it to the
 * owner's list when its element closes. Account fields count only while an account is open; the
 * page's stamp is read anywhere. Each parse clears the earlier results first, but accounts read
 * before an error stay in the list, so callers must check the result before using them.
 */
#include "apps/ps_sync_res_xml_parser.h"

#include <optional>

#include "platform/xml_sax.h"

namespace apps {

namespace {

// A title that says the account is a notice board keeps its type: the
// server's showType does not override it.
constexpr std::string_view kNoticeTitleWord = "通知";

// An empty word must match nothing: find("") succeeds at position 0 and would mark every title.
bool titleHolds(const std::string& title, std::string_view word) {
  return !word.empty() && title.find(word) != std::string::npos;
}

}  // namespace

// Writes straight into the owner's fields and lives only during parse, so the reference to the
// owner stays valid.
class PSSyncResXmlParser::Handler : public platform::XmlSaxHandler {
 public:
  explicit Handler(PSSyncResXmlParser& owner) : owner_(owner) {}

  bool startElement(std::string_view name, const platform::Dictionary&) override {
    // Every open element collects its whole text, nested text included.
    open_.push_back({});
    if (name == "accounts") {
      owner_.accounts_.clear();
      haveList_ = true;
    } else if (name == "account") {
      account_ = ServiceModel{};
    }
    return true;
  }

  bool characters(std::string_view chunk) override {
    // Appends because a SAX parser may deliver one text in several chunks. Adding to every open
    // element makes a title "A" with a nested "B" read as "AB".
    for (std::string& text : open_) text.append(chunk);
    return true;
  }

  bool cdata(std::string_view block) override { return characters(block); }

  bool endElement(std::string_view name) override {
    std::string value;
    if (!open_.empty()) {
      value = std::move(open_.back());
      open_.pop_back();
    }
    if (name == "sequence") {
      owner_.sequence_ = platform::intValueOf(value);
      return true;
    }
    if (name == "account") {
      // An account outside any "accounts" element is read but not added.
      if (account_ && haveList_) owner_.accounts_.push_back(*account_);
      account_.reset();
      return true;
    }
    if (!account_) return true;
    ServiceModel& a = *account_;
    if (name == "gid") {
      a.serviceId = platform::intValueOf(value);
    } else if (name == "name") {
      a.serviceCode = value;
    } else if (name == "attention") {
      a.followFlag = platform::intValueOf(value);
    } else if (name == "present") {
      a.rcvMsgFlag = platform::intValueOf(value);
    } else if (name == "title") {
      a.serviceName = value;
      if (titleHolds(value, owner_.hotSpotTitle_) || (owner_.qemraBuild_ && titleHolds(value, kNoticeTitleWord))) {
        a.serviceType = kServiceTypeOwnEntry;
      }
    } else if (name == "img") {
      a.serviceIcon = value;
    } else if (name == "desc") {
      a.serviceDesc = value;
    } else if (name == "showType") {
      // Looks at the title read so far: when a matching title came first, showType leaves the type
      // alone.
      if (!titleHolds(a.serviceName, owner_.hotSpotTitle_) && !titleHolds(a.serviceName, kNoticeTitleWord)) {
        a.serviceType = platform::intValueOf(value);
      }
    } else if (name == "appstatus") {
      // Turns the page's value round: 0 is stored as 1, disabled, and any other number as 0, the
      // status getAllService selects.
      a.serviceStatus = platform::intValueOf(value) == 0 ? 1 : 0;
    }
    return true;
  }

  void error(int code, int line, const std::string& message) override {
    owner_.error_ = "line " + std::to_string(line) + " (" + std::to_string(code) + "): " + message;
  }

 private:
  PSSyncResXmlParser& owner_;
  std::vector<std::string> open_;
  std::optional<ServiceModel> account_;
  bool haveList_ = false;
};

PSSyncResXmlParser::PSSyncResXmlParser(std::string hotSpotTitle, bool qemraBuild)
    : hotSpotTitle_(std::move(hotSpotTitle)), qemraBuild_(qemraBuild) {}

bool PSSyncResXmlParser::parse(std::string_view text) {
  accounts_.clear();
  sequence_ = 0;
  error_.clear();
  Handler handler(*this);
  const platform::Status status = platform::parseXml(text, handler);
  if (status.isOk()) return true;
  // The handler's message carries line and code, so the status text is used only when the handler
  // reported nothing.
  if (error_.empty()) error_ = status.message();
  return false;
}

}  // namespace apps
