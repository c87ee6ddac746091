// Element tables, EDX lines, CAS numbers and name compression.
#include "molecule/KYT_CData.h"

#include <array>
#include <limits>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

// Answers lookups about chemical elements from constant tables, checks, prints and parses CAS
// numbers, and packs chemical names into one-character codes. Element routines turn an atomic
// number into a table row through Row, which yields null outside 1..103, so a bad number ends as
// an empty or zero result. The radius and X-ray tables cover shorter ranges and have bounds tests
// of their own. The X-ray window search sorts the lines it finds by energy and rearranges their
// atomic numbers to match. CompressChemName and DeCompressChemName share one fragment list whose
// positions define the codes, so its order must stay fixed.
constexpr Integer kMaxZ = 103;

// One element's constant data. The initialisers below are positional, so a field added or moved
// here has to be added or moved in all 103 rows as well.
struct TElementRow {
  // AtomicNumber compares against this text character by character, so its upper and lower case
  // matter.
  const char16_t* Symbol;
  const char16_t* Name;
  Integer Nominal;  // mass number of the reference isotope
  Double Exact;     // its exact mass
  Double Average;   // average atomic weight, 0.0 = none given
  Integer Outer;    // outer electrons
  // Where the text opens with a bracketed core, that core must be spelled exactly as in kCores, or
  // FullElectronConfig leaves it unexpanded. Hydrogen and helium have no core.
  const char16_t* Config;
};

