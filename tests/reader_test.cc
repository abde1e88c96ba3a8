/*
 * Checks reading a scrambled language file from disk: first with bytes built by a test helper,
 * then with the output of the conversion itself, and last with damaged, unsuitable or absent
 * files. The layout the cases rely on is a 4-byte count followed by records, each a 2-byte length
 * field and that many bytes. Writer and reader must use the same settings. Each case works in a
 * temporary folder of its own, so no file is left over from the one before.
 */
#include <gtest/gtest.h>
#include <lgz/reader.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "format/path_text.h"
#include "jobs/scramble_language_file.h"
#include "tests/support/test_support.h"

namespace lgz {
namespace {

using lgz::testing::ScrambledBytes;
using lgz::testing::TempFolder;
using lgz::testing::WriteFile;

struct ReadRow {
  std::string name;
  std::string bytes;
  ScrambleSettings settings;
  // Kept apart from the strings because the two can differ: a count of -1 is given back as it
  // stands, with no strings.
  std::int32_t count;
  std::vector<std::string> strings;
};

TEST(ReaderTest, GivesBackTheCountAndStrings) {
  // The explicit length keeps the NUL and the two bytes after it.
  const std::string nul_and_high("a\0\xFF\xA5", 4);
  const std::vector<ReadRow> rows = {
      {"two strings", ScrambledBytes(2, {"Oui, non", "Caf\xE9"}), {}, 2, {"Oui, non", "Caf\xE9"}},
      {"empty and odd bytes", ScrambledBytes(2, {"", nul_and_high}), {}, 2, {"", nul_and_high}},
      {"count zero", ScrambledBytes(0, {}), {}, 0, {}},
      {"negative count, bytes after it ignored", ScrambledBytes(-1, {"never read"}), {}, -1, {}},
      {"bytes after the last record ignored", ScrambledBytes(1, {"one", "two"}), {}, 1, {"one"}},
      {"other settings", ScrambledBytes(1, {"Hi"}, {0x0F, -7}), {0x0F, -7}, 1, {"Hi"}},
      {"a long string", ScrambledBytes(1, {std::string(30000, 'x')}), {}, 1, {std::string(30000, 'x')}},
  };
  for (const ReadRow& row : rows) {
    TempFolder folder;
    WriteFile(folder / "FR.lgz", row.bytes);
    const LanguageFile file = ReadLanguageFile(folder / "FR.lgz", row.settings);
    EXPECT_EQ(file.count, row.count) << row.name;
    EXPECT_EQ(file.strings, row.strings) << row.name;
  }
}

// What lgz scrambles, the library reads back, whatever the settings.
TEST(ReaderTest, ReadsBackWhatTheConversionWrote) {
  const std::vector<std::string> strings = {"Fichier", "Ouvrir, puis \"enregistrer\"", "", "Caf\xE9",
                                            std::string("nul\0and\xFF", 8), std::string(20000, 'x')};
  std::string source = std::to_string(strings.size()) + "\r\n";
  for (const std::string& text : strings) {
    source += '"';
    // A quote inside a string is doubled in the source, so "enregistrer" with its quotes is
    // written as ""enregistrer"" within the outer pair.
    for (const char c : text) source += c == '"' ? std::string("\"\"") : std::string(1, c);
    source += "\"\r\n";
  }
  // Covers the defaults, a negative bias and a positive one.
  for (const ScrambleSettings settings : {ScrambleSettings{}, ScrambleSettings{0, -7}, ScrambleSettings{0xFF, 32}}) {
    TempFolder folder;
    WriteFile(folder / "FR.TXT", source);
    ConvertLanguageFile(folder.path(), "FR.TXT", settings);
    const LanguageFile file = ReadLanguageFile(folder / "FR.lgz", settings);
    EXPECT_EQ(file.count, static_cast<std::int32_t>(strings.size()));
    // The key is widened to int because a stream would print a std::uint8_t as a character.
    EXPECT_EQ(file.strings, strings) << int{settings.key} << " " << settings.bias;
  }
}

TEST(ReaderTest, BuiltInSettingsAreThoseOfTheInstallation) {
  TempFolder folder;
  WriteFile(folder / "FR.lgz", ScrambledBytes(1, {"Quitter"}));
  // Neither call names any settings, so this passes only while the helper's defaults and the
  // reader's agree.
  EXPECT_EQ(ReadLanguageFile(folder / "FR.lgz").strings, std::vector<std::string>{"Quitter"});
}

TEST(ReaderTest, DamagedFilesThrowErrorsThatNameTheRecord) {
  // The count takes bytes 0 to 3, record 1 bytes 4 to 8 (2 + 3) and record 2 bytes 9 to 12 (2 +
  // 2). Keeping 12 of the 13 bytes therefore leaves "de" one byte short, and keeping 5 cuts the
  // first length field in half.
  const std::string two = ScrambledBytes(2, {"abc", "de"});
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "FR.lgz: the file ends inside its 4-byte count field, after 0 bytes"},
      {two.substr(0, 3), "FR.lgz: the file ends inside its 4-byte count field, after 3 bytes"},
      {two.substr(0, 5), "FR.lgz: record 1 at byte 4: the file ends inside its 2-byte length field"},
      {two.substr(0, 12), "FR.lgz: record 2 at byte 9: the file ends after 1 of its 2 bytes"},
      {ScrambledBytes(1, {"x"}, {ScrambleKey, static_cast<std::int16_t>(LengthBias - 2)}),
       "FR.lgz: record 1 at byte 4: its length field " + std::to_string(LengthBias - 1) + " is below the length bias " +
           std::to_string(LengthBias)},
  };
  for (const auto& [bytes, message] : rows) {
    TempFolder folder;
    WriteFile(folder / "FR.lgz", bytes);
    try {
      ReadLanguageFile(folder / "FR.lgz");
      ADD_FAILURE() << "no error for: " << message;
    } catch (const Error& error) {
      const std::string what = error.what();
      // Only the end is compared, as what() starts with the path of the temporary folder, which
      // differs from run to run.
      EXPECT_EQ(what.substr(what.size() - message.size()), message);
      EXPECT_EQ(error.path(), folder / "FR.lgz");
    }
  }
}

