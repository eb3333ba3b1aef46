#include "survey/InstrumentTime.h"

void InstrumentTimeToDateTime(int32_t seconds, double& value) {
    constexpr double k19900101 = 32874.0;  // 1990-01-01 in days since 1899-12-30
    value = k19900101 + seconds / 86400 + (seconds % 86400) / 86400.0;
}
