// The tables of the geodesy unit: reference ellipsoids, datums with their shift to WGS 84,
// countries. Written by scripts/gen_geo_tables.py; change the script, not this file.
//
// Datum shifts: EPSG dataset v10.076 (2022-08-31), as shipped in PROJ's proj.db (Debian proj-data
// 9.1.1-1); EPSG terms of use: reuse with attribution (https://epsg.org/terms-of-use.html). Rows 1,
// 13, 59, 86, 183, 268 and 269 carry fixed values of the suite. Rotations are in the
// position-vector sense, in arc-seconds; scale differences in ppm. Rows marked false have no
// published transformation here (HelmertTransform refuses them): 52, 53, 73, 77, 81, 83, 99, 157,
// 189, 190, 191, 192, 193, 238, 244, 254, 259, 260, 261.
//
// Country codes: ISO 3166 from iso-codes 4.15.0-1. No source here gives FIPS 10-4 codes, centres or
// capitals: they are empty and 0 except for Afghanistan, Antarctica and Germany.
// clang-format off
#include "carto/KYT_geobasics.h"
#include "carto/KYT_geobasics_detail.h"

namespace kyt {

const std::array<String, GeoEllipsoidCount> GeoEllipsoidId = {
    u"gelWGS84",
    u"gelWGS72",
    u"gelWGS66",
    u"gelWGS60",
    u"gelClrk80RGS",
    u"gelClrk66",
    u"gelBess41",
    u"gelBess41Jap",
    u"gelBess41Nam",
    u"gelNewInt67",
    u"gelInt24",
    u"gelEver69",
    u"gelEver56",
    u"gelEver48",
    u"gelEver30Ind",
    u"gelEverPak",
    u"gelEverest",
    u"gelGRS80",
    u"gelAiry30",
    u"gelModifAiry",
    u"gelFish68",
    u"gelFish60",
    u"gelModifFish60",
    u"gelAuNat65",
    u"gelKrass40",
    u"gelHough60",
    u"gelSphere",
    u"gelIndo74",
    u"gelHelm06",
    u"gelSGS85",
    u"gelSAm69",
    u"gelATS77",
    u"gelAuthSph",
    u"gelBesselMod",
    u"gelCGCS2000",
    u"gelClrk58",
    u"gelClrk66Mich",
    u"gelClrk80",
    u"gelClrk80Arc",
    u"gelClrk80Benoit",
    u"gelClrk80IGN",
    u"gelClrk80intfoot",
    u"gelClrk80SGA22",
    u"gelDan76",
    u"gelEver30",
    u"gelEver75",
    u"gelGEM10C",
    u"gelGRS67",
    u"gelGRS67Mod",
    u"gelHughes80",
    u"gelIAG75",
    u"gelInt24AuthSph",
    u"gelOSU86F",
    u"gelOSU91A",
    u"gelPlessis17",
    u"gelPopVisSphere",
    u"gelPZ90",
    u"gelStruve60",
    u"gelWarOffice",
    u"gelHongKong63",
    u"gelNahrwan29",
};

const std::array<String, GeoEllipsoidCount> GeoEllipsoidName = {
    u"WGS 1984",
    u"WGS 1972",
    u"WGS 1966",
    u"WGS 1960",
    u"Clarke 1880 RGS",
    u"Clarke 1866",
    u"Bessel 1841",
    u"Bessel 1841 (Japan)",
    u"Bessel 1841 (Namibia)",
    u"New International 1967",
    u"International 1924",
    u"Everest 1969 (Malaysia)",
    u"Everest 1956 (India)",
    u"Everest 1948",
    u"Everest 1830 (India 1937 adj.)",
    u"Everest (Pakistan)",
    u"Everest (1967 Definition)",
    u"GRS 1980",
    u"Airy 1830",
    u"Modified Airy",
    u"Fisher 1968",
    u"Fisher 1960",
    u"Modified Fisher 1960",
    u"Australian Nat 1965",
    u"Krassovsky 1940",
    u"Hough 1960",
    u"Normal Sphere",
    u"Indonesian 1974",
    u"Helmert 1906",
    u"SGS 1985",
    u"South American 1969",
    u"ATS77",
    u"Authalic Sphere",
    u"Bessel Modified",
    u"CGCS2000",
    u"Clarke 1858",
    u"Clarke 1866 Michigan",
    u"Clarke 1880",
    u"Clarke 1880 (Arc)",
    u"Clarke 1880 (Benoit)",
    u"Clarke 1880 (IGN)",
    u"Clarke 1880 (international foot)",
    u"Clarke 1880 (SGA 1922)",
    u"Danish 1876",
    u"Everest (1830 Definition)",
    u"Everest 1830 (1975 Definition)",
    u"GEM 10C",
    u"GRS 1967",
    u"GRS 1967 Modified",
    u"Hughes 1980",
    u"IAG 1975",
    u"International 1924 Authalic Sphere",
    u"OSU86F",
    u"OSU91A",
    u"Plessis 1817",
    u"Popular Visualisation Sphere",
    u"PZ-90",
    u"Struve 1860",
    u"War Office",
    u"Hong Kong 1963",
    u"Nahrwan 1929",
};

const std::array<TEllipsoidAxes, GeoEllipsoidCount> GeoEllipsoidData = {{
    {6378137.0, 6356752.314245},  // gelWGS84
    {6378135.0, 6356750.519915},  // gelWGS72
    {6378145.0, 6356759.769356},  // gelWGS66
    {6378165.0, 6356783.286959},  // gelWGS60
    {6378249.145, 6356514.86955},  // gelClrk80RGS
    {6378206.4, 6356583.8},  // gelClrk66
    {6377397.155, 6356078.96284},  // gelBess41
    {6377397.155, 6356078.963},  // gelBess41Jap
    {6377483.865, 6356165.382966},  // gelBess41Nam
    {6378157.5, 6356772.2},  // gelNewInt67
    {6378388.0, 6356911.94613},  // gelInt24
    {6377295.664, 6356094.667915},  // gelEver69
    {6377301.243, 6356100.228368},  // gelEver56
    {6377304.063, 6356103.039},  // gelEver48
    {6377276.3452, 6356075.4133},  // gelEver30Ind
    {6377309.613, 6356108.570542},  // gelEverPak
    {6377298.556, 6356097.550301},  // gelEverest
    {6378137.0, 6356752.31414},  // gelGRS80
    {6377563.396, 6356256.91},  // gelAiry30
    {6377340.189, 6356034.448},  // gelModifAiry
    {6378150.0, 6356768.337303},  // gelFish68
    {6378166.0, 6356784.283666},  // gelFish60
    {6378155.0, 6356773.3205},  // gelModifFish60
    {6378160.0, 6356774.719},  // gelAuNat65
    {6378245.0, 6356863.0188},  // gelKrass40
    {6378270.0, 6356794.343479},  // gelHough60
    {6370997.0, 6370997.0},  // gelSphere
    {6378160.0, 6356774.504086},  // gelIndo74
    {6378200.0, 6356818.169628},  // gelHelm06
    {6378136.0, 6356751.301569},  // gelSGS85
    {6378160.0, 6356774.719},  // gelSAm69
    {6378135.0, 6356750.304922},  // gelATS77
    {6371000.0, 6371000.0},  // gelAuthSph
    {6377492.018, 6356173.508713},  // gelBesselMod
    {6378137.0, 6356752.31414},  // gelCGCS2000
    {6378293.6452, 6356617.987671},  // gelClrk58
    {6378450.0475, 6356826.62144},  // gelClrk66Mich
    {6378249.1448, 6356514.966196},  // gelClrk80
    {6378249.145, 6356514.966399},  // gelClrk80Arc
    {6378300.789, 6356566.435},  // gelClrk80Benoit
    {6378249.2, 6356515.0},  // gelClrk80IGN
    {6378306.3696, 6356571.996},  // gelClrk80intfoot
    {6378249.2, 6356514.996942},  // gelClrk80SGA22
    {6377019.2567, 6355762.525844},  // gelDan76
    {6377299.3656, 6356098.35901},  // gelEver30
    {6377299.151, 6356098.14512},  // gelEver75
    {6378137.0, 6356752.314245},  // gelGEM10C
    {6378160.0, 6356774.516091},  // gelGRS67
    {6378160.0, 6356774.719195},  // gelGRS67Mod
    {6378273.0, 6356889.449},  // gelHughes80
    {6378140.0, 6356755.288158},  // gelIAG75
    {6371228.0, 6371228.0},  // gelInt24AuthSph
    {6378136.2, 6356751.516927},  // gelOSU86F
    {6378136.3, 6356751.616592},  // gelOSU91A
    {6376523.0, 6355862.933256},  // gelPlessis17
    {6378137.0, 6378137.0},  // gelPopVisSphere
    {6378136.0, 6356751.361746},  // gelPZ90
    {6378298.3, 6356657.14267},  // gelStruve60
    {6378300.0, 6356751.689189},  // gelWarOffice
    {6378235.6, 6356560.13971},  // gelHongKong63
    {6378300.782, 6356566.42744},  // gelNahrwan29
}};

const std::array<TCountryData, CountryCount> CountryData = {{
    {"Afghanistan", "af", "af", "afg", 33, 65, "Kabul", 34.5309, 69.1368, 1807},  // 0
    {"Albania", "", "al", "alb", 0, 0, "", 0, 0, 0},  // 1
    {"Algeria", "", "dz", "dza", 0, 0, "", 0, 0, 0},  // 2
    {"American Samoa", "", "as", "asm", 0, 0, "", 0, 0, 0},  // 3
    {"Andorra", "", "ad", "and", 0, 0, "", 0, 0, 0},  // 4
    {"Angola", "", "ao", "ago", 0, 0, "", 0, 0, 0},  // 5
    {"Anguilla", "", "ai", "aia", 0, 0, "", 0, 0, 0},  // 6
    {"Antarctica", "ay", "aq", "ata", -90, 0, "", -90, 0, 0},  // 7
    {"Antigua and Barbuda", "", "ag", "atg", 0, 0, "", 0, 0, 0},  // 8
    {"Argentina", "", "ar", "arg", 0, 0, "", 0, 0, 0},  // 9
    {"Armenia", "", "am", "arm", 0, 0, "", 0, 0, 0},  // 10
    {"Aruba", "", "aw", "abw", 0, 0, "", 0, 0, 0},  // 11
    {"Australia", "", "au", "aus", 0, 0, "", 0, 0, 0},  // 12
    {"Austria", "", "at", "aut", 0, 0, "", 0, 0, 0},  // 13
    {"Azerbaijan", "", "az", "aze", 0, 0, "", 0, 0, 0},  // 14
    {"Bahamas", "", "bs", "bhs", 0, 0, "", 0, 0, 0},  // 15
    {"Bahrain", "", "bh", "bhr", 0, 0, "", 0, 0, 0},  // 16
    {"Bangladesh", "", "bd", "bgd", 0, 0, "", 0, 0, 0},  // 17
    {"Barbados", "", "bb", "brb", 0, 0, "", 0, 0, 0},  // 18
    {"Belarus", "", "by", "blr", 0, 0, "", 0, 0, 0},  // 19
    {"Belgium", "", "be", "bel", 0, 0, "", 0, 0, 0},  // 20
    {"Belize", "", "bz", "blz", 0, 0, "", 0, 0, 0},  // 21
    {"Benin", "", "bj", "ben", 0, 0, "", 0, 0, 0},  // 22
    {"Bermuda", "", "bm", "bmu", 0, 0, "", 0, 0, 0},  // 23
    {"Bhutan", "", "bt", "btn", 0, 0, "", 0, 0, 0},  // 24
    {"Bolivia", "", "bo", "bol", 0, 0, "", 0, 0, 0},  // 25
    {"Bosnia and Herzegovina", "", "ba", "bih", 0, 0, "", 0, 0, 0},  // 26
    {"Botswana", "", "bw", "bwa", 0, 0, "", 0, 0, 0},  // 27
    {"Brazil", "", "br", "bra", 0, 0, "", 0, 0, 0},  // 28
    {"British Virgin Islands", "", "vg", "vgb", 0, 0, "", 0, 0, 0},  // 29
    {"Brunei", "", "bn", "brn", 0, 0, "", 0, 0, 0},  // 30
    {"Bulgaria", "", "bg", "bgr", 0, 0, "", 0, 0, 0},  // 31
    {"Burkina Faso", "", "bf", "bfa", 0, 0, "", 0, 0, 0},  // 32
    {"Burma;Myanmar", "", "mm", "mmr", 0, 0, "", 0, 0, 0},  // 33
    {"Burundi", "", "bi", "bdi", 0, 0, "", 0, 0, 0},  // 34
    {"Cambodia", "", "kh", "khm", 0, 0, "", 0, 0, 0},  // 35
    {"Cameroon", "", "cm", "cmr", 0, 0, "", 0, 0, 0},  // 36
    {"Canada", "", "ca", "can", 0, 0, "", 0, 0, 0},  // 37
    {"Cape Verde", "", "cv", "cpv", 0, 0, "", 0, 0, 0},  // 38
    {"Cayman Islands", "", "ky", "cym", 0, 0, "", 0, 0, 0},  // 39
    {"Central African Republic", "", "cf", "caf", 0, 0, "", 0, 0, 0},  // 40
    {"Chad", "", "td", "tcd", 0, 0, "", 0, 0, 0},  // 41
    {"Chile", "", "cl", "chl", 0, 0, "", 0, 0, 0},  // 42
    {"China", "", "cn", "chn", 0, 0, "", 0, 0, 0},  // 43
    {"Christmas Island", "", "cx", "cxr", 0, 0, "", 0, 0, 0},  // 44
    {"Cocos Islands", "", "cc", "cck", 0, 0, "", 0, 0, 0},  // 45
    {"Colombia", "", "co", "col", 0, 0, "", 0, 0, 0},  // 46
    {"Comoros", "", "km", "com", 0, 0, "", 0, 0, 0},  // 47
    {"Congo, Democratic Republic of the", "", "cd", "cod", 0, 0, "", 0, 0, 0},  // 48
    {"Congo, Republic of the", "", "cg", "cog", 0, 0, "", 0, 0, 0},  // 49
    {"Cook Islands", "", "ck", "cok", 0, 0, "", 0, 0, 0},  // 50
    {"Costa Rica", "", "cr", "cri", 0, 0, "", 0, 0, 0},  // 51
    {"Cote d'Ivoire", "", "ci", "civ", 0, 0, "", 0, 0, 0},  // 52
    {"Croatia", "", "hr", "hrv", 0, 0, "", 0, 0, 0},  // 53
    {"Cuba", "", "cu", "cub", 0, 0, "", 0, 0, 0},  // 54
    {"Cyprus", "", "cy", "cyp", 0, 0, "", 0, 0, 0},  // 55
    {"Czech Republic", "", "cz", "cze", 0, 0, "", 0, 0, 0},  // 56
    {"Denmark", "", "dk", "dnk", 0, 0, "", 0, 0, 0},  // 57
    {"Djibouti", "", "dj", "dji", 0, 0, "", 0, 0, 0},  // 58
    {"Dominica", "", "dm", "dma", 0, 0, "", 0, 0, 0},  // 59
    {"Dominican Republic", "", "do", "dom", 0, 0, "", 0, 0, 0},  // 60
    {"East Timor;Timor Lestre", "", "tl", "tls", 0, 0, "", 0, 0, 0},  // 61
    {"Ecuador", "", "ec", "ecu", 0, 0, "", 0, 0, 0},  // 62
    {"Egypt", "", "eg", "egy", 0, 0, "", 0, 0, 0},  // 63
    {"El Salvador", "", "sv", "slv", 0, 0, "", 0, 0, 0},  // 64
    {"Equatorial Guinea", "", "gq", "gnq", 0, 0, "", 0, 0, 0},  // 65
    {"Eritrea", "", "er", "eri", 0, 0, "", 0, 0, 0},  // 66
    {"Estonia", "", "ee", "est", 0, 0, "", 0, 0, 0},  // 67
    {"Ethiopia", "", "et", "eth", 0, 0, "", 0, 0, 0},  // 68
    {"Falkland Islands;Malvinas", "", "fk", "flk", 0, 0, "", 0, 0, 0},  // 69
    {"Faroe Islands", "", "fo", "fro", 0, 0, "", 0, 0, 0},  // 70
    {"Fiji", "", "fj", "fji", 0, 0, "", 0, 0, 0},  // 71
    {"Finland", "", "fi", "fin", 0, 0, "", 0, 0, 0},  // 72
    {"France", "", "fr", "fra", 0, 0, "", 0, 0, 0},  // 73
    {"French Guiana", "", "gf", "guf", 0, 0, "", 0, 0, 0},  // 74
    {"French Polynesia", "", "pf", "pyf", 0, 0, "", 0, 0, 0},  // 75
    {"Gabon", "", "ga", "gab", 0, 0, "", 0, 0, 0},  // 76
    {"Gambia", "", "gm", "gmb", 0, 0, "", 0, 0, 0},  // 77
    {"Georgia", "", "ge", "geo", 0, 0, "", 0, 0, 0},  // 78
    {"Germany", "gm", "de", "deu", 51, 9, "Berlin", 52.5163, 13.3276, 34},  // 79
    {"Ghana", "", "gh", "gha", 0, 0, "", 0, 0, 0},  // 80
    {"Gibraltar", "", "gi", "gib", 0, 0, "", 0, 0, 0},  // 81
    {"Greece", "", "gr", "grc", 0, 0, "", 0, 0, 0},  // 82
    {"Greenland", "", "gl", "grl", 0, 0, "", 0, 0, 0},  // 83
    {"Grenada", "", "gd", "grd", 0, 0, "", 0, 0, 0},  // 84
    {"Guadeloupe", "", "gp", "glp", 0, 0, "", 0, 0, 0},  // 85
    {"Guam", "", "gu", "gum", 0, 0, "", 0, 0, 0},  // 86
    {"Guatemala", "", "gt", "gtm", 0, 0, "", 0, 0, 0},  // 87
    {"Guernsey", "", "gg", "ggy", 0, 0, "", 0, 0, 0},  // 88
    {"Guinea", "", "gn", "gin", 0, 0, "", 0, 0, 0},  // 89
    {"Guinea-Bissau", "", "gw", "gnb", 0, 0, "", 0, 0, 0},  // 90
    {"Guyana", "", "gy", "guy", 0, 0, "", 0, 0, 0},  // 91
    {"Haiti", "", "ht", "hti", 0, 0, "", 0, 0, 0},  // 92
    {"Honduras", "", "hn", "hnd", 0, 0, "", 0, 0, 0},  // 93
    {"Hungary", "", "hu", "hun", 0, 0, "", 0, 0, 0},  // 94
    {"Iceland", "", "is", "isl", 0, 0, "", 0, 0, 0},  // 95
    {"India", "", "in", "ind", 0, 0, "", 0, 0, 0},  // 96
    {"Indonesia", "", "id", "idn", 0, 0, "", 0, 0, 0},  // 97
    {"Iran", "", "ir", "irn", 0, 0, "", 0, 0, 0},  // 98
    {"Iraq", "", "iq", "irq", 0, 0, "", 0, 0, 0},  // 99
    {"Ireland", "", "ie", "irl", 0, 0, "", 0, 0, 0},  // 100
    {"Israel", "", "il", "isr", 0, 0, "", 0, 0, 0},  // 101
    {"Italy", "", "it", "ita", 0, 0, "", 0, 0, 0},  // 102
    {"Jamaica", "", "jm", "jam", 0, 0, "", 0, 0, 0},  // 103
    {"Japan", "", "jp", "jpn", 0, 0, "", 0, 0, 0},  // 104
    {"Jersey", "", "je", "jey", 0, 0, "", 0, 0, 0},  // 105
    {"Jordan", "", "jo", "jor", 0, 0, "", 0, 0, 0},  // 106
    {"Kazakhstan", "", "kz", "kaz", 0, 0, "", 0, 0, 0},  // 107
    {"Kenya", "", "ke", "ken", 0, 0, "", 0, 0, 0},  // 108
    {"Kiribati", "", "ki", "kir", 0, 0, "", 0, 0, 0},  // 109
    {"Korea, North", "", "kp", "prk", 0, 0, "", 0, 0, 0},  // 110
    {"Korea, South", "", "kr", "kor", 0, 0, "", 0, 0, 0},  // 111
    {"Kuwait", "", "kw", "kwt", 0, 0, "", 0, 0, 0},  // 112
    {"Kyrgyzstan", "", "kg", "kgz", 0, 0, "", 0, 0, 0},  // 113
    {"Laos", "", "la", "lao", 0, 0, "", 0, 0, 0},  // 114
    {"Latvia", "", "lv", "lva", 0, 0, "", 0, 0, 0},  // 115
    {"Lebanon", "", "lb", "lbn", 0, 0, "", 0, 0, 0},  // 116
    {"Lesotho", "", "ls", "lso", 0, 0, "", 0, 0, 0},  // 117
    {"Liberia", "", "lr", "lbr", 0, 0, "", 0, 0, 0},  // 118
    {"Libya", "", "ly", "lby", 0, 0, "", 0, 0, 0},  // 119
    {"Liechtenstein", "", "li", "lie", 0, 0, "", 0, 0, 0},  // 120
    {"Lithuania", "", "lt", "ltu", 0, 0, "", 0, 0, 0},  // 121
    {"Luxembourg", "", "lu", "lux", 0, 0, "", 0, 0, 0},  // 122
    {"Macedonia", "", "mk", "mkd", 0, 0, "", 0, 0, 0},  // 123
    {"Madagascar", "", "mg", "mdg", 0, 0, "", 0, 0, 0},  // 124
    {"Malawi", "", "mw", "mwi", 0, 0, "", 0, 0, 0},  // 125
    {"Malaysia", "", "my", "mys", 0, 0, "", 0, 0, 0},  // 126
    {"Maldives", "", "mv", "mdv", 0, 0, "", 0, 0, 0},  // 127
    {"Mali", "", "ml", "mli", 0, 0, "", 0, 0, 0},  // 128
    {"Malta", "", "mt", "mlt", 0, 0, "", 0, 0, 0},  // 129
    {"Marshall Islands", "", "mh", "mhl", 0, 0, "", 0, 0, 0},  // 130
    {"Martinique", "", "mq", "mtq", 0, 0, "", 0, 0, 0},  // 131
    {"Mauritania", "", "mr", "mrt", 0, 0, "", 0, 0, 0},  // 132
    {"Mauritius", "", "mu", "mus", 0, 0, "", 0, 0, 0},  // 133
    {"Mayotte", "", "yt", "myt", 0, 0, "", 0, 0, 0},  // 134
    {"Mexico", "", "mx", "mex", 0, 0, "", 0, 0, 0},  // 135
    {"Micronesia", "", "fm", "fsm", 0, 0, "", 0, 0, 0},  // 136
    {"Moldova", "", "md", "mda", 0, 0, "", 0, 0, 0},  // 137
    {"Monaco", "", "mc", "mco", 0, 0, "", 0, 0, 0},  // 138
    {"Mongolia", "", "mn", "mng", 0, 0, "", 0, 0, 0},  // 139
    {"Montenegro", "", "me", "mne", 0, 0, "", 0, 0, 0},  // 140
    {"Montserrat", "", "ms", "msr", 0, 0, "", 0, 0, 0},  // 141
    {"Morocco", "", "ma", "mar", 0, 0, "", 0, 0, 0},  // 142
    {"Mozambique", "", "mz", "moz", 0, 0, "", 0, 0, 0},  // 143
    {"Namibia", "", "na", "nam", 0, 0, "", 0, 0, 0},  // 144
    {"Nauru", "", "nr", "nru", 0, 0, "", 0, 0, 0},  // 145
    {"Nepal", "", "np", "npl", 0, 0, "", 0, 0, 0},  // 146
    {"Netherlands", "", "nl", "nld", 0, 0, "", 0, 0, 0},  // 147
    {"Netherlands Antilles", "", "an", "ant", 0, 0, "", 0, 0, 0},  // 148
    {"New Caledonia", "", "nc", "ncl", 0, 0, "", 0, 0, 0},  // 149
    {"New Zealand", "", "nz", "nzl", 0, 0, "", 0, 0, 0},  // 150
    {"Nicaragua", "", "ni", "nic", 0, 0, "", 0, 0, 0},  // 151
    {"Niger", "", "ne", "ner", 0, 0, "", 0, 0, 0},  // 152
    {"Nigeria", "", "ng", "nga", 0, 0, "", 0, 0, 0},  // 153
    {"Niue", "", "nu", "niu", 0, 0, "", 0, 0, 0},  // 154
    {"Norfolk Island", "", "nf", "nfk", 0, 0, "", 0, 0, 0},  // 155
    {"Northern Mariana Islands", "", "mp", "mnp", 0, 0, "", 0, 0, 0},  // 156
    {"Norway", "", "no", "nor", 0, 0, "", 0, 0, 0},  // 157
    {"Oman", "", "om", "omn", 0, 0, "", 0, 0, 0},  // 158
    {"Pakistan", "", "pk", "pak", 0, 0, "", 0, 0, 0},  // 159
    {"Palau", "", "pw", "plw", 0, 0, "", 0, 0, 0},  // 160
    {"Panama", "", "pa", "pan", 0, 0, "", 0, 0, 0},  // 161
    {"Papua New Guinea", "", "pg", "png", 0, 0, "", 0, 0, 0},  // 162
    {"Paraguay", "", "py", "pry", 0, 0, "", 0, 0, 0},  // 163
    {"Peru", "", "pe", "per", 0, 0, "", 0, 0, 0},  // 164
    {"Philippines", "", "ph", "phl", 0, 0, "", 0, 0, 0},  // 165
    {"Poland", "", "pl", "pol", 0, 0, "", 0, 0, 0},  // 166
    {"Portugal", "", "pt", "prt", 0, 0, "", 0, 0, 0},  // 167
    {"Puerto Rico", "", "pr", "pri", 0, 0, "", 0, 0, 0},  // 168
    {"Qatar", "", "qa", "qat", 0, 0, "", 0, 0, 0},  // 169
    {"Reunion", "", "re", "reu", 0, 0, "", 0, 0, 0},  // 170
    {"Romania", "", "ro", "rou", 0, 0, "", 0, 0, 0},  // 171
    {"Russia", "", "ru", "rus", 0, 0, "", 0, 0, 0},  // 172
    {"Rwanda", "", "rw", "rwa", 0, 0, "", 0, 0, 0},  // 173
    {"Saint Helena", "", "sh", "shn", 0, 0, "", 0, 0, 0},  // 174
    {"Saint Kitts and Nevis", "", "kn", "kna", 0, 0, "", 0, 0, 0},  // 175
    {"Saint Lucia", "", "lc", "lca", 0, 0, "", 0, 0, 0},  // 176
    {"Saint Pierre and Miquelon", "", "pm", "spm", 0, 0, "", 0, 0, 0},  // 177
    {"Saint Vincent and the Grenadines", "", "vc", "vct", 0, 0, "", 0, 0, 0},  // 178
    {"Samoa", "", "ws", "wsm", 0, 0, "", 0, 0, 0},  // 179
    {"San Marino", "", "sm", "smr", 0, 0, "", 0, 0, 0},  // 180
    {"Sao Tome and Principe", "", "st", "stp", 0, 0, "", 0, 0, 0},  // 181
    {"Saudi Arabia", "", "sa", "sau", 0, 0, "", 0, 0, 0},  // 182
    {"Senegal", "", "sn", "sen", 0, 0, "", 0, 0, 0},  // 183
    {"Serbia and Montenegro", "", "cs", "scg", 0, 0, "", 0, 0, 0},  // 184
    {"Seychelles", "", "sc", "syc", 0, 0, "", 0, 0, 0},  // 185
    {"Sierra Leone", "", "sl", "sle", 0, 0, "", 0, 0, 0},  // 186
    {"Singapore", "", "sg", "sgp", 0, 0, "", 0, 0, 0},  // 187
    {"Slovakia", "", "sk", "svk", 0, 0, "", 0, 0, 0},  // 188
    {"Slovenia", "", "si", "svn", 0, 0, "", 0, 0, 0},  // 189
    {"Solomon Islands", "", "sb", "slb", 0, 0, "", 0, 0, 0},  // 190
    {"Somalia", "", "so", "som", 0, 0, "", 0, 0, 0},  // 191
    {"South Africa", "", "za", "zaf", 0, 0, "", 0, 0, 0},  // 192
    {"Spain", "", "es", "esp", 0, 0, "", 0, 0, 0},  // 193
    {"Sri Lanka", "", "lk", "lka", 0, 0, "", 0, 0, 0},  // 194
    {"Sudan", "", "sd", "sdn", 0, 0, "", 0, 0, 0},  // 195
    {"Suriname", "", "sr", "sur", 0, 0, "", 0, 0, 0},  // 196
    {"Svalbard", "", "sj", "sjm", 0, 0, "", 0, 0, 0},  // 197
    {"Swaziland", "", "sz", "swz", 0, 0, "", 0, 0, 0},  // 198
    {"Sweden", "", "se", "swe", 0, 0, "", 0, 0, 0},  // 199
    {"Switzerland", "", "ch", "che", 0, 0, "", 0, 0, 0},  // 200
    {"Syria", "", "sy", "syr", 0, 0, "", 0, 0, 0},  // 201
    {"Taiwan", "", "tw", "twn", 0, 0, "", 0, 0, 0},  // 202
    {"Tajikistan", "", "tj", "tjk", 0, 0, "", 0, 0, 0},  // 203
    {"Tanzania", "", "tz", "tza", 0, 0, "", 0, 0, 0},  // 204
    {"Thailand", "", "th", "tha", 0, 0, "", 0, 0, 0},  // 205
    {"Togo", "", "tg", "tgo", 0, 0, "", 0, 0, 0},  // 206
    {"Tonga", "", "to", "ton", 0, 0, "", 0, 0, 0},  // 207
    {"Trinidad and Tobago", "", "tt", "tto", 0, 0, "", 0, 0, 0},  // 208
    {"Tunisia", "", "tn", "tun", 0, 0, "", 0, 0, 0},  // 209
    {"Turkey", "", "tr", "tur", 0, 0, "", 0, 0, 0},  // 210
    {"Turkmenistan", "", "tm", "tkm", 0, 0, "", 0, 0, 0},  // 211
    {"Turks and Caicos Islands", "", "tc", "tca", 0, 0, "", 0, 0, 0},  // 212
    {"Tuvalu", "", "tv", "tuv", 0, 0, "", 0, 0, 0},  // 213
    {"Uganda", "", "ug", "uga", 0, 0, "", 0, 0, 0},  // 214
    {"Ukraine", "", "ua", "ukr", 0, 0, "", 0, 0, 0},  // 215
    {"United Arab Emirates", "", "ae", "are", 0, 0, "", 0, 0, 0},  // 216
    {"United Kingdom", "", "gb", "gbr", 0, 0, "", 0, 0, 0},  // 217
    {"United States", "", "us", "usa", 0, 0, "", 0, 0, 0},  // 218
    {"Uruguay", "", "uy", "ury", 0, 0, "", 0, 0, 0},  // 219
    {"Uzbekistan", "", "uz", "uzb", 0, 0, "", 0, 0, 0},  // 220
    {"Vanuatu", "", "vu", "vut", 0, 0, "", 0, 0, 0},  // 221
    {"Vatican", "", "va", "vat", 0, 0, "", 0, 0, 0},  // 222
    {"Venezuela", "", "ve", "ven", 0, 0, "", 0, 0, 0},  // 223
    {"Vietnam", "", "vn", "vnm", 0, 0, "", 0, 0, 0},  // 224
    {"Virgin Islands", "", "vi", "vir", 0, 0, "", 0, 0, 0},  // 225
    {"Wallis and Futuna", "", "wf", "wlf", 0, 0, "", 0, 0, 0},  // 226
    {"Western Sahara", "", "eh", "esh", 0, 0, "", 0, 0, 0},  // 227
    {"Yemen", "", "ye", "yem", 0, 0, "", 0, 0, 0},  // 228
    {"Zambia", "", "zm", "zmb", 0, 0, "", 0, 0, 0},  // 229
    {"Zimbabwe", "", "zw", "zwe", 0, 0, "", 0, 0, 0},  // 230
}};

namespace detail {

// name, area, ellipsoid, dX, dY, dZ (m), dS (ppm), R1, R2, R3 ("), available
const std::array<TGeoDatum, GeoDatumCount> GeoDatumData = {{
    {"ACCRA", "Ghana", gelWarOffice, -199, 32, 322, 0, 0, 0, 0, true},  // 1: fixed values
    {"ADINDAN", "Burkina Faso", gelClrk80, -118, -14, 218, 0, 0, 0, 0, true},  // 2: EPSG:1101 Adindan to WGS 84 (2)
    {"ADINDAN", "Cameroon", gelClrk80, -134, -2, 210, 0, 0, 0, 0, true},  // 3: EPSG:1102 Adindan to WGS 84 (3)
    {"ADINDAN", "Ethiopa", gelClrk80, -165, -11, 206, 0, 0, 0, 0, true},  // 4: EPSG:1103 Adindan to WGS 84 (4)
    {"ADINDAN", "Mali", gelClrk80, -123, -20, 220, 0, 0, 0, 0, true},  // 5: EPSG:1104 Adindan to WGS 84 (5)
    {"ADINDAN", "Mean", gelClrk80, -166, -15, 204, 0, 0, 0, 0, true},  // 6: EPSG:1100 Adindan to WGS 84 (1)
    {"ADINDAN", "Senegal", gelClrk80, -128, -18, 224, 0, 0, 0, 0, true},  // 7: EPSG:1105 Adindan to WGS 84 (6)
    {"ADINDAN", "Sudan", gelClrk80, -161, -14, 205, 0, 0, 0, 0, true},  // 8: EPSG:1106 Adindan to WGS 84 (7)
    {"ANTIGUA ISLAND ASTRO 1943", "Antigua", gelClrk80, -270, 13, 62, 0, 0, 0, 0, true},  // 9: EPSG:15811 Antigua 1943 to WGS 84 (2)
    {"AIN EL ABD 1970", "Bahrain", gelInt24, -150, -250, -1, 0, 0, 0, 0, true},  // 10: EPSG:1110 Ain el Abd to WGS 84 (1)
    {"AIN EL ABD 1970", "Saudi Arabia", gelInt24, -143, -236, 7, 0, 0, 0, 0, true},  // 11: EPSG:1111 Ain el Abd to WGS 84 (2)
    {"AMERICAN SAMOA 1962", "Samoa Islands", gelClrk66, -115, 118, 426, 0, 0, 0, 0, true},  // 12: EPSG:1577 American Samoa 1962 to WGS 84 (1)
    {"RD, AMERSFOORT", "Netherlands", gelBess41, 565, 49.9, 465.8, 4.08, -0.409, 0.36, -1.869, true},  // 13: fixed values
    {"ANNA 1 ASTRO 1965", "Cocos Islands", gelAuNat65, -491, -22, 435, 0, 0, 0, 0, true},  // 14: EPSG:15794 Cocos Islands 1965 to WGS 84 (1)
    {"ARC 1950", "Southern Africa", gelClrk80, -143, -90, -294, 0, 0, 0, 0, true},  // 15: EPSG:1113 Arc 1950 to WGS 84 (1)
    {"ARC 1950", "Botswana", gelClrk80, -138, -105, -289, 0, 0, 0, 0, true},  // 16: EPSG:1114 Arc 1950 to WGS 84 (2)
    {"ARC 1950", "Burundi", gelClrk80, -153, -5, -292, 0, 0, 0, 0, true},  // 17: EPSG:1115 Arc 1950 to WGS 84 (3)
    {"ARC 1950", "Lesotho", gelClrk80, -125, -108, -295, 0, 0, 0, 0, true},  // 18: EPSG:1116 Arc 1950 to WGS 84 (4)
    {"ARC 1950", "Malawi", gelClrk80, -161, -73, -317, 0, 0, 0, 0, true},  // 19: EPSG:1117 Arc 1950 to WGS 84 (5)
    {"ARC 1950", "Swaziland", gelClrk80, -134, -105, -295, 0, 0, 0, 0, true},  // 20: EPSG:1118 Arc 1950 to WGS 84 (6)
    {"ARC 1950", "Zaire", gelClrk80, -169, -19, -278, 0, 0, 0, 0, true},  // 21: EPSG:1119 Arc 1950 to WGS 84 (7)
    {"ARC 1950", "Zambia", gelClrk80, -147, -74, -283, 0, 0, 0, 0, true},  // 22: EPSG:1120 Arc 1950 to WGS 84 (8)
    {"ARC 1950", "Zimbabwe", gelClrk80, -142, -96, -293, 0, 0, 0, 0, true},  // 23: EPSG:1121 Arc 1950 to WGS 84 (9)
    {"ARC 1960", "Kenya", gelClrk80, -157, -2, -299, 0, 0, 0, 0, true},  // 24: EPSG:1284 Arc 1960 to WGS 84 (2)
    {"ARC 1960", "Tanzania", gelClrk80, -175, -23, -303, 0, 0, 0, 0, true},  // 25: EPSG:1285 Arc 1960 to WGS 84 (3)
    {"ASCENSION ISLAND 1958", "Ascension", gelInt24, -205, 107, 53, 0, 0, 0, 0, true},  // 26: EPSG:15797 Ascension Island 1958 to WGS 84 (1)
    {"MONTSERRAT IS. ASTRO 1958", "Montserrat", gelClrk80, 174, 359, 365, 0, 0, 0, 0, true},  // 27: EPSG:1444 Montserrat 1958 to WGS 84 (1)
    {"ASTRO STATION 1952", "Marcus Islands", gelInt24, 124, -234, -25, 0, 0, 0, 0, true},  // 28: EPSG:15799 Marcus Island 1952 to WGS 84 (1)
    {"ASTRO BACON E 1845", "Iwo Jima", gelInt24, 145, 75, -272, 0, 0, 0, 0, true},  // 29: EPSG:15796 Iwo Jima 1945 to WGS 84 (1)
    {"AUSTRALIAN GEODETIC 1966", "Australia", gelAuNat65, -133, -48, 148, 0, 0, 0, 0, true},  // 30: EPSG:1108 AGD66 to WGS 84 (1)
    {"AUSTRALIAN GEODETIC 1984", "Australia", gelAuNat65, -134, -48, 149, 0, 0, 0, 0, true},  // 31: EPSG:1109 AGD84 to WGS 84 (1)
    {"DJAKARTA", "Indonesia", gelBess41, -377, 681, -50, 0, 0, 0, 0, true},  // 32: EPSG:8452 Batavia to WGS 84 (1)
    {"BEKAA BASE SOUTH END", "Lebanon", gelClrk80IGN, -183, -15, 273, 0, 0, 0, 0, true},  // 33: EPSG:6911 Bekaa Valley 1920 to WGS 84 (1)
    {"BERMUDA 1957", "Bermuda", gelClrk66, -73, 213, 296, 0, 0, 0, 0, true},  // 34: EPSG:1124 Bermuda 1957 to WGS 84 (1)
    {"BISSAU", "Guinea Bissau", gelInt24, -173, 253, 27, 0, 0, 0, 0, true},  // 35: EPSG:1547 Bissau to WGS 84 (1)
    {"BOGOTA OBSERVATORY", "Colombia", gelInt24, 307, 304, -318, 0, 0, 0, 0, true},  // 36: EPSG:1125 Bogota 1975 to WGS 84 (1)
    {"BERNE (1898)", "Switzerland", gelBess41, 660.077, 13.551, 369.344, 5.66, -0.804816, -0.577692, -0.952236, true},  // 37: EPSG:1753 CH1903 to WGS 84 (1)
    {"BUKIT RIMPAH", "Indonesia", gelBess41, -384, 664, -48, 0, 0, 0, 0, true},  // 38: EPSG:1126 Bukit Rimpah to WGS 84 (1)
    {"CAPE CANAVERAL", "Florida & Bahamas", gelClrk66, -2, 151, 181, 0, 0, 0, 0, true},  // 39: EPSG:15804 Cape Canaveral to WGS 84 (1)
    {"CAMPO INCHAUSPE 1969", "Argentina", gelInt24, -148, 136, 90, 0, 0, 0, 0, true},  // 40: EPSG:1127 Campo Inchauspe to WGS 84 (1)
    {"CANTON ASTRO 1966", "Phoenix Islands", gelInt24, 298, -304, -375, 0, 0, 0, 0, true},  // 41: EPSG:15803 Phoenix Islands 1966 to WGS 84 (1)
    {"CAPE", "South Africa", gelClrk80, -136, -108, -292, 0, 0, 0, 0, true},  // 42: EPSG:1128 Cape to WGS 84 (1)
    {"CAMP AREA ASTRO", "Antarctica", gelInt24, -104, -129, 239, 0, 0, 0, 0, true},  // 43: EPSG:15802 Camp Area Astro to WGS 84 (1)
    {"S-JTSK", "Czech Republic", gelBess41, 570.8, 85.7, 462.8, 3.56, 4.998, 1.587, 5.261, true},  // 44: EPSG:1623 S-JTSK to WGS 84 (1)
    {"S-JTSK", "Slovakia", gelBess41, 485, 169.5, 483.8, 0, 7.786, 4.398, 4.103, true},  // 45: EPSG:4836 S-JTSK to WGS 84 (4)
    {"CARTHAGE", "Tunisia", gelClrk80IGN, -263, 6, 431, 0, 0, 0, 0, true},  // 46: EPSG:1130 Carthage to WGS 84 (1)
    {"CHATHAM ISLAND ASTRO 1971", "New Zealand", gelInt24, 175, -38, 113, 0, 0, 0, 0, true},  // 47: EPSG:1080 CI1971 to WGS 84 (1)
    {"CHUA ASTRO", "Paraguay", gelInt24, -134, 229, -29, 0, 0, 0, 0, true},  // 48: EPSG:1131 Chua to WGS 84 (1)
    {"CH1903+", "Switzerland", gelBess41, 674.374, 15.056, 405.346, 0, 0, 0, 0, true},  // 49: EPSG:1676 CH1903+ to WGS 84 (1)
    {"CORREGO ALEGRE", "Brazil", gelInt24, -206, 172, -6, 0, 0, 0, 0, true},  // 50: EPSG:1132 Corrego Alegre 1970-72 to WGS 84 (1)
    {"OBSERVATOROI", "Mozambique South", gelClrk66, -132, -110, -335, 0, 0, 0, 0, true},  // 51: EPSG:6900 Observatario to WGS 84 (1)
    {"CYPRUS 1935", "Cyprus", gelHongKong63, 0, 0, 0, 0, 0, 0, 0, false},  // 52: no published transformation
    {"ESTONIA 1937", "Estonia", gelBess41, 0, 0, 0, 0, 0, 0, 0, false},  // 53: no published transformation
    {"DABOLA", "Guinea", gelClrk80, -83, 37, 124, 0, 0, 0, 0, true},  // 54: EPSG:1518 Dabola 1981 to WGS 84 (1)
    {"DECEPTION ISLAND", "Antarctica", gelClrk80, 260, 12, -147, 0, 0, 0, 0, true},  // 55: EPSG:15812 Deception Island to WGS 84 (1)
    {"GUX 1 ASTRO", "Guadalcanal Island", gelInt24, 252, -209, -751, 0, 0, 0, 0, true},  // 56: EPSG:15807 Solomon 1968 to WGS 84 (2)
    {"EASTER ISLAND 1967", "Easter Island", gelInt24, 211, 147, 111, 0, 0, 0, 0, true},  // 57: EPSG:15806 Easter Island 1967 to WGS 84 (1)
    {"WAKE-ENIWETOK 1960", "Marshall Islands", gelHough60, 102, 52, -38, 0, 0, 0, 0, true},  // 58: EPSG:15822 Marshall Islands 1960 to WGS 84 (1)
    {"EUROPEAN DATUM 1950", "Europe", gelInt24, -87, -98, -121, 0, 0, 0, 0, true},  // 59: fixed values
    {"EUROPEAN DATUM 1950", "Western Europe", gelInt24, -87, -96, -120, 0, 0, 0, 0, true},  // 60: EPSG:1134 ED50 to WGS 84 (2)
    {"EUROPEAN DATUM 1950", "Norway & Finland", gelInt24, -87, -95, -120, 0, 0, 0, 0, true},  // 61: EPSG:1139 ED50 to WGS 84 (7)
    {"EUROPEAN DATUM 1950", "Denmark", gelInt24, -81.1, -89.4, -115.8, -0.54, 0.485, 0.024, 0.413, true},  // 62: EPSG:1627 ED50 to WGS 84 (25)
    {"EUROPEAN DATUM 1950", "Channel Islands", gelInt24, -86, -96, -120, 0, 0, 0, 0, true},  // 63: EPSG:1138 ED50 to WGS 84 (6)
    {"EUROPEAN DATUM 1950", "Portugal and Spain", gelInt24, -84, -107, -120, 0, 0, 0, 0, true},  // 64: EPSG:1145 ED50 to WGS 84 (13)
    {"EUROPEAN DATUM 1950", "Portugal", gelInt24, -74.292, -135.889, -104.967, -3.761, -0.524, -0.136, 0.61, true},  // 65: EPSG:1989 ED50 to WGS 84 (34)
    {"EUROPEAN DATUM 1950", "Balearic Islands", gelInt24, -181.5, -90.3, -187.2, 17.57, 0.144, 0.492, -0.394, true},  // 66: EPSG:1631 ED50 to WGS 84 (27)
    {"EUROPEAN DATUM 1950", "Spain (except NW)", gelInt24, -131, -100.3, -163.4, 9.39, -1.244, -0.02, -1.144, true},  // 67: EPSG:1633 ED50 to WGS 84 (28)
    {"EUROPEAN DATUM 1950", "Spain NW", gelInt24, -178.4, -83.2, -221.3, 21.2, 0.54, -0.532, -0.126, true},  // 68: EPSG:1635 ED50 to WGS 84 (29)
    {"EUROPEAN DATUM 1950", "Gibraltar", gelInt24, -116.8, -106.4, -154.4, 0, 0, 0, 0, true},  // 69: EPSG:1629 ED50 to WGS 84 (26)
    {"EUROPEAN DATUM 1950", "Italy - Sardinia", gelInt24, -97, -103, -120, 0, 0, 0, 0, true},  // 70: EPSG:1142 ED50 to WGS 84 (10)
    {"EUROPEAN DATUM 1950", "Italy - Sicily", gelInt24, -97, -88, -135, 0, 0, 0, 0, true},  // 71: EPSG:1143 ED50 to WGS 84 (11)
    {"EUROPEAN DATUM 1950", "Malta", gelInt24, -107, -88, -149, 0, 0, 0, 0, true},  // 72: EPSG:1144 ED50 to WGS 84 (12)
    {"EUROPEAN DATUM 1950", "Former Yugoslavia N", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 73: no published transformation
    {"EUROPEAN DATUM 1950", "Greece", gelInt24, -84, -95, -130, 0, 0, 0, 0, true},  // 74: EPSG:1140 ED50 to WGS 84 (8)
    {"EUROPEAN DATUM 1950", "Cyprus", gelInt24, -104, -101, -140, 0, 0, 0, 0, true},  // 75: EPSG:1136 ED50 to WGS 84 (4)
    {"EUROPEAN DATUM 1950", "Turkey", gelInt24, -84.1, -101.8, -129.7, 1.05, 0, 0, 0.468, true},  // 76: EPSG:1784 ED50 to WGS 84 (30)
    {"EUROPEAN DATUM 1950", "Algeria", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 77: no published transformation
    {"EUROPEAN DATUM 1950", "Tunisia", gelInt24, -112, -77, -145, 0, 0, 0, 0, true},  // 78: EPSG:1245 ED50 to WGS 84 (16)
    {"EUROPEAN DATUM 1950", "Egypt", gelInt24, -130, -117, -151, 0, 0, 0, 0, true},  // 79: EPSG:1137 ED50 to WGS 84 (5)
    {"EUROPEAN DATUM 1950", "Lebanon", gelInt24, -103, -106, -141, 0, 0, 0, 0, true},  // 80: EPSG:1135 ED50 to WGS 84 (3)
    {"EUROPEAN DATUM 1950", "Iran", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 81: no published transformation
    {"EUROPEAN DATUM 1950", "Middle East", gelInt24, -103, -106, -141, 0, 0, 0, 0, true},  // 82: EPSG:1135 ED50 to WGS 84 (3)
    {"EUROPEAN DATUM 1950", "Oman", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 83: no published transformation
    {"EUROPEAN 1979", "Europe", gelInt24, -86, -98, -119, 0, 0, 0, 0, true},  // 84: EPSG:15752 ED79 to WGS 84 (1)
    {"EUROPEAN 1979", "Portugal", gelInt24, -86, -98, -119, 0, 0, 0, 0, true},  // 85: EPSG:15752 ED79 to WGS 84 (1)
    {"ETRF89", "Europe", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 86: fixed values
    {"FAHUD", "Oman", gelClrk80, -346, -1, 224, 0, 0, 0, 0, true},  // 87: EPSG:1256 Fahud to WGS 84 (1)
    {"OBSERVATORIO MET. 1939", "Flores", gelInt24, -425, -169, 81, 0, 0, 0, 0, true},  // 88: EPSG:1887 Azores Occidental 1939 to WGS 84 (1)
    {"FORT THOMAS 1955", "St Kitts-Nevis", gelClrk80, -7, 215, 225, 0, 0, 0, 0, true},  // 89: EPSG:15750 St. Kitts 1955 to WGS 84 (2)
    {"GAN 1970", "Rep. of Maldives", gelInt24, -133, -321, 50, 0, 0, 0, 0, true},  // 90: EPSG:15713 Gan 1970 to WGS 84 (1)
    {"GEOCENTRIC DATUM AUSTRALIA", "Australia", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 91: EPSG:1150 GDA94 to WGS 84 (1)
    {"GEODETIC DATUM 1949", "New Zealand", gelInt24, 84, -22, 209, 0, 0, 0, 0, true},  // 92: EPSG:1151 NZGD49 to WGS 84 (1)
    {"DOS 1968", "Gizo Islands", gelInt24, 230, -199, -752, 0, 0, 0, 0, true},  // 93: EPSG:15805 Solomon 1968 to WGS 84 (1)
    {"GRACIOSA BASE SW 1948", "Azores", gelInt24, -104, 167, -38, 0, 0, 0, 0, true},  // 94: EPSG:1886 Azores Central 1948 to WGS 84 (1)
    {"GGRS87", "Greece", gelWGS84, -199.87, 74.79, 246.62, 0, 0, 0, 0, true},  // 95: EPSG:1272 GGRS87 to WGS 84 (1)
    {"GUNUNG SEGARA", "Indonesia", gelBess41, -403, 684, 41, 0, 0, 0, 0, true},  // 96: EPSG:1897 Segara to WGS 84 (1)
    {"GUAM 1963", "Guam", gelClrk66, -100, -248, 259, 0, 0, 0, 0, true},  // 97: EPSG:1070 Guam 1963 to WGS 84 (1)
    {"HARTEBEESTHOCK 1994", "South Africa", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 98: EPSG:1505 Hartebeesthoek94 to WGS 84 (1)
    {"HELSINKI, KALLIO CHURCH", "Finland", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 99: no published transformation
    {"HERAT NORTH", "Afghanistan", gelInt24, -333, -222, 114, 0, 0, 0, 0, true},  // 100: EPSG:1246 Herat North to WGS 84 (1)
    {"MGI DATUM/HERMANNSKOGEL", "Austria", gelBess41, 577.326, 90.129, 463.919, 2.4232, 5.137, 1.474, 5.297, true},  // 101: EPSG:1618 MGI to WGS 84 (3)
    {"HERMANNSKOGEL", "Former Yugoslavia", gelBess41, 682, -203, 480, 0, 0, 0, 0, true},  // 102: EPSG:3962 MGI 1901 to WGS 84 (1)
    {"HITO XVIII 1963", "Chile", gelInt24, 16, 196, 93, 0, 0, 0, 0, true},  // 103: EPSG:1892 Hito XVIII 1963 to WGS 84 (2)
    {"HJORSEY 1955", "Iceland", gelInt24, -73, 46, -86, 0, 0, 0, 0, true},  // 104: EPSG:1951 Hjorsey 1955 to WGS 84 (1)
    {"HONG KONG 1963", "Hong Kong", gelInt24, -156, -271, -189, 0, 0, 0, 0, true},  // 105: EPSG:15842 Hong Kong 1963(67) to WGS 84 (1)
    {"HONG KONG 1980", "Hong Kong", gelInt24, -162.619, -276.959, -161.764, -1.094246, 0.067753, -2.243648, -1.158828, true},  // 106: EPSG:1825 Hong Kong 1980 to WGS 84 (1)
    {"HU-TZU-SHAN", "Taiwan", gelInt24, -637, -549, -203, 0, 0, 0, 0, true},  // 107: EPSG:1152 Hu Tzu Shan 1950 to WGS 84 (1)
    {"HUNGARIAN DATUM 1972", "Hungary", gelGRS67, 52.17, -71.82, -14.9, 0, 0, 0, 0, true},  // 108: EPSG:1242 HD72 to WGS 84 (4)
    {"BELLEVUE (IGN)", "Efate Island", gelInt24, -127, -769, 472, 0, 0, 0, 0, true},  // 109: EPSG:15801 Bellevue to WGS 84 (1)
    {"INDONESIAN 1974", "Indonesia", gelIndo74, -24, -15, 5, 0, 0, 0, 0, true},  // 110: EPSG:1248 ID74 to WGS 84 (1)
    {"IRAQ-KUWAIT BOUNDARY 1992", "Iraq/ Kuwait", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 111: EPSG:1993 IKBD-92 to WGS 84 (4)
    {"INDIAN", "Bangladesh", gelEver30, 282, 726, 254, 0, 0, 0, 0, true},  // 112: EPSG:1155 Kalianpur 1937 to WGS 84 (1)
    {"INDIAN", "India & Nepal", gelEver56, 295, 736, 257, 0, 0, 0, 0, true},  // 113: EPSG:1156 Kalianpur 1975 to WGS 84 (1)
    {"INDIAN", "Pakistan", gelEverPak, 283, 682, 231, 0, 0, 0, 0, true},  // 114: EPSG:1247 Kalianpur 1962 to WGS 84 (1)
    {"INDIAN 1954", "Thailand", gelEver30, 217, 823, 299, 0, 0, 0, 0, true},  // 115: EPSG:1153 Indian 1954 to WGS 84 (1)
    {"INDIAN 1960", "Con Son Island", gelEver30, 182, 915, 344, 0, 0, 0, 0, true},  // 116: EPSG:1543 Indian 1960 to WGS 84 (3)
    {"INDIAN 1960", "Vietnam", gelEver30, 198, 881, 317, 0, 0, 0, 0, true},  // 117: EPSG:1542 Indian 1960 to WGS 84 (2)
    {"1 INDIAN 1975", "Thailand", gelEver30, 209, 818, 290, 0, 0, 0, 0, true},  // 118: EPSG:1154 Indian 1975 to WGS 84 (1)
    {"IRELAND 1965", "Ireland", gelModifAiry, 482.5, -130.6, 564.6, 8.15, -1.042, -0.214, -0.631, true},  // 119: EPSG:1641 TM65 to WGS 84 (2)
    {"ISTS 061 ASTRO 1968", "South Georgia", gelInt24, -794, 119, -298, 0, 0, 0, 0, true},  // 120: EPSG:15813 South Georgia 1968 to WGS 84 (1)
    {"ISTS 073 ASTRO 1969", "Diego Garcia", gelInt24, 208, -435, -229, 0, 0, 0, 0, true},  // 121: EPSG:15808 Diego Garcia 1969 to WGS 84 (1)
    {"JOHNSTON ISLAND 1961", "Johnston Island", gelInt24, 189, -79, -202, 0, 0, 0, 0, true},  // 122: EPSG:15809 Johnston Island 1961 to WGS 84 (1)
    {"KANDAWALA JACKSON?", "Sri Lanka", gelEver30, -97, 787, 86, 0, 0, 0, 0, true},  // 123: EPSG:1157 Kandawala to WGS 84 (1)
    {"KERTAU 1948", "Malaysia W & Sing.", gelEver48, -11, 851, 5, 0, 0, 0, 0, true},  // 124: EPSG:1158 Kertau 1968 to WGS 84 (1)
    {"KERGUELEN ISLAND 1949", "Kerguelen Island", gelInt24, 145, -187, 103, 0, 0, 0, 0, true},  // 125: EPSG:15850 IGN 1962 Kerguelen to WGS 84 (1)
    {"KOREAN GEODETIC SYSTEM 1995", "South Korea", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 126: EPSG:1558 Korean 1995 to WGS 84 (1)
    {"KKJ", "Finland", gelInt24, -96.062, -82.428, -121.753, 1.496, 4.801, 0.345, -1.376, true},  // 127: EPSG:10099 KKJ to WGS 84 (2)
    {"KUSAIE ASTRO 1951", "Caroline Island", gelInt24, 647, 1777, -1124, 0, 0, 0, 0, true},  // 128: EPSG:15810 Kusaie 1951 to WGS 84 (1)
    {"LC5 ASTRO 1961", "Cayman Brac", gelClrk66, 42, 124, 147, 0, 0, 0, 0, true},  // 129: EPSG:15814 SIGD61 to WGS 84 (1)
    {"LEIGON", "Ghana", gelClrk80, -130, 29, 364, 0, 0, 0, 0, true},  // 130: EPSG:1159 Leigon to WGS 84 (1)
    {"LIBERIA 1964", "Liberia", gelClrk80, -90, 40, 88, 0, 0, 0, 0, true},  // 131: EPSG:1160 Liberia 1964 to WGS 84 (1)
    {"LISBON (Castelo di Sao Jorge), D7", "Portugal", gelInt24, -288.885, -91.744, 126.244, -4.598, -1.691, 0.41, -0.211, true},  // 132: EPSG:1988 Lisbon to WGS 84 (4)
    {"LKS94", "Lithuania", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 133: EPSG:1283 LKS94 to WGS 84 (1)
    {"LUXEMBOURG NT", "Luxembourg", gelInt24, -193, 13.7, -39.3, 0.43, -0.41, -2.933, 2.688, true},  // 134: EPSG:1643 LUREF to WGS 84 (1)
    {"LUZON", "Philipines - Mindanao", gelClrk66, -133, -79, -72, 0, 0, 0, 0, true},  // 135: EPSG:1162 Luzon 1911 to WGS 84 (2)
    {"LUZON", "Philipines", gelClrk66, -133, -77, -51, 0, 0, 0, 0, true},  // 136: EPSG:1161 Luzon 1911 to WGS 84 (1)
    {"MASSAWA", "Eritrea", gelBess41, 639, 405, 60, 0, 0, 0, 0, true},  // 137: EPSG:1165 Massawa to WGS 84 (1)
    {"MERCHICH", "Morroco", gelClrk80, 31, 146, 47, 0, 0, 0, 0, true},  // 138: EPSG:1166 Merchich to WGS 84 (1)
    {"MIDWAY ASTRO 1961", "Midway Islands", gelInt24, 912, -58, 1227, 0, 0, 0, 0, true},  // 139: EPSG:15817 Midway 1961 to WGS 84 (1)
    {"MAHE 1971", "Seychelles - Mahe Is.", gelClrk80, 41, -220, -134, 0, 0, 0, 0, true},  // 140: EPSG:1164 Mahe 1971 to WGS 84 (1)
    {"MINNA", "Cameroon", gelClrk80, -81, -84, 115, 0, 0, 0, 0, true},  // 141: EPSG:1167 Minna to WGS 84 (1)
    {"MINNA", "Nigeria", gelClrk80, -92, -93, 122, 0, 0, 0, 0, true},  // 142: EPSG:1168 Minna to WGS 84 (2)
    {"ROME 1940", "Italy mainland", gelInt24, -104.1, -49.1, -9.9, -11.68, 0.971, -2.917, 0.714, true},  // 143: EPSG:1660 Monte Mario to WGS 84 (4)
    {"ROME 1940", "Italy - Sardinia", gelInt24, -225, -65, 9, 0, 0, 0, 0, true},  // 144: EPSG:1169 Monte Mario to WGS 84 (1)
    {"ROME 1940", "Italy - Sicily", gelInt24, -50.2, -50.4, 84.8, -28.08, -0.69, -2.012, 0.459, true},  // 145: EPSG:1664 Monte Mario to WGS 84 (3)
    {"M'PORALOKO", "Gabon", gelClrk80, -74, -130, 42, 0, 0, 0, 0, true},  // 146: EPSG:1163 M'poraloko to WGS 84 (1)
    {"VITI LEVU 1916", "Fiji - Viti Levu", gelClrk80, 51, 391, -36, 0, 0, 0, 0, true},  // 147: EPSG:15821 Viti Levu 1916 to WGS 84 (1)
    {"NAHRWAN", "Oman - Masirah Island", gelClrk80, -247, -148, 369, 0, 0, 0, 0, true},  // 148: EPSG:1189 Nahrwan 1967 to WGS 84 (1)
    {"NAHRWAN", "Saudi Arabia", gelClrk80, -243, -192, 477, 0, 0, 0, 0, true},  // 149: EPSG:1190 Nahrwan 1967 to WGS 84 (2)
    {"NAHRWAN", "United Arab Emirates", gelClrk80, -249, -156, 381, 0, 0, 0, 0, true},  // 150: EPSG:1191 Nahrwan 1967 to WGS 84 (3)
    {"NAPARIMA", "Trinidad & Tobago", gelInt24, -10, 375, 165, 0, 0, 0, 0, true},  // 151: EPSG:1192 Naparima 1972 to WGS 84 (1)
    {"NORTH AMERICAN 1983", "US - Alaska", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 152: EPSG:1188 NAD83 to WGS 84 (1)
    {"NORTH AMERICAN 1983", "US - Aleutian", gelWGS84, -2, 0, 4, 0, 0, 0, 0, true},  // 153: EPSG:1251 NAD83 to WGS 84 (2)
    {"NORTH AMERICAN 1983", "Canada", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 154: EPSG:1188 NAD83 to WGS 84 (1)
    {"NORTH AMERICAN 1983", "US - CONUS", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 155: EPSG:1188 NAD83 to WGS 84 (1)
    {"NORTH AMERICAN 1983", "US - Hawaii", gelWGS84, 1, 1, -1, 0, 0, 0, 0, true},  // 156: EPSG:1252 NAD83 to WGS 84 (3)
    {"NORTH AMERICAN 1983", "Mexico", gelWGS84, 0, 0, 0, 0, 0, 0, 0, false},  // 157: no published transformation
    {"NORTH AMERICAN 1927", "US - Alaska", gelClrk66, -5, 135, 172, 0, 0, 0, 0, true},  // 158: EPSG:1176 NAD27 to WGS 84 (7)
    {"NORTH AMERICAN 1927", "Canada", gelClrk66, -10, 158, 187, 0, 0, 0, 0, true},  // 159: EPSG:1172 NAD27 to WGS 84 (3)
    {"NORTH AMERICAN 1927", "Canada-Alberta/British Columbia", gelClrk66, -7, 162, 188, 0, 0, 0, 0, true},  // 160: EPSG:1179 NAD27 to WGS 84 (10)
    {"NORTH AMERICAN 1927", "US - Aleutian East", gelClrk66, -2, 152, 149, 0, 0, 0, 0, true},  // 161: EPSG:1249 NAD27 to WGS 84 (21)
    {"NORTH AMERICAN 1927", "US - Aleutian West", gelClrk66, 2, 204, 105, 0, 0, 0, 0, true},  // 162: EPSG:1250 NAD27 to WGS 84 (22)
    {"NORTH AMERICAN 1927", "Bahamas", gelClrk66, -4, 154, 178, 0, 0, 0, 0, true},  // 163: EPSG:1177 NAD27 to WGS 84 (8)
    {"NORTH AMERICAN 1927", "Canal Zone", gelClrk66, 0, 125, 201, 0, 0, 0, 0, true},  // 164: EPSG:1184 NAD27 to WGS 84 (15)
    {"NORTH AMERICAN 1927", "Caribbean", gelClrk66, -3, 142, 183, 0, 0, 0, 0, true},  // 165: EPSG:1170 NAD27 to WGS 84 (1)
    {"NORTH AMERICAN 1927", "Central America", gelClrk66, 0, 125, 194, 0, 0, 0, 0, true},  // 166: EPSG:1171 NAD27 to WGS 84 (2)
    {"NORTH AMERICAN 1927", "US - CONUS", gelClrk66, -8, 160, 176, 0, 0, 0, 0, true},  // 167: EPSG:1173 NAD27 to WGS 84 (4)
    {"NORTH AMERICAN 1927", "Cuba", gelClrk66, 2.478, 149.752, 197.726, 0.685, 0.526, 0.498, -0.501, true},  // 168: EPSG:15978 NAD27 to WGS 84 (88)
    {"NORTH AMERICAN 1927", "CanadaEast", gelClrk66, -22, 160, 190, 0, 0, 0, 0, true},  // 169: EPSG:1181 NAD27 to WGS 84 (12)
    {"NORTH AMERICAN 1927", "US - Eastern", gelClrk66, -9, 161, 179, 0, 0, 0, 0, true},  // 170: EPSG:1174 NAD27 to WGS 84 (5)
    {"NORTH AMERICAN 1927", "Greenland", gelClrk66, 11, 114, 195, 0, 0, 0, 0, true},  // 171: EPSG:1186 NAD27 to WGS 84 (17)
    {"NORTH AMERICAN 1927", "Canada - Manitoba/Ontario", gelClrk66, -9, 157, 184, 0, 0, 0, 0, true},  // 172: EPSG:1180 NAD27 to WGS 84 (11)
    {"NORTH AMERICAN 1927", "Mexico", gelClrk66, -12, 130, 190, 0, 0, 0, 0, true},  // 173: EPSG:1187 NAD27 to WGS 84 (18)
    {"NORTH AMERICAN 1927", "Canada - NW Territory", gelClrk66, 4, 159, 188, 0, 0, 0, 0, true},  // 174: EPSG:1182 NAD27 to WGS 84 (13)
    {"NORTH AMERICAN 1927", "San Salvador", gelClrk66, 1, 140, 165, 0, 0, 0, 0, true},  // 175: EPSG:1178 NAD27 to WGS 84 (9)
    {"NORTH AMERICAN 1927", "US - Western", gelClrk66, -8, 159, 175, 0, 0, 0, 0, true},  // 176: EPSG:1175 NAD27 to WGS 84 (6)
    {"NORTH AMERICAN 1927", "Canada - Yukon", gelClrk66, -7, 139, 181, 0, 0, 0, 0, true},  // 177: EPSG:1183 NAD27 to WGS 84 (14)
    {"NTF", "France", gelClrk80IGN, -168, -60, 320, 0, 0, 0, 0, true},  // 178: EPSG:1193 NTF to WGS 84 (1)
    {"NGO 1948", "Norway", gelBesselMod, 278.3, 93, 474.5, 6.21, 7.889, 0.05, -6.61, true},  // 179: EPSG:1654 NGO 1948 to WGS 84 (1)
    {"NORTH SAHARA 1959", "Algeria", gelClrk80, -209.3622, -87.8162, 404.6198, -1.4547, 0.0046, 3.4784, 0.5805, true},  // 180: EPSG:5660 Nord Sahara 1959 to WGS 84 (9)
    {"BELGIUM DATUM 1972", "Belgium", gelInt24, -99.059, 53.322, -112.486, -1, 0.419, -0.83, 1.885, true},  // 181: EPSG:1609 BD72 to WGS 84 (1)
    {"OLD EGYPTIAN 1907", "Egypt", gelHelm06, -130, 110, -13, 0, 0, 0, 0, true},  // 182: EPSG:1148 Egypt 1907 to WGS 84 (1)
    {"ORDNANCE GB 1936", "GB - Great Britain", gelAiry30, 446.448, -125.157, 542.06, -20.49, 0.15, 0.247, 0.8421, true},  // 183: fixed values
    {"OLD HAWAI'IAN", "US - Hawaii Mean", gelClrk66, 61, -285, -181, 0, 0, 0, 0, true},  // 184: EPSG:15824 Old Hawaiian to WGS 84 (3)
    {"OLD HAWAI'IAN", "US - Hawaii", gelClrk66, 89, -279, -183, 0, 0, 0, 0, true},  // 185: EPSG:15825 Old Hawaiian to WGS 84 (4)
    {"OLD HAWAI'IAN", "US - Kauai", gelClrk66, 45, -290, -172, 0, 0, 0, 0, true},  // 186: EPSG:15826 Old Hawaiian to WGS 84 (5)
    {"OLD HAWAI'IAN", "US - Maui", gelClrk66, 65, -290, -190, 0, 0, 0, 0, true},  // 187: EPSG:15827 Old Hawaiian to WGS 84 (6)
    {"OLD HAWAI'IAN", "US - Oahu", gelClrk66, 58, -283, -182, 0, 0, 0, 0, true},  // 188: EPSG:15828 Old Hawaiian to WGS 84 (7)
    {"OLD HAWAI'IAN", "US - Hawaii", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 189: no published transformation
    {"OLD HAWAI'IAN", "US - Hawaii", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 190: no published transformation
    {"OLD HAWAI'IAN", "US - Kauai", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 191: no published transformation
    {"OLD HAWAI'IAN", "US - Maui", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 192: no published transformation
    {"OLD HAWAI'IAN", "US - Oahu", gelInt24, 0, 0, 0, 0, 0, 0, 0, false},  // 193: no published transformation
    {"PALESTINE 1928", "Israel", gelNahrwan29, -275.7224, 94.7824, 340.8944, 1, -8.001, -4.42, -11.821, true},  // 194: EPSG:1074 Palestine 1923 to WGS 84 (1)
    {"AYABELLA LIGHTHOUSE", "Djibouti", gelClrk80, -79, -129, 145, 0, 0, 0, 0, true},  // 195: EPSG:15800 Ayabelle Lighthouse to WGS 84 (1)
    {"PITCAIRN ASTRO 1967", "Pitcairn Island", gelInt24, 185, 165, 42, 0, 0, 0, 0, true},  // 196: EPSG:15819 Pitcairn 1967 to WGS 84 (1)
    {"PICO DE LAS NIEVES.", "Spain - Canary Islands", gelInt24, -307, -92, 127, 0, 0, 0, 0, true},  // 197: EPSG:9743 PN68 to WGS 84 (1)
    {"PORTO SANTO 1936.", "Portugal - Maderia", gelInt24, -499, -249, 314, 0, 0, 0, 0, true},  // 198: EPSG:1888 Porto Santo to WGS 84 (1)
    {"PROV. S AMERICAN 1956", "Bolivia", gelInt24, -270, 188, -388, 0, 0, 0, 0, true},  // 199: EPSG:1202 PSAD56 to WGS 84 (2)
    {"PROV. S AMERICAN 1956", "Colombia", gelInt24, -282, 169, -371, 0, 0, 0, 0, true},  // 200: EPSG:1205 PSAD56 to WGS 84 (5)
    {"PROV. S AMERICAN 1956", "Ecuador", gelInt24, -278, 171, -367, 0, 0, 0, 0, true},  // 201: EPSG:1206 PSAD56 to WGS 84 (6)
    {"PROV. S AMERICAN 1956", "Guyana", gelInt24, -298, 159, -369, 0, 0, 0, 0, true},  // 202: EPSG:1207 PSAD56 to WGS 84 (7)
    {"PROV. S AMERICAN 1956", "Chile North", gelInt24, -270, 183, -390, 0, 0, 0, 0, true},  // 203: EPSG:1203 PSAD56 to WGS 84 (3)
    {"PROV. S AMERICAN 1956", "Peru", gelInt24, -279, 175, -379, 0, 0, 0, 0, true},  // 204: EPSG:1208 PSAD56 to WGS 84 (8)
    {"PROV. S AMERICAN 1956", "South America", gelInt24, -288, 175, -376, 0, 0, 0, 0, true},  // 205: EPSG:1201 PSAD56 to WGS 84 (1)
    {"PROV. S AMERICAN 1956", "Chile South", gelInt24, -305, 243, -442, 0, 0, 0, 0, true},  // 206: EPSG:1204 PSAD56 to WGS 84 (4)
    {"PROV. S AMERICAN 1956", "Venezuela", gelInt24, -295, 173, -371, 0, 0, 0, 0, true},  // 207: EPSG:1209 PSAD56 to WGS 84 (9)
    {"POINT 58", "Burkina Faso & Niger", gelClrk80, -106, -129, 165, 0, 0, 0, 0, true},  // 208: EPSG:1880 Point 58 to WGS 84 (1)
    {"POINT NOIRE 1948", "Congo", gelClrk80, -148, 51, -291, 0, 0, 0, 0, true},  // 209: EPSG:1200 Pointe Noire to WGS 84 (1)
    {"PULKOVO 1942", "Russia", gelKrass40, 28, -130, -95, 0, 0, 0, 0, true},  // 210: EPSG:1254 Pulkovo 1942 to WGS 84 (1)
    {"PULKOVO 1942", "Germany", gelKrass40, 24, -123, -94, 1.1, 0.02, -0.25, -0.13, true},  // 211: EPSG:1675 Pulkovo 1942(83) to WGS 84 (1)
    {"PULKOVO 1942", "Estonia", gelKrass40, 22, -126, -85, 0, 0, 0, 0, true},  // 212: EPSG:6899 Pulkovo 1942 to WGS 84 (21)
    {"PUERTO RICO & Virgin Is.", "Puerto Rico & Virgin Islands", gelClrk66, 11, 72, -101, 0, 0, 0, 0, true},  // 213: EPSG:1893 Puerto Rico to WGS 84 (3)
    {"QATAR NATIONAL 1974", "Qatar", gelInt24, -128, -283, 22, 0, 0, 0, 0, true},  // 214: EPSG:1561 Qatar 1974 to WGS 84 (1)
    {"QATAR NATIONAL 1995", "Qatar", gelInt24, -119.4248, -303.65872, -11.00061, 3.657065, 1.164298, 0.174458, 1.096259, true},  // 215: EPSG:1840 QND95 to WGS 84 (1)
    {"QORNOQ", "Greenland South", gelInt24, 164, 138, -189, 0, 0, 0, 0, true},  // 216: EPSG:1211 Qornoq to WGS 84 (1)
    {"DHDN (RAUENBERG)", "Germany", gelBess41, 582, 105, 414, 8.3, 1.04, 0.35, -3.08, true},  // 217: EPSG:1673 DHDN to WGS 84 (1)
    {"REUNION", "Mascarene Is", gelInt24, 94, -948, -1262, 0, 0, 0, 0, true},  // 218: EPSG:15751 Reunion 1947 to WGS 84 (2)
    {"RT90", "Sweden", gelBess41, 419.3836, 99.3335, 591.3451, -0.99496, 0.850389, 1.817277, -7.862238, true},  // 219: EPSG:1680 RT90 to WGS 84 (1)
    {"SANTO(DOS), 1965", "Vanuatu - Espirito Santo", gelInt24, 170, 42, 84, 0, 0, 0, 0, true},  // 220: EPSG:15820 Santo 1965 to WGS 84 (1)
    {"SOUTH AMERICAN 1969", "Argentina", gelSAm69, -62, -1, -37, 0, 0, 0, 0, true},  // 221: EPSG:1865 SAD69 to WGS 84 (2)
    {"SOUTH AMERICAN 1969", "Galapagos", gelSAm69, -47, 26, -42, 0, 0, 0, 0, true},  // 222: EPSG:1871 SAD69 to WGS 84 (8)
    {"SOUTH AMERICAN 1969", "Bolivia", gelSAm69, -61, 2, -48, 0, 0, 0, 0, true},  // 223: EPSG:1866 SAD69 to WGS 84 (3)
    {"SOUTH AMERICAN 1969", "Brazil", gelSAm69, -66.87, 4.37, -38.52, 0, 0, 0, 0, true},  // 224: EPSG:1877 SAD69 to WGS 84 (14)
    {"SOUTH AMERICAN 1969", "Chile", gelSAm69, -75, -1, -44, 0, 0, 0, 0, true},  // 225: EPSG:1868 SAD69 to WGS 84 (5)
    {"SOUTH AMERICAN 1969", "Colombia", gelSAm69, -44, 6, -36, 0, 0, 0, 0, true},  // 226: EPSG:1869 SAD69 to WGS 84 (6)
    {"SOUTH AMERICAN 1969", "Ecuador", gelSAm69, -48, 3, -44, 0, 0, 0, 0, true},  // 227: EPSG:1870 SAD69 to WGS 84 (7)
    {"SOUTH AMERICAN 1969", "Guyana", gelSAm69, -53, 3, -47, 0, 0, 0, 0, true},  // 228: EPSG:1872 SAD69 to WGS 84 (9)
    {"SOUTH AMERICAN 1969", "Paraguay", gelSAm69, -61, 2, -33, 0, 0, 0, 0, true},  // 229: EPSG:1873 SAD69 to WGS 84 (10)
    {"SOUTH AMERICAN 1969", "Peru", gelSAm69, -58, 0, -44, 0, 0, 0, 0, true},  // 230: EPSG:1874 SAD69 to WGS 84 (11)
    {"SOUTH AMERICAN 1969", "South America", gelSAm69, -57, 1, -41, 0, 0, 0, 0, true},  // 231: EPSG:1864 SAD69 to WGS 84 (1)
    {"SOUTH AMERICAN 1969", "Trinidad", gelSAm69, -45, 12, -33, 0, 0, 0, 0, true},  // 232: EPSG:1875 SAD69 to WGS 84 (12)
    {"SOUTH AMERICAN 1969", "Venezuela", gelSAm69, -45, 8, -33, 0, 0, 0, 0, true},  // 233: EPSG:1876 SAD69 to WGS 84 (13)
    {"SAO BRAZ", "Santa Maria Islands", gelInt24, -203, 141, 53, 0, 0, 0, 0, true},  // 234: EPSG:1885 Azores Oriental 1940 to WGS 84 (1)
    {"SAPPER HILL 1943 (2000 adj)", "Falkland Islands", gelInt24, -355, 21, 72, 0, 0, 0, 0, true},  // 235: EPSG:1225 Sapper Hill 1943 to WGS 84 (1)
    {"SCHWARZECK", "Namibia", gelBess41Nam, 616, 97, -251, 0, 0, 0, 0, true},  // 236: EPSG:1226 Schwarzeck to WGS 84 (1)
    {"SOUTH EAST ISLAND", "Seychelles", gelClrk80, -43.685, -179.785, -267.721, 0, 0, 0, 0, true},  // 237: EPSG:6914 South East Island 1943 to WGS 84 (1)
    {"SOVIET GEODETIC SYSTEM 85", "Russia", gelSGS85, 0, 0, 0, 0, 0, 0, 0, false},  // 238: no published transformation
    {"PZ90 (GLONASS)", "Russia", gelPZ90, -1.08, -0.27, -0.9, -0.12, 0, 0, 0.16, true},  // 239: EPSG:1244 PZ-90 to WGS 84 (2)
    {"SELVAGEM GRANDE 1938", "Salvage Island", gelInt24, -289, -124, 60, 0, 0, 0, 0, true},  // 240: EPSG:1965 Selvagem Grande to WGS 84 (1)
    {"DOS 71/4", "St Helena", gelInt24, -320, 550, -494, 0, 0, 0, 0, true},  // 241: EPSG:15798 Astro DOS 71 to WGS 84 (1)
    {"SIERRA LEONE DATUM 1960", "Sierra Leone", gelClrk80, -88, 4, 101, 0, 0, 0, 0, true},  // 242: EPSG:1614 Sierra Leone 1968 to WGS 84 (1)
    {"SIRGAS", "South America", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 243: EPSG:1581 SIRGAS 1995 to WGS 84 (1)
    {"SOUTH ASIA", "Singapore", gelModifFish60, 0, 0, 0, 0, 0, 0, 0, false},  // 244: no published transformation
    {"S-42 (PULKOVO 1942)", "Albania", gelKrass40, 24, -130, -92, 0, 0, 0, 0, true},  // 245: EPSG:15999 Pulkovo 1942(58) to WGS 84 (8)
    {"S-42 (PK42)", "Czechoslavakia", gelKrass40, 26, -121, -78, 0, 0, 0, 0, true},  // 246: EPSG:15998 Pulkovo 1942(83) to WGS 84 (5)
    {"S-42 (PULKOVO 1942)", "Hungary", gelKrass40, 28, -121, -77, 0, 0, 0, 0, true},  // 247: EPSG:15996 Pulkovo 1942(83) to WGS 84 (3)
    {"S-42 (PULKOVO 1942)", "Latvia", gelKrass40, 24, -124, -82, 0, 0, 0, 0, true},  // 248: EPSG:1290 Pulkovo 1942 to WGS 84 (6)
    {"S-42 (PK 1942)", "Kazakhstan", gelKrass40, 15, -130, -84, 0, 0, 0, 0, true},  // 249: EPSG:1291 Pulkovo 1942 to WGS 84 (7)
    {"SYSTEM 1942/58 (PULKOVO 1942)", "Poland", gelKrass40, 23, -124, -82, 0, 0, 0, 0, true},  // 250: EPSG:15997 Pulkovo 1942(58) to WGS 84 (4)
    {"S-42 (PULKOVO 1942)", "Poland", gelKrass40, 23, -124, -82, 0, 0, 0, 0, true},  // 251: EPSG:15997 Pulkovo 1942(58) to WGS 84 (4)
    {"S-42 (PULKOVO 1942)", "Romania", gelKrass40, 28, -121, -77, 0, 0, 0, 0, true},  // 252: EPSG:15497 Pulkovo 1942(58) to WGS 84 (9)
    {"S-42 (PULKOVO 1942)", "Romania", gelKrass40, 28, -121, -77, 0, 0, 0, 0, true},  // 253: EPSG:15497 Pulkovo 1942(58) to WGS 84 (9)
    {"S-42 (PULKOVO 1942)", "Afghanistan", gelKrass40, 0, 0, 0, 0, 0, 0, 0, false},  // 254: no published transformation
    {"TANANARIVE OBSERVATORY", "Madagascar", gelInt24, -189, -242, -91, 0, 0, 0, 0, true},  // 255: EPSG:1227 Tananarive to WGS 84 (1)
    {"TRISTAN ASTRO 1968", "Tristan da Cunha", gelInt24, -632, 438, -609, 0, 0, 0, 0, true},  // 256: EPSG:15816 Tristan 1968 to WGS 84 (1)
    {"TETE", "Mozambique", gelClrk66, -115.064, -87.39, -101.716, 9.366, -0.058, 4.001, -2.062, true},  // 257: EPSG:1683 Tete to WGS 84 (1)
    {"TIMBALAI 1948 (Everest)", "Malaysia E & Brunei", gelEverest, -679, 669, -48, 0, 0, 0, 0, true},  // 258: EPSG:1228 Timbalai 1948 to WGS 84 (1)
    {"TIMBALAI 1968,Adj of 1948", "Malaysia E & Brunei", gelBess41, 0, 0, 0, 0, 0, 0, 0, false},  // 259: no published transformation
    {"TIMBALAI 1968, Adj of 1948", "Malaysia E & Brunei", gelEverest, 0, 0, 0, 0, 0, 0, 0, false},  // 260: no published transformation
    {"TIMBALAI 1948 (Bessel)", "Malaysia E & Brunei", gelBess41, 0, 0, 0, 0, 0, 0, 0, false},  // 261: EPSG:1228 belongs to another ellipsoid
    {"TOKYO", "Japan", gelBess41, -148, 507, 685, 0, 0, 0, 0, true},  // 262: EPSG:1231 Tokyo to WGS 84 (2)
    {"TOKYO", "South Korea", gelBess41, -147, 506, 687, 0, 0, 0, 0, true},  // 263: EPSG:1305 Tokyo to WGS 84 (5)
    {"TOKYO", "Japan - Okinawa", gelBess41, -158, 507, 676, 0, 0, 0, 0, true},  // 264: EPSG:1233 Tokyo to WGS 84 (4)
    {"TERN ISLAND (FRIG), 1961", "Antarctica", gelInt24, 114, -116, -333, 0, 0, 0, 0, true},  // 265: EPSG:15795 Tern Island 1961 to WGS 84 (1)
    {"VOIROL 1875", "Algeria", gelClrk80IGN, -73, -247, 227, 0, 0, 0, 0, true},  // 266: EPSG:1294 Voirol 1875 to WGS 84 (1)
    {"WAKE ISLAND ASTRO 1952", "Wake Island", gelInt24, 276, -57, 149, 0, 0, 0, 0, true},  // 267: EPSG:15823 Wake Island 1952 to WGS 84 (1)
    {"WORLD GEODETIC SYSTEM 1972", "World", gelWGS72, 0, 0, 4.5, 0.219, 0, 0, 0.554, true},  // 268: fixed values
    {"WORLD GEODETIC SYSTEM 1984", "World", gelWGS84, 0, 0, 0, 0, 0, 0, 0, true},  // 269: fixed values
    {"YACARE", "Uruguay", gelInt24, -155, 171, 37, 0, 0, 0, 0, true},  // 270: EPSG:1234 Yacare to WGS 84 (1)
    {"ZANDERIJ", "Suriname", gelInt24, -265, 120, -358, 0, 0, 0, 0, true},  // 271: EPSG:1235 Zanderij to WGS 84 (1)
}};

}  // namespace detail
}  // namespace kyt
// clang-format on
