/*
 * Runs the conversion of one language source into its scrambled file and checks the bytes, the
 * names left in the folder and the errors. A conversion derives the target's name from the
 * source's, reads the count and that many strings, and puts the result beside the source. Most
 * tests do this in a real temporary folder and compare the target with what ScrambledBytes builds
 * from the expected count and strings. Listing the folder afterwards shows whether a stray file
 * stayed behind. The failing cases also require an existing target to keep its content.
 */
#include "jobs/scramble_language_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "format/error.h"
#include "format/record_limits.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/test_support.h"

namespace lgz {
namespace {

namespace fs = std::filesystem;
using lgz::testing::NamesIn;
using lgz::testing::NoSuchFileText;
using lgz::testing::ReadFile;
using lgz::testing::ScrambledBytes;
using lgz::testing::TempFolder;
using lgz::testing::WriteFile;

// The cut counts characters and does not look for a dot: README loses DME and becomes REAlgz,
// while Lang.Es.Txt keeps its inner dot. A name of exactly three characters is replaced whole, and
// a shorter one throws.
TEST(TargetPathTest, CutsExactlyThreeCharactersAndAddsLgz) {
  EXPECT_EQ(TargetPath("dir", "FR.TXT"), fs::path("dir") / "FR.lgz");
  EXPECT_EQ(TargetPath("dir", "fr.txt"), fs::path("dir") / "fr.lgz");
  EXPECT_EQ(TargetPath("dir", "Lang.Es.Txt"), fs::path("dir") / "Lang.Es.lgz");
  EXPECT_EQ(TargetPath("dir", "README"), fs::path("dir") / "REAlgz");
  EXPECT_EQ(TargetPath("dir", "abc"), fs::path("dir") / "lgz");
  EXPECT_EQ(TargetPath("", "FR.TXT"), fs::path("FR.lgz"));
  EXPECT_THROW(TargetPath("dir", "ab"), Error);
  EXPECT_THROW(TargetPath("dir", ""), Error);
}

TEST(ConvertLanguageFileTest, WritesTheTargetBesideTheSource) {
  // The rows also show where reading stops and what ends an item. In fr.txt a comma and a line end
  // separate alike, and the last, empty line is the third string. In MORE.TXT the unclosed quote
  // would be an error if it were read, but the count of 2 ends the reading before it.
  const struct {
    std::string name;
    std::string target;
    std::string content;
    std::int32_t count;
    std::vector<std::string> strings;
  } cases[] = {
      {"FR.TXT", "FR.lgz", "2\r\n\"Fichier, ouvrir\"\r\nCaf\xE9\r\n", 2, {"Fichier, ouvrir", "Caf\xE9"}},
      {"fr.txt", "fr.lgz", "3\nun,deux\n\n", 3, {"un", "deux", ""}},
      {"MORE.TXT", "MORE.lgz", "2\r\none\r\ntwo\r\n\"never read", 2, {"one", "two"}},
      {"ZERO.TXT", "ZERO.lgz", "0\r\nignored\r\n", 0, {}},
      {"NEG.TXT", "NEG.lgz", "-1\r\n", -1, {}},
      {"LOW.TXT", "LOW.lgz", "-32768", -32768, {}},
      {"UTF.TXT", "UTF.lgz", "1\r\nCaf\xC3\xA9\r\n", 1, {"Caf\xC3\xA9"}},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder, so the listing at the end can demand exactly one source and
    // one target.
    TempFolder folder;
    WriteFile(folder / c.name, c.content);
    const ScrambleSummary summary = ConvertLanguageFile(folder.path(), c.name);
    EXPECT_EQ(summary.target, folder / c.target);
    // The summary gives the number of strings written, not the count in the source: for -1 it is
    // 0, although the target still stores -1.
    EXPECT_EQ(summary.strings, static_cast<std::int32_t>(c.strings.size()));
    // The window's scrambling looks for nothing beyond what it scrambles:
    // neither the items after the last string nor the code of the text.
    EXPECT_TRUE(summary.warnings.empty()) << c.name;
    EXPECT_EQ(ReadFile(folder / c.target), ScrambledBytes(c.count, c.strings)) << c.name;
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{c.name, c.target}));
  }
}

TEST(ConvertLanguageFileTest, LongestStringAndLargestCountFit) {
  TempFolder folder;
  const std::string longest(static_cast<std::size_t>(MaxStringLength(LengthBias)), 'z');
  std::string content = std::to_string(kMaxCount) + "\r\n" + longest + "\r\n";
  std::vector<std::string> strings = {longest};
  // Starts at 1 because the longest string is already the first, which makes kMaxCount strings in
  // all.
  for (std::int32_t i = 1; i < kMaxCount; ++i) {
    content += "s\r\n";
    strings.emplace_back("s");
  }
  WriteFile(folder / "BIG.TXT", content);
  ConvertLanguageFile(folder.path(), "BIG.TXT");
  EXPECT_EQ(ReadFile(folder / "BIG.lgz"), ScrambledBytes(kMaxCount, strings));
}

