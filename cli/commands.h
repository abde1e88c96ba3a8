#ifndef LGZ_CLI_COMMANDS_H_
#define LGZ_CLI_COMMANDS_H_

#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/standard_streams.h"

namespace lgz::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Says on `err` what is wrong with the command line and where help is;
// returns kExitUsage.
int ReportUsageError(std::ostream& err, const UsageError& error);

// Runs lgz with the arguments after the program name; returns the exit
// status. `in` is the source "-"; `out` gets report lines and the files
// written to standard output, `err` errors, warnings and statistics. A
// failure to write either stream makes the status 1. `files` are the files
// that `in` reads and `out` writes, if they are files: neither is ever
// replaced by what lgz writes, nor read while lgz writes into it. The
// files named go through `file_system`.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, std::istream& in = std::cin,
        const StandardStreamFiles& files = {}, FileSystem& file_system = FileSystem::Default());

}  // namespace lgz::cli

#endif  // LGZ_CLI_COMMANDS_H_
