// Text search and splitting as an application uses them: the pattern matcher TGrep finding
// every measurement in a line, its report of a bad pattern, and Tokenize cutting a record into
// fields (empty fields kept, escaped separators left in place).
#include <cstdio>
#include <string>

#include "core/KYT_stringl.h"

using namespace kyt;

namespace {
std::string U8(const String& s) {
  return StringToUtf8(s);
}

// Every match from position 1 on: each search starts after the end of the previous match.
// Positions count from 1; the end is inclusive.
void ShowMatches(TGrep& Grep, const String& Line) {
  Grep.SetSearchStartPos(1);
  Integer Pos = 0;
  while (Grep.MatchString(Line, Pos)) {
    const Integer From = Grep.MatchStartPos(), To = Grep.MatchEndPos();
    std::printf("  at %2d..%2d: \"%s\"\n", From, To,
                U8(Line.substr(From - 1, To - From + 1)).c_str());
    Grep.SetSearchStartPos(To + 1);
  }
}
}  // namespace

int main() {
  const String Line = u"bolt M8: length 40 mm, thread 1.25 MM, head 13 mm";
  std::printf("text: %s\n", U8(Line).c_str());

  // One or more digits, a blank, then "mm".
  TGrep Grep;
  Grep.SetName(u"Grep");  // error messages name the component
  Grep.SetRegExp(u"[0-9]+ mm");
  std::printf("pattern \"%s\" (%d tokens: a set with +, then the literal \" mm\"):\n",
              U8(Grep.RegExp()).c_str(), Grep.NrOfRegExpTokens());
  ShowMatches(Grep, Line);
  std::printf("  (\"1.25 MM\" is not found: the case differs, and '.' is no digit)\n");

  Grep.SetIgnoreCase(true);
  Grep.SetRegExp(u"[0-9.]+ mm");
  std::printf("pattern \"%s\", case ignored:\n", U8(Grep.RegExp()).c_str());
  ShowMatches(Grep, Line);

  // A pattern may not start with a quantifier; the component names the fault.
  try {
    Grep.SetRegExp(u"*mm");
  } catch (const EKYTStringlError& e) {
    std::printf("bad pattern \"*mm\": %s\n", e.what());
  }

  // Tokenize keeps empty fields: two separators in a row give an empty token.
  TOpenStringArray Tokens;
  const Integer n = Tokenize(u"red;green;;blue", u";", Tokens);
  std::printf("\nTokenize(\"red;green;;blue\", \";\"): %d tokens:", n);
  for (const String& t : Tokens) std::printf(" [%s]", U8(t).c_str());
  std::printf("\n");
  // With an escape character, "\;" stays inside a field as ";".
  Tokenize(u"a\\;b;c", u";", u'\\', Tokens);
  std::printf("Tokenize(\"a\\;b;c\", \";\", escape '\\'): %zu tokens:", Tokens.size());
  for (const String& t : Tokens) std::printf(" [%s]", U8(t).c_str());
  std::printf("\n");
  return 0;
}
