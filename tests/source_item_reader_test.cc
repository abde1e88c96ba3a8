/*
 * Feeds text to SourceItemReader and checks the items, line numbers, lengths and errors that come
 * back, then checks the line end counters of line_ends.h on their own. Most tests put their text
 * into a MemoryFileSystem as FR.TXT, open it, and call ReadString until it gives no value, or
 * ReadCount first where the text starts with a count. item_line and item_length describe the item
 * last read, so they are asked before the next read. Faults arrive as Error, which small helpers
 * turn into plain values to compare. Sources too long to hold in memory, or without an identity,
 * are produced during reading by GeneratedSource.
 */
#include "format/source_item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "format/error.h"
#include "format/line_ends.h"
#include "platform/testing/memory_file_system.h"

namespace lgz {
namespace {

// An item as a test expects or receives it; lines are numbered from 1, and a quoted item that
// spans lines carries the line of its opening quote.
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
  // The texts are copied into strings because ReadString hands out a view, which owns no
  // characters, while the list outlives the reader. Asking item_line after each item also makes
  // the reader keep its line count going through the whole file.
  std::vector<Item> items;
  while (const auto text = reader.ReadString()) items.push_back({std::string(*text), reader.item_line()});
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
      {"many doubled quotes close up, a word at a time once eight are passed",
       "\"" + [] { std::string s; for (int i = 0; i < 30; ++i) s += "ab\"\"cdefghijk" + std::to_string(i); return s; }() + "\",x",
       {{[] { std::string s; for (int i = 0; i < 30; ++i) s += "ab\"cdefghijk" + std::to_string(i); return s; }(), 1}, {"x", 1}}},
      {"doubled quotes side by side", "\"" + std::string(40, '"') + "\",x", {{std::string(20, '"'), 1}, {"x", 1}}},
      {"blanks inside quotes are kept", "  \"  a  \"  ,b", {{"  a  ", 1}, {"b", 1}}},
      {"line ends inside quotes are kept as they stand and counted",
       "\"a\r\nb\nc\rd\"\r\ne",
       {{"a\r\nb\nc\rd", 1}, {"e", 5}}},
      {"two line ends in a row inside quotes are two lines", "\"a\r\n\r\nb\",c\nd", {{"a\r\n\r\nb", 1}, {"c", 3}, {"d", 4}}},
      {"LF LF inside quotes, then the next item's line", "\"\n\n\"\nx", {{"\n\n", 1}, {"x", 4}}},
      {"quote inside an unquoted item is ordinary", "ab\"c\"d,e", {{"ab\"c\"d", 1}, {"e", 1}}},
      {"separators inside a quoted string that closes up do not end the unquoted items after it",
       "a\n\"x,\"\"y\r\nz\"\nb,c\rd", {{"a", 1}, {"x,\"y\r\nz", 2}, {"b", 4}, {"c", 4}, {"d", 5}}},
      {"byte order mark at the start is skipped", "\xEF\xBB\xBF" "5\r\nx", {{"5", 1}, {"x", 2}}},
      {"byte order mark elsewhere is content", "a\n\xEF\xBB\xBF", {{"a", 1}, {"\xEF\xBB\xBF", 2}}},
      {"NUL and high bytes are ordinary", std::string("a\0b\xE9\xFF,\x80", 7), {{std::string("a\0b\xE9\xFF", 5), 1}, {"\x80", 1}}},
      {"empty file has no item", "", {}},
      {"a file that is only the byte order mark has no item", "\xEF\xBB\xBF", {}},
      {"a lone line end is one empty item", "\r\n", {{"", 1}}},
      {"a lone comma is two empty items", ",", {{"", 1}, {"", 1}}},
  };
  // The rule is printed with a mismatch, since the rendered items alone would not tell which row
  // of the table failed.
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(Items(c.content)), Describe(c.items)) << c.rule;
  }
}

