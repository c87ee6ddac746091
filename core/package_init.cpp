// Start-up and shut-down of the foundation package's units, once per process: the static
// object below is constructed when the library is loaded (the loader runs it once however
// often the library is opened) and destroyed when the last load is undone.
#include "core/KYT_kytbase.h"

namespace kyt::detail {
namespace {

struct CorePackageInit {
  CorePackageInit() {
    // KYT_univconst: nothing to start.
    // KYT_kytbase: the progress counter starts at zero.
    ProcStat = 0.0;
  }
};

const CorePackageInit core_package_init;

}  // namespace
}  // namespace kyt::detail
