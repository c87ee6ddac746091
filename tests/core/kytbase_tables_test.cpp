// The shared text tables: entries in every language, the bounds of the short texts, the
// Windows-1252 storage of accented letters, and the name tables of enumerations.
#include <gtest/gtest.h>

#include "core/KYT_kytbase.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

// N is deduced, so one helper serves tables whose entries have different capacities. View gives
// the stored single-byte text and AnsiToString widens it to UTF-16, which lets accented entries be
// compared with the u"" literals.
template <std::size_t N>
String Str(const ShortString<N>& s) {
  return AnsiToString(s.View());
}

// The where label serves only as the trace printed with a failure. The texts are held as String,
// so both sides of the comparison are of the same type.
struct TextCase {
  const char* where;
  String got;
  String expected;  // written with the compiler's own UTF-16 literals
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong entry. The trace
// lives for one pass of the loop and therefore names only the current case.
void CheckAll(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(c.got, c.expected);
  }
}

// The first index is the language and the second the month, counted from 1. Short names are not
// simply the first three letters: French June is the four-letter "juin", and the language
// lgUnknown has the numbered placeholders M01 to M12.
TEST(KytBaseTables, MonthNamesInEveryLanguage) {
  CheckAll({
      {"MonthShort unknown 1", Str(MonthShort[lgUnknown][1]), u"M01"},
      {"MonthShort unknown 12", Str(MonthShort[lgUnknown][12]), u"M12"},
      {"MonthShort English 5", Str(MonthShort[lgEnglish][5]), u"May"},
      {"MonthShort German 1", Str(MonthShort[lgGerman][1]), u"Jän"},
      {"MonthShort German 3", Str(MonthShort[lgGerman][3]), u"Mär"},
      {"MonthShort German 10", Str(MonthShort[lgGerman][10]), u"Okt"},
      {"MonthShort French 2", Str(MonthShort[lgFrench][2]), u"fév"},
      {"MonthShort French 6", Str(MonthShort[lgFrench][6]), u"juin"},
      {"MonthShort French 8", Str(MonthShort[lgFrench][8]), u"aoû"},
      {"MonthShort French 12", Str(MonthShort[lgFrench][12]), u"déc"},
      {"MonthShort Spanish 1", Str(MonthShort[lgSpanish][1]), u"Ene"},
      {"MonthShort Spanish 12", Str(MonthShort[lgSpanish][12]), u"Dic"},
      {"MonthLong unknown 7", Str(MonthLong[lgUnknown][7]), u"M07"},
      {"MonthLong English 9", Str(MonthLong[lgEnglish][9]), u"September"},
      {"MonthLong German 1", Str(MonthLong[lgGerman][1]), u"Jänner"},
      {"MonthLong German 3", Str(MonthLong[lgGerman][3]), u"März"},
      {"MonthLong French 2", Str(MonthLong[lgFrench][2]), u"février "},
      {"MonthLong French 8", Str(MonthLong[lgFrench][8]), u"août"},
      {"MonthLong Spanish 5", Str(MonthLong[lgSpanish][5]), u"mayo"},
      {"MonthLong Spanish 9", Str(MonthLong[lgSpanish][9]), u"septiembre"},
  });
}

// Week days count from 1 for Monday to 7 for Sunday, as "Mon" at 1 and "So" at 7 show. Number
// words count from 0 instead, so index 12 is "twelve" and needs no shift.
TEST(KytBaseTables, WeekDayAndNumberNamesInEveryLanguage) {
  CheckAll({
      {"WeekDayShort unknown 7", Str(WeekDayShort[lgUnknown][7]), u"D07"},
      {"WeekDayShort English 1", Str(WeekDayShort[lgEnglish][1]), u"Mon"},
      {"WeekDayShort German 7", Str(WeekDayShort[lgGerman][7]), u"So"},
      {"WeekDayShort French 3", Str(WeekDayShort[lgFrench][3]), u"mer"},
      {"WeekDayShort Spanish 6", Str(WeekDayShort[lgSpanish][6]), u"sab"},
      {"WeekDayLong unknown 1", Str(WeekDayLong[lgUnknown][1]), u"D01"},
      {"WeekDayLong English 3", Str(WeekDayLong[lgEnglish][3]), u"Wednesday"},
      {"WeekDayLong German 4", Str(WeekDayLong[lgGerman][4]), u"Donnerstag"},
      {"WeekDayLong French 7", Str(WeekDayLong[lgFrench][7]), u"dimanche"},
      {"WeekDayLong Spanish 3", Str(WeekDayLong[lgSpanish][3]), u"miércoles"},
      {"WeekDayLong Spanish 6", Str(WeekDayLong[lgSpanish][6]), u"sábado"},
      {"NumWords unknown 0", Str(NumWords[lgUnknown][0]), u"N00"},
      {"NumWords English 12", Str(NumWords[lgEnglish][12]), u"twelve"},
      {"NumWords German 5", Str(NumWords[lgGerman][5]), u"fünf"},
      {"NumWords German 12", Str(NumWords[lgGerman][12]), u"zwölf"},
      {"NumWords French 0", Str(NumWords[lgFrench][0]), u"zéro"},
      {"NumWords French 1", Str(NumWords[lgFrench][1]), u"un"},
      {"NumWords Spanish 4", Str(NumWords[lgSpanish][4]), u"cuatro"},
  });
}

