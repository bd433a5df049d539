// personGroupViewController: the members of one group conversation with
// their status pictures and signatures. A row or its icon opens the member's
// card (the user's own row the own profile); "发消息" opens the group's chat
// on the one chat screen. The chat-record browser opens it from a group
// row's icon and hands it the members; the shell opens it by name with
// "convId" (and optionally "title").
//
// Laid out for a 320-point-wide portrait screen. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Button;
}
namespace store {
class Emp;
}

namespace conversations {

// Posted (no object, no information) when the member list dismisses the
// screen presenting it.
inline constexpr char PERSON_GROUP_DISMISS_NOTIFICATION[] = "PERSON_GROUP_DISMISS_NOTIFICATION";

class personGroupViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr char kClassName[] = "personGroupViewController";
  static constexpr char kCellId[] = "Cell1";
  static constexpr double kRowHeight = 60;
  // Tags of a row's views (unique on screen, so a run can name them).
  static constexpr int kIconTag = 4201;
  static constexpr int kNameTag = 4202;
  static constexpr int kSignatureTag = 4203;

  personGroupViewController() = default;
  ~personGroupViewController() override;
  const char* className() const override { return kClassName; }

  // ---- Set by the opener ----
  std::string titleStr;
  std::vector<std::shared_ptr<store::Emp>> dataArray;
  std::string conv_id;

  // {"convId": the group, optional "title"}: the stored members and title.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The status picture of a member: "Offline_ios_35.png" whenever the user
  // is offline (userStatus not 0); else by the member's status, 0 online
  // ("Male_ios_40.png" / "Female_ios_40.png"), 1 away ("Male_ios_leave.png"
  // / "Female_ios_leave.png"), anything else "Offline_ios_35.png".
  static std::string statusImageNameOf(const store::Emp& emp, std::int32_t userStatus);
  // "title(n)".
  std::string screenTitle() const;

  // The member's card, re-read from the store; the own row opens the own
  // profile.
  void viewPersonInfo(std::size_t row);
  void iconAction(std::size_t row) { viewPersonInfo(row); }
  // The group's chat on the one chat screen (popped back to when it is on
  // this stack, else pushed).
  void sendButtonPressed();
  void backButtonPressed();
  void dismissSelf();

  platform::ui::TableView* personGroupTable() const { return personGroupTable_.get(); }
  platform::ui::Button* sendButton() const { return sendButton_.get(); }

  // ---- Screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> personGroupTable_;
  std::shared_ptr<platform::ui::Button> sendButton_;
};

}  // namespace conversations
