#!/usr/bin/env python3
"""Writes carto/KYT_geobasics_tables.cpp: the reference ellipsoids, the datum table with each
datum's shift to WGS 84, and the country table of the geodesy unit.

Run once by hand when a table changes (CI never runs it):

    /usr/bin/python3 scripts/gen_geo_tables.py [output.cpp]

Sources, read from the machine:
  - the EPSG dataset as PROJ ships it (/usr/share/proj/proj.db, Debian package proj-data; the
    EPSG terms of use allow reuse with attribution): for each datum row, the Helmert
    transformation of the named datum to WGS 84 (EPSG:4326) that covers the row's area;
  - the iso-codes package (/usr/share/iso-codes/json/iso_3166-1.json and iso_3166-3.json) for
    the ISO 3166 alpha-2 and alpha-3 codes of the countries.

Datum rows. A row's datum is matched to an EPSG datum through DATUM_NAMES (by name where the
names agree, else through that table), then to the EPSG transformations of that datum to WGS 84
whose area contains the row's area (AREA_NAMES renames areas that EPSG spells otherwise). Among
those, the best is taken: a non-deprecated one, the closest area (whole name, then the part
before " - ", then a word match), the DMA/NIMA three-parameter values (the classic world list
these rows come from), the best stated accuracy. PICK fixes the choice where the area text
cannot decide, or records that no published transformation fits (None). A row without a
transformation is written as unavailable: HelmertTransform refuses it instead of applying a zero
shift. Rows whose EPSG datum sits on another ellipsoid than the row's (more than 1 m apart in
same_ellipsoid) are unavailable too: their published shift belongs to the other ellipsoid.
Seven rows carry fixed values of the suite (GIVEN) and are written as they stand.

The stored convention is the position-vector rotation (EPSG method 9606); coordinate-frame
parameters (EPSG 9607) change the sign of their rotations. Rotations are written in arc-seconds,
the scale difference in parts per million, translations in metres. Molodensky-Badekas
transformations (a rotation about a point) are not used.

Countries: the names in their fixed order, ISO codes by name (COUNTRY_ISO renames where
iso-codes spells otherwise; withdrawn codes from iso_3166-3). No source here gives FIPS 10-4
codes, centres or capitals: they stay empty and 0, except the rows in COUNTRY_GIVEN.
"""
import json
import sqlite3
import subprocess
import sys
import textwrap

PROJ_DB = "/usr/share/proj/proj.db"
ISO_DIR = "/usr/share/iso-codes/json/"

# (identifier, name, semi-major axis a, semi-minor axis b), in enumeration order.
ELLIPSOIDS = [
    ('gelWGS84', 'WGS 1984', 6378137.0, 6356752.314245),
    ('gelWGS72', 'WGS 1972', 6378135.0, 6356750.519915),
    ('gelWGS66', 'WGS 1966', 6378145.0, 6356759.769356),
    ('gelWGS60', 'WGS 1960', 6378165.0, 6356783.286959),
    ('gelClrk80RGS', 'Clarke 1880 RGS', 6378249.145, 6356514.86955),
    ('gelClrk66', 'Clarke 1866', 6378206.4, 6356583.8),
    ('gelBess41', 'Bessel 1841', 6377397.155, 6356078.96284),
    ('gelBess41Jap', 'Bessel 1841 (Japan)', 6377397.155, 6356078.963),
    ('gelBess41Nam', 'Bessel 1841 (Namibia)', 6377483.865, 6356165.382966),
    ('gelNewInt67', 'New International 1967', 6378157.5, 6356772.2),
    ('gelInt24', 'International 1924', 6378388.0, 6356911.94613),
    ('gelEver69', 'Everest 1969 (Malaysia)', 6377295.664, 6356094.667915),
    ('gelEver56', 'Everest 1956 (India)', 6377301.243, 6356100.228368),
    ('gelEver48', 'Everest 1948', 6377304.063, 6356103.039),
    ('gelEver30Ind', 'Everest 1830 (India 1937 adj.)', 6377276.3452, 6356075.4133),
    ('gelEverPak', 'Everest (Pakistan)', 6377309.613, 6356108.570542),
    ('gelEverest', 'Everest (1967 Definition)', 6377298.556, 6356097.550301),
    ('gelGRS80', 'GRS 1980', 6378137.0, 6356752.31414),
    ('gelAiry30', 'Airy 1830', 6377563.396, 6356256.91),
    ('gelModifAiry', 'Modified Airy', 6377340.189, 6356034.448),
    ('gelFish68', 'Fisher 1968', 6378150.0, 6356768.337303),
    ('gelFish60', 'Fisher 1960', 6378166.0, 6356784.283666),
    ('gelModifFish60', 'Modified Fisher 1960', 6378155.0, 6356773.3205),
    ('gelAuNat65', 'Australian Nat 1965', 6378160.0, 6356774.719),
    ('gelKrass40', 'Krassovsky 1940', 6378245.0, 6356863.0188),
    ('gelHough60', 'Hough 1960', 6378270.0, 6356794.343479),
    ('gelSphere', 'Normal Sphere', 6370997.0, 6370997.0),
    ('gelIndo74', 'Indonesian 1974', 6378160.0, 6356774.504086),
    ('gelHelm06', 'Helmert 1906', 6378200.0, 6356818.169628),
    ('gelSGS85', 'SGS 1985', 6378136.0, 6356751.301569),
    ('gelSAm69', 'South American 1969', 6378160.0, 6356774.719),
    ('gelATS77', 'ATS77', 6378135.0, 6356750.304922),
    ('gelAuthSph', 'Authalic Sphere', 6371000.0, 6371000.0),
    ('gelBesselMod', 'Bessel Modified', 6377492.018, 6356173.508713),
    ('gelCGCS2000', 'CGCS2000', 6378137.0, 6356752.31414),
    ('gelClrk58', 'Clarke 1858', 6378293.6452, 6356617.987671),
    ('gelClrk66Mich', 'Clarke 1866 Michigan', 6378450.0475, 6356826.62144),
    ('gelClrk80', 'Clarke 1880', 6378249.1448, 6356514.966196),
    ('gelClrk80Arc', 'Clarke 1880 (Arc)', 6378249.145, 6356514.966399),
    ('gelClrk80Benoit', 'Clarke 1880 (Benoit)', 6378300.789, 6356566.435),
    ('gelClrk80IGN', 'Clarke 1880 (IGN)', 6378249.2, 6356515.0),
    ('gelClrk80intfoot', 'Clarke 1880 (international foot)', 6378306.3696, 6356571.996),
    ('gelClrk80SGA22', 'Clarke 1880 (SGA 1922)', 6378249.2, 6356514.996942),
    ('gelDan76', 'Danish 1876', 6377019.2567, 6355762.525844),
    ('gelEver30', 'Everest (1830 Definition)', 6377299.3656, 6356098.35901),
    ('gelEver75', 'Everest 1830 (1975 Definition)', 6377299.151, 6356098.14512),
    ('gelGEM10C', 'GEM 10C', 6378137.0, 6356752.314245),
    ('gelGRS67', 'GRS 1967', 6378160.0, 6356774.516091),
    ('gelGRS67Mod', 'GRS 1967 Modified', 6378160.0, 6356774.719195),
    ('gelHughes80', 'Hughes 1980', 6378273.0, 6356889.449),
    ('gelIAG75', 'IAG 1975', 6378140.0, 6356755.288158),
    ('gelInt24AuthSph', 'International 1924 Authalic Sphere', 6371228.0, 6371228.0),
    ('gelOSU86F', 'OSU86F', 6378136.2, 6356751.516927),
    ('gelOSU91A', 'OSU91A', 6378136.3, 6356751.616592),
    ('gelPlessis17', 'Plessis 1817', 6376523.0, 6355862.933256),
    ('gelPopVisSphere', 'Popular Visualisation Sphere', 6378137.0, 6378137.0),
    ('gelPZ90', 'PZ-90', 6378136.0, 6356751.361746),
    ('gelStruve60', 'Struve 1860', 6378298.3, 6356657.14267),
    ('gelWarOffice', 'War Office', 6378300.0, 6356751.689189),
    ('gelHongKong63', 'Hong Kong 1963', 6378235.6, 6356560.13971),
    ('gelNahrwan29', 'Nahrwan 1929', 6378300.782, 6356566.42744),
]