TEST(KytBaseTables, LanguageNamesAndCodes) {
  CheckAll({
      {"unknown/unknown", Str(LanguageID[lgUnknown][lgUnknown]), u"???"},
      {"unknown/German", Str(LanguageID[lgUnknown][lgGerman]), u"???"},
      {"Spanish/unknown", Str(LanguageID[lgSpanish][lgUnknown]), u"???"},
      {"English/Spanish", Str(LanguageID[lgEnglish][lgSpanish]), u"Spanish"},
      {"German/French", Str(LanguageID[lgGerman][lgFrench]), u"französisch"},
      {"French/French", Str(LanguageID[lgFrench][lgFrench]), u"français"},
      {"Spanish/English", Str(LanguageID[lgSpanish][lgEnglish]), u"inglés"},
      {"Spanish/German", Str(LanguageID[lgSpanish][lgGerman]), u"alemán"},
      {"ISO 2 unknown", Str(ISO639_2Char[lgUnknown]), u"??"},
      {"ISO 2 German", Str(ISO639_2Char[lgGerman]), u"de"},
      {"ISO 3 unknown", Str(ISO639_3Char[lgUnknown]), u"???"},
      {"ISO 3 French", Str(ISO639_3Char[lgFrench]), u"fre"},
      {"ISO 3 Spanish", Str(ISO639_3Char[lgSpanish]), u"spa"},
  });
}

// The first value_type steps from the table to one language's row and the second from the row to a
// single short text. MaxLength is then known at compile time, so a changed capacity stops the
// build instead of failing a test.
TEST(KytBaseTables, ShortTextsKeepTheirBoundsAndWindows1252Bytes) {
  static_assert(decltype(MonthShort)::value_type::value_type::MaxLength() == 4);
  static_assert(decltype(MonthLong)::value_type::value_type::MaxLength() == 10);
  static_assert(decltype(WeekDayShort)::value_type::value_type::MaxLength() == 3);
  static_assert(decltype(NumWords)::value_type::value_type::MaxLength() == 6);
  static_assert(decltype(LanguageID)::value_type::value_type::MaxLength() == 15);
  // "juin" fills its entry exactly.
  EXPECT_EQ(MonthShort[lgFrench][6].Length(), 4u);
  // With a capacity of 4, the four letters of "juin" leave no spare place; a smaller capacity
  // could not hold the full name.
  EXPECT_EQ(MonthShort[lgFrench][6].View(), "juin");
  // One byte per character: a-umlaut is 0xE4 in Windows-1252.
  EXPECT_EQ(MonthShort[lgGerman][1].View(), std::string_view("J\xE4n"));
  // The literal is split after the escape because a hexadecimal escape takes in as many
  // hexadecimal digits as follow. Joined up, the "ce" of "cembre" would be read as part of the
  // number.
  EXPECT_EQ(MonthLong[lgFrench][12].View(), std::string_view("d\xE9"
                                                             "cembre"));
  // The trailing blank of "février " is part of the entry.
  EXPECT_EQ(MonthLong[lgFrench][2].Length(), 8u);
  // The bounds are part of the type: the outer index runs over the language enumerators, the inner
  // one starts at 1 for months and at 0 for number words. Code that loops over a row has to start
  // from Low and not from a fixed 0 or 1.
  static_assert(MonthShort.Low() == lgUnknown && MonthShort.High() == lgSpanish);
  static_assert(MonthShort[lgEnglish].Low() == 1 && NumWords[lgEnglish].Low() == 0);
}

