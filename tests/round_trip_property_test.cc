// Round trips over generated language sources: random counts, and strings of
// random bytes weighted towards the ones the item rules treat specially
// (quotes, commas, CR and LF, blanks, NUL, 0x80 to 0xFF), written in every
// item form the reader accepts. Scrambling and reading back must give the
// strings; the source that `lgz unscramble` writes must scramble to the same
// bytes, in the core and through the lgz program.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/path_text.h"
#include "format/record_limits.h"
#include "format/scrambled_file_reader.h"
#include "format/source_writer.h"
#include "jobs/scramble_language_file.h"
#include "jobs/unscramble_language_file.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/run_program.h"
#include "tests/support/test_support.h"

namespace lgz::testing {
namespace {

constexpr int kCoreCases = 300;
constexpr int kProgramCases = 12;

struct Case {
  ScrambleSettings settings;
  std::int32_t count = 0;
  std::vector<std::string> strings;  // those the count asks for
  std::string source;
};

class CaseGenerator {
 public:
  explicit CaseGenerator(unsigned seed) : random_(seed) {}

  Case Next() {
    Case generated;
    generated.settings = Settings();
    const int strings = Below(4) == 0 ? 0 : Below(40);
    generated.count = Below(8) == 0 ? -Below(100) : strings;
    for (int i = 0; i < strings; ++i) generated.strings.push_back(Text(generated.settings.bias));

    std::string& source = generated.source;
    if (Below(4) == 0) source += "\xEF\xBB\xBF";
    source += CountItem(generated.count);
    for (const std::string& text : generated.strings) {
      AppendSeparator(source);
      source += Item(text);
    }
    // The count decides how many strings are read; more items change nothing.
    if (Below(4) == 0) {
      AppendSeparator(source);
      source += Item(Text(generated.settings.bias));
    }
    switch (Below(3)) {
      case 0:
        AppendSeparator(source);
        break;
      case 1:
        source += "\r\n";
        break;
      default:
        // Without a final line end an empty unquoted item would not be read.
        if (source.empty() || source.back() == ',' || source.back() == '\r' || source.back() == '\n') {
          source += "\r\n";
        }
    }
    if (generated.count <= 0) generated.strings.clear();
    return generated;
  }

 private:
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  ScrambleSettings Settings() {
    static constexpr std::int16_t kBiases[] = {LengthBias, 0, -7, 100, 32767, -32768};
    ScrambleSettings settings;
    settings.key = static_cast<std::uint8_t>(Below(256));
    settings.bias = Below(2) == 0 ? kBiases[Below(std::size(kBiases))]
                                  : static_cast<std::int16_t>(Below(65536) - 32768);
    return settings;
  }

  char Byte() {
    static constexpr char kSpecial[] = {'"', ',', '\r', '\n', '\0', ' ', '\t'};
    switch (Below(4)) {
      case 0:
        return kSpecial[Below(sizeof kSpecial)];
      case 1:
        return static_cast<char>(0x80 + Below(0x80));
      default:
        return static_cast<char>(Below(256));
    }
  }

  std::string Text(std::int16_t bias) {
    const auto longest = static_cast<int>(MaxStringLength(bias));
    int length = Below(8) == 0 ? 0 : Below(30);
    if (Below(50) == 0) length = Below(4000);
    if (Below(200) == 0) length = longest;
    std::string text(static_cast<std::size_t>(std::min(length, longest)), '\0');
    std::generate(text.begin(), text.end(), [this] { return Byte(); });
    return text;
  }

  std::string Blanks() {
    std::string blanks;
    for (int n = Below(3); n > 0; --n) blanks += Below(2) == 0 ? ' ' : '\t';
    return blanks;
  }

  static bool Unquotable(const std::string& text) {
    return (text.empty() || (text.front() != '"' && text.front() != ' ' && text.front() != '\t' &&
                             text.back() != ' ' && text.back() != '\t')) &&
           text.find_first_of(",\r\n") == std::string::npos;
  }

  std::string Item(const std::string& text) {
    if (Unquotable(text) && Below(2) == 0) return Blanks() + text;
    std::string quoted;
    AppendStringLine(quoted, text);
    quoted.resize(quoted.size() - 2);  // its line end; separators come apart
    return Blanks() + quoted + Blanks();
  }

  std::string CountItem(std::int32_t count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    digits.insert(0, static_cast<std::size_t>(Below(3)), '0');
    const std::string sign = count < 0 ? "-" : (Below(3) == 0 ? "+" : "");
    const std::string item = sign + digits;
    return Blanks() + (Below(4) == 0 ? "\"" + item + "\"" : item);
  }