# (name, ellipsoid, area) of datum rows 1 .. 271.
ROWS = [
    ('ACCRA', 'gelWarOffice', 'Ghana'),  # 1
    ('ADINDAN', 'gelClrk80', 'Burkina Faso'),  # 2
    ('ADINDAN', 'gelClrk80', 'Cameroon'),  # 3
    ('ADINDAN', 'gelClrk80', 'Ethiopa'),  # 4
    ('ADINDAN', 'gelClrk80', 'Mali'),  # 5
    ('ADINDAN', 'gelClrk80', 'Mean'),  # 6
    ('ADINDAN', 'gelClrk80', 'Senegal'),  # 7
    ('ADINDAN', 'gelClrk80', 'Sudan'),  # 8
    ('ANTIGUA ISLAND ASTRO 1943', 'gelClrk80', 'Antigua'),  # 9
    ('AIN EL ABD 1970', 'gelInt24', 'Bahrain'),  # 10
    ('AIN EL ABD 1970', 'gelInt24', 'Saudi Arabia'),  # 11
    ('AMERICAN SAMOA 1962', 'gelClrk66', 'Samoa Islands'),  # 12
    ('RD, AMERSFOORT', 'gelBess41', 'Netherlands'),  # 13
    ('ANNA 1 ASTRO 1965', 'gelAuNat65', 'Cocos Islands'),  # 14
    ('ARC 1950', 'gelClrk80', 'Southern Africa'),  # 15
    ('ARC 1950', 'gelClrk80', 'Botswana'),  # 16
    ('ARC 1950', 'gelClrk80', 'Burundi'),  # 17
    ('ARC 1950', 'gelClrk80', 'Lesotho'),  # 18
    ('ARC 1950', 'gelClrk80', 'Malawi'),  # 19
    ('ARC 1950', 'gelClrk80', 'Swaziland'),  # 20
    ('ARC 1950', 'gelClrk80', 'Zaire'),  # 21
    ('ARC 1950', 'gelClrk80', 'Zambia'),  # 22
    ('ARC 1950', 'gelClrk80', 'Zimbabwe'),  # 23
    ('ARC 1960', 'gelClrk80', 'Kenya'),  # 24
    ('ARC 1960', 'gelClrk80', 'Tanzania'),  # 25
    ('ASCENSION ISLAND 1958', 'gelInt24', 'Ascension'),  # 26
    ('MONTSERRAT IS. ASTRO 1958', 'gelClrk80', 'Montserrat'),  # 27
    ('ASTRO STATION 1952', 'gelInt24', 'Marcus Islands'),  # 28
    ('ASTRO BACON E 1845', 'gelInt24', 'Iwo Jima'),  # 29
    ('AUSTRALIAN GEODETIC 1966', 'gelAuNat65', 'Australia'),  # 30
    ('AUSTRALIAN GEODETIC 1984', 'gelAuNat65', 'Australia'),  # 31
    ('DJAKARTA', 'gelBess41', 'Indonesia'),  # 32
    ('BEKAA BASE SOUTH END', 'gelClrk80IGN', 'Lebanon'),  # 33
    ('BERMUDA 1957', 'gelClrk66', 'Bermuda'),  # 34
    ('BISSAU', 'gelInt24', 'Guinea Bissau'),  # 35
    ('BOGOTA OBSERVATORY', 'gelInt24', 'Colombia'),  # 36
    ('BERNE (1898)', 'gelBess41', 'Switzerland'),  # 37
    ('BUKIT RIMPAH', 'gelBess41', 'Indonesia'),  # 38
    ('CAPE CANAVERAL', 'gelClrk66', 'Florida & Bahamas'),  # 39
    ('CAMPO INCHAUSPE 1969', 'gelInt24', 'Argentina'),  # 40
    ('CANTON ASTRO 1966', 'gelInt24', 'Phoenix Islands'),  # 41
    ('CAPE', 'gelClrk80', 'South Africa'),  # 42
    ('CAMP AREA ASTRO', 'gelInt24', 'Antarctica'),  # 43
    ('S-JTSK', 'gelBess41', 'Czech Republic'),  # 44
    ('S-JTSK', 'gelBess41', 'Slovakia'),  # 45
    ('CARTHAGE', 'gelClrk80IGN', 'Tunisia'),  # 46
    ('CHATHAM ISLAND ASTRO 1971', 'gelInt24', 'New Zealand'),  # 47
    ('CHUA ASTRO', 'gelInt24', 'Paraguay'),  # 48
    ('CH1903+', 'gelBess41', 'Switzerland'),  # 49
    ('CORREGO ALEGRE', 'gelInt24', 'Brazil'),  # 50
    ('OBSERVATOROI', 'gelClrk66', 'Mozambique South'),  # 51
    ('CYPRUS 1935', 'gelHongKong63', 'Cyprus'),  # 52
    ('ESTONIA 1937', 'gelBess41', 'Estonia'),  # 53
    ('DABOLA', 'gelClrk80', 'Guinea'),  # 54
    ('DECEPTION ISLAND', 'gelClrk80', 'Antarctica'),  # 55
    ('GUX 1 ASTRO', 'gelInt24', 'Guadalcanal Island'),  # 56
    ('EASTER ISLAND 1967', 'gelInt24', 'Easter Island'),  # 57
    ('WAKE-ENIWETOK 1960', 'gelHough60', 'Marshall Islands'),  # 58
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Europe'),  # 59
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Western Europe'),  # 60
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Norway & Finland'),  # 61
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Denmark'),  # 62
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Channel Islands'),  # 63
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Portugal and Spain'),  # 64
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Portugal'),  # 65
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Balearic Islands'),  # 66
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Spain (except NW)'),  # 67
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Spain NW'),  # 68
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Gibraltar'),  # 69
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Italy - Sardinia'),  # 70
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Italy - Sicily'),  # 71
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Malta'),  # 72
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Former Yugoslavia N'),  # 73
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Greece'),  # 74
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Cyprus'),  # 75
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Turkey'),  # 76
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Algeria'),  # 77
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Tunisia'),  # 78
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Egypt'),  # 79
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Lebanon'),  # 80
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Iran'),  # 81
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Middle East'),  # 82
    ('EUROPEAN DATUM 1950', 'gelInt24', 'Oman'),  # 83
    ('EUROPEAN 1979', 'gelInt24', 'Europe'),  # 84
    ('EUROPEAN 1979', 'gelInt24', 'Portugal'),  # 85
    ('ETRF89', 'gelWGS84', 'Europe'),  # 86
    ('FAHUD', 'gelClrk80', 'Oman'),  # 87
    ('OBSERVATORIO MET. 1939', 'gelInt24', 'Flores'),  # 88
    ('FORT THOMAS 1955', 'gelClrk80', 'St Kitts-Nevis'),  # 89
    ('GAN 1970', 'gelInt24', 'Rep. of Maldives'),  # 90
    ('GEOCENTRIC DATUM AUSTRALIA', 'gelWGS84', 'Australia'),  # 91
    ('GEODETIC DATUM 1949', 'gelInt24', 'New Zealand'),  # 92
    ('DOS 1968', 'gelInt24', 'Gizo Islands'),  # 93
    ('GRACIOSA BASE SW 1948', 'gelInt24', 'Azores'),  # 94
    ('GGRS87', 'gelWGS84', 'Greece'),  # 95
    ('GUNUNG SEGARA', 'gelBess41', 'Indonesia'),  # 96
    ('GUAM 1963', 'gelClrk66', 'Guam'),  # 97
    ('HARTEBEESTHOCK 1994', 'gelWGS84', 'South Africa'),  # 98
    ('HELSINKI, KALLIO CHURCH', 'gelInt24', 'Finland'),  # 99
    ('HERAT NORTH', 'gelInt24', 'Afghanistan'),  # 100
    ('MGI DATUM/HERMANNSKOGEL', 'gelBess41', 'Austria'),  # 101
    ('HERMANNSKOGEL', 'gelBess41', 'Former Yugoslavia'),  # 102
    ('HITO XVIII 1963', 'gelInt24', 'Chile'),  # 103
    ('HJORSEY 1955', 'gelInt24', 'Iceland'),  # 104
    ('HONG KONG 1963', 'gelInt24', 'Hong Kong'),  # 105
    ('HONG KONG 1980', 'gelInt24', 'Hong Kong'),  # 106
    ('HU-TZU-SHAN', 'gelInt24', 'Taiwan'),  # 107
    ('HUNGARIAN DATUM 1972', 'gelGRS67', 'Hungary'),  # 108
    ('BELLEVUE (IGN)', 'gelInt24', 'Efate Island'),  # 109
    ('INDONESIAN 1974', 'gelIndo74', 'Indonesia'),  # 110
    ('IRAQ-KUWAIT BOUNDARY 1992', 'gelWGS84', 'Iraq/ Kuwait'),  # 111
    ('INDIAN', 'gelEver30', 'Bangladesh'),  # 112
    ('INDIAN', 'gelEver56', 'India & Nepal'),  # 113
    ('INDIAN', 'gelEverPak', 'Pakistan'),  # 114
    ('INDIAN 1954', 'gelEver30', 'Thailand'),  # 115
    ('INDIAN 1960', 'gelEver30', 'Con Son Island'),  # 116
    ('INDIAN 1960', 'gelEver30', 'Vietnam'),  # 117
    ('1 INDIAN 1975', 'gelEver30', 'Thailand'),  # 118
    ('IRELAND 1965', 'gelModifAiry', 'Ireland'),  # 119
    ('ISTS 061 ASTRO 1968', 'gelInt24', 'South Georgia'),  # 120
    ('ISTS 073 ASTRO 1969', 'gelInt24', 'Diego Garcia'),  # 121
    ('JOHNSTON ISLAND 1961', 'gelInt24', 'Johnston Island'),  # 122
    ('KANDAWALA JACKSON?', 'gelEver30', 'Sri Lanka'),  # 123
    ('KERTAU 1948', 'gelEver48', 'Malaysia W & Sing.'),  # 124
    ('KERGUELEN ISLAND 1949', 'gelInt24', 'Kerguelen Island'),  # 125
    ('KOREAN GEODETIC SYSTEM 1995', 'gelWGS84', 'South Korea'),  # 126
    ('KKJ', 'gelInt24', 'Finland'),  # 127
    ('KUSAIE ASTRO 1951', 'gelInt24', 'Caroline Island'),  # 128
    ('LC5 ASTRO 1961', 'gelClrk66', 'Cayman Brac'),  # 129
    ('LEIGON', 'gelClrk80', 'Ghana'),  # 130
    ('LIBERIA 1964', 'gelClrk80', 'Liberia'),  # 131
    ('LISBON (Castelo di Sao Jorge), D7', 'gelInt24', 'Portugal'),  # 132
    ('LKS94', 'gelWGS84', 'Lithuania'),  # 133
    ('LUXEMBOURG NT', 'gelInt24', 'Luxembourg'),  # 134
    ('LUZON', 'gelClrk66', 'Philipines - Mindanao'),  # 135
    ('LUZON', 'gelClrk66', 'Philipines'),  # 136
    ('MASSAWA', 'gelBess41', 'Eritrea'),  # 137
    ('MERCHICH', 'gelClrk80', 'Morroco'),  # 138
    ('MIDWAY ASTRO 1961', 'gelInt24', 'Midway Islands'),  # 139
    ('MAHE 1971', 'gelClrk80', 'Seychelles - Mahe Is.'),  # 140
    ('MINNA', 'gelClrk80', 'Cameroon'),  # 141
    ('MINNA', 'gelClrk80', 'Nigeria'),  # 142
    ('ROME 1940', 'gelInt24', 'Italy mainland'),  # 143
    ('ROME 1940', 'gelInt24', 'Italy - Sardinia'),  # 144
    ('ROME 1940', 'gelInt24', 'Italy - Sicily'),  # 145
    ("M'PORALOKO", 'gelClrk80', 'Gabon'),  # 146
    ('VITI LEVU 1916', 'gelClrk80', 'Fiji - Viti Levu'),  # 147
    ('NAHRWAN', 'gelClrk80', 'Oman - Masirah Island'),  # 148
    ('NAHRWAN', 'gelClrk80', 'Saudi Arabia'),  # 149
    ('NAHRWAN', 'gelClrk80', 'United Arab Emirates'),  # 150
    ('NAPARIMA', 'gelInt24', 'Trinidad & Tobago'),  # 151
    ('NORTH AMERICAN 1983', 'gelWGS84', 'US - Alaska'),  # 152
    ('NORTH AMERICAN 1983', 'gelWGS84', 'US - Aleutian'),  # 153
    ('NORTH AMERICAN 1983', 'gelWGS84', 'Canada'),  # 154
    ('NORTH AMERICAN 1983', 'gelWGS84', 'US - CONUS'),  # 155
    ('NORTH AMERICAN 1983', 'gelWGS84', 'US - Hawaii'),  # 156
    ('NORTH AMERICAN 1983', 'gelWGS84', 'Mexico'),  # 157
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - Alaska'),  # 158
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canada'),  # 159
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canada-Alberta/British Columbia'),  # 160
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - Aleutian East'),  # 161
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - Aleutian West'),  # 162
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Bahamas'),  # 163
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canal Zone'),  # 164
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Caribbean'),  # 165
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Central America'),  # 166
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - CONUS'),  # 167
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Cuba'),  # 168
    ('NORTH AMERICAN 1927', 'gelClrk66', 'CanadaEast'),  # 169
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - Eastern'),  # 170
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Greenland'),  # 171
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canada - Manitoba/Ontario'),  # 172
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Mexico'),  # 173
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canada - NW Territory'),  # 174
    ('NORTH AMERICAN 1927', 'gelClrk66', 'San Salvador'),  # 175
    ('NORTH AMERICAN 1927', 'gelClrk66', 'US - Western'),  # 176
    ('NORTH AMERICAN 1927', 'gelClrk66', 'Canada - Yukon'),  # 177
    ('NTF', 'gelClrk80IGN', 'France'),  # 178
    ('NGO 1948', 'gelBesselMod', 'Norway'),  # 179
    ('NORTH SAHARA 1959', 'gelClrk80', 'Algeria'),  # 180
    ('BELGIUM DATUM 1972', 'gelInt24', 'Belgium'),  # 181
    ('OLD EGYPTIAN 1907', 'gelHelm06', 'Egypt'),  # 182
    ('ORDNANCE GB 1936', 'gelAiry30', 'GB - Great Britain'),  # 183
    ("OLD HAWAI'IAN", 'gelClrk66', 'US - Hawaii Mean'),  # 184
    ("OLD HAWAI'IAN", 'gelClrk66', 'US - Hawaii'),  # 185
    ("OLD HAWAI'IAN", 'gelClrk66', 'US - Kauai'),  # 186
    ("OLD HAWAI'IAN", 'gelClrk66', 'US - Maui'),  # 187
    ("OLD HAWAI'IAN", 'gelClrk66', 'US - Oahu'),  # 188
    ("OLD HAWAI'IAN", 'gelInt24', 'US - Hawaii'),  # 189
    ("OLD HAWAI'IAN", 'gelInt24', 'US - Hawaii'),  # 190
    ("OLD HAWAI'IAN", 'gelInt24', 'US - Kauai'),  # 191
    ("OLD HAWAI'IAN", 'gelInt24', 'US - Maui'),  # 192
    ("OLD HAWAI'IAN", 'gelInt24', 'US - Oahu'),  # 193
    ('PALESTINE 1928', 'gelNahrwan29', 'Israel'),  # 194
    ('AYABELLA LIGHTHOUSE', 'gelClrk80', 'Djibouti'),  # 195
    ('PITCAIRN ASTRO 1967', 'gelInt24', 'Pitcairn Island'),  # 196
    ('PICO DE LAS NIEVES.', 'gelInt24', 'Spain - Canary Islands'),  # 197
    ('PORTO SANTO 1936.', 'gelInt24', 'Portugal - Maderia'),  # 198
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Bolivia'),  # 199
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Colombia'),  # 200
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Ecuador'),  # 201
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Guyana'),  # 202
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Chile North'),  # 203
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Peru'),  # 204
    ('PROV. S AMERICAN 1956', 'gelInt24', 'South America'),  # 205
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Chile South'),  # 206
    ('PROV. S AMERICAN 1956', 'gelInt24', 'Venezuela'),  # 207
    ('POINT 58', 'gelClrk80', 'Burkina Faso & Niger'),  # 208
    ('POINT NOIRE 1948', 'gelClrk80', 'Congo'),  # 209
    ('PULKOVO 1942', 'gelKrass40', 'Russia'),  # 210
    ('PULKOVO 1942', 'gelKrass40', 'Germany'),  # 211
    ('PULKOVO 1942', 'gelKrass40', 'Estonia'),  # 212
    ('PUERTO RICO & Virgin Is.', 'gelClrk66', 'Puerto Rico & Virgin Islands'),  # 213
    ('QATAR NATIONAL 1974', 'gelInt24', 'Qatar'),  # 214
    ('QATAR NATIONAL 1995', 'gelInt24', 'Qatar'),  # 215
    ('QORNOQ', 'gelInt24', 'Greenland South'),  # 216
    ('DHDN (RAUENBERG)', 'gelBess41', 'Germany'),  # 217
    ('REUNION', 'gelInt24', 'Mascarene Is'),  # 218
    ('RT90', 'gelBess41', 'Sweden'),  # 219
    ('SANTO(DOS), 1965', 'gelInt24', 'Vanuatu - Espirito Santo'),  # 220
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Argentina'),  # 221
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Galapagos'),  # 222
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Bolivia'),  # 223
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Brazil'),  # 224
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Chile'),  # 225
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Colombia'),  # 226
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Ecuador'),  # 227
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Guyana'),  # 228
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Paraguay'),  # 229
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Peru'),  # 230
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'South America'),  # 231
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Trinidad'),  # 232
    ('SOUTH AMERICAN 1969', 'gelSAm69', 'Venezuela'),  # 233
    ('SAO BRAZ', 'gelInt24', 'Santa Maria Islands'),  # 234
    ('SAPPER HILL 1943 (2000 adj)', 'gelInt24', 'Falkland Islands'),  # 235
    ('SCHWARZECK', 'gelBess41Nam', 'Namibia'),  # 236
    ('SOUTH EAST ISLAND', 'gelClrk80', 'Seychelles'),  # 237
    ('SOVIET GEODETIC SYSTEM 85', 'gelSGS85', 'Russia'),  # 238
    ('PZ90 (GLONASS)', 'gelPZ90', 'Russia'),  # 239
    ('SELVAGEM GRANDE 1938', 'gelInt24', 'Salvage Island'),  # 240
    ('DOS 71/4', 'gelInt24', 'St Helena'),  # 241
    ('SIERRA LEONE DATUM 1960', 'gelClrk80', 'Sierra Leone'),  # 242
    ('SIRGAS', 'gelWGS84', 'South America'),  # 243
    ('SOUTH ASIA', 'gelModifFish60', 'Singapore'),  # 244
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Albania'),  # 245
    ('S-42 (PK42)', 'gelKrass40', 'Czechoslavakia'),  # 246
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Hungary'),  # 247
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Latvia'),  # 248
    ('S-42 (PK 1942)', 'gelKrass40', 'Kazakhstan'),  # 249
    ('SYSTEM 1942/58 (PULKOVO 1942)', 'gelKrass40', 'Poland'),  # 250
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Poland'),  # 251
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Romania'),  # 252
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Romania'),  # 253
    ('S-42 (PULKOVO 1942)', 'gelKrass40', 'Afghanistan'),  # 254
    ('TANANARIVE OBSERVATORY', 'gelInt24', 'Madagascar'),  # 255
    ('TRISTAN ASTRO 1968', 'gelInt24', 'Tristan da Cunha'),  # 256
    ('TETE', 'gelClrk66', 'Mozambique'),  # 257
    ('TIMBALAI 1948 (Everest)', 'gelEverest', 'Malaysia E & Brunei'),  # 258
    ('TIMBALAI 1968,Adj of 1948', 'gelBess41', 'Malaysia E & Brunei'),  # 259
    ('TIMBALAI 1968, Adj of 1948', 'gelEverest', 'Malaysia E & Brunei'),  # 260
    ('TIMBALAI 1948 (Bessel)', 'gelBess41', 'Malaysia E & Brunei'),  # 261
    ('TOKYO', 'gelBess41', 'Japan'),  # 262
    ('TOKYO', 'gelBess41', 'South Korea'),  # 263
    ('TOKYO', 'gelBess41', 'Japan - Okinawa'),  # 264
    ('TERN ISLAND (FRIG), 1961', 'gelInt24', 'Antarctica'),  # 265
    ('VOIROL 1875', 'gelClrk80IGN', 'Algeria'),  # 266
    ('WAKE ISLAND ASTRO 1952', 'gelInt24', 'Wake Island'),  # 267
    ('WORLD GEODETIC SYSTEM 1972', 'gelWGS72', 'World'),  # 268
    ('WORLD GEODETIC SYSTEM 1984', 'gelWGS84', 'World'),  # 269
    ('YACARE', 'gelInt24', 'Uruguay'),  # 270
    ('ZANDERIJ', 'gelInt24', 'Suriname'),  # 271
]

