#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// Little-endian reads and writes at any byte address; never a cast of a misaligned pointer.
namespace le {

template <typename T>
inline T Get(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
    }
    return v;
}

template <typename T>
inline void Put(void* p, T v) {
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto* b = reinterpret_cast<unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
    }
    std::memcpy(p, &v, sizeof v);
}

inline uint8_t U8(const void* p) { return *static_cast<const uint8_t*>(p); }
inline uint16_t U16(const void* p) { return Get<uint16_t>(p); }
inline int16_t I16(const void* p) { return Get<int16_t>(p); }
inline uint32_t U32(const void* p) { return Get<uint32_t>(p); }
inline int32_t I32(const void* p) { return Get<int32_t>(p); }
inline float F32(const void* p) { return Get<float>(p); }
inline double F64(const void* p) { return Get<double>(p); }

}  // namespace le