// Indexed by Z - 1.
constexpr std::array<TElementRow, kMaxZ> kElements{{
    {u"H", u"hydrogen", 1, 1.007825, 1.00797, 1, u"1s1"},                         // 1
    {u"He", u"helium", 4, 4.002603, 4.0026, 2, u"1s2"},                           // 2
    {u"Li", u"litium", 7, 7.016005, 6.939, 1, u"[He] 2s1"},                       // 3
    {u"Be", u"beryllium", 9, 9.012183, 9.0122, 2, u"[He] 2s2"},                   // 4
    {u"B", u"boron", 11, 11.009305, 10.811, 3, u"[He] 2s2 2p1"},                  // 5
    {u"C", u"carbon", 12, 12.0, 12.01115, 4, u"[He] 2s2 2p2"},                    // 6
    {u"N", u"nitrogen", 14, 14.003074, 14.0067, 5, u"[He] 2s2 2p3"},              // 7
    {u"O", u"oxygen", 16, 15.994915, 15.9994, 6, u"[He] 2s2 2p4"},                // 8
    {u"F", u"flourine", 19, 18.998405, 18.9984, 7, u"[He] 2s2 2p5"},              // 9
    {u"Ne", u"neon", 20, 19.99244, 20.183, 8, u"[He] 2s2 2p6"},                   // 10
    {u"Na", u"sodium", 23, 22.98977, 22.9898, 1, u"[Ne] 3s1"},                    // 11
    {u"Mg", u"magnesium", 24, 23.985044, 24.312, 2, u"[Ne] 3s2"},                 // 12
    {u"Al", u"aluminum", 27, 26.981541, 26.9815, 3, u"[Ne] 3s2 3p1"},             // 13
    {u"Si", u"silicon", 28, 27.976929, 28.086, 4, u"[Ne] 3s2 3p2"},               // 14
    {u"P", u"phosphorus", 31, 30.973763, 30.9738, 5, u"[Ne] 3s2 3p3"},            // 15
    {u"S", u"sulfur", 32, 31.972073, 32.064, 6, u"[Ne] 3s2 3p4"},                 // 16
    {u"Cl", u"chlorine", 35, 34.968854, 35.453, 7, u"[Ne] 3s2 3p5"},              // 17
    {u"Ar", u"argon", 40, 39.962384, 39.948, 8, u"[Ne] 3s2 3p6"},                 // 18
    {u"K", u"potassium", 39, 38.963709, 39.102, 1, u"[Ar] 4s1"},                  // 19
    {u"Ca", u"calcium", 40, 39.962592, 40.08, 2, u"[Ar] 4s2"},                    // 20
    {u"Sc", u"scandium", 45, 44.955917, 44.956, 2, u"[Ar] 3d1 4s2"},              // 21
    {u"Ti", u"titanium", 48, 47.947949, 47.9, 2, u"[Ar] 3d2 4s2"},                // 22
    {u"V", u"vanadin", 51, 50.943964, 50.942, 2, u"[Ar] 3d3 4s2"},                // 23
    {u"Cr", u"chromium", 52, 51.94051, 51.996, 1, u"[Ar] 3d5 4s1"},               // 24
    {u"Mn", u"manganese", 55, 54.938046, 54.938, 2, u"[Ar] 3d5 4s2"},             // 25
    {u"Fe", u"iron", 56, 55.934934, 55.847, 2, u"[Ar] 3d6 4s2"},                  // 26
    {u"Co", u"cobalt", 59, 58.933188, 58.9332, 2, u"[Ar] 3d7 4s2"},               // 27
    {u"Ni", u"nickel", 58, 57.935336, 58.71, 2, u"[Ar] 3d8 4s2"},                 // 28
    {u"Cu", u"copper", 63, 62.92959, 63.54, 1, u"[Ar] 3d10 4s1"},                 // 29
    {u"Zn", u"zinc", 64, 63.92914, 65.37, 2, u"[Ar] 3d10 4s2"},                   // 30
    {u"Ga", u"gallium", 69, 68.92558, 69.72, 3, u"[Ar] 3d10 4s2 4p1"},            // 31
    {u"Ge", u"germanium", 74, 73.921179, 72.59, 4, u"[Ar] 3d10 4s2 4p2"},         // 32
    {u"As", u"arsenic", 75, 74.9216, 74.9216, 5, u"[Ar] 3d10 4s2 4p3"},           // 33
    {u"Se", u"selenium", 80, 79.916525, 78.96, 6, u"[Ar] 3d10 4s2 4p4"},          // 34
    {u"Br", u"bromine", 79, 78.918332, 79.909, 7, u"[Ar] 3d10 4s2 4p5"},          // 35
    {u"Kr", u"krypton", 84, 83.911505, 83.8, 8, u"[Ar] 3d10 4s2 4p6"},            // 36
    {u"Rb", u"rubidium", 85, 84.911799, 85.47, 1, u"[Kr] 5s1"},                   // 37
    {u"Sr", u"strontium", 88, 87.905628, 87.62, 2, u"[Kr] 5s2"},                  // 38
    {u"Y", u"yttrium", 89, 88.905867, 88.905, 2, u"[Kr] 4d1 5s2"},                // 39
    {u"Zr", u"zirconium", 90, 89.904711, 91.22, 2, u"[Kr] 4d2 5s2"},              // 40
    {u"Nb", u"niobium", 93, 92.90638, 92.906, 1, u"[Kr] 4d4 5s1"},                // 41
    {u"Mo", u"molybdenum", 98, 97.90541, 95.94, 1, u"[Kr] 4d5 5s1"},              // 42
    {u"Tc", u"technetium", 97, 96.905, 0.0, 2, u"[Kr] 4d6 5s1"},                  // 43
    {u"Ru", u"ruthenium", 102, 101.904348, 101.07, 1, u"[Kr] 4d7 5s1"},           // 44
    {u"Rh", u"rhodium", 103, 102.905512, 102.905, 1, u"[Kr] 4d8 5s1"},            // 45
    {u"Pd", u"palladium", 106, 105.903487, 106.4, 0, u"[Kr] 4d10"},               // 46
    {u"Ag", u"silver", 107, 106.905091, 107.87, 1, u"[Kr] 4d10 5s1"},             // 47
    {u"Cd", u"cadmium", 114, 113.903367, 112.4, 2, u"[Kr] 4d10 5s2"},             // 48
    {u"In", u"indium", 115, 114.903875, 114.82, 3, u"[Kr] 4d10 5s2 5p1"},         // 49
    {u"Sn", u"tin", 120, 119.902207, 118.69, 4, u"[Kr] 4d10 5s2 5p2"},            // 50
    {u"Sb", u"antimony", 121, 120.903822, 121.75, 5, u"[Kr] 4d10 5s2 5p3"},       // 51
    {u"Te", u"tellurium", 130, 129.906232, 127.6, 6, u"[Kr] 4d10 5s2 5p4"},       // 52
    {u"I", u"iodine", 127, 126.904476, 126.9044, 7, u"[Kr] 4d10 5s2 5p5"},        // 53
    {u"Xe", u"xenon", 132, 131.904157, 131.3, 8, u"[Kr] 4d10 5s2 5p6"},           // 54
    {u"Cs", u"cesium", 133, 132.905436, 132.905, 1, u"[Xe] 6s1"},                 // 55
    {u"Ba", u"barium", 138, 137.905235, 137.34, 2, u"[Xe] 6s2"},                  // 56
    {u"La", u"lanthanum", 139, 138.906403, 138.91, 2, u"[Xe] 5d1 6s2"},           // 57
    {u"Ce", u"cerium", 140, 139.905484, 140.12, 2, u"[Xe] 4f2 6s2"},              // 58
    {u"Pr", u"praseodymium", 141, 140.907698, 140.907, 2, u"[Xe] 4f3 6s2"},       // 59
    {u"Nd", u"neodymium", 142, 141.907766, 144.24, 2, u"[Xe] 4f4 6s2"},           // 60
    {u"Pm", u"prometium", 145, 144.907, 0.0, 2, u"[Xe] 4f5 6s2"},                 // 61
    {u"Sm", u"samarium", 152, 151.919755, 150.35, 2, u"[Xe] 4f6 6s2"},            // 62
    {u"Eu", u"europium", 153, 152.92126, 151.96, 2, u"[Xe] 4f7 6s2"},             // 63
    {u"Gd", u"gadolinium", 158, 157.924123, 157.25, 2, u"[Xe] 4f7 5d1 6s2"},      // 64
    {u"Tb", u"terbium", 159, 158.925386, 158.924, 2, u"[Xe] 4f9 6s2"},            // 65
    {u"Dy", u"dysprosium", 164, 163.929218, 162.5, 2, u"[Xe] 4f10 6s2"},          // 66
    {u"Ho", u"holmium", 165, 164.930357, 164.93, 2, u"[Xe] 4f11 6s2"},            // 67
    {u"Er", u"erbium", 166, 165.930324, 167.26, 2, u"[Xe] 4f12 6s2"},             // 68
    {u"Tm", u"thulium", 169, 168.934245, 168.934, 2, u"[Xe] 4f13 6s2"},           // 69
    {u"Yb", u"ytterbium", 174, 173.938881, 173.04, 2, u"[Xe] 4f14 6s2"},          // 70
    {u"Lu", u"lutetium", 175, 174.940796, 174.97, 2, u"[Xe] 4f14 5d1 6s2"},       // 71
    {u"Hf", u"hafnium", 180, 179.946575, 178.49, 2, u"[Xe] 4f14 5d2 6s2"},        // 72
    {u"Ta", u"tantalum", 181, 180.948028, 180.948, 2, u"[Xe] 4f14 5d3 6s2"},      // 73
    {u"W", u"tungsten", 184, 183.950975, 183.85, 2, u"[Xe] 4f14 5d4 6s2"},        // 74
    {u"Re", u"rhenium", 187, 186.955791, 186.2, 2, u"[Xe] 4f14 5d5 6s2"},         // 75
    {u"Os", u"osmium", 192, 191.961514, 190.2, 2, u"[Xe] 4f14 5d6 6s2"},          // 76
    {u"Ir", u"iridium", 193, 192.962964, 192.2, 2, u"[Xe] 4f14 5d7 6s2"},         // 77
    {u"Pt", u"platinum", 195, 194.964804, 195.09, 1, u"[Xe] 4f14 5d9 6s1"},       // 78
    {u"Au", u"gold", 197, 196.966548, 196.967, 1, u"[Xe] 4f14 5d10 6s1"},         // 79
    {u"Hg", u"mercury", 202, 201.970643, 200.59, 2, u"[Xe] 4f14 5d10 6s2"},       // 80
    {u"Tl", u"thallium", 205, 204.974438, 204.37, 3, u"[Xe] 4f14 5d10 6s2 6p1"},  // 81
    {u"Pb", u"lead", 208, 207.976658, 207.19, 4, u"[Xe] 4f14 5d10 6s2 6p2"},      // 82
    {u"Bi", u"bismuth", 209, 208.980401, 208.98, 5, u"[Xe] 4f14 5d10 6s2 6p3"},   // 83
    {u"Po", u"polonium", 209, 208.9825, 0.0, 6, u"[Xe] 4f14 5d10 6s2 6p4"},       // 84
    {u"At", u"astatine", 211, 210.9875, 0.0, 7, u"[Xe] 4f14 5d10 6s2 6p5"},       // 85
    {u"Rn", u"radon", 222, 222.0175, 0.0, 8, u"[Xe] 4f14 5d10 6s2 6p6"},          // 86
    {u"Fr", u"francium", 223, 223.0198, 0.0, 1, u"[Rn] 7s1"},                     // 87
    {u"Ra", u"radium", 226, 226.0254, 0.0, 2, u"[Rn] 7s2"},                       // 88
    {u"Ac", u"actinum", 227, 227.0278, 0.0, 2, u"[Rn] 6d1 7s2"},                  // 89
    {u"Th", u"thorium", 232, 232.038074, 232.038, 2, u"[Rn] 6d2 7s2"},            // 90
    {u"Pa", u"protactinium", 230, 230.0, 0.0, 2, u"[Rn] 5f2 6d1 7s2"},            // 91
    {u"U", u"uranium", 238, 238.050816, 238.03, 2, u"[Rn] 5f3 6d1 7s2"},          // 92
    {u"Np", u"neptunium", 237, 237.048, 0.0, 2, u"[Rn] 5f4 6d1 7s2"},             // 93
    {u"Pu", u"plutonium", 244, 244.06, 0.0, 2, u"[Rn] 5f6 7s2"},                  // 94
    {u"Am", u"americium", 243, 243.0614, 0.0, 2, u"[Rn] 5f7 7s2"},                // 95
    {u"Cm", u"curium", 247, 247.07, 0.0, 2, u"[Rn] 5f7 6d1 7s2"},                 // 96
    {u"Bk", u"berkelium", 247, 247.0702, 0.0, 2, u"[Rn] 5f9 7s2"},                // 97
    {u"Cf", u"californium", 251, 251.079, 0.0, 2, u"[Rn] 5f10 7s2"},              // 98
    {u"Es", u"einsteinium", 254, 254.0881, 0.0, 2, u"[Rn] 5f11 7s2"},             // 99
    {u"Fm", u"fermium", 257, 257.093, 0.0, 2, u"[Rn] 5f12 7s2"},                  // 100
    {u"Md", u"mendelevium", 257, 257.094, 0.0, 2, u"[Rn] 5f13 7s2"},              // 101
    {u"No", u"nobelium", 255, 255.02, 0.0, 2, u"[Rn] 5f14 7s2"},                  // 102
    {u"Lr", u"lawrencium", 256, 256.02, 0.0, 2, u"[Rn] 5f14 6d1 7s2"},            // 103
}};