# Rows whose seven parameters the suite fixes: dX, dY, dZ (m), dS (ppm), R1, R2, R3 (").
GIVEN = {
    1: (-199, 32, 322, 0, 0, 0, 0),
    13: (565, 49.9, 465.8, 4.08, -0.409, 0.36, -1.869),
    59: (-87, -98, -121, 0, 0, 0, 0),
    86: (0, 0, 0, 0, 0, 0, 0),
    183: (446.448, -125.157, 542.06, -20.49, 0.15, 0.247, 0.8421),
    268: (0, 0, 4.5, 0.219, 0, 0, 0.554),
    269: (0, 0, 0, 0, 0, 0, 0),
}

# Row datum name -> EPSG datum name(s), where the two differ.
DATUM_NAMES = {
    "ANTIGUA ISLAND ASTRO 1943": "Antigua 1943",
    "RD, AMERSFOORT": "Amersfoort",
    "ANNA 1 ASTRO 1965": "Cocos Islands 1965",
    "MONTSERRAT IS. ASTRO 1958": "Montserrat 1958",
    "ASTRO STATION 1952": "Marcus Island 1952",
    "ASTRO BACON E 1845": "Iwo Jima 1945",
    "AUSTRALIAN GEODETIC 1966": "Australian Geodetic Datum 1966",
    "AUSTRALIAN GEODETIC 1984": "Australian Geodetic Datum 1984",
    "DJAKARTA": "Batavia",
    "BEKAA BASE SOUTH END": "Bekaa Valley 1920",
    "BOGOTA OBSERVATORY": "Bogota 1975",
    "BERNE (1898)": "CH1903",
    "CAMPO INCHAUSPE 1969": "Campo Inchauspe",
    "CANTON ASTRO 1966": "Phoenix Islands 1966",
    "S-JTSK": "System of the Unified Trigonometrical Cadastral Network",
    "CHATHAM ISLAND ASTRO 1971": "Chatham Islands Datum 1971",
    "CHUA ASTRO": "Chua",
    "CORREGO ALEGRE": ["Corrego Alegre 1970-72", "Corrego Alegre 1961"],
    "OBSERVATOROI": "Observatario",
    "DABOLA": "Dabola 1981",
    "GUX 1 ASTRO": "Solomon 1968",
    "DOS 1968": "Solomon 1968",
    "WAKE-ENIWETOK 1960": "Marshall Islands 1960",
    "EUROPEAN 1979": "European Datum 1979",
    "ETRF89": "European Terrestrial Reference System 1989 ensemble",
    "OBSERVATORIO MET. 1939": "Azores Occidental Islands 1939",
    "FORT THOMAS 1955": "St. Kitts 1955",
    "GEOCENTRIC DATUM AUSTRALIA": "Geocentric Datum of Australia 1994",
    "GEODETIC DATUM 1949": "New Zealand Geodetic Datum 1949",
    "GRACIOSA BASE SW 1948": "Azores Central Islands 1948",
    "GGRS87": "Greek Geodetic Reference System 1987",
    "HARTEBEESTHOCK 1994": "Hartebeesthoek94",
    "MGI DATUM/HERMANNSKOGEL": "Militar-Geographische Institut",
    "HERMANNSKOGEL": "MGI 1901",
    "HONG KONG 1963": ["Hong Kong 1963", "Hong Kong 1963(67)"],
    "HU-TZU-SHAN": "Hu Tzu Shan 1950",
    "BELLEVUE (IGN)": "Bellevue",
    "INDONESIAN 1974": "Indonesian Datum 1974",
    "IRAQ-KUWAIT BOUNDARY 1992": "Iraq-Kuwait Boundary Datum 1992",
    "INDIAN": ["Kalianpur 1937", "Kalianpur 1962", "Kalianpur 1975"],
    "1 INDIAN 1975": "Indian 1975",
    "IRELAND 1965": "TM65",
    "ISTS 061 ASTRO 1968": "South Georgia 1968",
    "ISTS 073 ASTRO 1969": "Diego Garcia 1969",
    "KANDAWALA JACKSON?": "Kandawala",
    "KERTAU 1948": "Kertau 1968",
    "KERGUELEN ISLAND 1949": "IGN 1962 Kerguelen",
    "KOREAN GEODETIC SYSTEM 1995": "Korean Datum 1995",
    "KKJ": "Kartastokoordinaattijarjestelma (1966)",
    "KUSAIE ASTRO 1951": "Kusaie 1951",
    "LC5 ASTRO 1961": "Sister Islands Geodetic Datum 1961",
    "LISBON (Castelo di Sao Jorge), D7": "Lisbon 1937",
    "LKS94": "Lithuania 1994 (ETRS89)",
    "LUXEMBOURG NT": "Luxembourg Reference Frame",
    "LUZON": "Luzon 1911",
    "MIDWAY ASTRO 1961": "Midway 1961",
    "ROME 1940": "Monte Mario",
    "NAHRWAN": "Nahrwan 1967",
    "NAPARIMA": ["Naparima 1955", "Naparima 1972"],
    "NORTH AMERICAN 1983": "North American Datum 1983",
    "NORTH AMERICAN 1927": "North American Datum 1927",
    "NTF": "Nouvelle Triangulation Francaise",
    "NORTH SAHARA 1959": "Nord Sahara 1959",
    "BELGIUM DATUM 1972": "Reseau National Belge 1972",
    "OLD EGYPTIAN 1907": "Egypt 1907",
    "OLD HAWAI'IAN": "Old Hawaiian",
    "PALESTINE 1928": "Palestine 1923",
    "AYABELLA LIGHTHOUSE": "Ayabelle Lighthouse",
    "PITCAIRN ASTRO 1967": "Pitcairn 1967",
    "PICO DE LAS NIEVES.": ["Pico de las Nieves 1968", "Pico de las Nieves 1984"],
    "PORTO SANTO 1936.": "Porto Santo 1936",
    "PROV. S AMERICAN 1956": "Provisional South American Datum 1956",
    "POINT NOIRE 1948": "Congo 1960 Pointe Noire",
    "PULKOVO 1942": ["Pulkovo 1942", "Pulkovo 1942(58)", "Pulkovo 1942(83)"],
    "PUERTO RICO & Virgin Is.": "Puerto Rico",
    "QATAR NATIONAL 1974": "Qatar 1974",
    "QATAR NATIONAL 1995": "Qatar National Datum 1995",
    "DHDN (RAUENBERG)": "Deutsches Hauptdreiecksnetz",
    "REUNION": "Reunion 1947",
    "RT90": "Rikets koordinatsystem 1990",
    "SANTO(DOS), 1965": "Santo 1965",
    "SAO BRAZ": "Azores Oriental Islands 1940",
    "SAPPER HILL 1943 (2000 adj)": "Sapper Hill 1943",
    "SOUTH EAST ISLAND": "South East Island 1943",
    "SOUTH AMERICAN 1969": "South American Datum 1969",
    "PZ90 (GLONASS)": "Parametry Zemli 1990",
    "SELVAGEM GRANDE 1938": "Selvagem Grande",
    "DOS 71/4": "Astro DOS 71",
    "SIERRA LEONE DATUM 1960": "Sierra Leone 1968",
    "SIRGAS": "Sistema de Referencia Geocentrico para America del Sur 1995",
    "S-42 (PULKOVO 1942)": ["Pulkovo 1942", "Pulkovo 1942(58)", "Pulkovo 1942(83)"],
    "S-42 (PK42)": ["Pulkovo 1942", "Pulkovo 1942(58)", "Pulkovo 1942(83)"],
    "S-42 (PK 1942)": ["Pulkovo 1942", "Pulkovo 1942(58)", "Pulkovo 1942(83)"],
    "SYSTEM 1942/58 (PULKOVO 1942)": "Pulkovo 1942(58)",
    "TANANARIVE OBSERVATORY": "Tananarive 1925",
    "TRISTAN ASTRO 1968": "Tristan 1968",
    "TIMBALAI 1948 (Everest)": "Timbalai 1948",
    "TIMBALAI 1948 (Bessel)": "Timbalai 1948",
    "TERN ISLAND (FRIG), 1961": "Tern Island 1961",
    "WAKE ISLAND ASTRO 1952": "Wake Island 1952",
    "WORLD GEODETIC SYSTEM 1972": "World Geodetic System 1972",
}

