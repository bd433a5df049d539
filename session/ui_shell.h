// UIShell: drives the visible windows as a finger and a keyboard would, one
// command line at a time. The runnable client reads it from standard input
// or a script file; anyone can drive the program by hand the same way.
//
//   list                   shown labels, buttons, fields, controls, tagged
//                          pictures and views that take taps or swipes
//   tree                   the key window's whole view tree
//   tap TARGET             TARGET: visible text, #tag/path, or @x,y
//   longpress TARGET
//   swipe TARGET left|right|up|down
//   type TEXT              into the focused field
//   return | delete        the keyboard's return and backspace keys
//   back                   the top navigation bar's back button
//   dialog TITLE|INDEX     a button of the top alert
//   wait SECONDS           lets time pass (the program's clock)
//   shot NAME              the screen as NAME.png in the screenshot folder
//   quit
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace session {

class UIShell {
 public:
  struct Result {
    bool ok = true;
    std::string output;  // what to print (an error text when !ok)
    bool quit = false;
  };

  // Screenshots go to `screenshotDir` (created on first use).
  explicit UIShell(std::string screenshotDir);

  Result execute(std::string_view line);

  // Runs lines from `in` until "quit" or the end, printing each result to
  // `out` (with the line itself when `echo`). The number of failed lines.
  int run(std::istream& in, std::ostream& out, bool echo);

  const std::string& screenshotDir() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace session
