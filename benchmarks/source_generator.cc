#include "benchmarks/source_generator.h"

#include <array>
#include <random>
#include <span>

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

// The same in UTF-8, and words of Russian and Japanese, each string in one
// of the three languages. Japanese has no spaces between words; here it has
// them all the same, as it has commas.
constexpr std::array<std::string_view, 12> kFrench = {
    "Fichier", "ouvrir", "enregistrer", "caf\xC3\xA9", "cr\xC3\xA8me", "pr\xC3\xAAt", "\xC3\xA9l\xC3\xA8ve",
    "fa\xC3\xA7" "ade", "na\xC3\xAFve", "\xC3\x80 bient\xC3\xB4t", "d\xC3\xA9j\xC3\xA0", "fen\xC3\xAAtre"};
constexpr std::array<std::string_view, 12> kRussian = {
    "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB",                       // Файл
    "\xD0\xBE\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C",  // открыть
    "\xD1\x81\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C",  // сохранить
    "\xD0\xBE\xD0\xBA\xD0\xBD\xD0\xBE",                       // окно
    "\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0",           // правка
    "\xD0\xB2\xD0\xB8\xD0\xB4",                               // вид
    "\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0",    // справка
    "\xD0\xB3\xD0\xBE\xD1\x82\xD0\xBE\xD0\xB2\xD0\xBE",           // готово
    "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",           // ошибка
    "\xD0\xB4\xD0\xB0",                                       // да
    "\xD0\xBD\xD0\xB5\xD1\x82",                               // нет
    "OK"};
constexpr std::array<std::string_view, 12> kJapanese = {
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB",  // ファイル
    "\xE9\x96\x8B\xE3\x81\x8F",                          // 開く
    "\xE4\xBF\x9D\xE5\xAD\x98",                          // 保存
    "\xE7\xB7\xA8\xE9\x9B\x86",                          // 編集
    "\xE8\xA1\xA8\xE7\xA4\xBA",                          // 表示
    "\xE3\x83\x98\xE3\x83\xAB\xE3\x83\x97",              // ヘルプ
    "\xE5\xAE\x8C\xE4\xBA\x86",                          // 完了
    "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC",              // エラー
    "\xE3\x81\xAF\xE3\x81\x84",                          // はい
    "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88",              // いいえ
    "\xE3\x82\xA6\xE3\x82\xA3\xE3\x83\xB3\xE3\x83\x89\xE3\x82\xA6",  // ウィンドウ
    "OK"};

// Whole characters only: a string cut to its length ends before the
// character that the length would cut, and the rest is filled with spaces.
void CutToLength(std::string& text, std::size_t length, bool utf8) {
  std::size_t end = length;
  if (utf8) {
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  text.resize(end);
  text.resize(length, ' ');
}

std::string MakeText(std::size_t length, const SourceShape& shape, std::mt19937& random) {
  const std::size_t quote_every = shape.quote_every;
  std::span<const std::string_view> words = kWords;
  if (shape.utf8) {
    static constexpr std::array<std::span<const std::string_view>, 3> kLanguages = {kFrench, kRussian, kJapanese};
    words = kLanguages[std::uniform_int_distribution<std::size_t>(0, kLanguages.size() - 1)(random)];
  }
  std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> comma(0, 5);
  std::string text;
  text.reserve(length + 16);
  while (text.size() < length) {
    text.append(words[word(random)]);
    text.append(comma(random) == 0 ? ", " : " ");
  }
  CutToLength(text, length, shape.utf8);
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
    AppendStringLine(piece, MakeText(length(random), shape, random));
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
