// Start-up and shut-down of the foundation package's units, once per process: the static
// object below is constructed when the library is loaded (the loader runs it once however
// often the library is opened) and destroyed when the last load is undone.
//
// Start-ups run in unit order: KYT_univconst, KYT_kytbase, KYT_kytcolors, KYT_stringl,
// KYT_streams, KYT_htmlsupport, KYT_dstruct, KYT_filesys, KYT_cpuid; shut-downs run in the
// reverse order. A unit with nothing to do has a comment line in its place.
#include "core/KYT_kytbase.h"
#include "core/KYT_stringl.h"

namespace kyt::detail {
namespace {

struct CorePackageInit {
  CorePackageInit() {
    // KYT_univconst: nothing to start; its constants and uc_LnFactorial are constant data.
    // KYT_kytbase: the progress counter starts at zero (the other hooks are zero-initialized);
    // its text tables are constant data.
    ProcStat = 0.0;
    // KYT_kytcolors: nothing to start; its colour names and tables are constant data.
    // KYT_stringl: the scrambler's permutation from its fixed seed (this also leaves the
    // shared random generator in a known state for the units that start later).
    InitScramble(ScrambleStartSeed);
    // KYT_streams, KYT_htmlsupport: nothing to start.
    // KYT_dstruct: nothing to start; its tables (CRC, bit counts, IDS_LOGICOP) are constant data.
    // KYT_filesys: nothing to start; the copy abort flag and the tree-copy state start
    // cleared.
    // KYT_cpuid: nothing to start; CPUFeatureNames is constant data.
  }
  ~CorePackageInit() {
    // KYT_cpuid: nothing to release.
    // KYT_filesys: nothing to release.
    // KYT_dstruct: nothing to release.
    // KYT_htmlsupport, KYT_streams: nothing to release.
    // KYT_stringl: nothing to release (the scrambler's tables are plain arrays).
    // KYT_kytcolors: its colour names are constant data, nothing to release.
    // KYT_kytbase: its text tables are constant data, nothing to release.
    // KYT_univconst: nothing to release.
  }
};

const CorePackageInit core_package_init;

}  // namespace
}  // namespace kyt::detail