TEST(SourceItemReaderTest, ItemsThatStraddleTheReadBuffer) {
  // Ten pairs of long items fill several buffers, so that items, doubled
  // quotes and line ends fall on the buffer's boundaries.
  std::string content;
  std::vector<std::string> expected;
  // The lengths grow by one with i, so the pairs do not all meet the buffer's boundaries at the
  // same offset. Each pair takes three lines: one for the plain item and two for the quoted one,
  // which holds a CR LF.
  for (std::size_t i = 0; i < 10; ++i) {
    const std::string plain(32000 + i, static_cast<char>('a' + i));
    const std::string quoted = std::string(16000, ',') + "\"\r\n" + std::string(16000 + i, '.');
    // The source doubles the quote in the middle of the quoted item, while the expected text above
    // holds it once.
    content += plain + "\r\n\"" + std::string(16000, ',') + "\"\"\r\n" + std::string(16000 + i, '.') + "\"\r\n";
    expected.push_back(plain);
    expected.push_back(quoted);
  }
  // Four-byte lines after the long items carry the reading across further boundaries. A line end
  // lost or counted twice anywhere would show in the line of the last item.
  for (int i = 0; i < 70000; ++i) content += "ab\r\n";
  const std::vector<Item> items = Items(content);
  ASSERT_EQ(items.size(), 70020u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items[i].text, expected[i]) << i;
    EXPECT_EQ(items[i].line, static_cast<int>(1 + i / 2 * 3 + i % 2)) << i;
  }
  EXPECT_EQ(items.back().text, "ab");
  // The ten pairs fill 30 lines and the short items 70000 more.
  EXPECT_EQ(items.back().line, 70030);
}

TEST(SourceItemReaderTest, LineEndSplitByTheReadBufferCountsOnce) {
  // The opening quote is byte 0 and the buffer holds 128 KiB, so the CR is
  // the last byte of the first read and the LF the first of the next.
  const std::string text = std::string((1 << 17) - 2, 'a') + "\r\nb";
  const std::vector<Item> items = Items("\"" + text + "\"\r\nnext");
  ASSERT_EQ(items.size(), 2u);
  // The string is longer than the reader keeps, so its text comes back cut, yet the line ends past
  // the cut still count.
  EXPECT_EQ(items[0].text, text.substr(0, SourceItemReader::kMaxKeptLength));
  EXPECT_EQ(items[1].line, 3);
}

TEST(SourceItemReaderTest, TrailingBlanksThatStraddleTheReadBuffer) {
  // The quoted item fills most of the first 128 KiB read; the blanks after
  // "xy" run on into the second.
  const std::string filler = "\"" + std::string(130000, 'a') + "\"\r\n";
  // The filler line is 130004 bytes and "xy" ends at 130006, so 1066 of these blanks fall into the
  // first 131072 bytes and 934 into the next read. Whether they belong to the item is known only
  // once the byte after them is seen.
  const std::string blanks(2000, ' ');
  const struct {
    const char* what;
    std::string after_blanks;
    std::string item;
  } cases[] = {
      {"cut at a line end", "\r\nz", "xy"},
      {"cut at a comma", ",z", "xy"},
      {"cut at the end of the file", "", "xy"},
      {"kept before more text", "w\r\nz", "xy" + blanks + "w"},
  };
  for (const auto& c : cases) {
    const std::vector<Item> items = Items(filler + "xy" + blanks + c.after_blanks);
    ASSERT_GE(items.size(), 2u) << c.what;
    EXPECT_EQ(items[1].text, c.item) << c.what;
    EXPECT_EQ(items[1].line, 2) << c.what;
    // With nothing after the blanks the file ends there, and no third item exists to check.
    if (!c.after_blanks.empty()) {
      ASSERT_EQ(items.size(), 3u) << c.what;
      EXPECT_EQ(items[2].text, "z") << c.what;
    }
  }
}

// item_length tells the full length of an item even where its text is cut to kMaxKeptLength.
// Trailing blanks of an unquoted item do not count towards it: "  z " after kKept characters adds
// 3, two inner blanks and the z. Doubled quotes count once: kKept - 1 characters, two quotes and
// "tail" make kKept + 5.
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
    const std::optional<std::string_view> item = reader.ReadString();
    ASSERT_TRUE(item) << c.what;
    EXPECT_EQ(reader.item_length(), c.length) << c.what;
    EXPECT_EQ(*item, c.kept) << c.what;
    // The next read must start at "after", not in the part of the long item that was cut away, and
    // item_length must then be that of the new item.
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
      {"2\r\n\"a\"\"\"\nb, \"\"\"\nc\r\"x", "there is text after the closing quote of a string; a comma or a new line must follow it",
       5},
      {"1\r\n\"", "a string starts with a double quote on this line but its closing quote is missing", 2},
      {"1\r\n\"\"\"", "a string starts with a double quote on this line but its closing quote is missing", 2},
  };
  for (const auto& c : cases) {
    const Failure failure = ErrorOf(c.content);
    EXPECT_EQ(failure.message, c.message) << c.content;
    EXPECT_EQ(failure.line, c.line) << c.content;
  }
  // Blanks after the closing quote are allowed.
  EXPECT_EQ(Describe(Items("\"a\" \t,b")), Describe({{"a", 1}, {"b", 1}}));
}

