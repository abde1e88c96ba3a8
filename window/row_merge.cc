#include "window/row_merge.h"

namespace lgz::window {

void MergeRows(const std::vector<Entry>& listing, const RowMerge& merge) {
  std::size_t row = 0;
  auto next = listing.cbegin();
  // A row that goes before the next listed name is missing from the listing;
  // the names that go before the next row are new.
  const auto missing = [&](std::size_t at) { return next == listing.cend() || ListsBefore(merge.at(at), *next); };
  while (row < merge.count() || next != listing.cend()) {
    if (row < merge.count() && next != listing.cend() && merge.at(row).name == next->name) {
      merge.keep(row++, *next++);
    } else if (row < merge.count() && missing(row)) {
      std::size_t end = row;
      while (end < merge.count() && missing(end) && !merge.stays(end)) ++end;
      if (end == row) {
        ++row;
      } else {
        merge.remove(row, end);
      }
    } else {
      const auto first = next;
      while (next != listing.cend() && (row == merge.count() || ListsBefore(*next, merge.at(row)))) ++next;
      merge.insert(row, first, next);
      row += static_cast<std::size_t>(next - first);
    }
  }
}

}  // namespace lgz::window
