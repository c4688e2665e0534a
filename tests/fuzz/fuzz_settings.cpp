// Settings files of any shape.
#include "fuzz/fuzz_common.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadSettings(FuzzFile(data, size));
  GetSettingInt("WriteLog", 0);
  GetSettingDouble("HashMB", 32);
  return 0;
}