# Row area -> the words EPSG uses for it.
AREA_NAMES = {
    "Ethiopa": "Ethiopia",
    "Swaziland": "Eswatini",
    "Zaire": "Congo DR",
    "Czech Republic": "Czechia",
    "Morroco": "Morocco",
    "Philipines": "Philippines",
    "United Arab Emirates": "UAE",
    "Italy - Sicily": "Italy - Sicily onshore",
}

# Row -> EPSG transformation code where the area text does not decide; None where no published
# transformation fits the row (the reason beside it).
PICK = {
    6: 1100,  # the mean of Ethiopia and Sudan
    15: 1113,  # the mean of southern Africa
    60: 1134,  # western Europe
    61: 1139,  # Finland and Norway
    67: 1633,  # Spain except the northwest
    68: 1635,  # Spain, northwest
    73: None,  # no ED50 transformation for the former Yugoslavia
    77: None,  # no ED50 transformation for Algeria
    81: None,  # no ED50 transformation for Iran
    83: None,  # no ED50 transformation for Oman
    88: 1887,  # Flores, western Azores
    89: 15750,  # St Kitts and Nevis (NIMA)
    93: 15805,  # Gizo
    99: None,  # Helsinki (Kallio church) is not an EPSG datum
    113: 1156,  # India mainland and Nepal
    117: 1542,  # Vietnam (near 16 degrees north)
    135: 1162,  # Mindanao
    143: 1660,  # Italy mainland
    151: 1192,  # Trinidad and Tobago (the DMA values)
    152: 1188,  # NAD83 Alaska: the North American null shift
    153: 1251,  # NAD83 Aleutians
    154: 1188,
    155: 1188,
    156: 1252,  # NAD83 Hawaii
    157: None,  # no NAD83 transformation for Mexico
    158: 1176,  # NAD27 Alaska mainland
    159: 1172,  # NAD27 Canada
    160: 1179,  # NAD27 Alberta and British Columbia
    161: 1249,  # NAD27 Aleutians east of 180
    162: 1250,  # NAD27 Aleutians west of 180
    167: 1173,  # NAD27 CONUS
    169: 1181,  # NAD27 eastern Canada
    170: 1174,  # NAD27 CONUS east of the Mississippi
    172: 1180,  # NAD27 Manitoba and Ontario
    174: 1182,  # NAD27 Northwest Territories
    176: 1175,  # NAD27 CONUS west of the Mississippi
    184: 15824,  # Old Hawaiian mean
    185: 15825,  # island of Hawaii
    186: 15826,  # Kauai
    187: 15827,  # Maui
    188: 15828,  # Oahu
    189: None,  # Old Hawaiian is published on Clarke 1866 only
    190: None,
    191: None,
    192: None,
    193: None,
    199: 1202,  # PSAD56 Bolivia
    203: 1203,  # PSAD56 northern Chile
    205: 1201,  # PSAD56 mean
    206: 1204,  # PSAD56 southern Chile
    211: 1675,  # Pulkovo 1942(83), East Germany
    217: 1673,  # DHDN, West Germany
    238: None,  # Soviet Geodetic System 1985 is not an EPSG datum
    244: None,  # South Asia (Singapore) is not an EPSG datum
    246: 15998,  # Pulkovo 1942 Czechoslovakia
    254: None,  # no Pulkovo 1942 transformation for Afghanistan
    257: 1683,  # Tete, Mozambique onshore
    258: 1228,  # Brunei and East Malaysia
    259: None,  # the 1968 adjustment of Timbalai is not an EPSG datum
    260: None,
    261: 1228,  # (published on Everest only: refused for the Bessel row)
    52: None,  # Cyprus 1935 is not an EPSG datum
    53: None,  # Estonia 1937 is not an EPSG datum
}