// Van der Waals radii in 1/100 Angstrom for Z = 1..53 (0 = no value).
constexpr std::array<Integer, 53> kVDWRadii{
    120, 0, 0, 0, 98, 180, 150, 140, 135, 0, 0, 0, 0, 138, 190, 185, 180, 0,
    0,   0, 0, 0, 0,  0,   0,   0,   0,   0, 0, 0, 0, 0,   200, 200, 195, 0,
    0,   0, 0, 0, 0,  0,   0,   0,   0,   0, 0, 0, 0, 0,   220, 220, 215};

// Atomic number at each position of the 18-column table; rows 7 and 8 are the lanthanides and
// actinides.
constexpr std::array<std::array<Byte, 18>, 9> kPerSysLayout{{
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
    {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10},
    {11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 14, 15, 16, 17, 18},
    {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36},
    {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54},
    {55, 56, 57, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86},
    {87, 88, 89, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71},
    {0, 0, 0, 0, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103},
}};

// K-alpha, L-alpha and M-alpha energies in keV for Z = kEDXLowZ..kEDXHighZ (0 = no line).
constexpr Integer kEDXLowZ = 4;
// Together with kEDXLowZ this sets both the size of the line table and the bounds tests, so the
// limits and the rows have to change together.
constexpr Integer kEDXHighZ = 92;
// The row for Z sits at index Z - 4, so iron (26) is at 22, and the size is 92 - 4 + 1 = 89. A row
// left out in the middle would shift all later elements, and the array would be filled up with
// zeros at its end without a compile error.
constexpr std::array<std::array<Double, 3>, kEDXHighZ - kEDXLowZ + 1> kEDXLines{{
    {0.11, 0, 0},        // 4 Be
    {0.183, 0, 0},       // 5 B
    {0.277, 0, 0},       // 6 C
    {0.392, 0, 0},       // 7 N
    {0.525, 0, 0},       // 8 O
    {0.677, 0, 0},       // 9 F
    {0.848, 0, 0},       // 10 Ne
    {1.041, 0, 0},       // 11 Na
    {1.253, 0, 0},       // 12 Mg
    {1.486, 0, 0},       // 13 Al
    {1.739, 0, 0},       // 14 Si
    {2.013, 0, 0},       // 15 P
    {2.307, 0, 0},       // 16 S
    {2.621, 0, 0},       // 17 Cl
    {2.957, 0, 0},       // 18 Ar
    {3.312, 0, 0},       // 19 K
    {3.69, 0, 0},        // 20 Ca
    {4.088, 0.395, 0},   // 21 Sc
    {4.508, 0.452, 0},   // 22 Ti
    {4.949, 0.511, 0},   // 23 V
    {5.411, 0.573, 0},   // 24 Cr
    {5.894, 0.637, 0},   // 25 Mn
    {6.398, 0.705, 0},   // 26 Fe
    {6.924, 0.776, 0},   // 27 Co
    {7.471, 0.851, 0},   // 28 Ni
    {8.04, 0.93, 0},     // 29 Cu
    {8.63, 1.012, 0},    // 30 Zn
    {9.241, 1.098, 0},   // 31 Ga
    {9.874, 1.188, 0},   // 32 Ge
    {10.53, 1.282, 0},   // 33 As
    {11.207, 1.379, 0},  // 34 Se
    {11.907, 1.48, 0},   // 35 Br
    {12.631, 1.586, 0},  // 36 Kr
    {13.373, 1.694, 0},  // 37 Rb
    {14.14, 1.806, 0},   // 38 Sr
    {14.931, 1.922, 0},  // 39 Y
    {15.744, 2.042, 0},  // 40 Zr
    {16.581, 2.166, 0},  // 41 Nb
    {17.441, 2.293, 0},  // 42 Mo
    {18.325, 2.424, 0},  // 43 Tc
    {19.233, 2.558, 0},  // 44 Ru
    {0, 2.696, 0},       // 45 Rh
    {0, 2.838, 0},       // 46 Pd
    {0, 2.984, 0},       // 47 Ag
    {0, 3.133, 0},       // 48 Cd
    {0, 3.286, 0.368},   // 49 In
    {0, 3.443, 0.691},   // 50 Sn
    {0, 3.604, 0.733},   // 51 Sb
    {0, 3.769, 0.778},   // 52 Te
    {0, 3.937, 0},       // 53 I
    {0, 4.109, 0},       // 54 Xe
    {0, 4.286, 0},       // 55 Cs
    {0, 4.465, 0.972},   // 56 Ba
    {0, 4.65, 0.833},    // 57 La
    {0, 4.839, 0.883},   // 58 Ce
    {0, 5.033, 0.929},   // 59 Pr
    {0, 5.229, 0.978},   // 60 Nd
    {0, 5.432, 0},       // 61 Pm
    {0, 5.635, 1.081},   // 62 Sm
    {0, 5.845, 1.131},   // 63 Eu
    {0, 6.056, 1.185},   // 64 Gd
    {0, 6.272, 1.24},    // 65 Tb
    {0, 6.494, 1.293},   // 66 Dy
    {0, 6.719, 1.347},   // 67 Ho
    {0, 6.947, 1.405},   // 68 Er
    {0, 7.179, 1.462},   // 69 Tm
    {0, 7.414, 1.521},   // 70 Yb
    {0, 7.654, 1.581},   // 71 Lu
    {0, 7.898, 1.644},   // 72 Hf
    {0, 8.145, 1.709},   // 73 Ta
    {0, 8.396, 1.774},   // 74 W
    {0, 8.651, 1.842},   // 75 Re
    {0, 8.91, 1.914},    // 76 Os
    {0, 9.174, 1.977},   // 77 Ir
    {0, 9.441, 2.048},   // 78 Pt
    {0, 9.712, 2.12},    // 79 Au
    {0, 9.987, 2.195},   // 80 Hg
    {0, 10.267, 2.267},  // 81 Tl
    {0, 10.55, 2.342},   // 82 Pb
    {0, 10.837, 2.419},  // 83 Bi
    {0, 11.129, 0},      // 84 Po
    {0, 11.425, 0},      // 85 At
    {0, 11.725, 0},      // 86 Rn
    {0, 12.029, 0},      // 87 Fr
    {0, 12.34, 0},       // 88 Ra
    {0, 12.65, 0},       // 89 Ac
    {0, 12.967, 2.991},  // 90 Th
    {0, 13.288, 3.077},  // 91 Pa
    {0, 13.612, 3.164},  // 92 U
}};

