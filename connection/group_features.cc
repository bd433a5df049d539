#include "connection/group_features.h"

#include <memory>

namespace connection {

GroupFeatures& installGroupFeatures(conn& c) {
  // One set for the process: conn is the process's one session.
  static GroupFeatures* features = new GroupFeatures(c);
  features->install();
  return *features;
}

}  // namespace connection