# Country name -> ISO 3166 alpha-2 code where iso-codes names it otherwise.
COUNTRY_ISO = {
    "Bolivia": "BO", "British Virgin Islands": "VG", "Brunei": "BN", "Burma;Myanmar": "MM",
    "Cape Verde": "CV", "Cocos Islands": "CC", "Congo, Democratic Republic of the": "CD",
    "Congo, Republic of the": "CG", "Cote d'Ivoire": "CI", "Czech Republic": "CZ",
    "East Timor;Timor Lestre": "TL", "Falkland Islands;Malvinas": "FK", "Iran": "IR",
    "Korea, North": "KP", "Korea, South": "KR", "Laos": "LA", "Macedonia": "MK",
    "Micronesia": "FM", "Moldova": "MD", "Reunion": "RE", "Russia": "RU", "Saint Helena": "SH",
    "Swaziland": "SZ", "Syria": "SY", "Taiwan": "TW", "Tanzania": "TZ", "Turkey": "TR",
    "United Kingdom": "GB", "United States": "US", "Vatican": "VA", "Venezuela": "VE",
    "Vietnam": "VN", "Virgin Islands": "VI", "Svalbard": "SJ",
    "Netherlands Antilles": "AN", "Serbia and Montenegro": "CS",
}

# Rows whose FIPS code, centre and capital the suite fixes:
# name -> (fips, centre lat, centre long, capital, capital lat, capital long, capital altitude).
COUNTRY_GIVEN = {
    "Afghanistan": ("af", 33.0, 65.0, "Kabul", 34.5309, 69.1368, 1807),
    "Antarctica": ("ay", -90.0, 0.0, "", -90.0, 0.0, 0),
    "Germany": ("gm", 51.0, 9.0, "Berlin", 52.5163, 13.3276, 34),
}

