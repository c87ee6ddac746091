// Element data of the chemistry package for atomic numbers 1 to 103, CAS registry numbers and
// the compression of chemical names.
//
// The tables are the package's own, kept as they have always been: element names with their
// historical spellings ("litium", "flourine", "vanadin", "prometium", "actinum"), average
// atomic weights of older tables (carbon 12.01115) and 0.0 where none is given (Tc, Po .. Ac
// and every element above uranium but thorium). "Nominal" and "exact" weights are the mass
// number and exact mass of the element's reference isotope, usually its most abundant one
// (protactinium uses mass number 230). Every routine takes the atomic number Z and gives an
// empty or zero result outside the range it names; nothing raises, and there is no state.
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt {

// ---- symbols, names and weights --------------------------------------------------------------

// Symbol ("C", "Cl") and lower-case name; empty unless 1 <= Z <= 103.
String CElemSymb(Integer Z);
String CElemName(Integer Z);
// The Z whose symbol equals Symbol exactly (case and blanks count: "Cl" 17, "CL" 0); 0 when
// no symbol matches.
Integer AtomicNumber(StringView Symbol);
// Mass number / exact mass in u of the reference isotope, average atomic weight in g/mol
// (0.0 where the table gives none); 0 unless 1 <= Z <= 103.
Integer IntAtWeight(Integer Z);
Double ExactAtWeight(Integer Z);
Double ChemAtWeight(Integer Z);
// Van der Waals radius in Angstrom for H, B, C, N, O, F, Si, P, S, Cl, As, Se, Br, Sb, Te, I;
// 0.0 for every other element.
Double VDWRadius(Integer Z);

// ---- electrons and the periodic table --------------------------------------------------------

// Number of outer electrons; 0 unless 1 <= Z <= 103.
Integer NumOuterElectrons(Integer Z);
// Ground-state configuration with a bracketed noble-gas core ("[Ar] 3d6 4s2") / with the core
// written out ("1s2 2s2 2p6 3s2 3p6 3d6 4s2"); empty unless 1 <= Z <= 103.
String ShortElectronConfig(Integer Z);
String FullElectronConfig(Integer Z);
// Zero-based column (0..17) and row (0..8) of Z in the 18-column periodic table whose rows 7
// and 8 hold the lanthanides 58..71 and actinides 90..103 from column 4; both 0 unless
// 1 <= Z <= 103.
void PerSysCoord(Integer Z, Integer& Column, Integer& Row);

// ---- X-ray emission lines --------------------------------------------------------------------

// The K-alpha, L-alpha and M-alpha line energies in keV of one element (0.0 = no such line)
// and the number of them above 0; -1 with K, L and M 0.0 unless 4 <= Z <= 92.
Integer GetEDXLines(Integer Z, Double& K, Double& L, Double& M);
// Every line of positive energy E with LowerBound <= E <= UpperBound (keV), energies ascending
// in Energies and the element of each in AtomicNumbers; the result is their number (0 and
// empty arrays when none lies in the window). Sorts with the index sort SortArray, so it
// clears AbortMathProc and touches ProcStat and MathFeedBackProc as that routine does.
Integer GetEDXLines(Double LowerBound, Double UpperBound, TDoubleArray& Energies,
                    TIntArray& AtomicNumbers);

// ---- CAS registry numbers --------------------------------------------------------------------
// A CAS number is held as one integer of its digits without hyphens (7732-18-5 as 7732185);
// the last digit is the check digit: the sum of the other digits, weighted 1, 2, 3, ... from
// the right, modulo 10.

// Whether the last digit of Number is the check digit of the others; False for a negative
// number (it has no CAS digits).
Boolean CheckCASNr(Integer Number);
// "7732-18-5": the digits, left-padded with "0" to at least four, hyphens before the last three
// and before the last digit (50000 gives "50-00-0", 0 gives "0-00-0").
String FormatCASNr(Integer Number);
// Parses the hyphenated form: blanks around the text are removed; it must hold exactly two
// "-", the second three characters after the first and next-to-last, and otherwise decimal
// digits only, whose value fits an Integer. Such a text is stored in Number and the result
// is whether its check digit is right (Number is set also when it is not). Any other text
// gives False with Number unchanged.
Boolean ConvertStrToCASNr(StringView Text, Integer& Number);

// ---- chemical names --------------------------------------------------------------------------
// A fixed dictionary of 128 name fragments ("benzoyl", "methyl", ..., "in"), longest first,
// stands for the character codes 128..255.

// The name lower-cased (A-Z only), then each fragment in dictionary order replaced, as long as
// it occurs, at its first occurrence by its single character.
String CompressChemName(StringView Name);
// Replaces every character of code 128..255 by its fragment. Characters above 255 are no
// compressed codes and are kept as they are.
String DeCompressChemName(StringView Name);

}  // namespace kyt
