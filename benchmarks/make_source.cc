// Writes a language source made up for measuring:
//   lgz_make_source PATH MIN_LENGTH MAX_LENGTH [COUNT [SEED [QUOTE_EVERY [utf8]]]]
// with COUNT strings (32766 unless given) of MIN_LENGTH to MAX_LENGTH
// bytes each, made from SEED (1), with a double quote every QUOTE_EVERY
// bytes (none, 0), in Latin-1 or, given utf8, in UTF-8.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "benchmarks/source_generator.h"

namespace {

template <typename Number>
bool Parse(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  lgz::bench::SourceShape shape;
  if (argc == 8) shape.utf8 = std::string_view(argv[7]) == "utf8";
  if (argc < 4 || argc > 8 || (argc == 8 && !shape.utf8) || !Parse(argv[2], shape.min_length) || !Parse(argv[3], shape.max_length) ||
      shape.min_length > shape.max_length || (argc > 4 && !Parse(argv[4], shape.count)) ||
      (argc > 5 && !Parse(argv[5], shape.seed)) || (argc > 6 && !Parse(argv[6], shape.quote_every))) {
    std::cerr << "usage: lgz_make_source PATH MIN_LENGTH MAX_LENGTH [COUNT [SEED [QUOTE_EVERY [utf8]]]]\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  lgz::bench::GenerateSource(shape, [&out](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