COUNTRIES = [
    'Afghanistan', 'Albania', 'Algeria', 'American Samoa', 'Andorra', 'Angola', 'Anguilla',
    'Antarctica', 'Antigua and Barbuda', 'Argentina', 'Armenia', 'Aruba', 'Australia', 'Austria',
    'Azerbaijan', 'Bahamas', 'Bahrain', 'Bangladesh', 'Barbados', 'Belarus', 'Belgium', 'Belize',
    'Benin', 'Bermuda', 'Bhutan', 'Bolivia', 'Bosnia and Herzegovina', 'Botswana', 'Brazil',
    'British Virgin Islands', 'Brunei', 'Bulgaria', 'Burkina Faso', 'Burma;Myanmar', 'Burundi',
    'Cambodia', 'Cameroon', 'Canada', 'Cape Verde', 'Cayman Islands', 'Central African Republic',
    'Chad', 'Chile', 'China', 'Christmas Island', 'Cocos Islands', 'Colombia', 'Comoros',
    'Congo, Democratic Republic of the', 'Congo, Republic of the', 'Cook Islands', 'Costa Rica',
    "Cote d'Ivoire", 'Croatia', 'Cuba', 'Cyprus', 'Czech Republic', 'Denmark', 'Djibouti',
    'Dominica', 'Dominican Republic', 'East Timor;Timor Lestre', 'Ecuador', 'Egypt', 'El Salvador',
    'Equatorial Guinea', 'Eritrea', 'Estonia', 'Ethiopia', 'Falkland Islands;Malvinas',
    'Faroe Islands', 'Fiji', 'Finland', 'France', 'French Guiana', 'French Polynesia', 'Gabon',
    'Gambia', 'Georgia', 'Germany', 'Ghana', 'Gibraltar', 'Greece', 'Greenland', 'Grenada',
    'Guadeloupe', 'Guam', 'Guatemala', 'Guernsey', 'Guinea', 'Guinea-Bissau', 'Guyana', 'Haiti',
    'Honduras', 'Hungary', 'Iceland', 'India', 'Indonesia', 'Iran', 'Iraq', 'Ireland', 'Israel',
    'Italy', 'Jamaica', 'Japan', 'Jersey', 'Jordan', 'Kazakhstan', 'Kenya', 'Kiribati',
    'Korea, North', 'Korea, South', 'Kuwait', 'Kyrgyzstan', 'Laos', 'Latvia', 'Lebanon', 'Lesotho',
    'Liberia', 'Libya', 'Liechtenstein', 'Lithuania', 'Luxembourg', 'Macedonia', 'Madagascar',
    'Malawi', 'Malaysia', 'Maldives', 'Mali', 'Malta', 'Marshall Islands', 'Martinique',
    'Mauritania', 'Mauritius', 'Mayotte', 'Mexico', 'Micronesia', 'Moldova', 'Monaco', 'Mongolia',
    'Montenegro', 'Montserrat', 'Morocco', 'Mozambique', 'Namibia', 'Nauru', 'Nepal',
    'Netherlands', 'Netherlands Antilles', 'New Caledonia', 'New Zealand', 'Nicaragua', 'Niger',
    'Nigeria', 'Niue', 'Norfolk Island', 'Northern Mariana Islands', 'Norway', 'Oman', 'Pakistan',
    'Palau', 'Panama', 'Papua New Guinea', 'Paraguay', 'Peru', 'Philippines', 'Poland', 'Portugal',
    'Puerto Rico', 'Qatar', 'Reunion', 'Romania', 'Russia', 'Rwanda', 'Saint Helena',
    'Saint Kitts and Nevis', 'Saint Lucia', 'Saint Pierre and Miquelon',
    'Saint Vincent and the Grenadines', 'Samoa', 'San Marino', 'Sao Tome and Principe',
    'Saudi Arabia', 'Senegal', 'Serbia and Montenegro', 'Seychelles', 'Sierra Leone', 'Singapore',
    'Slovakia', 'Slovenia', 'Solomon Islands', 'Somalia', 'South Africa', 'Spain', 'Sri Lanka',
    'Sudan', 'Suriname', 'Svalbard', 'Swaziland', 'Sweden', 'Switzerland', 'Syria', 'Taiwan',
    'Tajikistan', 'Tanzania', 'Thailand', 'Togo', 'Tonga', 'Trinidad and Tobago', 'Tunisia',
    'Turkey', 'Turkmenistan', 'Turks and Caicos Islands', 'Tuvalu', 'Uganda', 'Ukraine',
    'United Arab Emirates', 'United Kingdom', 'United States', 'Uruguay', 'Uzbekistan', 'Vanuatu',
    'Vatican', 'Venezuela', 'Vietnam', 'Virgin Islands', 'Wallis and Futuna', 'Western Sahara',
    'Yemen', 'Zambia', 'Zimbabwe',
]

