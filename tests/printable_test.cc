/*
 * Checks that text taken from files and paths is shown with its control bytes escaped, and how a
 * path, a line number and a message are joined into one diagnostic. What counts as printable
 * depends on the C locale, which belongs to the whole process, so the Printable tests set it
 * through a guard object first. The last test runs a conversion on an in-memory file system to see
 * the same escaping inside a real error message.
 */
#include "format/printable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "format/error.h"
#include "jobs/scramble_language_file.h"
#include "platform/testing/memory_file_system.h"

namespace lgz {
namespace {

// Runs a test in a locale, and puts the program's own back afterwards.
class InLocale {
 public:
  explicit InLocale(const char* name) : ok_(std::setlocale(LC_ALL, name) != nullptr) {}
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;
  // Goes back to "C", the locale a C program starts in, not to the one before, so guards must not
  // be nested.
  ~InLocale() { std::setlocale(LC_ALL, "C"); }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// A locale that reads UTF-8. Windows reads the program's text as UTF-8
// whatever the locale, and its C runtime has no UTF-8 locale to set.
#ifdef _WIN32
constexpr char kUtf8[] = "C";
#else
constexpr char kUtf8[] = "C.UTF-8";
#endif

TEST(PrintableTest, EscapesWhatWouldChangeATerminalAndKeepsTheRest) {
  const struct {
    const char* locale;
    // A std::string, since one case holds a NUL byte that would end a C string early.
    std::string text;
    std::string shown;
  } cases[] = {
      {"C", "FR.TXT", "FR.TXT"},
      {"C", std::string("ab\0cd", 5), "ab\\0cd"},
      {"C", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"C", "\x1B[2J", "\\x1B[2J"},
      {"C", "two\nlines\r", "two\\nlines\\r"},
      {"C", "tab\there", "tab\\there"},
      {"C", "del\x7F", "del\\x7F"},
      // The edges of the C0 controls: the last is escaped, a space is not.
      {"C", "unit\x1F sep", "unit\\x1F sep"},
      {"C", "back\\slash", "back\\slash"},
#ifndef _WIN32
      {"C", "Caf\xC3\xA9", "Caf\\xC3\\xA9"},
#endif
      {kUtf8, "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {kUtf8, "caf\xE9", "caf\\xE9"},
      {kUtf8, "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      // A C1 control, the terminal's one-byte escape, is no printable character.
      {kUtf8, "\xC2\x9B" "2J", "\\xC2\\x9B2J"},
      {kUtf8, "cut \xE4\xB8", "cut \\xE4\\xB8"},
  };
  for (const auto& c : cases) {
    const InLocale locale(c.locale);
    // The skip leaves the whole test, not just this case; the "C" rows come first, so they have
    // been checked by then.
    if (!locale.ok()) GTEST_SKIP() << "no locale " << c.locale << " here";
    EXPECT_EQ(Printable(c.text), c.shown) << c.locale << ": " << c.shown;
  }
}

TEST(PrintableTest, LongTextIsCutWithAnEllipsisNeverInsideACharacterOrEscape) {
  const InLocale locale(kUtf8);
  if (!locale.ok()) GTEST_SKIP() << "no locale " << kUtf8 << " here";
  EXPECT_EQ(Printable(std::string(10, 'a'), 10), std::string(10, 'a'));
  EXPECT_EQ(Printable(std::string(11, 'a'), 10), std::string(10, 'a') + "...");
  // The limit counts bytes of output: nine letters and a two-byte character make 11, so the whole
  // character goes.
  EXPECT_EQ(Printable(std::string(9, 'a') + "\xC3\xA9", 10), std::string(9, 'a') + "...");
  EXPECT_EQ(Printable(std::string(8, 'a') + "\x01", 10), std::string(8, 'a') + "...");
  // Six letters and a four-byte escape make exactly 10, so nothing is cut; with eight letters,
  // above, they make 12.
  EXPECT_EQ(Printable(std::string(6, 'a') + "\x01", 10), std::string(6, 'a') + "\\x01");
  EXPECT_EQ(Printable(std::string(300, 'b')).size(), kMaxPrintable + 3);
}

TEST(DiagnosticTextTest, ShowsPathAndLineSafelyWhateverTheyHold) {
  EXPECT_EQ(DiagnosticText("FR.TXT", 0, "cannot open the file"), "FR.TXT: cannot open the file");
  EXPECT_EQ(DiagnosticText("FR.TXT", 7, "m"), "FR.TXT:7: m");
  // Too large for 32 bits, so the line number needs a wider type.
  EXPECT_EQ(DiagnosticText("FR.TXT", 5000000000, "m"), "FR.TXT:5000000000: m");
  EXPECT_EQ(DiagnosticText("a\nFR.TXT:1: forged", 0, "m"), "a\\nFR.TXT:1: forged: m");
  const std::string long_path = std::string(3000, 'p') + "/FR.TXT";
  // Unlike quoted text, a path is never shortened here.
  EXPECT_EQ(DiagnosticText(long_path, 0, "m"), long_path + ": m");
}

TEST(DiagnosticTextTest, ItemsQuotedInMessagesAreEscaped) {
  MemoryFileSystem file_system;
  file_system.SetFile("FR.TXT", std::string("ab\0cd\r\n\"x\"\r\n", 12));
  try {
    ConvertLanguageFile("", "FR.TXT", {}, file_system);
    ADD_FAILURE() << "a count of \"ab\\0cd\" was taken";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("\"ab\\0cd\""), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace lgz
