#pragma once
#include <bit>
#include <cstdint>
#include <string>

#include "base/Exception.h"
#include "survey/Corvex.h"

// A hash key for exact float equality: -0 and +0 are one value. NaN must be kept out by the
// caller, since it equals nothing.
inline uint32_t FloatKey(float v) { return v == 0.0f ? 0u : std::bit_cast<uint32_t>(v); }

// The reading of a slot that the caller says is stored; the class library's list error otherwise.
inline const TMeasure& ReadingAt(const TCorvex& store, int index) {
    if (index < 0 || index >= kMaxMeasures || !store.Measures[index])
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return *store.Measures[index];
}
