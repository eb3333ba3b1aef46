#pragma once
#include <cstdint>

// The instrument counts seconds since 1990-01-01 00:00; the survey keeps date-time values.
void InstrumentTimeToDateTime(int32_t seconds, double& value);