// Name fragments; fragment k (0-based) stands for the character code 128 + k.
constexpr Integer kFirstFragmentCode = 128;
// The position of a fragment fixes its code: "methyl" is at index 11 and gets 139, "in" is at 127
// and gets 255. Reordering or replacing entries would change the meaning of names already
// compressed. Longer fragments stand first so that "methyl" is taken whole before "ethyl" or
// "meth" can claim a part of it.
constexpr std::array<const char16_t*, 128> kChemNameFragments{
    u"benzoyl", u"deutero", u"methoxy", u"hydroxy", u"bicyclo", u"aldehyd", u"phospho", u"carboxy",
    u"mercapt", u"salicyl", u"benzyl",  u"methyl",  u"propyl",  u"naphth",  u"ethoxy",  u"sulfid",
    u"phenyl",  u"acetyl",  u"formyl",  u"anthra",  u"chinon",  u"pentyl",  u"heptyl",  u"saeure",
    u"nitril",  u"nitrid",  u"phosph",  u"sulfon",  u"pyrrol",  u"phthal",  u"styrol",  u"erythr",
    u"butyl",   u"ethyl",   u"indol",   u"nitro",   u"amino",   u"chlor",   u"ether",   u"fluor",
    u"allyl",   u"tetra",   u"penta",   u"hepta",   u"furan",   u"hydro",   u"cyano",   u"hexyl",
    u"octyl",   u"epoxy",   u"cyclo",   u"ester",   u"inden",   u"pyren",   u"lacto",   u"menth",
    u"silic",   u"quino",   u"piper",   u"malon",   u"stear",   u"xanth",   u"xylol",   u"vinyl",
    u"ortho",   u"ammon",   u"thren",   u"alpha",   u"gamma",   u"gluc",    u"brom",    u"imid",
    u"mono",    u"hexa",    u"octa",    u"nona",    u"deca",    u"glyc",    u"thio",    u"carb",
    u"oxim",    u"dien",    u"semi",    u"acid",    u"tolu",    u"tert",    u"anil",    u"para",
    u"meta",    u"acet",    u"pyri",    u"oxid",    u"amid",    u"amin",    u"phen",    u"benz",
    u"oxal",    u"keto",    u"prop",    u"tere",    u"prog",    u"terp",    u"quin",    u"meth",
    u"imin",    u"fruc",    u"ilid",    u"hydr",    u"beta",    u"oxy",     u"per",     u"ose",
    u"oyl",     u"iod",     u"lin",     u"sil",     u"tri",     u"iso",     u"oxo",     u"bis",
    u"azo",     u"yl",      u"on",      u"en",      u"an",      u"ol",      u"di",      u"in"};