// Reads the count and nothing after it, so what follows the first item does not matter here; an
// Error passes through to the caller.
std::int32_t CountOf(const std::string& content) {
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", content);
  SourceItemReader reader(file_system);
  reader.Open("FR.TXT");
  return reader.ReadCount();
}

// ReadCount accepts the whole 32-bit range, including values outside the -32768 to 32766 named in
// its messages. The smallest value is written as a subtraction because 2147483648 does not fit a
// 32-bit int literal.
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

// Returns the whole text of the error, with path and line in front, where ErrorOf keeps message
// and line apart.
std::string CountError(const std::string& content) {
  try {
    CountOf(content);
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(SourceItemReaderTest, BlanksAfterTheCountThatRunPastTheReadBuffer) {
  // The count's blanks fill more than the first 128 KiB read: they end the
  // count, and the separator after them is still the one that counts.
  const std::string blanks(200000, ' ');
  for (const std::string separator : {"\r\n", ",", "\n"}) {
    MemoryFileSystem file_system;
    file_system.SetFile("FR.TXT", "1" + blanks + separator + "\"abc\"\r\n");
    SourceItemReader reader(file_system);
    reader.Open("FR.TXT");
    EXPECT_EQ(reader.ReadCount(), 1);
    const std::optional<std::string_view> string = reader.ReadString();
    ASSERT_TRUE(string.has_value());
    EXPECT_EQ(*string, "abc");
    EXPECT_EQ(reader.item_line(), separator == "," ? 1 : 2);
    EXPECT_FALSE(reader.ReadString().has_value());
  }
}

TEST(SourceItemReaderTest, CountThatIsNoWholeNumberIsAnError) {
  const std::string expected = "FR.TXT:1: the first item must be the number of strings, a whole number from -32768 to 32766, but ";
  for (const std::string content : {"abc", "5x", "1.5", "0x10", "+-5", "- 5", "+", "-", "\r\n5", ",5"}) {
    // The message quotes the first item alone, so the expected text stops at the first separator.
    // For "\r\n5" and ",5" that item is empty and the message shows an empty pair of quotes.
    const std::string item = content.substr(0, content.find_first_of("\r\n,"));
    EXPECT_EQ(CountError(content), expected + "\"" + item + "\" is not one") << content;
  }
  EXPECT_EQ(CountError("\"5\"x"),
            "FR.TXT:1: there is text after the closing quote of a string; a comma or a new line must follow it");
  // Whole numbers beyond 32 bits get the job's message for a count out of
  // range, with the same range.
  for (const std::string content : {"2147483648", "-2147483649", "99999999999999999999"}) {
    EXPECT_EQ(CountError(content), "FR.TXT:1: the count " + content + " is out of range; it must be from -32768 to 32766")
        << content;
  }
  EXPECT_EQ(CountError(""), "FR.TXT:1: the file is empty; it must start with the number of strings that follow");
  EXPECT_EQ(CountError("\xEF\xBB\xBF"), "FR.TXT:1: the file is empty; it must start with the number of strings that follow");
}

// The limit is 20 characters, counted without the quotes around the item. The message shows at
// most 40: the item of 1000 is cut there and marked with dots, those of 22 and 30 appear whole.
// Nineteen zeros and a 5 make exactly 20 and still give 5.
TEST(SourceItemReaderTest, LongCountItemIsRefusedShownShortened) {
  const std::string message =
      "FR.TXT:1: the first item must be the number of strings, a whole number from -32768 to 32766, but it is longer "
      "than 20 characters: ";
  EXPECT_EQ(CountError(std::string(1000, 'x')), message + "\"" + std::string(40, 'x') + "...\"");
  EXPECT_EQ(CountError(std::string(21, '0') + "5"), message + "\"" + std::string(21, '0') + "5\"");
  EXPECT_EQ(CountError("\"" + std::string(30, '1') + "\""), message + "\"" + std::string(30, '1') + "\"");
  EXPECT_EQ(CountOf(std::string(19, '0') + "5"), 5);
}

// A source made of pieces, each repeated many times, produced as it is read:
// sources of any size without a file that size.
class GeneratedSource final : public SequentialFile {
 public:
  // A text and how often it is repeated. The product of its size and the repeats must fit 64 bits,
  // because Read computes it to find the end of the piece.
  struct Piece {
    std::string text;
    std::uint64_t times;
  };
  explicit GeneratedSource(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

  // Fills the buffer across as many pieces as it takes, so fewer than `size` bytes come back only
  // when the pieces run out, and 0 from then on. at_ is the position within the current piece with
  // its repeats written out; it returns to 0 when the next piece begins.
  std::size_t Read(char* buffer, std::size_t size) override {
    std::size_t got = 0;
    while (got < size && piece_ < pieces_.size()) {
      const Piece& piece = pieces_[piece_];
      const std::uint64_t left = piece.text.size() * piece.times - at_;
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(left, size - got));
      // One repeated character needs no position within the text, and filling in bulk keeps the
      // sources of gigabytes quick.
      if (piece.text.size() == 1) {
        std::fill_n(buffer + got, take, piece.text[0]);
      } else {
        // The remainder lets a read begin in the middle of a repeat: for "ab" three times and at_
        // at 3, the bytes given are "bab".
        for (std::size_t i = 0; i < take; ++i) buffer[got + i] = piece.text[(at_ + i) % piece.text.size()];
      }
      got += take;
      at_ += take;
      if (at_ == piece.text.size() * piece.times) {
        ++piece_;
        at_ = 0;
      }
    }
    // Reads that give nothing are not counted, so meeting the end of the source does not change
    // the number.
    reads_ += got > 0 ? 1 : 0;
    return got;
  }
  FileIdentity Identity() const override { return {}; }
  int reads() const { return reads_; }

 private:
  std::vector<Piece> pieces_;
  std::size_t piece_ = 0;
  std::uint64_t at_ = 0;
  int reads_ = 0;
};

// Every file it opens is a new GeneratedSource of the same pieces.
class GeneratingFileSystem final : public FileSystem {
 public:
  explicit GeneratingFileSystem(std::vector<GeneratedSource::Piece> pieces) : pieces_(std::move(pieces)) {}

  std::unique_ptr<SequentialFile> OpenForReading(const std::filesystem::path& /*path*/) override {
    auto file = std::make_unique<GeneratedSource>(pieces_);
    // The caller owns the file; this pointer merely looks at it and dangles once the caller lets
    // it go.
    last_opened_ = file.get();
    return file;
  }
  // Reading is all these tests do, so an attempt to write is made to fail loudly.
  std::unique_ptr<NewFile> CreateNewFile(const std::filesystem::path& folder, std::string_view /*name_hint*/) override {
    throw Error(folder, "nothing is written here");
  }
  FileStatus Status(const std::filesystem::path& /*path*/) override { return {}; }
  std::filesystem::path ResolveLinks(const std::filesystem::path& path) override { return path; }
  FolderSync SyncFolder(const std::filesystem::path& /*folder*/) override { return FolderSync::kSynced; }

  // Needs an earlier OpenForReading, and a reader that still holds the file it got from it.
  const GeneratedSource& last_opened() const { return *last_opened_; }

 private:
  std::vector<GeneratedSource::Piece> pieces_;
  GeneratedSource* last_opened_ = nullptr;
};

TEST(SourceItemReaderTest, CountItemThatNeverEndsIsRefusedAfterOneRead) {
  // The text is one character, so size times repeats is exactly the largest 64-bit value and does
  // not wrap. A reader looking for the end of this item would in practice never return.
  GeneratingFileSystem file_system({{"1", std::numeric_limits<std::uint64_t>::max()}});
  SourceItemReader reader(file_system);
  reader.Open("FR.TXT");
  const GeneratedSource& source = file_system.last_opened();
  EXPECT_THROW(reader.ReadCount(), Error);
  // The first buffer already shows more than 20 characters, enough to refuse the item.
  EXPECT_EQ(source.reads(), 1);
}

TEST(SourceItemReaderTest, LinesOfASourceThatCannotBeReadAgain) {
  // A generated source has no identity, as standard input: its lines are
  // counted as it is read, over text closed up around doubled quotes too.
  GeneratingFileSystem file_system({{"2\n\"a\"\"\"\nb, \"\"\"\nc\r\"x", 1}});
  SourceItemReader reader(file_system);
  reader.Open("-");
  EXPECT_EQ(reader.ReadCount(), 2);
  EXPECT_EQ(reader.item_line(), 1);
  EXPECT_EQ(reader.ReadString(), std::optional<std::string_view>("a\""));
  EXPECT_EQ(reader.item_line(), 2);
  EXPECT_EQ(reader.ReadString(), std::optional<std::string_view>("b"));
  EXPECT_EQ(reader.item_line(), 3);
  try {
    reader.ReadString();
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.line(), 5);
  }
}

TEST(SourceItemReaderTest, ASourceThatShrankSinceItWasReadGivesNoLine) {
  // The line of a fault is found by reading the file again; a file cut
  // short meanwhile has no such line, and the message names none.
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", "1\r\n\"a\"x\r\n");
  SourceItemReader reader(file_system);
  reader.Open("FR.TXT");
  // Replaced after Open: the reader goes on with the content it opened, so the count and the fault
  // are still found, but reading the file again gives one byte, short of the fault's position.
  file_system.SetFile("FR.TXT", "1");
  EXPECT_EQ(reader.ReadCount(), 1);
  try {
    reader.ReadString();
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.line(), 0);
    EXPECT_EQ(std::string(error.what()).rfind("FR.TXT: there is text after the closing quote", 0), 0u) << error.what();
  }
}

