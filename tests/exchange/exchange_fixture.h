#ifndef LGZ_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
#define LGZ_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/exchange/entry.h"
#include "jobs/exchange/export_strings.h"
#include "jobs/exchange/import_strings.h"
#include "platform/file_system.h"

namespace lgz::testing {

// The language source that holds `strings`, as lgz writes sources.
std::string SourceOf(const std::vector<std::string>& strings);

// The strings that are hard for some format: the syntax of each, line ends
// of every kind, blanks at the ends, empty strings, text beyond the BMP,
// and strings that equal their own position. With `controls`, also the
// control characters that XML cannot hold.
std::vector<std::string> HardStrings(bool controls);

// A translation of `strings` that differs from each but the empty ones and
// names its position, so that equal texts have other translations.
std::vector<std::string> Translated(const std::vector<std::string>& strings);

// Sources in `folder` of `file_system`, exported and imported back.
class ExchangeBench {
 public:
  ExchangeBench(FileSystem& file_system, std::filesystem::path folder)
      : file_system_(file_system), folder_(std::move(folder)) {}

  // The path of `name` in the folder.
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  // Writes EN.TXT and, unless none, FR.TXT, and exports them into `file`.
  void Export(const std::string& file, exchange::Format format, const std::vector<std::string>& reference,
              const std::optional<std::vector<std::string>>& translation);
  // The source imported from `file`, with EN.TXT as the reference when
  // `with_reference`; every error fails the test, and gives "".
  std::string Import(const std::string& file, bool with_reference, exchange::ImportOptions options = {});

  // What the last Import() reported.
  const exchange::ImportSummary& summary() const { return summary_; }

 private:
  FileSystem& file_system_;
  std::filesystem::path folder_;
  exchange::ImportSummary summary_;
};

}  // namespace lgz::testing

#endif  // LGZ_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
