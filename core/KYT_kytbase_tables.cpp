// The shared text tables of the foundation: language tables, language codes, the XML texts
// of enumerations, CSV delimiters, distance-measure names and HTML Latin-1 entities.
//
// The language tables are written here in UTF-8 and converted at compile time to the
// Windows-1252 bytes they hold, so the tables are constant data without start-up code.
#include <initializer_list>
#include <string_view>

#include "core/KYT_kytbase.h"

namespace kyt {
namespace {

// UTF-8 text whose characters all lie in U+0000..U+007F or U+00A0..U+00FF, where Windows-1252
// agrees with Unicode, to those bytes. Any other character, or a text longer than the entry
// holds, is an error that stops the compilation (the functions run only at compile time).
template <typename Entry>
consteval Entry W1252(std::string_view utf8) {
  // Sized in stored characters, not UTF-8 bytes, because an accented letter takes two bytes in the
  // source text but one in the entry. "fév" is four bytes long here and fills three places.
  char out[Entry::MaxLength()] = {};
  std::size_t len = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // The cast to unsigned char matters where char is signed: the byte 0xC3 would otherwise widen
    // to a huge number, and the comparison with 0xC3 below would refuse every accented letter.
    unsigned code = static_cast<unsigned char>(utf8[i]);
    if (code >= 0x80) {
      // A lead byte at the very end of the text gets 0 as its successor. That fails the
      // continuation test on the next line, so a cut-off character is refused without reading past
      // the end.
      const unsigned next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
      // The lead bytes 0xC2 and 0xC3 cover exactly U+0080..U+00FF, so longer sequences and higher
      // characters stop here. The second byte must have the form 10xxxxxx.
      if ((code != 0xC2 && code != 0xC3) || (next & 0xC0) != 0x80) throw "not Latin-1 text";
      // Joins the low five bits of the lead byte with the low six of the continuation byte. For
      // "ä", bytes 0xC3 0xA4, this gives 0xC0 | 0x24 = 0xE4.
      code = ((code & 0x1F) << 6) | (next & 0x3F);
      // Steps over the continuation byte, which is already used up; the loop's own increment then
      // moves to the next character.
      ++i;
      // U+0080..U+009F are control characters in Unicode, while Windows-1252 uses most of these
      // byte values for other signs, so copying the code would change the meaning.
      if (code < 0xA0) throw "no Windows-1252 character";
    }
    // Tested before the store, so a text that fills its entry exactly is accepted and only the
    // next character fails.
    if (len == Entry::MaxLength()) throw "text longer than its entry";
    out[len++] = static_cast<char>(code);
  }
  // The length is passed explicitly because a full buffer has no terminating zero.
  return Entry(std::string_view(out, len));
}

template <typename Row>
consteval Row TextRow(std::initializer_list<const char*> texts) {
  // The count must match exactly. Without this test a short list would leave the last entries at
  // their default value unnoticed, since Row row{} fills them in.
  if (texts.size() != Row::size()) throw "wrong number of texts";
  Row row{};
  std::size_t i = 0;
  // Items is filled by position from 0, whatever index range the row type declares: the first text
  // of HTMLLat1Entities belongs to code 160. The row's value_type sets the length limit W1252
  // checks.
  for (const char* t : texts) row.Items[i++] = W1252<typename Row::value_type>(t);
  return row;
}

// Builds a table row by row, each checked by TextRow. Leaving out a whole language stops the
// compilation here, and leaving out one word stops it in TextRow, but swapped rows or words go
// unnoticed.
template <typename Table>
consteval Table TextTable(std::initializer_list<std::initializer_list<const char*>> rows) {
  if (rows.size() != Table::size()) throw "wrong number of rows";
  Table table{};
  std::size_t i = 0;
  for (const auto& r : rows) table.Items[i++] = TextRow<typename Table::value_type>(r);
  return table;
}

}  // namespace

// ---- language tables -------------------------------------------------------------------------
// Rows: lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish.

