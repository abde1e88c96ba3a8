#include "jobs/content_warnings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format/source_item_reader.h"
#include "platform/forwarding_file_system.h"
#include "platform/testing/memory_file_system.h"

namespace lgz {
namespace {

struct Utf8Row {
  std::string text;
  bool warns;  // valid UTF-8 with a character beyond ASCII
};

// The edges of UTF-8 as RFC 3629 draws them: the shortest form only, no
// surrogates, nothing past U+10FFFF.
TEST(ContentWarningsTest, WarnsOfValidUtf8BeyondAsciiOnly) {
  const std::vector<Utf8Row> rows = {
      {"plain ASCII only", false},
      {"\xC2\x80", true},           {"\xDF\xBF", true},          {"\xC1\xBF", false},  // overlong two bytes
      {"\xE0\xA0\x80", true},       {"\xE0\x9F\xBF", false},     // overlong three bytes
      {"\xED\x9F\xBF", true},       {"\xED\xA0\x80", false},     // U+D800, a surrogate
      {"\xEF\xBF\xBF", true},       {"\xF0\x90\x80\x80", true},  {"\xF0\x8F\xBF\xBF", false},  // overlong four
      {"\xF4\x8F\xBF\xBF", true},   {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},  {"\x80", false},              {"\xC3", false},  // cut short
      {"\xE2\x82", false},          {"\xC3\x28", false},          {"abcdefgh\xC3\xA9", true},
      {"abcdefghijklmno\xC3\xA9xyz", true},  {"abcdefghijklmno\xE9xyz", false},
      {"\xC3\xA9t\xC3\xA9 2024", true},  // beyond ASCII in the first eight bytes
  };
  for (const Utf8Row& row : rows) {
    ContentWarnings warnings;
    warnings.AddString(row.text, 1);
    EXPECT_EQ(warnings.Take("FR.TXT").size(), row.warns ? 1u : 0u) << ::testing::PrintToString(row.text);
  }
}

TEST(ContentWarningsTest, FindsACharacterBeyondAsciiWhereverItStands) {
  // ASCII text is passed over in blocks of words, the last block or word
  // overlapping those before it: one byte of 0x80 or more at each position of
  // each length falls in every part, and one that is no UTF-8 must end the
  // warning as surely as one that is must start it.
  for (std::size_t length = 1; length <= 80; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\xE9';
      ContentWarnings not_utf8;
      not_utf8.AddString("Caf\xC3\xA9", 1);
      not_utf8.AddString(text, 2);
      EXPECT_TRUE(not_utf8.Take("FR.TXT").empty()) << "length " << length << ", at " << at;
      if (at + 1 == length) continue;
      text[at] = '\xC3';
      text[at + 1] = '\xA9';
      ContentWarnings utf8;
      utf8.AddString(text, 2);
      EXPECT_EQ(utf8.Take("FR.TXT").size(), 1u) << "length " << length << ", at " << at;
    }
  }
}

TEST(ContentWarningsTest, OneStringThatIsNoUtf8MakesTheSourceNone) {
  // The string that is no UTF-8 anywhere in the list; 0x80 is the lowest
  // byte beyond ASCII.
  for (const std::string not_utf8 : {"Caf\xE9", "\x80", "abcdefgh\x80"}) {
    ContentWarnings warnings;
    warnings.AddString("Caf\xC3\xA9", 2);
    warnings.AddString(not_utf8, 3);
    warnings.AddString("na\xC3\xAFve", 4);
    EXPECT_TRUE(warnings.Take("FR.TXT").empty()) << ::testing::PrintToString(not_utf8);
  }
}

TEST(ContentWarningsTest, TheLineIsThatOfTheFirstCharacterBeyondAscii) {
  ContentWarnings warnings;
  warnings.AddString("ascii", 2);
  warnings.AddString("a\r\nb\rc\nd\r\n\xC3\xA9", 3);
  warnings.AddString("\xC3\xA9", 9);
  const std::vector<Warning> found = warnings.Take("FR.TXT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 7);
  EXPECT_EQ(found[0].path, "FR.TXT");
}

// Counts how often each source is opened: each opening past the first is
// a reading again to count lines.
class CountingFileSystem final : public ForwardingFileSystem {
 public:
  explicit CountingFileSystem(FileSystem& base) : ForwardingFileSystem(base) {}
  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& path) override {
    ++openings;
    return ForwardingFileSystem::OpenForReading(path);
  }
  int openings = 0;
};

struct ReadWarnings {
  std::vector<std::int64_t> lines;
  int openings;
};

// The warnings' lines for `content`, read as the job reads a source: the
// count, its strings, then the rest.
ReadWarnings WarningsOfSource(const std::string& content) {
  MemoryFileSystem memory;
  memory.SetFile("FR.TXT", content);
  CountingFileSystem files(memory);
  SourceItemReader reader(files);
  reader.Open("FR.TXT");
  ContentWarnings warnings;
  const std::int32_t count = reader.ReadCount();
  for (std::int32_t number = 0; number < count; ++number) warnings.AddString(*reader.ReadString(), reader);
  warnings.ReadRest(reader, count);
  ReadWarnings read{{}, 0};
  for (const Warning& warning : warnings.Take("FR.TXT")) read.lines.push_back(warning.line);
  read.openings = files.openings;
  return read;
}

TEST(ContentWarningsTest, LinesOfASourceAreCountedOnlyForTheWarning) {
  // Far enough into the source that the line lies behind the reader's
  // buffer by the time the warning is taken.
  std::string long_ascii = "100001\r\n";
  for (int line = 0; line < 100000; ++line) long_ascii += "\"some text, in ASCII\"\r\n";
  const struct {
    const char* name;
    std::string content;
    std::vector<std::int64_t> lines;
    int openings;  // 2: read again for a line
  } cases[] = {
      {"UTF-8 on a later line of a quoted string", "2\r\nabc\r\n\"x\r\ny\n\xC3\xA9\"\r\n", {5}, 2},
      {"and more items after the count's strings", "1\r\n\xC3\xA9\r\nmore\r\n", {2, 3}, 3},
      {"UTF-8 deep in a long source", long_ascii + "\"\xE6\x97\xA5\"\r\n", {100002}, 2},
      {"then more items", long_ascii + "\xE6\x97\xA5\r\na\r\nb\r\n", {100002, 100003}, 3},
      {"UTF-8 then a string that is none: no line asked", "2\r\n\xC3\xA9\r\n\xE9\r\n", {}, 1},
      {"ASCII only", "1\r\nabc\r\n", {}, 1},
  };
  for (const auto& c : cases) {
    const ReadWarnings read = WarningsOfSource(c.content);
    EXPECT_EQ(read.lines, c.lines) << c.name;
    EXPECT_EQ(read.openings, c.openings) << c.name;
  }
}

}  // namespace
}  // namespace lgz
