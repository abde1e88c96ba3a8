#ifndef LGZ_TESTS_SUPPORT_TEST_SUPPORT_H_
#define LGZ_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "format/settings.h"

namespace lgz::testing {

// A fresh folder of its own for one test, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  // `name` is text as PathText gives it.
  std::filesystem::path operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);
// The names of every entry in `folder`, hidden ones included, as PathText
// gives them.
std::set<std::string> NamesIn(const std::filesystem::path& folder);
// The system's words for a missing file, as the core's messages end.
std::string NoSuchFileText();

// A language source that holds `strings`, unquoted, one to a line: they must
// hold no separators and no blanks at their ends.
std::string PlainSource(const std::vector<std::string>& strings);

// The bytes of a scrambled language file, worked out here digit by digit
// rather than with the code under test.
std::string ScrambledBytes(std::int32_t count, const std::vector<std::string>& strings,
                           ScrambleSettings settings = {});

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_TEST_SUPPORT_H_