constinit const TMonthShortTable MonthShort = TextTable<TMonthShortTable>({
    {"M01", "M02", "M03", "M04", "M05", "M06", "M07", "M08", "M09", "M10", "M11", "M12"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"jan", "fév", "mar", "avr", "mai", "juin", "jul", "aoû", "sep", "oct", "nov", "déc"},
    {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"},
});

// "février " keeps its trailing blank.
constinit const TMonthLongTable MonthLong = TextTable<TMonthLongTable>({
    {"M01", "M02", "M03", "M04", "M05", "M06", "M07", "M08", "M09", "M10", "M11", "M12"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jänner", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"janvier", "février ", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
     "octobre", "novembre", "décembre"},
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
     "octubre", "noviembre", "diciembre"},
});

// The week starts with Monday, so a weekday number counted from Sunday has to be converted before
// it selects a column.
constinit const TWeekDayShortTable WeekDayShort = TextTable<TWeekDayShortTable>({
    {"D01", "D02", "D03", "D04", "D05", "D06", "D07"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
    {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"},
    {"lun", "mar", "mie", "jue", "vie", "sab", "dom"},
});

// Same column order as WeekDayShort, so one weekday index serves both tables. "miércoles" is ten
// bytes in this source and nine in the entry.
constinit const TWeekDayLongTable WeekDayLong = TextTable<TWeekDayLongTable>({
    {"D01", "D02", "D03", "D04", "D05", "D06", "D07"},
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
    {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"},
});

// Has thirteen columns because it begins with zero, so the position of a word in its row is the
// number it names: position 5 of the English row is "five".
constinit const TNumWordsTable NumWords = TextTable<TNumWordsTable>({
    {"N00", "N01", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10", "N11", "N12"},
    {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
     "eleven", "twelve"},
    {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun", "zehn",
     "elf", "zwölf"},
    {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix", "onze",
     "douze"},
    {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez",
     "once", "doce"},
});

// Columns: the language named, in the same order as the rows.
constinit const TLanguageIDTable LanguageID = TextTable<TLanguageIDTable>({
    {"???", "???", "???", "???", "???"},
    {"???", "English", "German", "French", "Spanish"},
    {"???", "englisch", "deutsch", "französisch", "spanisch"},
    {"???", "anglais", "allemand", "français", "espagnol"},
    {"???", "inglés", "alemán", "francés", "español"},
});

// One text per language, hence TextRow directly instead of TextTable. The order is that of the
// table rows above, and a code of three letters would not fit the entry and stop the compilation.
constinit const TByLanguage<ShortString<2>> ISO639_2Char =
    TextRow<TByLanguage<ShortString<2>>>({"??", "en", "de", "fr", "es"});
// German and French use the bibliographic codes of ISO 639-2, "ger" and "fre", not the
// terminological "deu" and "fra". Code that compares with codes from elsewhere has to allow for
// that.
constinit const TByLanguage<ShortString<3>> ISO639_3Char =
    TextRow<TByLanguage<ShortString<3>>>({"???", "eng", "ger", "fre", "spa"});

// ---- XML texts of enumerations -----------------------------------------------------------

constinit const std::array<StringView, vaBottom + 1> xmlVerticalAlignment = {u"vaTop", u"vaCenter",
                                                                             u"vaBottom"};
// These tables work both ways: the writer indexes them with the enumerator, and the reader casts
// the position found back to the enumeration, so "taRightJustify" at position 1 is read as the
// enumerator of value 1. The order must therefore follow the enumeration. The texts are also file
// content: after a renaming, the reader no longer recognises the old text and leaves the field as
// it was.
constinit const std::array<StringView, taCenter + 1> xmlAlignment = {
    u"taLeftJustify", u"taRightJustify", u"taCenter"};
constinit const std::array<StringView, bfTile + 1> xmlBkgFill = {u"bfSimple", u"bfStretch",
                                                                 u"bfTile"};
constinit const std::array<StringView, bbFaces + 1> xmlBoundingBox = {u"bbNone", u"bbFrame",
                                                                      u"bbFaces"};
constinit const std::array<StringView, csSystem + 1> xmlColorScheme = {u"csBWG", u"csSystem"};
constinit const std::array<StringView, ftUserText + 1> xmlFigType = {
    u"ftNoFigs", u"ftNum", u"ftTime", u"ftDateTime", u"ftUserText"};
constinit const std::array<StringView, sctYR + 1> xmlScaleType = {u"sctXB", u"sctXT", u"sctYL",
                                                                  u"sctYR"};
// The array bound comes from the last enumerator. Too many texts fail to compile, but too few do
// not: the remaining entries are just empty. A new enumerator therefore needs its text added by
// hand, at the same position.
constinit const std::array<StringView, ylYYYY + 1> xmlYearLength = {u"ylNone", u"ylYY", u"ylYYYY"};
constinit const std::array<StringView, doYYMMDD + 1> xmlDateOrder = {u"doMMDDYY", u"doDDMMYY",
                                                                     u"doYYMMDD"};
constinit const std::array<StringView, dtAllTicks + 1> xmlDateForTime = {
    u"dtNone", u"dtOnePerChart", u"dtOnePerDay", u"dtAllTicks"};
constinit const std::array<StringView, ssBox + 1> xmlShadowStyle = {u"ssFlying", u"ssBox"};
constinit const std::array<StringView, fsEngraved + 1> xmlFrameStyle = {
    u"fsNone", u"fsSimple", u"fsLowered", u"fsRaised", u"fsEmbossed", u"fsEngraved"};
constinit const std::array<StringView, tfAMPM + 1> xmlTimeFormat = {u"tfHHMMSS", u"tfHHhMM",
                                                                    u"tfAMPM"};
constinit const std::array<StringView, dirRightward + 1> xmlDirection = {
    u"dirUpward", u"dirDownward", u"dirLeftward", u"dirRightward"};
// Same order as the rows of the language tables, so one language value selects both. A further
// language needs a row in each of those tables, where a missing one stops the compilation, and a
// text here, where it does not.
constinit const std::array<StringView, lgSpanish + 1> xmlLanguage = {
    u"lgUnknown", u"lgEnglish", u"lgGerman", u"lgFrench", u"lgSpanish"};
// "bool" in lower case, unlike the member TVarKind::Bool.
constinit const std::array<StringView, strg + 1> xmlVarKind = {u"rnum", u"dnum", u"snum", u"inum",
                                                               u"lnum", u"bool", u"strg"};
constinit const std::array<StringView, msFinished + 1> xmlMouseBoxState = {
    u"msNormal", u"msFirstCorner", u"msRectDraw", u"msFinished"};
constinit const std::array<StringView, maZoomPanColors + 1> xmlMouseActMode = {
    u"maNone",       u"maPan",        u"maPanHoriz",   u"maPanVert",      u"maPanGrid",
    u"maRubberBand", u"maZoom",       u"maZoomWind",   u"maZoomWindPos",  u"maZoomDrag",
    u"maDragCrossH", u"maDragLabel",  u"maRotate",     u"maRotAndZoom",   u"maRotXOnly",
    u"maRotZOnly",   u"maSelectRect", u"maDrawMTrace", u"maZoomPanColors"};
constinit const std::array<StringView, zsDrawWin + 1> xmlZoomState = {u"zsNormal", u"zsDrawWin"};
constinit const std::array<StringView, chBox + 1> xmlCrossHMode = {
    u"chOff", u"chHoriz", u"chVert", u"chBoth", u"chCrossBox", u"chBox"};
// "tlsimple" has a small s, like the enumerator. The reader compares exactly, so "tlSimple" in a
// file is not found and the label keeps its mode.
constinit const std::array<StringView, tlShadow + 1> xmlTxtLblMode = {
    u"tlOff", u"tlsimple", u"tlBox", u"tlUnderline", u"tlShadow"};
constinit const std::array<StringView, tlamBoth + 1> xmlTxtLblAttachMode = {
    u"tlamNone", u"tlamXOnly", u"tlamYOnly", u"tlamBoth"};
// The label writer joins these texts with blanks and the reader splits at blanks, so none may
// contain one. "fsBold fsUnderline" is cut at position 6 and gives the entries 0 and 2; a word not
// in the table is skipped.
constinit const std::array<StringView, fsStrikeOut + 1> xmlFontStyle = {
    u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};

// ---- further tables ----------------------------------------------------------------------

constinit const std::array<StringView, sctUndefined + 1> IDS_RESCALEMODE = {
    u"sctMeanCenter", u"sctStandardize", u"sctConstSum", u"sctConstSquaredSum", u"sctMaxAbs",
    u"sctRange",      u"sctQNormalize",  u"sctSquash",   u"sctUndefined"};
constinit const std::array<StringView, apRows + 1> IDS_APPLYCOLROW = {u"apColumns", u"apRows"};
// Unlike the XML tables, these are descriptive names with blanks, not the enumerators' spelling,
// so they cannot be matched against enumerator names.
constinit const std::array<StringView, dmUserDef + 1> DistModeId = {
    u"Jaccard coefficient", u"Manhattan",        u"Euclidean",
    u"squared Euclidean",   u"Dice coefficient", u"user defined"};
// Runs parallel to CSVDELIMITERIDS: position 2 is the character ';' here and "semicolon" there.
// Position 0 holds NUL as the mark for no defined delimiter and should not be used to split text.
constinit const std::array<Char, csvTab + 1> CSVDELIMITERS = {u'\0', u' ', u';', u',', u':', u'\t'};
// Any change of order or a new delimiter must be made in both arrays. They share the bound csvTab
// + 1, but nothing checks that the entries correspond.
constinit const std::array<StringView, csvTab + 1> CSVDELIMITERIDS = {
    u"undefined", u"blank", u"semicolon", u"comma", u"colon", u"tab"};

// Entity names as listed by python3's html.entities.codepoint2name for 160..255.
constinit const RangeArray<ShortString<8>, 160, 255> HTMLLat1Entities =
    TextRow<RangeArray<ShortString<8>, 160, 255>>({
        "&nbsp;",   "&iexcl;",  "&cent;",   "&pound;",  "&curren;", "&yen;",     // 160
        "&brvbar;", "&sect;",   "&uml;",    "&copy;",   "&ordf;",   "&laquo;",   // 166
        "&not;",    "&shy;",    "&reg;",    "&macr;",   "&deg;",    "&plusmn;",  // 172
        "&sup2;",   "&sup3;",   "&acute;",  "&micro;",  "&para;",   "&middot;",  // 178
        "&cedil;",  "&sup1;",   "&ordm;",   "&raquo;",  "&frac14;", "&frac12;",  // 184
        "&frac34;", "&iquest;", "&Agrave;", "&Aacute;", "&Acirc;",  "&Atilde;",  // 190
        "&Auml;",   "&Aring;",  "&AElig;",  "&Ccedil;", "&Egrave;", "&Eacute;",  // 196
        "&Ecirc;",  "&Euml;",   "&Igrave;", "&Iacute;", "&Icirc;",  "&Iuml;",    // 202
        "&ETH;",    "&Ntilde;", "&Ograve;", "&Oacute;", "&Ocirc;",  "&Otilde;",  // 208
        "&Ouml;",   "&times;",  "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;",   // 214
        "&Uuml;",   "&Yacute;", "&THORN;",  "&szlig;",  "&agrave;", "&aacute;",  // 220
        "&acirc;",  "&atilde;", "&auml;",   "&aring;",  "&aelig;",  "&ccedil;",  // 226
        "&egrave;", "&eacute;", "&ecirc;",  "&euml;",   "&igrave;", "&iacute;",  // 232
        "&icirc;",  "&iuml;",   "&eth;",    "&ntilde;", "&ograve;", "&oacute;",  // 238
        "&ocirc;",  "&otilde;", "&ouml;",   "&divide;", "&oslash;", "&ugrave;",  // 244
        "&uacute;", "&ucirc;",  "&uuml;",   "&yacute;", "&thorn;",  "&yuml;",    // 250
    });

}  // namespace kyt
