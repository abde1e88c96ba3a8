#ifndef LGZ_WINDOW_ROW_MERGE_H_
#define LGZ_WINDOW_ROW_MERGE_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "window/entry_name.h"

namespace lgz::window {

// What a model does to bring its rows, in ListsBefore order, up to a fresh
// listing, in runs, so that views keep their current row and selection.
struct RowMerge {
  std::function<std::size_t()> count;
  std::function<const Entry&(std::size_t row)> at;
  // A row missing from the listing that stays all the same.
  std::function<bool(std::size_t row)> stays = [](std::size_t) { return false; };
  // A row still listed, with what the listing says of it now.
  std::function<void(std::size_t row, const Entry& entry)> keep = [](std::size_t, const Entry&) {};
  std::function<void(std::size_t first, std::size_t end)> remove;
  std::function<void(std::size_t at, std::vector<Entry>::const_iterator first, std::vector<Entry>::const_iterator end)>
      insert;
};

void MergeRows(const std::vector<Entry>& listing, const RowMerge& merge);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_ROW_MERGE_H_