TEST(ConvertLanguageFileTest, ReplacesAnOlderTargetWholly) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", "1\r\nab\r\n");
  WriteFile(folder / "FR.lgz", std::string(1000, 'o'));
  // Sets permissions on the old target that the replacement must carry over, even though its
  // content is entirely new.
  fs::permissions(folder / "FR.lgz", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ConvertLanguageFile(folder.path(), "FR.TXT");
  const std::string first = ReadFile(folder / "FR.lgz");
  EXPECT_EQ(first, ScrambledBytes(1, {"ab"}));  // no stale tail of the older, longer file
  // A second run replaces a target that the first one made, and must give the same bytes.
  ConvertLanguageFile(folder.path(), "FR.TXT");
  EXPECT_EQ(ReadFile(folder / "FR.lgz"), first);
#ifndef _WIN32
  // Windows has no permission bits; what it keeps is tested with its own rows.
  EXPECT_EQ(fs::status(folder / "FR.lgz").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.TXT", "FR.lgz"}));
}

#ifndef _WIN32
// Symbolic links take a privilege on Windows that tests do not have.
TEST(ConvertLanguageFileTest, TargetThatIsALinkHasTheFileItPointsToReplaced) {
  TempFolder folder;
  fs::create_directory(folder / "shipped");
  WriteFile(folder / "shipped" / "FR.lgz", "old");
  // The link's text is relative, so it is resolved from the folder that holds the link, not from
  // the working directory of the test. Writing must follow it: the link stays a link and the file
  // in shipped gets the new content.
  fs::create_symlink(fs::path("shipped") / "FR.lgz", folder / "FR.lgz");
  WriteFile(folder / "FR.TXT", "1\r\nab\r\n");
  ConvertLanguageFile(folder.path(), "FR.TXT");
  EXPECT_TRUE(fs::is_symlink(folder / "FR.lgz"));
  EXPECT_EQ(ReadFile(folder / "shipped" / "FR.lgz"), ScrambledBytes(1, {"ab"}));
  EXPECT_EQ(NamesIn(folder / "shipped"), std::set<std::string>{"FR.lgz"});
}
#endif

TEST(ConvertLanguageFileTest, NameAsLongAsTheFolderAllowsConverts) {
  TempFolder folder;
  // The name has 251 + 4 = 255 characters, the usual limit for one name on common file systems.
  // The target is just as long, so a temporary file whose name was the target's with something
  // added could not be created here.
  const std::string name = std::string(251, 'n') + ".TXT";
  WriteFile(folder / name, "1\r\nab\r\n");
  ConvertLanguageFile(folder.path(), name);
  const std::string target = std::string(251, 'n') + ".lgz";
  EXPECT_EQ(ReadFile(folder / target), ScrambledBytes(1, {"ab"}));
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{name, target}));
}

TEST(ConvertLanguageFileTest, OtherSettingsGiveOtherBytes) {
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", "1\r\nHi\r\n");
  ConvertLanguageFile("", "FR.TXT", ScrambleSettings{0x0F, 5}, file_system);
  // The count 1 takes four bytes, low byte first. The length 2 plus the bias 5 gives 7 in two
  // bytes, and each character is XORed with the key: 0x48 becomes 0x47 and 0x69 becomes 0x66. The
  // explicit size 8 is needed because the literal contains zero bytes, at the first of which the
  // string would otherwise end.
  EXPECT_EQ(*file_system.File("FR.lgz"), std::string("\x01\x00\x00\x00\x07\x00\x47\x66", 8));
}