TEST(SourceItemReaderTest, LineNumbersBeyond32Bits) {
  // A quoted string holding 2^31 + 5 line ends, then one whose closing quote
  // is missing: 2 GiB read, and its lines counted once the message needs one
  // or, when lines were asked for before, as it is read.
  constexpr std::uint64_t kLineEnds = (std::uint64_t{1} << 31) + 5;
  for (const bool count_line_asked : {false, true}) {
    GeneratingFileSystem file_system({{"2\n\"", 1}, {"\n", kLineEnds}, {"\"\r\n\"abc", 1}});
    SourceItemReader reader(file_system);
    reader.Open("FR.TXT");
    EXPECT_EQ(reader.ReadCount(), 2);
    // Asking for a line once switches the reader to counting as it goes; otherwise the count is
    // made when the error needs it. Both ways must agree.
    if (count_line_asked) {
      EXPECT_EQ(reader.item_line(), 1);
    }
    const std::optional<std::string_view> first = reader.ReadString();
    ASSERT_TRUE(first);
    EXPECT_EQ(reader.item_length(), kLineEnds);
    EXPECT_EQ(*first, std::string(SourceItemReader::kMaxKeptLength, '\n'));
    try {
      reader.ReadString();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.line(), static_cast<std::int64_t>(kLineEnds) + 3) << count_line_asked;
      EXPECT_EQ(error.message(), "a string starts with a double quote on this line but its closing quote is missing");
    }
  }
}

