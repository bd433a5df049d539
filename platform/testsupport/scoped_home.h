// A fresh, empty application home for one test: makes a temporary folder,
// points AppHome at it, and on destruction puts the previous home back and
// removes the folder with everything the test wrote.
//
//   TEST(Foo, Bar) {
//     platform::ScopedTestHome home;
//     ... AppHome::documents() is now private to this test ...
//   }
#pragma once

#include <string>

namespace platform {

class ScopedTestHome {
 public:
  ScopedTestHome();
  ~ScopedTestHome();
  ScopedTestHome(const ScopedTestHome&) = delete;
  ScopedTestHome& operator=(const ScopedTestHome&) = delete;

  // The temporary folder holding the home ("<base>/home"); tests may put
  // other fixtures beside it.
  const std::string& base() const { return base_; }
  // The home root (AppHome::root() while this object lives).
  std::string root() const { return base_ + "/home"; }

 private:
  std::string base_;
  std::string previousRoot_;
};

}  // namespace platform
