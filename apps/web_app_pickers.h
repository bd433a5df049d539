// The screens web pages ask for, reached by class name through the class
// registry (the pickers and the scanner live in other parts of the client;
// tests register recording stand-ins), and the calls they answer with.
//
// A screen made by name takes its settings and its delegate through the
// host interfaces below when it implements them; one that does not simply
// opens without them.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}
namespace store {
class Emp;
}

namespace apps {

inline constexpr const char* kChooseMemberScreenName = "NewChooseMemberViewController";
inline constexpr const char* kScannerScreenName = "ScannerViewController";
inline constexpr const char* kFileAssistantScreenName = "FileAssistantViewController";
inline constexpr const char* kPersonCardScreenName = "personInfoViewController";
inline constexpr const char* kOwnProfileScreenName = "userInfoViewController";

// The member picker's typeTag for web pages.
inline constexpr int kChooseMemberTypeWebApp = 8;

// The picker's choice for a web page (its typeTag 3): the object is an array
// of dictionaries "usercode", "userid", "email", "username"; the user info's
// kJsChooseOpenerKey holds the ChooseMemberDelegate that opened the picker,
// which alone takes the people.
inline constexpr char kJsChooseNotification[] = "js_choose_NOTIFICATION";
inline constexpr char kJsChooseOpenerKey[] = "opener";

class ChooseMemberDelegate {
 public:
  virtual ~ChooseMemberDelegate() = default;
  // The chosen employees' codes joined by ",", in the picker's order.
  virtual void didSelectContacts(const std::string& empCodes) = 0;
  // Optional: the chosen records themselves (the picker's generic choice),
  // the user first. Called only when answersDidFinishSelectContacts.
  virtual bool answersDidFinishSelectContacts() const { return false; }
  virtual void didFinishSelectContacts(const std::vector<std::shared_ptr<store::Emp>>& /*emps*/) {}
};

// Implemented by the member picker registered under kChooseMemberScreenName.
class ChooseMemberHost {
 public:
  virtual ~ChooseMemberHost() = default;
  virtual void setTypeTag(int typeTag) = 0;
  virtual void setIsSingleSelect(bool single) = 0;
  // Not owned.
  virtual void setChooseMemberDelegate(std::weak_ptr<ChooseMemberDelegate> delegate) = 0;
};

class ScannerViewDelegate {
 public:
  virtual ~ScannerViewDelegate() = default;
  // A code was read (processType other than 0); the scanner closes itself.
  virtual void barcodeFound(platform::ui::ViewController& scanner, const std::string& text) = 0;
};

// Implemented by the QR scanner registered under kScannerScreenName.
class ScannerHost {
 public:
  virtual ~ScannerHost() = default;
  // 0: the scanner opens what it reads as a web page itself.
  virtual void setProcessType(int processType) = 0;
  // Not owned.
  virtual void setScannerDelegate(std::weak_ptr<ScannerViewDelegate> delegate) = 0;
};

}  // namespace apps
