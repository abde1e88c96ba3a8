#ifndef LGZ_CLI_CONSOLE_CODE_PAGE_H_
#define LGZ_CLI_CONSOLE_CODE_PAGE_H_

// Windows only: lgz writes UTF-8, which the console shows as such once its
// output code page is UTF-8. The console is the shell's and outlives lgz,
// and the programs run in it after lgz read their output by its code page:
// the code page is put back as it was when lgz ends, after an error as
// after a success, and on Ctrl+C, Ctrl+Break or the console's closing. The
// input code page, by which standard input is read, is never changed.
namespace lgz::cli {

class Utf8ConsoleOutput {
 public:
  Utf8ConsoleOutput();
  Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
  Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;
  ~Utf8ConsoleOutput();
};

}  // namespace lgz::cli

#endif  // LGZ_CLI_CONSOLE_CODE_PAGE_H_