// One row for each way a scrambling can fail. Every row must leave an
// existing target exactly as it was and no file behind.
TEST(ConvertLanguageFileTest, FailuresNameTheFileAndLineAndCostNothing) {
  // One character more than the longest string that fits with the default bias.
  const std::string too_long(static_cast<std::size_t>(MaxStringLength(LengthBias)) + 1, 'x');
  const struct {
    const char* fault;
    std::string name;
    // Left null where the folder needs nothing more. The rows with too short a name create no such
    // source, so they also show that the name is checked before the file is opened.
    std::function<void(const fs::path&)> prepare;  // in the folder, beside the existing FR.lgz
    std::string error_file;                         // relative to the folder
    std::int64_t line;
    std::string message;
  } cases[] = {
      {"name too short", "FR", nullptr, "FR", 0,
       "the file name \"FR\" is too short: it needs at least three characters to be replaced by \"lgz\""},
      {"name too short, with a control byte", "\x1B", nullptr, "\x1B", 0,
       "the file name \"\\x1B\" is too short: it needs at least three characters to be replaced by \"lgz\""},
      {"source missing", "FR.TXT", nullptr, "FR.TXT", 0, "cannot open the file: " + NoSuchFileText()},
      {"source is a folder", "FR.TXT", [](const fs::path& f) { fs::create_directory(f / "FR.TXT"); }, "FR.TXT", 0,
       "this is a folder, not a file"},
      {"empty source", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", ""); }, "FR.TXT", 1,
       "the file is empty; it must start with the number of strings that follow"},
      {"count not a number", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "five\r\na\r\n"); }, "FR.TXT",
       1, "the first item must be the number of strings, a whole number from -32768 to 32766, but \"five\" is not one"},
      {"count too large", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "32767\r\na\r\n"); }, "FR.TXT",
       1, "the count 32767 is out of range; it must be from -32768 to 32766"},
      {"count too small", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "-32769\r\n"); }, "FR.TXT", 1,
       "the count -32769 is out of range; it must be from -32768 to 32766"},
      {"too few strings", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "5\r\na\r\nb\r\nc\r\n"); },
       "FR.TXT", 4, "the file ends after 3 of the 5 strings that its count announces"},
      {"too few strings, no final line end", "FR.TXT",
       [](const fs::path& f) { WriteFile(f / "FR.TXT", "3\r\n\r\na"); }, "FR.TXT", 3,
       "the file ends after 2 of the 3 strings that its count announces"},
      {"string too long", "FR.TXT",
       [&too_long](const fs::path& f) { WriteFile(f / "FR.TXT", "4\r\na,b\r\n\r\n" + too_long + "\r\n"); }, "FR.TXT",
       4,
       "string 4 has " + std::to_string(too_long.size()) + " characters; at most " +
           std::to_string(MaxStringLength(LengthBias)) + " fit"},
      {"string far too long", "FR.TXT",
       [](const fs::path& f) { WriteFile(f / "FR.TXT", "1\r\n\"" + std::string(1000000, 'x') + "\"\r\n"); },
       "FR.TXT", 2,
       "string 1 has 1000000 characters; at most " + std::to_string(MaxStringLength(LengthBias)) + " fit"},
      {"source would be its own target", "FR.lgz", nullptr, "FR.lgz", 0,
       "the name ends in \"lgz\", so its scrambled file would replace the file itself"},
      {"quote never closed", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "2\r\na\r\n\"b\r\nc\r\n"); },
       "FR.TXT", 3, "a string starts with a double quote on this line but its closing quote is missing"},
      {"text after closing quote", "FR.TXT", [](const fs::path& f) { WriteFile(f / "FR.TXT", "1\r\n\"b\"c\r\n"); },
       "FR.TXT", 2, "there is text after the closing quote of a string; a comma or a new line must follow it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    TempFolder folder;
    WriteFile(folder / "FR.lgz", "existing target");
    // An empty std::function tests false, and calling it would throw std::bad_function_call.
    if (c.prepare) c.prepare(folder.path());
    // Taken after the preparation, so that the source or folder it made counts as present before
    // the conversion.
    const std::set<std::string> before = NamesIn(folder.path());
    try {
      ConvertLanguageFile(folder.path(), c.name);
      // Records the failure without leaving the test, so the target is still checked and the
      // remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      // The path is compared unescaped, control byte included; only the message text writes that
      // byte as \x1B.
      EXPECT_EQ(error.path(), folder / c.error_file);
      EXPECT_EQ(error.line(), c.line);
      EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_EQ(ReadFile(folder / "FR.lgz"), "existing target");
    EXPECT_EQ(NamesIn(folder.path()), before);
  }
}

TEST(ConvertLanguageFileTest, TargetThatIsAFolderIsAnError) {
  TempFolder folder;
  WriteFile(folder / "FR.TXT", "1\r\na\r\n");
  fs::create_directory(folder / "FR.lgz");
  try {
    ConvertLanguageFile(folder.path(), "FR.TXT");
    // FAIL returns from the test at once, unlike ADD_FAILURE, which suits a test with a single
    // case.
    FAIL() << "no error";
  } catch (const Error& error) {
    // The source is valid here, so the error must name the target, where the obstacle is.
    EXPECT_EQ(error.path(), folder / "FR.lgz");
    EXPECT_EQ(error.message(), "this is a folder, so no file can be written in its place");
  }
  EXPECT_TRUE(fs::is_directory(folder / "FR.lgz"));
  EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"FR.TXT", "FR.lgz"}));
}

TEST(ConvertLanguageFileTest, NoTargetIsCreatedWhenTheSourceCannotBeOpened) {
  TempFolder folder;
  EXPECT_THROW(ConvertLanguageFile(folder.path(), "FR.TXT"), Error);
  // The folder began empty, so this rules out a leftover temporary file as well as a target.
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

}  // namespace
}  // namespace lgz
