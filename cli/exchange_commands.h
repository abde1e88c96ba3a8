#ifndef LGZ_CLI_EXCHANGE_COMMANDS_H_
#define LGZ_CLI_EXCHANGE_COMMANDS_H_

#include <istream>
#include <ostream>

#include "cli/command_line.h"
#include "cli/standard_streams.h"

namespace lgz::cli {

// The operands and options of export and import, which take other ones than
// the scrambling commands. Throws UsageError.
void CheckExchangeOperands(const CommandLine& command_line);

// Runs export or import; returns the exit status. `out` gets the file when
// -o is "-", `err` errors, warnings and, when verbose, the result line.
int RunExchange(const CommandLine& command_line, std::istream& in, std::ostream& out, std::ostream& err,
                const StandardStreamFiles& files);

}  // namespace lgz::cli

#endif  // LGZ_CLI_EXCHANGE_COMMANDS_H_