  void AppendSeparator(std::string& source) {
    static constexpr const char* kSeparators[] = {",", "\r\n", "\n", "\r"};
    std::string separator = kSeparators[Below(std::size(kSeparators))];
    // A source ends in CR only after a lone CR and an empty item; LF next
    // would join the two into one CR LF line end and lose the item.
    if (!source.empty() && source.back() == '\r' && separator == "\n") separator = "\r\n";
    source += separator;
  }

  std::mt19937 random_;
};

std::string Unscrambled(const std::filesystem::path& file, ScrambleSettings settings, FileSystem& file_system) {
  std::string source;
  UnscrambleLanguageFile(file, [&source](std::string_view text) { source.append(text); }, settings, file_system);
  return source;
}

TEST(RoundTripProperty, GeneratedSourcesScrambleReadBackAndRewriteToTheSameBytes) {
  CaseGenerator generator(20261222);
  for (int number = 0; number < kCoreCases; ++number) {
    const Case generated = generator.Next();
    SCOPED_TRACE("case " + std::to_string(number) + ", key " + std::to_string(generated.settings.key) +
                 ", bias " + std::to_string(generated.settings.bias));
    MemoryFileSystem file_system;
    file_system.AddFolder("program");
    file_system.SetFile("program/GEN.TXT", generated.source);

    const ScrambleSummary summary = ConvertLanguageFile("program", "GEN.TXT", generated.settings, file_system);
    EXPECT_EQ(summary.strings, static_cast<std::int32_t>(generated.strings.size()));
    const std::string scrambled = *file_system.File("program/GEN.lgz");
    ASSERT_EQ(scrambled, ScrambledBytes(generated.count, generated.strings, generated.settings));

    ScrambledFileReader reader(generated.settings, file_system);
    reader.Open("program/GEN.lgz");
    ASSERT_EQ(reader.ReadCount(), generated.count);
    for (std::size_t i = 0; i < generated.strings.size(); ++i) {
      ASSERT_EQ(reader.ReadRecord(static_cast<int>(i) + 1), generated.strings[i]) << "string " << i + 1;
    }
    reader.Close();

    file_system.SetFile("program/GEN.TXT", Unscrambled("program/GEN.lgz", generated.settings, file_system));
    ConvertLanguageFile("program", "GEN.TXT", generated.settings, file_system);
    EXPECT_EQ(file_system.File("program/GEN.lgz"), scrambled);
  }
}

// Runs the lgz program in `folder`; its output is of no interest here, only
// its status and the files it writes.
int Lgz(const TempFolder& folder, const std::vector<std::string>& arguments) {
  return RunProgram(LGZ_BINARY, arguments, folder.path()).status;
}

TEST(RoundTripProperty, UnscrambleThenScrambleThroughTheProgramGivesTheSameBytes) {
  CaseGenerator generator(4);
  for (int number = 0; number < kProgramCases; ++number) {
    // A folder of its own, so that no case finds the files of the one before.
    TempFolder folder;
    const Case generated = generator.Next();
    SCOPED_TRACE("case " + std::to_string(number));
    const std::vector<std::string> settings = {"--key", std::to_string(generated.settings.key), "--bias",
                                               std::to_string(generated.settings.bias)};
    auto with_settings = [&settings](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), settings.begin(), settings.end());
      return arguments;
    };
    WriteFile(folder / "GEN.TXT", generated.source);
    ASSERT_EQ(Lgz(folder, with_settings({"scramble", PathText(folder / "GEN.TXT")})), 0);
    ASSERT_EQ(ReadFile(folder / "GEN.lgz"), ScrambledBytes(generated.count, generated.strings, generated.settings));
    ASSERT_EQ(Lgz(folder, with_settings({"unscramble", PathText(folder / "GEN.lgz"), "-o", PathText(folder / "BACK.TXT")})),
              0);
    ASSERT_EQ(ReadFile(folder / "BACK.TXT"), Unscrambled(folder / "GEN.lgz", generated.settings, FileSystem::Default()));
    ASSERT_EQ(Lgz(folder, with_settings({"scramble", PathText(folder / "BACK.TXT")})), 0);
    EXPECT_EQ(ReadFile(folder / "BACK.lgz"), ReadFile(folder / "GEN.lgz"));
  }
}

}  // namespace
}  // namespace lgz::testing
