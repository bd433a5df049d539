// A row (or item) in a section of a table or collection view.
#pragma once

#include <compare>
#include <cstddef>
#include <string>

namespace platform::ui {

struct IndexPath {
  std::size_t section = 0;
  std::size_t row = 0;

  // Collection views call the row an item.
  static IndexPath forRow(std::size_t row, std::size_t section) { return {section, row}; }
  static IndexPath forItem(std::size_t item, std::size_t section) { return {section, item}; }
  std::size_t item() const { return row; }

  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// "[section, row]" for logs and test output.
inline std::string toString(const IndexPath& p) {
  return "[" + std::to_string(p.section) + ", " + std::to_string(p.row) + "]";
}

}  // namespace platform::ui
