/*
 * Matches entries to string positions, with or without a reference to compare against. Each entry
 * first yields a list of the positions it may mean. With a reference, the first of them whose text
 * agrees wins, and entries left over are matched by text alone; without one, the first is taken as
 * it stands. Faults are gathered in the result instead of thrown, so that one run shows them
 * together.
 */
#include "jobs/exchange/positions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "format/path_text.h"
#include "format/printable.h"

namespace lgz::exchange {
namespace {

// A string number as the formats write it: decimal digits alone, from 1.
std::optional<std::size_t> ParsePosition(std::string_view text) {
  std::size_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Characters after the digits refuse the text, as in "12a", and zero is refused because callers
  // index with position - 1.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return value;
}

std::string Shown(const std::filesystem::path& path) { return Printable(PathText(path), kMaxPrintablePath); }

// Keeps references to its three inputs, which must outlive it, and gives its result away in Run,
// so an instance serves once.
class Placer {
 public:
  Placer(const std::vector<IncomingEntry>& entries, const std::filesystem::path& file,
         const std::optional<LanguageStrings>& reference)
      : entries_(entries), file_(file), reference_(reference) {
    if (reference_) {
      // emplace keeps what is there, so of two strings starting on one line the earlier is found.
      // Without a reference the map stays empty, and references count only if they are bare
      // numbers.
      for (std::size_t i = 0; i < reference_->lines.size(); ++i) position_of_line_.emplace(reference_->lines[i], i + 1);
    }
  }

  Placement Run() {
    std::vector<std::vector<std::size_t>> candidates(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) candidates[i] = Candidates(i);
    if (reference_) {
      PlaceByReference(candidates);
    } else {
      PlaceByNumber(candidates);
    }
    return std::move(placement_);
  }

 private:
  // The positions that entry `index` names, in the order they are believed:
  // its own field first, unless its references name other positions, as
  // where the translate toolkit joined the msgctxt lines of entries ("1"
  // and "1" into "11") and kept the position in a reference.
  std::vector<std::size_t> Candidates(std::size_t index) {
    const IncomingEntry& entry = entries_[index];
    std::vector<std::size_t> candidates;
    for (const std::string& reference : entry.references) {
      // The last colon counts, since a file name may hold one itself. The name is not compared;
      // only the line number after it is looked up.
      const std::size_t colon = reference.rfind(':');
      if (colon == std::string::npos) {
        if (const std::optional<std::size_t> position = ParsePosition(reference)) candidates.push_back(*position);
        continue;
      }
      const std::optional<std::size_t> line = ParsePosition(std::string_view(reference).substr(colon + 1));
      if (!line) continue;
      const auto found = position_of_line_.find(static_cast<std::int64_t>(*line));
      if (found != position_of_line_.end()) candidates.push_back(found->second);
    }
    if (!entry.position) return candidates;
    const std::optional<std::size_t> position = ParsePosition(*entry.position);
    if (!position) {
      Report(entry, "the position '" + Printable(*entry.position) + "' is not a string number");
      // The references are dropped too: a position field together with an empty list tells both
      // placing methods that the entry is already reported.
      return {};
    }
    // A field of 11 with a reference that leads to position 1 gives {1, 11}. A field of 1 gives
    // {1, 1}, where the repeat does not matter, as the first match is enough.
    const bool agreed = candidates.empty() || std::find(candidates.begin(), candidates.end(), *position) != candidates.end();
    candidates.insert(agreed ? candidates.begin() : candidates.end(), *position);
    return candidates;
  }

  void PlaceByNumber(const std::vector<std::vector<std::size_t>>& candidates) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (candidates[i].empty()) {
        if (!entries_[i].position) {
          Report(entries_[i], "the entry gives no position; give the reference to place it by its source text");
        }
        continue;
      }
      Place(i, candidates[i].front());
    }
  }