// The second argument is how many characters to look at. A CR counts as soon as it is within them,
// so "a\r" gives 1, and the LF that follows adds nothing. An offset past the end of the text stops
// at its end.
TEST(LineEndsTest, LineEndsBeforeCountsCrLfOnce) {
  EXPECT_EQ(LineEndsBefore("a\r\nb", 4), 1);
  EXPECT_EQ(LineEndsBefore("a\r\nb", 2), 1);
  EXPECT_EQ(LineEndsBefore("\n\n\r\r", 4), 4);
  EXPECT_EQ(LineEndsBefore("\r\n\r\n", 3), 2);
  EXPECT_EQ(LineEndsBefore("abc", 99), 0);
}

TEST(LineEndsTest, CountsAsALookAtEachByteDoes) {
  // Long enough that the counts of many words are added up before they are
  // summed, CR LF pairs across every edge between words.
  std::mt19937 random(3);
  // CR and LF are each drawn twice as often as an "a" or a "b", which makes pairs, lone line ends
  // and runs of them frequent.
  const std::string bytes = "\r\n\r\nab";
  std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
  // Lengths around 8 meet the edge of one word. 2040 is 255 words of 8 bytes, and 255 is the most
  // a byte can hold, so its neighbours test sums kept per byte just before and after they are
  // full.
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 17u, 2039u, 2040u, 2041u, 2048u, 4097u, 20000u}) {
    std::string text(length, 'a');
    for (char& c : text) c = bytes[pick(random)];
    // `before` is the character ahead of the text, as when a buffer continues an earlier one: an
    // LF at the start is not counted after '\r', because the CR already was, but is after '\0' or
    // '\n'.
    for (const char before : {'\0', '\r', '\n'}) {
      std::int64_t expected = 0;
      for (std::size_t i = 0; i < text.size(); ++i) expected += IsLineEnd(i == 0 ? before : text[i - 1], text[i]) ? 1 : 0;
      EXPECT_EQ(CountLineEnds(text, before), expected) << "length " << length << ", before " << int{before};
    }
    // Every byte a line end: each byte's sum at its largest.
    EXPECT_EQ(CountLineEnds(std::string(length, '\n'), '\0'), static_cast<std::int64_t>(length));
  }
}

TEST(LineEndsTest, LineWithinAnItemIsKnownOnlyWhenTheItemsIs) {
  EXPECT_EQ(LineWithin(3, "a\r\nb\nc", 6), 5);
  EXPECT_EQ(LineWithin(0, "a\r\nb\nc", 6), 0);
}

}  // namespace
}  // namespace lgz
