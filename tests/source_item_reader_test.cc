#include "conversion/source_item_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/error.h"
#include "conversion/testing/memory_file_system.h"

namespace lgz {
namespace {

struct Item {
  std::string text;
  std::int64_t line;
};

// Every item of `content`, read as strings, with the line each starts on.
std::vector<Item> Items(const std::string& content) {
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", content);
  SourceItemReader reader(file_system);
  reader.Open("FR.TXT");
  std::vector<Item> items;
  while (const auto text = reader.ReadString()) items.push_back({*text, reader.item_line()});
  reader.Close();
  return items;
}

std::string Describe(const std::vector<Item>& items) {
  std::string text;
  for (const Item& item : items) text += std::to_string(item.line) + ":[" + item.text + "] ";
  return text;
}

TEST(SourceItemReaderTest, ItemRules) {
  const struct {
    const char* rule;
    std::string content;
    std::vector<Item> items;
  } cases[] = {
      {"one item per line", "2\r\nab\r\ncd\r\n", {{"2", 1}, {"ab", 2}, {"cd", 3}}},
      {"LF alone ends a line", "ab\ncd", {{"ab", 1}, {"cd", 2}}},
      {"CR alone ends a line", "ab\rcd\r", {{"ab", 1}, {"cd", 2}}},
      {"CR LF is one line end, LF CR two", "a\r\nb\n\rc", {{"a", 1}, {"b", 2}, {"", 3}, {"c", 4}}},
      {"comma separates items on a line", "ab,cd,ef\r\ngh", {{"ab", 1}, {"cd", 1}, {"ef", 1}, {"gh", 2}}},
      {"final line end starts no item", "a\r\n", {{"a", 1}}},
      {"final comma starts one empty item", "a,", {{"a", 1}, {"", 1}}},
      {"comma then line end: the item between is empty", "a,\r\nb", {{"a", 1}, {"", 1}, {"b", 2}}},
      {"empty line is an empty item", "a\r\n\r\nb", {{"a", 1}, {"", 2}, {"b", 3}}},
      {"no line end at the end", "a\r\nb", {{"a", 1}, {"b", 2}}},
      {"blanks before an item are skipped", " \t a,  b", {{"a", 1}, {"b", 1}}},
      {"trailing blanks are cut, inner kept", "a b \t,c", {{"a b", 1}, {"c", 1}}},
      {"blank-only line is an empty item", "a\n  \nb", {{"a", 1}, {"", 2}, {"b", 3}}},
      {"quotes are not part of the string", "\"ab\"", {{"ab", 1}}},
      {"comma inside quotes belongs to the string", "\"a,b\",c", {{"a,b", 1}, {"c", 1}}},
      {"doubled quote stands for one", "\"say \"\"hi\"\"\"", {{"say \"hi\"", 1}}},
      {"empty quoted string", "\"\",x", {{"", 1}, {"x", 1}}},
      {"quoted string of one quote", "\"\"\"\"", {{"\"", 1}}},
      {"blanks inside quotes are kept", "  \"  a  \"  ,b", {{"  a  ", 1}, {"b", 1}}},
      {"line ends inside quotes are kept as they stand and counted",
       "\"a\r\nb\nc\rd\"\r\ne",
       {{"a\r\nb\nc\rd", 1}, {"e", 5}}},
      {"quote inside an unquoted item is ordinary", "ab\"c\"d,e", {{"ab\"c\"d", 1}, {"e", 1}}},
      {"byte order mark at the start is skipped", "\xEF\xBB\xBF" "5\r\nx", {{"5", 1}, {"x", 2}}},
      {"byte order mark elsewhere is content", "a\n\xEF\xBB\xBF", {{"a", 1}, {"\xEF\xBB\xBF", 2}}},
      {"NUL and high bytes are ordinary", std::string("a\0b\xE9\xFF,\x80", 7), {{std::string("a\0b\xE9\xFF", 5), 1}, {"\x80", 1}}},
      {"empty file has no item", "", {}},
      {"a lone line end is one empty item", "\r\n", {{"", 1}}},
      {"a lone comma is two empty items", ",", {{"", 1}, {"", 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(Items(c.content)), Describe(c.items)) << c.rule;
  }
}

TEST(SourceItemReaderTest, ItemsThatStraddleTheReadBuffer) {
  // Ten pairs of long items fill several buffers, so that items, doubled
  // quotes and line ends fall on the buffer's boundaries.
  std::string content;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string plain(32000 + i, static_cast<char>('a' + i));
    const std::string quoted = std::string(16000, ',') + "\"\r\n" + std::string(16000 + i, '.');
    content += plain + "\r\n\"" + std::string(16000, ',') + "\"\"\r\n" + std::string(16000 + i, '.') + "\"\r\n";
    expected.push_back(plain);
    expected.push_back(quoted);
  }
  for (int i = 0; i < 70000; ++i) content += "ab\r\n";
  const std::vector<Item> items = Items(content);
  ASSERT_EQ(items.size(), 70020u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[i].text, expected[i]) << i;
    EXPECT_EQ(items[i].line, static_cast<int>(1 + i / 2 * 3 + i % 2)) << i;
  }
  EXPECT_EQ(items.back().text, "ab");
  EXPECT_EQ(items.back().line, 70030);
}

TEST(SourceItemReaderTest, LineEndSplitByTheReadBufferCountsOnce) {
  // The opening quote is byte 0 and the buffer holds 128 KiB, so the CR is
  // the last byte of the first read and the LF the first of the next.
  const std::string text = std::string((1 << 17) - 2, 'a') + "\r\nb";
  const std::vector<Item> items = Items("\"" + text + "\"\r\nnext");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, text.substr(0, SourceItemReader::kMaxKeptLength));
  EXPECT_EQ(items[1].line, 3);
}

TEST(SourceItemReaderTest, LongItemsAreCutButTheirLengthIsKept) {
  constexpr std::size_t kKept = SourceItemReader::kMaxKeptLength;
  const struct {
    const char* what;
    std::string content;
    std::size_t length;
    std::string kept;
  } cases[] = {
      {"unquoted", std::string(100000, 'x'), 100000, std::string(kKept, 'x')},
      {"unquoted, blanks past the cut", std::string(kKept - 1, 'x') + "y" + std::string(5000, ' '), kKept,
       std::string(kKept - 1, 'x') + "y"},
      {"unquoted, blanks inside", std::string(kKept, 'x') + "  z ", kKept + 3, std::string(kKept, 'x')},
      {"quoted, with doubled quotes", "\"" + std::string(kKept - 1, 'q') + "\"\"\"\"tail\"", kKept + 5,
       std::string(kKept - 1, 'q') + "\""},
      {"just short enough to keep", std::string(kKept, 'k'), kKept, std::string(kKept, 'k')},
  };
  for (const auto& c : cases) {
    MemoryFileSystem file_system;
    file_system.SetFile("FR.TXT", c.content + "\r\nafter");
    SourceItemReader reader(file_system);
    reader.Open("FR.TXT");
    const std::optional<std::string> item = reader.ReadString();
    ASSERT_TRUE(item) << c.what;
    EXPECT_EQ(reader.item_length(), c.length) << c.what;
    EXPECT_EQ(*item, c.kept) << c.what;
    EXPECT_TRUE(reader.ReadString()) << c.what;
    EXPECT_EQ(reader.item_length(), 5u) << c.what;
  }
}

struct Failure {
  std::string message;
  std::int64_t line;
};

Failure ErrorOf(const std::string& content) {
  try {
    Items(content);
  } catch (const Error& error) {
    EXPECT_EQ(error.path(), "FR.TXT");
    return {error.message(), error.line()};
  }
  return {"no error", 0};
}

TEST(SourceItemReaderTest, MalformedItemsNameTheirLine) {
  const struct {
    std::string content;
    std::string message;
    std::int64_t line;
  } cases[] = {
      {"1\r\n\"abc", "a string starts with a double quote on this line but its closing quote is missing", 2},
      {"1\r\n\"a\r\nb\r\n", "a string starts with a double quote on this line but its closing quote is missing", 2},
      {"2\r\n\"abc\" x\r\n", "there is text after the closing quote of a string; a comma or a new line must follow it", 2},
      {"2\r\n\"a\nb\"x", "there is text after the closing quote of a string; a comma or a new line must follow it", 3},
  };
  for (const auto& c : cases) {
    const Failure failure = ErrorOf(c.content);
    EXPECT_EQ(failure.message, c.message) << c.content;
    EXPECT_EQ(failure.line, c.line) << c.content;
  }
  // Blanks after the closing quote are allowed.
  EXPECT_EQ(Describe(Items("\"a\" \t,b")), Describe({{"a", 1}, {"b", 1}}));
}

std::int32_t CountOf(const std::string& content) {
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", content);
  SourceItemReader reader(file_system);
  reader.Open("FR.TXT");
  return reader.ReadCount();
}

TEST(SourceItemReaderTest, CountIsASigned32BitWholeNumber) {
  const struct {
    std::string content;
    std::int32_t count;
  } cases[] = {
      {"5", 5},       {"+5\r\n", 5},          {"-5", -5},         {"  7  ,x", 7},
      {"\"3\"", 3},   {"007", 7},             {"0", 0},           {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},       {"\xEF\xBB\xBF" "12", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(CountOf(c.content), c.count) << c.content;
}

TEST(SourceItemReaderTest, CountThatIsNoWholeNumberIsAnError) {
  for (const std::string content : {"abc", "5x", "1.5", "0x10", "+-5", "- 5", "+", "-", "2147483648",
                                    "-2147483649", "99999999999999999999", "\r\n5", ",5", "\"5\"x"}) {
    try {
      CountOf(content);
      ADD_FAILURE() << "no error for " << content;
    } catch (const Error& error) {
      EXPECT_EQ(error.line(), 1) << content;
      if (content != "\"5\"x") {
        EXPECT_NE(error.message().find("is not a whole number"), std::string::npos) << error.what();
      }
    }
  }
  try {
    CountOf("");
    ADD_FAILURE() << "no error for an empty file";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "FR.TXT:1: the file is empty; it must start with the number of strings that follow");
  }
}

TEST(SourceItemReaderTest, LongCountItemIsShownShortened) {
  try {
    CountOf(std::string(1000, 'x'));
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_LT(error.message().size(), 200u);
  }
}

}  // namespace
}  // namespace lgz