// Each table is indexed by the enumerator itself, so an enumerator inserted in the middle shifts
// the texts after it unless the table is changed too. Most texts repeat the enumerator's spelling;
// DistModeId and CSVDELIMITERIDS hold readable words, and TVarKind::Bool is written in lower case
// as "bool".
TEST(KytBaseTables, EnumerationTexts) {
  const struct {
    const char* where;
    StringView got;
    StringView expected;
  } cases[] = {
      {"xmlVerticalAlignment", xmlVerticalAlignment[vaBottom], u"vaBottom"},
      {"xmlAlignment", xmlAlignment[taRightJustify], u"taRightJustify"},
      {"xmlBkgFill", xmlBkgFill[bfStretch], u"bfStretch"},
      {"xmlBoundingBox", xmlBoundingBox[bbFaces], u"bbFaces"},
      {"xmlColorScheme", xmlColorScheme[csBWG], u"csBWG"},
      {"xmlFigType", xmlFigType[ftDateTime], u"ftDateTime"},
      {"xmlScaleType", xmlScaleType[sctYL], u"sctYL"},
      {"xmlYearLength", xmlYearLength[ylYYYY], u"ylYYYY"},
      {"xmlDateOrder", xmlDateOrder[doDDMMYY], u"doDDMMYY"},
      {"xmlDateForTime", xmlDateForTime[dtOnePerDay], u"dtOnePerDay"},
      {"xmlShadowStyle", xmlShadowStyle[ssFlying], u"ssFlying"},
      {"xmlFrameStyle", xmlFrameStyle[fsEmbossed], u"fsEmbossed"},
      {"xmlTimeFormat", xmlTimeFormat[tfHHhMM], u"tfHHhMM"},
      {"xmlDirection", xmlDirection[dirLeftward], u"dirLeftward"},
      {"xmlLanguage", xmlLanguage[lgFrench], u"lgFrench"},
      {"xmlVarKind rnum", xmlVarKind[rnum], u"rnum"},
      {"xmlVarKind Bool", xmlVarKind[TVarKind::Bool], u"bool"},
      {"xmlVarKind strg", xmlVarKind[strg], u"strg"},
      {"xmlMouseBoxState", xmlMouseBoxState[msRectDraw], u"msRectDraw"},
      {"xmlMouseActMode zoom wind pos", xmlMouseActMode[maZoomWindPos], u"maZoomWindPos"},
      {"xmlMouseActMode last", xmlMouseActMode[maZoomPanColors], u"maZoomPanColors"},
      {"xmlZoomState", xmlZoomState[zsDrawWin], u"zsDrawWin"},
      {"xmlCrossHMode", xmlCrossHMode[chCrossBox], u"chCrossBox"},
      {"xmlTxtLblMode", xmlTxtLblMode[tlsimple], u"tlsimple"},
      {"xmlTxtLblAttachMode", xmlTxtLblAttachMode[tlamYOnly], u"tlamYOnly"},
      {"xmlFontStyle", xmlFontStyle[fsStrikeOut], u"fsStrikeOut"},
      {"IDS_RESCALEMODE first", IDS_RESCALEMODE[sctMeanCenter], u"sctMeanCenter"},
      {"IDS_RESCALEMODE", IDS_RESCALEMODE[sctConstSquaredSum], u"sctConstSquaredSum"},
      {"IDS_RESCALEMODE last", IDS_RESCALEMODE[sctUndefined], u"sctUndefined"},
      {"IDS_APPLYCOLROW", IDS_APPLYCOLROW[apRows], u"apRows"},
      {"DistModeId Jaccard", DistModeId[dmJaccard], u"Jaccard coefficient"},
      {"DistModeId squared", DistModeId[dmEuclidSqr], u"squared Euclidean"},
      {"DistModeId user", DistModeId[dmUserDef], u"user defined"},
      {"CSVDELIMITERIDS unknown", CSVDELIMITERIDS[csvUnknown], u"undefined"},
      {"CSVDELIMITERIDS tab", CSVDELIMITERIDS[csvTab], u"tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(c.got, c.expected);
  }
  // The sizes tie the tables to their enumerations: the last mouse mode, maZoomPanColors, has
  // ordinal 18 and strg has ordinal 6, so 19 and 7 entries cover them from 0.
  static_assert(xmlMouseActMode.size() == 19 && xmlVarKind.size() == 7);
}

TEST(KytBaseTables, CsvDelimiterCharacters) {
  // Array equality compares position by position, so the order is checked along with the codes.
  // The last entry, 9, is the tab character and sits at 5, the ordinal of csvTab.
  EXPECT_EQ(CSVDELIMITERS, (std::array<Char, 6>{0, 32, 59, 44, 58, 9}));
}

TEST(KytBaseTables, HtmlLatin1Entities) {
  // A few entries from the HTML 4.01 list of Latin-1 entities.
  const struct {
    int code;
    std::string_view name;
  } known[] = {{160, "&nbsp;"},   {169, "&copy;"},   {171, "&laquo;"},  {177, "&plusmn;"},
               {190, "&frac34;"}, {198, "&AElig;"},  {208, "&ETH;"},    {215, "&times;"},
               {223, "&szlig;"},  {233, "&eacute;"}, {247, "&divide;"}, {255, "&yuml;"}};
  // The table is indexed by the character code itself, from 160, and the entity is stored with its
  // ampersand and semicolon, ready to be written out.
  for (const auto& k : known) {
    SCOPED_TRACE(k.code);
    EXPECT_EQ(HTMLLat1Entities[k.code].View(), k.name);
  }
  // This pass covers the 96 codes from 160 to 255 and checks the form only, so an empty or cut
  // entry is found even where the list above has no sample.
  for (int c = 160; c <= 255; ++c) {
    SCOPED_TRACE(c);
    const std::string_view e = HTMLLat1Entities[c].View();
    // ASSERT is needed here because front and back are undefined on an empty view; a failure
    // leaves the test before they are called. Four characters are the two delimiters and at least
    // two letters.
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e.front(), '&');
    EXPECT_EQ(e.back(), ';');
  }
}

}  // namespace
}  // namespace kyt
