/*
 * Goes through the arguments once, from left to right, returning the operands and calling the
 * callback of an option as soon as it is recognized. The loop and Apply share one position: Apply
 * moves it on when an option takes the next argument as its value. Options are looked up in the
 * caller's table, and a failed lookup throws UsageError. By then the callbacks of the options
 * before it have already run.
 */
#include "cli/options.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cli/command_line.h"
#include "format/printable.h"

namespace lgz::cli {
namespace {

std::string LongName(const OptionSpec& option) { return "--" + std::string(option.long_name); }
std::string ShortName(char name) { return std::string{'-', name}; }

// The one option whose long name is `name` or, failing that, starts with it.
const OptionSpec& FindLong(std::string_view name, const std::vector<OptionSpec>& options) {
  // A full name has to win before prefixes are tried: with options "fill" and "fill-all", "--fill"
  // would otherwise be ambiguous.
  const auto exact = std::find_if(options.begin(), options.end(),
                                  [name](const OptionSpec& option) { return option.long_name == name; });
  if (exact != options.end()) return *exact;
  // Pointers into `options`, not copies, so the reference returned stays good as long as the table
  // does.
  std::vector<const OptionSpec*> candidates;
  for (const OptionSpec& option : options) {
    if (!option.long_name.empty() && option.long_name.starts_with(name)) candidates.push_back(&option);
  }
  const std::string typed = Printable("--" + std::string(name));
  if (candidates.empty()) throw UsageError("unknown option '" + typed + "'");
  if (candidates.size() > 1) {
    std::string message = "option '" + typed + "' is ambiguous; possibilities:";
    for (const OptionSpec* candidate : candidates) message += " '" + LongName(*candidate) + "'";
    throw UsageError(message);
  }
  return *candidates.front();
}

const OptionSpec& FindShort(char name, const std::vector<OptionSpec>& options) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [name](const OptionSpec& option) { return option.short_name == name; });
  if (found == options.end()) throw UsageError("unknown option '" + Printable(ShortName(name)) + "'");
  return *found;
}

// Good for one run, as the position is never set back; both vectors must outlive it.
class Parser {
 public:
  Parser(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& options)
      : arguments_(arguments), options_(options) {}

  std::vector<std::string> Run() {
    std::vector<std::string> operands;
    bool options_ended = false;
    while (next_ < arguments_.size()) {
      // The position moves on before the argument is handled, so that Apply finds a separate value
      // at next_.
      const std::string& argument = arguments_[next_++];
      if (options_ended || argument == "-" || !argument.starts_with('-')) {
        operands.push_back(argument);
      } else if (argument == "--") {
        options_ended = true;
      } else if (argument.starts_with("--")) {
        TakeLong(std::string_view(argument).substr(2));
      } else {
        TakeShorts(std::string_view(argument).substr(1));
      }
    }
    return operands;
  }

 private:
  void TakeLong(std::string_view text) {
    // Only the first "=" splits: "--name=a=b" has the value "a=b". Without one, `equals` is npos
    // and substr takes the whole text as the name.
    const std::size_t equals = text.find('=');
    const OptionSpec& option = FindLong(text.substr(0, equals), options_);
    std::optional<std::string> attached;
    if (equals != std::string_view::npos) attached = std::string(text.substr(equals + 1));
    // An empty value counts as given, so "--name=" is refused here too.
    if (!option.takes_value && attached) throw UsageError("option '" + LongName(option) + "' takes no value");
    Apply(option, LongName(option), std::move(attached));
  }

  // "-qv", "-oOUT", "-qoOUT": options up to the first that takes a value,
  // which takes the rest.
  void TakeShorts(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const OptionSpec& option = FindShort(text[i], options_);
      if (option.takes_value) {
        // Stays unset when the option is the last letter, as in "-qo OUT"; Apply then takes "OUT".
        std::optional<std::string> attached;
        if (i + 1 < text.size()) attached = std::string(text.substr(i + 1));
        Apply(option, ShortName(option.short_name), std::move(attached));
        return;
      }
      Apply(option, ShortName(option.short_name), std::nullopt);
    }
  }

  // `shown` is the option as the user wrote it, for messages.
  void Apply(const OptionSpec& option, const std::string& shown, std::optional<std::string> attached) {
    std::string value;
    if (option.takes_value) {
      // An attached value is used even when empty, so "--name=" fails below rather than swallowing
      // the next argument. A separate value is taken whatever it looks like: in "-o -q", "-q" is
      // the value.
      if (attached) {
        value = std::move(*attached);
      } else if (next_ < arguments_.size()) {
        value = arguments_[next_++];
      }
      if (value.empty()) throw UsageError("option '" + shown + "' needs a value");
    }
    option.apply(value);
  }

  const std::vector<std::string>& arguments_;
  const std::vector<OptionSpec>& options_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<std::string> ParseOptions(const std::vector<std::string>& arguments,
                                      const std::vector<OptionSpec>& options) {
  return Parser(arguments, options).Run();
}

}  // namespace lgz::cli