  void PlaceByReference(const std::vector<std::vector<std::size_t>>& candidates) {
    const std::size_t count = reference_->strings.size();
    placement_.entries.resize(count);
    // First the entries whose position is believable, then the others, by
    // their text, among the positions left.
    std::vector<std::size_t> unplaced;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const auto fits = std::find_if(candidates[i].begin(), candidates[i].end(), [&](std::size_t position) {
        return position <= count && reference_->strings[position - 1] == entries_[i].source;
      });
      if (fits != candidates[i].end()) {
        Place(i, *fits);
      } else if (!(entries_[i].position && candidates[i].empty())) {
        unplaced.push_back(i);
      }
    }
    // Suppose strings 1 and 2 are both "Yes", one entry gives no position and a later one says 2.
    // By now 2 is taken, so the former goes to 1; in a single pass it would have found both free
    // and been reported.
    for (const std::size_t i : unplaced) PlaceByText(i, candidates[i]);
    // Runs last, when nothing more can fill a gap. An entry that could not be placed may thus lead
    // to a second error here, for the string it was meant for.
    for (std::size_t position = 1; position <= count; ++position) {
      if (placement_.entries[position - 1] || reference_->strings[position - 1].empty()) continue;
      placement_.errors.emplace_back(reference_->path, "string " + std::to_string(position) + " is not in " + Shown(file_),
                                     reference_->lines[position - 1]);
    }
  }

  void PlaceByText(std::size_t index, const std::vector<std::size_t>& candidates) {
    const IncomingEntry& entry = entries_[index];
    const std::size_t count = reference_->strings.size();
    std::vector<std::size_t> free;
    for (std::size_t position = 1; position <= count; ++position) {
      if (!placement_.entries[position - 1] && reference_->strings[position - 1] == entry.source) {
        free.push_back(position);
      }
    }
    if (free.size() == 1) {
      Place(index, free.front());
      return;
    }
    if (free.size() > 1) {
      Report(entry, "its source text is that of " + std::to_string(free.size()) + " strings of " +
                        Shown(reference_->path) + " (lines " + LineList(free) +
                        ") and its position does not say which");
      return;
    }
    // What the entry pointed at first decides the message. The last branch may index the lines
    // because the one before it has ruled out a position beyond count, and the texts do differ
    // there, or the first pass would have placed the entry.
    if (candidates.empty()) {
      Report(entry, "no string of " + Shown(reference_->path) + " has its source text, and it gives no position");
    } else if (candidates.front() > count) {
      Report(entry, "position " + std::to_string(candidates.front()) + " is beyond the " + std::to_string(count) +
                        " strings of " + Shown(reference_->path));
    } else {
      Report(entry, "the source text differs from " + Shown(reference_->path) + ":" +
                        std::to_string(reference_->lines[candidates.front() - 1]) +
                        ": the file was made from another reference");
    }
  }

  std::string LineList(const std::vector<std::size_t>& positions) const {
    std::string list;
    for (const std::size_t position : positions) {
      if (!list.empty()) list += ", ";
      list += std::to_string(reference_->lines[position - 1]);
    }
    return list;
  }

  void Place(std::size_t index, std::size_t position) {
    // Grows the list only without a reference, as PlaceByReference has sized it to the count. The
    // slot is taken afterwards, since growing can move the elements.
    if (placement_.entries.size() < position) placement_.entries.resize(position);
    std::optional<std::size_t>& slot = placement_.entries[position - 1];
    // The earlier entry keeps the position; the later one is only reported.
    if (slot) {
      Report(entries_[index], "position " + std::to_string(position) + " is given twice: also on line " +
                                  std::to_string(entries_[*slot].line));
      return;
    }
    slot = index;
  }

  void Report(const IncomingEntry& entry, const std::string& message) {
    placement_.errors.emplace_back(file_, message, entry.line);
  }

  const std::vector<IncomingEntry>& entries_;
  const std::filesystem::path& file_;
  const std::optional<LanguageStrings>& reference_;
  std::map<std::int64_t, std::size_t> position_of_line_;
  Placement placement_;
};

}  // namespace

Placement PlaceEntries(const std::vector<IncomingEntry>& entries, const std::filesystem::path& file,
                       const std::optional<LanguageStrings>& reference) {
  return Placer(entries, file, reference).Run();
}

}  // namespace lgz::exchange