# Units of EPSG parameters (by unit code) in arc-seconds, ppm and metres.
ARCSEC_PER = {9104: 1.0, 9101: 206264.80624709636, 9109: 0.20626480624709636, 9113: 0.324,
              1031: 0.001}
PPM_PER = {9202: 1.0, 9201: 1.0e6, 1028: 0.001}
METRE_PER = {9001: 1.0, 1025: 0.001}


def package_version(pkg):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True,
                          text=True, check=True).stdout


def load_transformations(db):
    q = """select h.code, h.name, cast(h.method_code as text), lower(d.name), e.name,
                  coalesce(h.operation_version, ''), h.deprecated, h.accuracy,
                  h.tx, h.ty, h.tz, h.translation_uom_code, h.rx, h.ry, h.rz,
                  h.rotation_uom_code, h.scale_difference, h.scale_difference_uom_code,
                  el.semi_major_axis * m.conv_factor, el.semi_minor_axis * m.conv_factor,
                  el.inv_flattening
           from helmert_transformation_table h
           join geodetic_crs c on c.auth_name = h.source_crs_auth_name
                              and c.code = h.source_crs_code
           join geodetic_datum d on d.auth_name = c.datum_auth_name and d.code = c.datum_code
           join ellipsoid el on el.auth_name = d.ellipsoid_auth_name
                            and el.code = d.ellipsoid_code
           join unit_of_measure m on m.auth_name = el.uom_auth_name and m.code = el.uom_code
           join usage u on u.object_table_name = 'helmert_transformation'
                       and u.object_auth_name = h.auth_name and u.object_code = h.code
           join extent e on e.auth_name = u.extent_auth_name and e.code = u.extent_code
           where h.auth_name = 'EPSG' and h.target_crs_auth_name = 'EPSG'
             and h.target_crs_code = '4326' and h.method_code in (9603, 9606, 9607)"""
    by_datum = {}
    by_code = {}
    for t in db.execute(q):
        by_datum.setdefault(t[3], []).append(t)
        by_code[int(t[0])] = t
    return by_datum, by_code


def parameters(t):
    """The seven parameters of a transformation row in the stored convention and units."""
    tm = METRE_PER[int(t[11])]
    shift = [(v or 0.0) * tm for v in t[8:11]]
    if t[2] == "9603":
        return shift + [0.0, 0.0, 0.0, 0.0]
    rot = [v * ARCSEC_PER[int(t[15])] for v in t[12:15]]
    if t[2] == "9607":  # coordinate frame: rotations of the opposite sense
        rot = [-r for r in rot]
    return shift + [t[16] * PPM_PER[int(t[17])]] + rot


def area_quality(area, extent):
    a, e = area.lower(), extent.lower()
    if e == a:
        return 3
    if e.split(" - ")[0] == a:
        return 2
    words = e.replace(";", " ").replace(",", " ").replace("(", " ").replace(")", " ").split()
    aw = a.split()
    for i in range(len(words) - len(aw) + 1):
        if words[i:i + len(aw)] == aw:
            return 1
    return 0


