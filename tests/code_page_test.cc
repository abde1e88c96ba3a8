#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lgz {
namespace {

// How a language source in an encoding would be read: as it is, or not at
// all, since its separators are not the bytes of ASCII or since, although
// they are, its shift states let other characters have those bytes.
enum class Source { kRead, kOtherSeparators, kShiftStates };

struct SourceEncodingRow {
  std::string encoding;
  Source source;
};

void ExpectSourceEncodings(const std::vector<SourceEncodingRow>& rows) {
  for (const SourceEncodingRow& row : rows) {
    const bool keeps_separators = KeepsAsciiSeparators(row.encoding);
    EXPECT_EQ(keeps_separators, row.source != Source::kOtherSeparators) << row.encoding;
    if (keeps_separators) {
      EXPECT_EQ(HasShiftStates(row.encoding), row.source == Source::kShiftStates) << row.encoding;
    }
  }
}

// The double-byte code pages among them have no shift states, and the
// second bytes of their characters are never separators: their sources are
// read as they are.
TEST(CodePageTest, CodePagesEveryPlatformOffers) {
  ExpectSourceEncodings({
      {"UTF-8", Source::kRead},
      {"CP1252", Source::kRead},
      {"CP932", Source::kRead},
      {"CP936", Source::kRead},
      {"CP949", Source::kRead},
      {"CP950", Source::kRead},
  });
}

#ifndef _WIN32
// The code pages only iconv offers, among them the ISO-2022 family, whose
// shifted runs write characters with the bytes of ASCII: "\u25A1" is 22 22,
// a doubled quote, in ISO-2022-JP; ISO-2022-KR and UTF-7 have them too, but
// even the separators come out otherwise there. Others keep a character
// back to see whether the next combines with it (BIG5-HKSCS, TSCII), which
// is no shift.
TEST(CodePageTest, CodePagesOnlyIconvOffers) {
  ExpectSourceEncodings({
      {"ISO-8859-5", Source::kRead}, {"KOI8-R", Source::kRead}, {"SHIFT_JIS", Source::kRead},
      {"SHIFT_JISX0213", Source::kRead}, {"EUC-JP", Source::kRead}, {"EUC-JISX0213", Source::kRead},
      {"GBK", Source::kRead}, {"GB18030", Source::kRead}, {"BIG5", Source::kRead}, {"BIG5-HKSCS", Source::kRead},
      {"EUC-KR", Source::kRead}, {"JOHAB", Source::kRead}, {"EUC-TW", Source::kRead}, {"TSCII", Source::kRead},
      {"ISO-2022-JP", Source::kShiftStates}, {"ISO-2022-JP-2", Source::kShiftStates},
      {"ISO-2022-JP-3", Source::kShiftStates}, {"ISO-2022-CN", Source::kShiftStates},
      {"ISO-2022-CN-EXT", Source::kShiftStates}, {"ISO-2022-KR", Source::kOtherSeparators},
      {"UTF-7", Source::kOtherSeparators}, {"UTF-16", Source::kOtherSeparators}, {"IBM037", Source::kOtherSeparators},
  });
}
#endif

}  // namespace
}  // namespace lgz
