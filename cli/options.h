#ifndef LGZ_CLI_OPTIONS_H_
#define LGZ_CLI_OPTIONS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lgz::cli {

// One option as getopt_long knows it: a short name, a long name or both.
struct OptionSpec {
  char short_name = '\0';      // '\0': none
  std::string_view long_name;  // without "--"; empty: none
  bool takes_value = false;
  // Called with the option's value (empty for one that takes none), in the
  // order of the arguments.
  std::function<void(const std::string& value)> apply;
};

// Takes the options out of `arguments` with getopt_long's habits and
// returns the operands, in their order. Options may stand anywhere: short
// ones bundled ("-qv") and with their value attached ("-oOUT") or next;
// long ones as "--name=value" or "--name value", and shortened to any
// prefix that names one option only. "--" ends the options, and "-" is an
// operand. Throws UsageError for an unknown or ambiguous option, a value
// missing or given to an option that takes none.
std::vector<std::string> ParseOptions(const std::vector<std::string>& arguments,
                                      const std::vector<OptionSpec>& options);

}  // namespace lgz::cli

#endif  // LGZ_CLI_OPTIONS_H_
