#ifndef LGZ_TESTS_SUPPORT_RUN_PROGRAM_H_
#define LGZ_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <filesystem>
#include <string>
#include <vector>

namespace lgz::testing {

struct ProgramOutcome {
  int status;  // the exit status; -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` (text as PathText gives it) in `folder`,
// with nothing on its standard input, and gathers what it wrote. Its output
// goes through files named .out and .err in `folder`, removed afterwards.
ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder);

#ifdef _WIN32
// As RunProgram, with `arguments`, the command line after the program's
// name, given as it is: quotes, wildcards and all.
ProgramOutcome RunProgramWithCommandLine(const std::filesystem::path& program, const std::wstring& arguments,
                                         const std::filesystem::path& folder);
#endif

}  // namespace lgz::testing

#endif  // LGZ_TESTS_SUPPORT_RUN_PROGRAM_H_