// The one range test for kElements. Routines that read the shorter tables need their own limits as
// well.
bool ValidZ(Integer Z) {
  return Z >= 1 && Z <= kMaxZ;
}

// Maps Z to index Z - 1, so carbon (6) is read from index 5. The pointer refers to a constant
// table, so it stays valid for the whole run; callers have to test it for null before use.
const TElementRow* Row(Integer Z) {
  return ValidZ(Z) ? &kElements[static_cast<std::size_t>(Z - 1)] : nullptr;
}

// Pairs a bracketed noble-gas core with the orbitals it stands for, as used by FullElectronConfig.
struct TCoreText {
  const char16_t* Core;
  // Has no trailing blank, because the blank that follows the bracket in the configuration text is
  // kept and separates the two parts.
  const char16_t* WrittenOut;
};
// The bracketed texts all differ and none is the beginning of another, so a configuration can
// match at most one entry and the order here does not affect the result.
constexpr std::array<TCoreText, 6> kCores{{
    {u"[He]", u"1s2"},
    {u"[Ne]", u"1s2 2s2 2p6"},
    {u"[Ar]", u"1s2 2s2 2p6 3s2 3p6"},
    {u"[Kr]", u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6"},
    {u"[Xe]", u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6"},
    {u"[Rn]", u"1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6"},
}};

}  // namespace

// The null test turns an atomic number outside the table into an empty string, so callers can pass
// unchecked values.
String CElemSymb(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? String(r->Symbol) : String();
}

String CElemName(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? String(r->Name) : String();
}

// Scans from Z = 1 and compares whole strings, so "C" is not mistaken for the start of "Cl". An
// empty Symbol equals no row and gives 0, a value the other element routines in turn answer with
// an empty or zero result.
Integer AtomicNumber(StringView Symbol) {
  for (Integer z = 1; z <= kMaxZ; ++z)
    if (Symbol == kElements[static_cast<std::size_t>(z - 1)].Symbol) return z;
  return 0;
}

Integer IntAtWeight(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? r->Nominal : 0;
}

Double ExactAtWeight(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? r->Exact : 0.0;
}

// A result of 0.0 has two meanings: Z lies outside the table, or the element has no average weight
// there, as with technetium (43). Test for it before dividing by the result.
Double ChemAtWeight(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? r->Average : 0.0;
}

Double VDWRadius(Integer Z) {
  // ValidZ would be too wide here, because the radius table ends at iodine (53) while the element
  // table goes on to 103.
  if (Z < 1 || Z > static_cast<Integer>(kVDWRadii.size())) return 0.0;
  // The table holds hundredths of an Angstrom as integers; carbon's 180 becomes 1.8. Zero entries
  // come out as 0.0, the same as an atomic number outside the table.
  return kVDWRadii[static_cast<std::size_t>(Z - 1)] * 0.01;
}

Integer NumOuterElectrons(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? r->Outer : 0;
}

String ShortElectronConfig(Integer Z) {
  const TElementRow* r = Row(Z);
  return r ? String(r->Config) : String();
}

// Starts from the short form and swaps the leading core for its orbitals. Iron's "[Ar] 3d6 4s2"
// loses its first four characters and gains "1s2 2s2 2p6 3s2 3p6" in front of " 3d6 4s2".
// Hydrogen's "1s1" matches no core and comes back as it is, and so does the empty string for an
// invalid Z.
String FullElectronConfig(Integer Z) {
  String s = ShortElectronConfig(Z);
  for (const TCoreText& c : kCores) {
    if (s.starts_with(c.Core)) {
      // Replaces just the bracketed part, whose length is taken from the core text, and leaves the
      // rest of the configuration untouched.
      s.replace(0, StringView(c.Core).size(), c.WrittenOut);
      break;
    }
  }
  return s;
}

// Searches the layout table cell by cell; iron (26) is found at column 7 of row 3. Hydrogen's real
// position is column 0, row 0, the same pair an invalid Z gives, so a caller who must tell them
// apart has to check Z first.
void PerSysCoord(Integer Z, Integer& Column, Integer& Row) {
  Column = 0;
  Row = 0;
  // This test has to come before the search: empty cells hold 0, so Z = 0 would otherwise match
  // the first gap and be reported as column 1 of row 0.
  if (!ValidZ(Z)) return;
  for (std::size_t r = 0; r < kPerSysLayout.size(); ++r) {
    for (std::size_t c = 0; c < kPerSysLayout[r].size(); ++c) {
      if (kPerSysLayout[r][c] == Z) {
        Column = static_cast<Integer>(c);
        Row = static_cast<Integer>(r);
        return;
      }
    }
  }
}

Integer GetEDXLines(Integer Z, Double& K, Double& L, Double& M) {
  // Cleared before the range test so that the outputs are defined on the -1 path too.
  K = L = M = 0.0;
  if (Z < kEDXLowZ || Z > kEDXHighZ) return -1;
  const auto& e = kEDXLines[static_cast<std::size_t>(Z - kEDXLowZ)];
  K = e[0];
  L = e[1];
  M = e[2];
  // Each comparison counts as 0 or 1. Iron has 6.398 and 0.705 but no third line, so the result is
  // 2.
  return (K > 0) + (L > 0) + (M > 0);
}

// Walks the table by atomic number, collects matching lines in two parallel arrays, then sorts by
// energy. For the window 1.0 to 1.05 the scan finds 1.041 (sodium, 11) and then 1.012 (zinc, 30);
// after the sort the energies are 1.012 and 1.041 and the atomic numbers 30 and 11. An element
// appears twice if two of its lines fall in the window.
Integer GetEDXLines(Double LowerBound, Double UpperBound, TDoubleArray& Energies,
                    TIntArray& AtomicNumbers) {
  TDoubleArray energy;
  TIntArray z;
  for (Integer n = kEDXLowZ; n <= kEDXHighZ; ++n) {
    for (Double e : kEDXLines[static_cast<std::size_t>(n - kEDXLowZ)]) {
      // The test e > 0 drops the zeros that mark absent lines, which a window starting at or below
      // 0 would otherwise accept. Both bounds are inclusive, and a lower bound above the upper one
      // matches nothing.
      if (e > 0 && e >= LowerBound && e <= UpperBound) {
        energy.push_back(e);
        // Pushed in step with the energy, so equal positions in the two arrays belong together
        // until the sort.
        z.push_back(n);
      }
    }
  }
  TIntArray index;
  // Reorders the energies alone; index is what allows the atomic numbers to follow in the loop
  // below.
  SortArray(true, energy, index);
  // index[j] is the 1-based position that the energy now at j held before the sort.
  TIntArray zSorted(z.size());
  // Copies into a second array, because rearranging z in place would overwrite entries that are
  // still to be read.
  for (std::size_t j = 0; j < z.size(); ++j) zSorted[j] = z[static_cast<std::size_t>(index[j] - 1)];
  // The caller's arrays are replaced at the end, after the local ones are complete, so earlier
  // contents do not mix with the new lines.
  Energies = std::move(energy);
  AtomicNumbers = std::move(zSorted);
  return static_cast<Integer>(Energies.size());
}

// ---- CAS numbers ---------------------------------------------------------------------------

Boolean CheckCASNr(Integer Number) {
  // Needed because % on a negative number gives a remainder that is zero or negative, which would
  // spoil the digit sum.
  if (Number < 0) return false;
  const Integer check = Number % 10;
  Integer rest = Number / 10;
  Integer sum = 0;
  // Takes digits from the right with weights 1, 2, 3 and so on. For 7732185 the check digit is 5
  // and the rest 773218 gives 8*1 + 1*2 + 2*3 + 3*4 + 7*5 + 7*6 = 105, whose last digit is 5, so
  // the number passes. Zero passes as well, with sum and check digit both 0.
  for (Integer weight = 1; rest > 0; ++weight, rest /= 10) sum += (rest % 10) * weight;
  return sum % 10 == check;
}

String FormatCASNr(Integer Number) {
  String s = IntToStr(Number);
  // Four characters are the least that leave a digit in front of the first hyphen; 0 becomes
  // "0000". It also keeps the subtraction in the next step from going below zero.
  if (s.size() < 4) s.insert(0, 4 - s.size(), u'0');
  // Both positions are counted from the end, and this hyphen has to go in first, since a hyphen
  // already standing before the last digit would be counted among the last three characters. 50000
  // becomes "50-000" here and "50-00-0" after the next insertion.
  s.insert(s.size() - 3, 1, u'-');
  s.insert(s.size() - 1, 1, u'-');
  return s;
}

// Checks the hyphen positions first, then reads the digits, then the check digit. "7732-18-5" has
// hyphens at 4 and 7 and a length of 9, which fits 4 + 3 = 7 and 7 + 2 = 9, and yields 7732185.
Boolean ConvertStrToCASNr(StringView Text, Integer& Number) {
  const String s = Trim(Text);
  const std::size_t first = s.find(u'-');
  if (first == String::npos) return false;
  const std::size_t second = s.find(u'-', first + 1);
  if (second == String::npos || second != first + 3 || second + 2 != s.size()) return false;
  // Exactly two hyphens: none before the first, none between them, none after the second.
  Int64 value = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i == first || i == second) continue;
    const Char c = s[i];
    // Also rejects a third hyphen, since the loop skips just the two positions found above.
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    // Tested after every digit, while the value is still held in the wider type, so a long run of
    // digits is refused before it can overflow and before the narrowing below.
    if (value > std::numeric_limits<Integer>::max()) return false;
  }
  // Stored ahead of the check-digit test, so a well-formed text with a wrong last digit still
  // delivers its number although the result is false.
  Number = static_cast<Integer>(value);
  return CheckCASNr(Number);
}