def rank(t, quality):
    source = 0 if t[5].startswith(("DMA", "NIMA")) and t[2] == "9603" else 1
    accuracy = t[7] if t[7] is not None else 1e9
    return (t[6], -quality, source, accuracy, len(t[4]), int(t[0]))


def choose(row_no, name, area, by_datum, by_code):
    """(transformation row or None, note)."""
    if row_no in PICK:
        code = PICK[row_no]
        return (by_code[code], "") if code is not None else (None, "no published transformation")
    names = DATUM_NAMES.get(name, name)
    names = [names] if isinstance(names, str) else names
    cands = [t for n in names for t in by_datum.get(n.lower(), [])]
    wanted = AREA_NAMES.get(area, area)
    scored = [(rank(t, q), t) for t in cands for q in [area_quality(wanted, t[4])] if q > 0]
    if scored:
        return min(scored)[1], ""
    live = [t for t in cands if not t[6]] or cands
    if len(live) == 1:  # the datum's only transformation covers its one area
        return live[0], ""
    if cands:
        print(f"row {row_no} {name} / {area}: {len(cands)} transformations, none chosen",
              file=sys.stderr)
    return None, "no published transformation"


def ellipsoid_axes(t):
    a = t[18]
    b = t[19] if t[19] is not None else a * (1 - 1 / t[20]) if t[20] else a
    return a, b


def same_ellipsoid(e1, e2):
    """True when a shift published for ellipsoid e1 serves ellipsoid e2 (both (a, b)): their
    a - b (= a f, which sets the horizontal difference of one latitude on the two, at most
    about a f difference at 45 degrees) agree within 1 m, and a within 50 m (which moves
    heights only). The Everest variants of the Indian datums differ by a scale alone."""
    return abs((e1[0] - e1[1]) - (e2[0] - e2[1])) <= 1.0 and abs(e1[0] - e2[0]) <= 50.0


def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def num(v):
    if v == 0:
        return "0"
    r = repr(float(v))
    return r[:-2] if r.endswith(".0") else r


def datum_rows(db):
    by_datum, by_code = load_transformations(db)
    axes = {e[0]: (e[2], e[3]) for e in ELLIPSOIDS}
    out, unavailable = [], []
    for i, (name, ell, area) in enumerate(ROWS):
        n = i + 1
        if n in GIVEN:
            p, src, ok = GIVEN[n], "fixed values", True
        else:
            t, note = choose(n, name, area, by_datum, by_code)
            ok = t is not None
            if ok and not same_ellipsoid(ellipsoid_axes(t), axes[ell]):
                ok, note = False, f"EPSG:{t[0]} belongs to another ellipsoid"
            if ok:
                p, src = parameters(t), f"EPSG:{t[0]} {t[1]}"
            else:
                p, src = (0,) * 7, note
                unavailable.append(n)
        vals = ", ".join(num(round(v, 9)) for v in p)
        out.append(f"    {{{cstr(name)}, {cstr(area)}, {ell}, {vals}, {'true' if ok else 'false'}}},"
                   f"  // {n}: {src}")
    return out, unavailable


def country_rows():
    with open(ISO_DIR + "iso_3166-1.json", encoding="utf-8") as f:
        current = json.load(f)["3166-1"]
    with open(ISO_DIR + "iso_3166-3.json", encoding="utf-8") as f:
        withdrawn = json.load(f)["3166-3"]
    by_a2 = {c["alpha_2"]: c["alpha_3"] for c in current}
    by_a2.update({c["alpha_2"]: c["alpha_3"] for c in withdrawn if c["alpha_2"] not in by_a2})
    by_name = {}
    for c in current:
        for key in ("name", "common_name"):
            if key in c:
                by_name[c[key]] = c["alpha_2"]
    out = []
    for i, name in enumerate(COUNTRIES):
        a2 = COUNTRY_ISO.get(name) or by_name.get(name)
        if a2 is None:
            sys.exit(f"country {name!r}: no ISO 3166 code; add it to COUNTRY_ISO")
        fips, clat, clong, cap, caplat, caplong, capalt = COUNTRY_GIVEN.get(
            name, ("", 0, 0, "", 0, 0, 0))
        out.append(f"    {{{cstr(name)}, {cstr(fips)}, {cstr(a2.lower())}, "
                   f"{cstr(by_a2[a2].lower())}, {num(clat)}, {num(clong)}, {cstr(cap)}, "
                   f"{num(caplat)}, {num(caplong)}, {capalt}}},  // {i}")
    return out


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "carto/KYT_geobasics_tables.cpp"
    db = sqlite3.connect(PROJ_DB)
    meta = dict(db.execute("select key, value from metadata"))
    datums, unavailable = datum_rows(db)
    countries = country_rows()
    note = (
        "The tables of the geodesy unit: reference ellipsoids, datums with their shift to WGS 84,"
        " countries. Written by scripts/gen_geo_tables.py; change the script, not this file.\n"
        f"Datum shifts: EPSG dataset {meta['EPSG.VERSION']} ({meta['EPSG.DATE']}), as shipped"
        f" in PROJ's proj.db (Debian proj-data {package_version('proj-data')}); EPSG terms of"
        " use: reuse with attribution (https://epsg.org/terms-of-use.html). Rows 1, 13, 59, 86,"
        " 183, 268 and 269 carry fixed values of the suite. Rotations are in the"
        " position-vector sense, in arc-seconds; scale differences in ppm. Rows marked false"
        " have no published transformation here (HelmertTransform refuses them): "
        + ", ".join(map(str, unavailable)) + ".\n"
        f"Country codes: ISO 3166 from iso-codes {package_version('iso-codes')}. No source here"
        " gives FIPS 10-4 codes, centres or capitals: they are empty and 0 except for"
        " Afghanistan, Antarctica and Germany.")
    lines = []
    for para in note.split("\n"):
        if lines:
            lines.append("//")
        lines += ["// " + line for line in textwrap.wrap(para, 97, break_on_hyphens=False)]
    lines += [
        "// clang-format off",
        '#include "carto/KYT_geobasics.h"',
        '#include "carto/KYT_geobasics_detail.h"',
        "",
        "namespace kyt {",
        "",
        "const std::array<String, GeoEllipsoidCount> GeoEllipsoidId = {",
    ]
    lines += [f"    u{cstr(e[0])}," for e in ELLIPSOIDS] + ["};", ""]
    lines += ["const std::array<String, GeoEllipsoidCount> GeoEllipsoidName = {"]
    lines += [f"    u{cstr(e[1])}," for e in ELLIPSOIDS] + ["};", ""]
    lines += ["const std::array<TEllipsoidAxes, GeoEllipsoidCount> GeoEllipsoidData = {{"]
    lines += [f"    {{{e[2]!r}, {e[3]!r}}},  // {e[0]}" for e in ELLIPSOIDS] + ["}};", ""]
    lines += ["const std::array<TCountryData, CountryCount> CountryData = {{"]
    lines += countries + ["}};", "", "namespace detail {", ""]
    lines += ["// name, area, ellipsoid, dX, dY, dZ (m), dS (ppm), R1, R2, R3 (\"), available"]
    lines += ["const std::array<TGeoDatum, GeoDatumCount> GeoDatumData = {{"]
    lines += datums + ["}};", "", "}  // namespace detail", "}  // namespace kyt",
                       "// clang-format on", ""]
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print(f"{target}: {len(datums)} datums ({len(unavailable)} unavailable: "
          f"{unavailable}), {len(countries)} countries")


if __name__ == "__main__":
    main()
