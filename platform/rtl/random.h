// The framework's process-wide random generator: a 32-bit linear congruential generator
//   RandSeed := RandSeed * 134775813 + 1 (mod 2^32)
// whose whole state is the readable and writable RandSeed. Not guarded by a lock; the suite
// shares it (the string library seeds it at start-up, several routines draw from it).
#pragma once

#include "platform/rtl/types.h"

namespace kyt {

extern Integer RandSeed;

// Uniform deviate in [0, 1): the new seed as unsigned times 2^-32.
Double Random();
// Uniform integer in [0, Range): (new seed as unsigned 64-bit * Range) >> 32; 0 for Range <= 0.
Integer Random(Integer Range);
// Seeds from a high-resolution clock mixed with a call counter, so that two calls never give
// the same seed, however close together.
void Randomize();
// Normal deviate by Marsaglia's polar method on Random(), one deviate per accepted pair.
Double RandG(Double Mean, Double StdDev);

}  // namespace kyt
