#ifndef LGZ_WINDOW_RULES_TEXTS_H_
#define LGZ_WINDOW_RULES_TEXTS_H_

#include <cstdint>
#include <string>

#include "window_rules/source_state.h"

// What the window says, in the same words whatever draws it. Texts are in
// the locale's encoding, which is UTF-8 wherever a window of ours runs.
namespace lgz::window {

inline constexpr char kCaption[] = "Encrypt Language Files";
// The status line before the first scrambling, during one, and after one.
inline constexpr char kFirstText[] = "Double Click on a file to encrypt it";
inline constexpr char kWorkingText[] = "Working...";
inline constexpr char kDoneText[] = "Done.  Double Click another file to encrypt it.";

// "1 string", "6 strings".
std::string StringCount(std::int64_t count);

// What a scrambling wrote, for the status line's tooltip: "FR.TXT → /home/ana/FR.lgz: 6 strings".
std::string ScrambledText(const std::string& source_name, const std::string& target_path, std::int64_t strings);

// The notices about the listed folder `folder`, named as the lists name it
// or by its whole path: it cannot be listed for `cause`, or no watch follows
// it.
std::string CannotListText(const std::string& folder, const std::string& cause);
std::string NotWatchedText(const std::string& folder);

// A source's state in words, for tooltips and assistive technology.
std::string SourceStateText(SourceState state);

}  // namespace lgz::window

#endif  // LGZ_WINDOW_RULES_TEXTS_H_