// ---- chemical names ------------------------------------------------------------------------

String CompressChemName(StringView Name) {
  // The fragments are lower-case, so capitals would never match; the original capitals are lost
  // and decompression cannot bring them back.
  String s = LowerCase(Name);
  // Each fragment is used up across the whole name before the next one is tried. "Methylbenzol" is
  // lower-cased, "methyl" becomes code 139, "benz" 223 and "ol" 253, so twelve characters shrink
  // to three.
  for (std::size_t k = 0; k < kChemNameFragments.size(); ++k) {
    const StringView frag = kChemNameFragments[k];
    // The code follows from the position alone, 128 + k, and DeCompressChemName subtracts the same
    // base to get back to the fragment.
    const Char code = static_cast<Char>(kFirstFragmentCode + static_cast<Integer>(k));
    // The code is no letter, so a later occurrence can only start behind it.
    for (std::size_t p = s.find(frag); p != String::npos; p = s.find(frag, p + 1))
      s.replace(p, frag.size(), 1, code);
  }
  return s;
}

String DeCompressChemName(StringView Name) {
  // The fragments are plain lower-case letters, so one pass from left to right expands every
  // code exactly as repeated first-occurrence replacement would.
  String s;
  // A lower bound for the final length, since a code expands to at least two characters and any
  // other character stays one.
  s.reserve(Name.size());
  for (Char c : Name) {
    // Characters below 128 and above 255 fall through to the copy. A character in the code range
    // is always expanded, so a name that held such a character before compression does not come
    // back unchanged.
    if (c >= kFirstFragmentCode && c < kFirstFragmentCode + 128)
      s += kChemNameFragments[static_cast<std::size_t>(c - kFirstFragmentCode)];
    else
      s += c;
  }
  return s;
}

}  // namespace kyt
