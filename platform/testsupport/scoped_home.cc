#include "platform/testsupport/scoped_home.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/home.h"

namespace platform {

ScopedTestHome::ScopedTestHome() : previousRoot_(AppHome::rootIfSet()) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/uvarlo-home-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot make a temporary home under " << pattern;
    return;
  }
  base_ = pattern;
  Status s = AppHome::setRoot(root());
  if (!s.isOk()) ADD_FAILURE() << "cannot set the test home: " << s.toString();
}

ScopedTestHome::~ScopedTestHome() {
  // Switch the home away first: stores bound to it see the new generation and
  // stop writing there before the folder goes.
  if (previousRoot_.empty()) {
    AppHome::clearRoot();
  } else {
    AppHome::setRoot(previousRoot_);
  }
  if (!base_.empty()) {
    // Tests may have taken permissions away to provoke failures.
    setPermissions(base_, 0700);
    removeItem(base_);
  }
}

}  // namespace platform
