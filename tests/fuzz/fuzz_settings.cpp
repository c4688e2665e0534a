// Settings files of any shape, and every value read as each option's type.
#include "fuzz/fuzz_common.h"
#include "shell/options.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Settings settings = LoadSettings(FuzzFile(data, size));
  GetSettingInt(settings, "WriteLog", 0);
  GetSettingDouble(settings, "HashMB", 32);
  for (int i = 0; i < settings.count; i++) {
    for (const OptionRow& row : OptionTable()) {
      OptionValue value;
      std::string why;
      if (ParseOptionValue(row, settings.entries[i].text, value, why) && row.type == OPTION_SPIN &&
          (value.number < row.min || value.number > row.max))
        __builtin_trap();  // a value outside the announced range got through
    }
  }
  return 0;
}
