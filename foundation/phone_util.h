// PhoneUtil: a colleague's phone numbers offered from the chat screens, and
// the dialling of the chosen one. The screens build the menu from
// phoneMenuItems and present it; dialling goes through the dialler the
// person screens install (they load "tel:" URLs). Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace foundation::PhoneUtil {

// The numbers of a person's record; each may be empty.
struct PhoneNumbers {
  std::string tel;
  std::string mobile;
  std::string hometel;
  std::string emergencytel;
};

// What the person's permission hides.
struct PhoneVisibility {
  bool hidden = false;
  bool hideAllInfo = false;
  bool hidePartInfo = false;
};

// False when the permission hides the person or any of the details; else
// true when at least one number is not empty.
bool needDisplayPhoneButton(const PhoneNumbers& numbers, const PhoneVisibility& visibility);

// One entry of the phone menu: a plain-text label, the number it dials and
// its picture ("" for none).
struct PhoneMenuItem {
  std::string label;
  std::string number;
  std::string image;
  friend bool operator==(const PhoneMenuItem&, const PhoneMenuItem&) = default;
};
// The menu, in this order, each only when its number is not empty:
//   office  "<chats_talksession_tel>: <n>"      no picture
//   mobile  "<chats_talksession_mobile>: <n>"   "action_icon"
//   home    "宅电: <n>"                          "action_icon"
//   urgent  "紧急: <n>"                          "action_icon"
std::vector<PhoneMenuItem> phoneMenuItems(const PhoneNumbers& numbers);

// Offers the numbers: with exactly one, dials it at once; with more, hands
// the menu to `showMenu` (the screen shows it anchored at its button); with
// none, does nothing.
void showPopView(const PhoneNumbers& numbers, const std::function<void(std::vector<PhoneMenuItem>)>& showMenu);

// Dials the item's number through the installed dialler.
void callTelNum(const PhoneMenuItem& item);
// Installs the dialler (nullptr: dialling does nothing).
void setDialer(std::function<void(const std::string& number)> dialer);

}  // namespace foundation::PhoneUtil
