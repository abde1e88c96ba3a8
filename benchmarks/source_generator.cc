#include "benchmarks/source_generator.h"

#include <array>
#include <random>

#include "format/source_writer.h"

namespace lgz::bench {
namespace {

constexpr std::size_t kPieceSize = 1 << 20;

// Words of the languages the tool serves, in Latin-1: the accented letters
// are single bytes from 0xC0 up.
constexpr std::array<std::string_view, 24> kWords = {
    "Fichier",     "ouvrir",       "enregistrer", "caf\xE9",       "cr\xE8me",  "pr\xEAt",
    "\xE9l\xE8ve", "fa\xE7" "ade", "na\xEFve",    "Gr\xF6\xDF" "e", "\xFC" "ber", "M\xFC" "nchen",
    "Stra\xDF" "e", "se\xF1or",     "ma\xF1" "ana", "canci\xF3n",   "a\xF1o",    "coraz\xF3n",
    "Datei",       "Fenster",      "schlie\xDF" "en", "\xC0" " bient\xF4t", "d\xE9j\xE0", "ni\xF1o"};

std::string MakeText(std::size_t length, std::size_t quote_every, std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> word(0, kWords.size() - 1);
  std::uniform_int_distribution<int> comma(0, 5);
  std::string text;
  text.reserve(length + 16);
  while (text.size() < length) {
    text.append(kWords[word(random)]);
    text.append(comma(random) == 0 ? ", " : " ");
  }
  text.resize(length);
  if (quote_every != 0) {
    for (std::size_t at = quote_every - 1; at < length; at += quote_every) text[at] = '"';
  }
  return text;
}

}  // namespace

void GenerateSource(const SourceShape& shape, const std::function<void(std::string_view)>& write) {
  std::mt19937 random(shape.seed);
  std::uniform_int_distribution<std::size_t> length(shape.min_length, shape.max_length);
  std::string piece;
  AppendCountLine(piece, shape.count);
  for (std::int32_t number = 1; number <= shape.count; ++number) {
    AppendStringLine(piece, MakeText(length(random), shape.quote_every, random));
    if (piece.size() >= kPieceSize) {
      write(piece);
      piece.clear();
    }
  }
  write(piece);
}

std::string GenerateSource(const SourceShape& shape) {
  std::string source;
  GenerateSource(shape, [&source](std::string_view piece) { source.append(piece); });
  return source;
}

}  // namespace lgz::bench
