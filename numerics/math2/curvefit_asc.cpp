// TCurveFit: export and import of the pairs as an ASC data file.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/KYT_filesys.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_math2.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

constexpr Integer InvalidNumber = 106;  // the run-time's code for an unreadable number

// The next name of the file (ParseQuotedName, quote character '"'); false when the file ends
// inside a quoted name or before a name began.
bool ReadName(TextFile& F) {
  String Name;
  TQuotedStrState State = vsStart;
  while (!F.Eof())
    if (ParseQuotedName(F.ReadChar(), u'"', Name, State)) return true;
  // An unquoted name that runs to the end of the file ends there.
  return State == vsNormal;
}

// The next number of the file; false at the end of the file or for a word that is no number.
bool ReadNumber(TextFile& F, Double& Value) {
  if (F.SeekEof()) return false;
  try {
    Value = F.ReadReal();
  } catch (const EInOutError& e) {
    if (e.ErrorCode != InvalidNumber) throw;
    return false;
  }
  return true;
}

}  // namespace

String TCurveFit::ExportAsASC(const String& FName, const String& Comment, Integer Precision) {
  // The reader takes neither NAN nor an infinity: such a pair is not written at all.
  for (Integer i = 1; i <= FNumData; ++i)
    if (!std::isfinite(FData->GetVal(1, i)) || !std::isfinite(FData->GetVal(2, i)))
      return u"TCurveFit.ExportAsASC: pair " + IntToStr(i) + u" holds no finite number";
  // 8-bit text without an escape: a character the code page lacks is refused, nothing written.
  String Title = detail::ASCTitleLine(Comment);
  if (String Problem = CodePageTextProblem(Title, u"TCurveFit.ExportAsASC: title");
      !Problem.empty())
    return Problem;
  if (Title.empty()) Title = u"Exported by KYT TCurveFit component: " + FName;
  try {
    TextFile F;
    F.AssignFile(FName);
    F.Rewrite();
    F.WriteLn(Title);
    F.WriteLn(u"2\t;nr. of columns");
    F.WriteLn(IntToStr(FNumData) + u"\t;nr. of rows");
    F.WriteLn(u"FALSE TRUE FALSE\t;row attributes, column names, row names");
    F.WriteLn(u"x   y");
    for (Integer i = 1; i <= FNumData; ++i)
      F.WriteLn(detail::ASCValueText(FData->GetVal(1, i), 1, Precision) + u'\t' +
                detail::ASCValueText(FData->GetVal(2, i), 1, Precision));
    F.CloseFile();
  } catch (const EInOutError& e) {
    return e.Message();  // a previous file stays as it was
  }
  return String();
}

Integer TCurveFit::ImportASC(const String& FName) {
  InvalidateCaches();
  String Title;
  Integer NC = 0, NR = 0;
  bool RowAttrib = false, ColNames = false, RowNames = false, NomVars = false;
  const Integer rc = ReadHeaderOfASC(FName, Title, NC, NR, RowAttrib, ColNames, RowNames, NomVars);
  if (rc != 0) return rc;
  if (NomVars) return -7;
  if (NC != 2)
    throw EKYTMath2Error(u"TCurveFit.ImportASC: number of columns must be 2 (is actually " +
                         IntToStr(NC) + u").");
  // The pairs are read aside: the store, the sums and the count change only once the whole
  // file has been read, and the declared number of rows reserves nothing that the file does
  // not back with data.
  TextFile F;
  F.AssignFile(FName);
  F.Reset();
  std::string Line;
  for (Integer i = 0; i < 4; ++i) (void)ReadLnBytes(F, Line);  // LF, CR LF or a CR alone
  if (ColNames)
    for (Integer c = 0; c < NC; ++c)
      if (!ReadName(F)) return -6;
  std::vector<Double> xs, ys;
  for (Integer r = 1; r <= NR; ++r) {
    Double Attr = 0, x = 0, y = 0;
    if (RowAttrib && !ReadNumber(F, Attr)) return -5;
    if (RowNames && !ReadName(F)) return -6;
    if (!ReadNumber(F, x) || !ReadNumber(F, y)) return -6;
    xs.push_back(x);
    ys.push_back(y);
  }
  F.CloseFile();

  FData->Resize(2, NR);
  FSums.fill(0.0);
  for (Integer r = 1; r <= NR; ++r) {
    const Double x = xs[static_cast<std::size_t>(r - 1)], y = ys[static_cast<std::size_t>(r - 1)];
    FData->SetVal(1, r, x);
    FData->SetVal(2, r, y);
    AdjustSums(x, y);
  }
  FNumData = NR;
  return 0;
}

}  // namespace kyt
