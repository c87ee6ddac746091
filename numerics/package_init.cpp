// Start-up and shut-down of the numerics package's units, once per process. The loader runs
// the foundation's start-up first (this library depends on it), so the shared random
// generator has been seeded by the string library before the units below draw from it.
namespace kyt::detail {
namespace {

struct NumericsPackageInit {
  NumericsPackageInit() {}
};

const NumericsPackageInit numerics_package_init;

}  // namespace
}  // namespace kyt::detail
