// show_strings FILE [KEY BIAS]: the count and strings of a scrambled
// language file, one to a line; exit 1 with lgz's message when it is damaged.
#include <lgz/reader.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
  try {
    const lgz::LanguageFile file =
        argc == 2 ? lgz::ReadLanguageFile(argv[1])
                  : lgz::ReadLanguageFile(argv[1], lgz::ScrambleSettings{static_cast<std::uint8_t>(std::atoi(argv[2])),
                                                                         static_cast<std::int16_t>(std::atoi(argv[3]))});
    std::cout << file.count << '\n';
    for (const std::string& text : file.strings) std::cout << text << '\n';
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