// Refused before it is opened: a FIFO without a writer would keep the
// opening waiting for ever.
TEST(ReaderTest, WhatIsNotARegularFileIsRefused) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "FOLDER.lgz");
  std::vector<std::pair<std::string, std::string>> rows = {{"FOLDER.lgz", "this is a folder, not a file"}};
#ifndef _WIN32
  // An assertion that ends the test, since without the FIFO the read below would fail for another
  // reason.
  ASSERT_EQ(::mkfifo((folder / "FIFO.lgz").c_str(), 0600), 0);
  rows.emplace_back("FIFO.lgz", "this is a FIFO, not a regular file, so it is not read");
#endif
  for (const auto& [name, message] : rows) {
    try {
      ReadLanguageFile(folder / name);
      ADD_FAILURE() << "no error for " << name;
    } catch (const Error& error) {
      // message() is the text without the path, so it can be compared whole, unlike what().
      EXPECT_EQ(error.message(), message) << name;
      EXPECT_EQ(error.path(), folder / name) << name;
    }
  }
}

TEST(ReaderTest, AMissingFileIsAStandardException) {
  TempFolder folder;
  try {
    ReadLanguageFile(folder / "NONE.lgz");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    // Caught as std::exception, so a caller can report the path and the system's reason without
    // knowing the library's own error type.
    EXPECT_EQ(std::string(error.what()),
              PathText(folder / "NONE.lgz") + ": cannot open the file: " + lgz::testing::NoSuchFileText());
  }
}

}  // namespace
}  // namespace lgz
