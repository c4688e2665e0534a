// The entry point: picks the engine's code path once, from what the processor can do, and runs it.
// A build with code paths links a second copy of the engine compiled for POPCNT, BMI1 and BMI2, its
// symbols renamed with the suffix _bmi2 (cmake/codepaths.cmake); this file itself is compiled for the
// baseline processor, so it runs everywhere.
#include "shell/startup.h"

#ifdef TARVIK_CODE_PATHS
#include <cpuid.h>

#include <cstdlib>
#include <cstring>

extern "C" int RunEngine_bmi2(int argc, char** argv);

// The second copy's static initialisers, which the build moved out of the list run before main.
using Initializer = void (*)();
#ifdef _WIN32
__attribute__((section(".tbmi2$a"), used)) const Initializer BMI2_INIT_BEGIN[1] = {nullptr};
__attribute__((section(".tbmi2$z"), used)) const Initializer BMI2_INIT_END[1] = {nullptr};
#define BMI2_INITIALIZERS BMI2_INIT_BEGIN, BMI2_INIT_END
#else
extern "C" const Initializer __start_tarvik_bmi2_init[] __attribute__((weak));
extern "C" const Initializer __stop_tarvik_bmi2_init[] __attribute__((weak));
#define BMI2_INITIALIZERS __start_tarvik_bmi2_init, __stop_tarvik_bmi2_init
#endif

namespace {

// POPCNT, BMI1 and BMI2, with a fast PEXT: AMD's processors before family 19h run it in microcode.
bool Bmi2PathPays() {
  unsigned a, b, c, d;
  if (!__get_cpuid(0, &a, &b, &c, &d) || a < 7) return false;
  char vendor[13];
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  vendor[12] = 0;
  __get_cpuid(1, &a, &b, &c, &d);
  bool popcnt = c & bit_POPCNT;
  unsigned family = (a >> 8) & 0xF;
  if (family == 0xF) family += (a >> 20) & 0xFF;
  __cpuid_count(7, 0, a, b, c, d);
  bool bmi = (b & bit_BMI) && (b & bit_BMI2);
  bool slowPext =
      (std::strcmp(vendor, "AuthenticAMD") == 0 || std::strcmp(vendor, "HygonGenuine") == 0) && family < 0x19;
  return popcnt && bmi && !slowPext;
}

// TARVIK_BASELINE=1 forces the portable path, so that it can be tested on any machine.
bool BaselineForced() {
  const char* value = std::getenv("TARVIK_BASELINE");
  return value && *value && std::strcmp(value, "0") != 0;
}

void RunInitializers(const Initializer* begin, const Initializer* end) {
  for (const Initializer* at = begin; at < end; at++) {
    if (*at) (*at)();
  }
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef TARVIK_CODE_PATHS
  if (!BaselineForced() && Bmi2PathPays()) {
    RunInitializers(BMI2_INITIALIZERS);
    return RunEngine_bmi2(argc, argv);
  }
#endif
  return RunEngine(argc, argv);
}
