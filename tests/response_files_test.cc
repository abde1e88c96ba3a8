/*
 * Checks how response files become command-line arguments, from the splitting of one text up to
 * the expansion of a whole command line. The splitting rules are tested on plain strings, without
 * a file system. The expansion tests then put files in a MemoryFileSystem and look at where their
 * arguments land. An unclosed quote and an unreadable file must both surface as UsageError, with a
 * message naming the file as the user typed it, @ included.
 */
#include "cli/response_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/testing/memory_file_system.h"

namespace lgz::cli {
namespace {

TEST(ResponseFilesTest, ArgumentsAsTheQuotingRulesGiveThem) {
  const struct {
    const char* rule;
    std::string text;
    std::vector<std::string> arguments;
  } cases[] = {
      {"white space of every kind separates", " FR.TXT\tDE.TXT\r\nES.TXT\nIT.TXT\r PL.TXT\v\f",
       {"FR.TXT", "DE.TXT", "ES.TXT", "IT.TXT", "PL.TXT"}},
      {"nothing holds no argument", "", {}},
      {"white space only holds none", " \r\n\t", {}},
      {"quotes keep spaces", "\"lang files/FR 2.TXT\" DE.TXT", {"lang files/FR 2.TXT", "DE.TXT"}},
      {"quotes keep line ends", "\"a\r\nb.TXT\" \"c\nd.TXT\"", {"a\r\nb.TXT", "c\nd.TXT"}},
      {"a doubled quote in quotes is one", "\"say \"\"hi\"\".TXT\"", {"say \"hi\".TXT"}},
      {"quoted and unquoted parts make one argument", "lang/\"FR 1\".TXT", {"lang/FR 1.TXT"}},
      {"an empty quoted argument", "\"\" FR.TXT", {"", "FR.TXT"}},
      {"a quote ending the text closes its part", "\"FR.TXT\"", {"FR.TXT"}},
      {"backslashes are ordinary", "C:\\lang\\FR.TXT \"\\\\server\\share\\DE.TXT\"",
       {"C:\\lang\\FR.TXT", "\\\\server\\share\\DE.TXT"}},
      {"single quotes are ordinary", "it's.TXT", {"it's.TXT"}},
      {"an @ inside is a name", "@other.rsp", {"@other.rsp"}},
      {"bytes beyond ASCII are kept", "caf\xC3\xA9.TXT", {"caf\xC3\xA9.TXT"}},
  };
  // The second argument is the file's name, which matters only to the error message tested below.
  for (const auto& c : cases) EXPECT_EQ(ResponseFileArguments(c.text, "list"), c.arguments) << c.rule;
}

TEST(ResponseFilesTest, AQuoteThatIsNotClosedIsAUsageError) {
  // In the third text the doubled quote after a stands for one quote character, so the part opened
  // at the start is still open when the text ends. The fourth ends the same way after hi.
  for (const std::string text : {"\"FR.TXT", "FR.TXT \"", "\"a\"\"", "\"say \"\"hi\"\""}) {
    try {
      ResponseFileArguments(text, "list");
      ADD_FAILURE() << text;
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), "a quote in the response file @list is not closed");
    }
  }
}

TEST(ResponseFilesTest, EachResponseFileBeforeTheEndOfOptionsIsReplaced) {
  MemoryFileSystem files;
  files.SetFile("one", "FR.TXT \"D E.TXT\"");
  files.SetFile("two", "-q");
  files.SetFile("empty", "");
  const std::vector<std::string> expanded =
      ExpandResponseFiles({"scramble", "@one", "x", "@empty", "@two", "@", "--", "@one"}, files);
  // Arguments land where their file stood: @one becomes two, @empty vanishes and -q comes after x.
  // A lone @ names no file and stays, as does the @one behind the -- marker.
  EXPECT_EQ(expanded, (std::vector<std::string>{"scramble", "FR.TXT", "D E.TXT", "x", "-q", "@", "--", "@one"}));
}

TEST(ResponseFilesTest, AResponseFileThatCannotBeReadIsAUsageError) {
  MemoryFileSystem files;
  try {
    ExpandResponseFiles({"scramble", "@missing"}, files);
    ADD_FAILURE() << "no error";
  } catch (const UsageError& error) {
    // rfind from position 0 matches only at the start, so the file system's own reason may follow
    // in any wording.
    EXPECT_EQ(std::string(error.what()).rfind("the response file @missing: ", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace lgz::cli
