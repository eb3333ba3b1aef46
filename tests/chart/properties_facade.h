#pragma once
// The checks of the generated Set<Name>/Get<Name> accessors, shared by properties_facade_test.cpp and
// the files that hold the round trip of each group of the property table. The round trips are
// spread over one file per group so that no file takes long to compile under the sanitizers.
#include <gtest/gtest.h>

#include <QRect>
#include <bit>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "chart/PEnums.h"
#include "chart/engine/Engine.h"
#include "chart/engine/PropertyTable.h"

namespace facade {

// The accessors on a bare object: the same include as the control's, with a redraw counter in
// place of the control's design-time redraw.
class FacadeProbe {
public:
    HPE hObject = 0;
    int redraws = 0;
    void ResetandInvalidate() { ++redraws; }

#include "chart/PesgAccessors.inc"
};

// A value of each accessor type that differs per property and per salt, so that a write under the
// wrong id or of the wrong width shows.
template <class V>
V Sample(const PropertyInfo& p, int salt) {
    if constexpr (std::is_same_v<V, bool>) {
        return ((p.id + salt) & 1) != 0;
    } else if constexpr (std::is_same_v<V, int32_t>) {
        // Small: Subsets and Points size the engine's data arrays.
        return salt == 0 ? (p.id % 1000) * 3 + 1 : -(p.id % 1000) - 2;
    } else if constexpr (std::is_same_v<V, uint32_t>) {
        return 0x80000000u | (static_cast<uint32_t>(p.id) << 8) | static_cast<uint32_t>(salt);
    } else if constexpr (std::is_same_v<V, float>) {
        return static_cast<float>(p.id) + 0.25f - 5000.0f * static_cast<float>(salt);
    } else if constexpr (std::is_same_v<V, double>) {
        return p.id / 3.0 - 1e6 * salt;
    } else if constexpr (std::is_same_v<V, std::u16string>) {
        std::u16string s = u"\u00e9t\u20ac ";  // beyond Latin-1 as well
        for (char c : std::to_string(p.id * 10 + salt)) s += static_cast<char16_t>(c);
        return s;
    } else {
        static_assert(std::is_enum_v<V>);
        // TALocation values past the axis locations have no engine code and cannot come back.
        const size_t count = p.translator == PropTranslator::TALocation ? static_cast<size_t>(sgInsideOverlap0)
                                                                        : EnumValueNames(p.valueTypeName).size();
        return static_cast<V>(static_cast<size_t>(p.id + 3 * salt) % count);
    }
}

// What the engine must hold for an integer-kind value.
template <class V>
int32_t EngineInt(const PropertyInfo& p, V v) {
    if constexpr (std::is_same_v<V, bool>) {
        return v ? 1 : 0;
    } else if constexpr (std::is_same_v<V, uint32_t>) {
        return std::bit_cast<int32_t>(v);
    } else if constexpr (std::is_enum_v<V>) {
        switch (p.translator) {
        case PropTranslator::PlottingMethod: return PlottingMethodToCode(v);
        case PropTranslator::PlottingMethodII: return PlottingMethodIIToCode(v);
        case PropTranslator::TALocation: return TALocationToCode(v);
        default: return static_cast<int32_t>(v);
        }
    } else {
        return v;
    }
}

// Reads back what the engine holds for one element (or the scalar), through its own calls.
template <class V>
void ExpectEngineHolds(const PropertyInfo& p, HPE h, const std::function<void(void*)>& fetch,
                       const std::function<int32_t()>& fetchInt, V v) {
    if constexpr (std::is_same_v<V, std::u16string>) {
        std::vector<char16_t> buffer(kEngineTextBuffer, u'?');
        fetch(buffer.data());
        EXPECT_EQ(std::u16string(buffer.data()), v) << p.name;
    } else if constexpr (std::is_floating_point_v<V>) {
        // The engine writes exactly the property's width: the byte after it stays as it was.
        unsigned char raw[16];
        std::memset(raw, 0xA5, sizeof raw);
        fetch(raw);
        V got;
        std::memcpy(&got, raw, sizeof got);
        EXPECT_EQ(got, v) << p.name;
        EXPECT_EQ(raw[sizeof(V)], 0xA5) << p.name << " written wider than " << sizeof(V) << " bytes";
    } else if (p.kind == PropKind::Int) {
        EXPECT_EQ(fetchInt(), EngineInt(p, v)) << p.name;
    } else {
        int32_t raw = 0x5A5A5A5A;
        fetch(&raw);
        EXPECT_EQ(raw, EngineInt(p, v)) << p.name;
    }
    (void)h;
}

// One property's check: a plain function, so that the table holds no per-property std::function.
struct FacadeCase {
    const char* name;
    void (*run)(FacadeProbe&, const PropertyInfo&, int salt);
};

// Write through the setter, check the engine's copy and the getter, and the redraw. The accessors
// come as member pointers, so that properties of one kind and value type share one instantiation:
// one per property made the file that held them need gigabytes to compile under the sanitizers.
template <PropKind K, class V, class Set, class Get>
void RoundTrip(FacadeProbe& f, const PropertyInfo& p, int salt, Set set, Get get) {
    const HPE h = f.hObject;
    const V v = Sample<V>(p, salt);
    const int redrawsBefore = f.redraws;
    if constexpr (K == PropKind::Int || K == PropKind::Real || K == PropKind::Text) {
        std::invoke(set, f, v);
        ExpectEngineHolds<V>(
            p, h,
            [&](void* out) {
                if constexpr (K == PropKind::Text)
                    EngineGetText(h, p.id, static_cast<char16_t*>(out));
                else
                    EngineGetValue(h, p.id, out);
            },
            [&] { return EngineGetInt(h, p.id); }, v);
        EXPECT_EQ(std::invoke(get, f), v) << p.name;
    } else if constexpr (K == PropKind::Item) {
        const int32_t index = 3 + salt;
        std::invoke(set, f, index, v);
        ExpectEngineHolds<V>(
            p, h, [&](void* out) { EngineGetItem(h, p.id, index, out); }, nullptr, v);
        EXPECT_EQ(std::invoke(get, f, index), v) << p.name;
    } else {
        const int32_t subset = 2 + salt, point = 7 - salt;
        std::invoke(set, f, subset, point, v);
        ExpectEngineHolds<V>(
            p, h, [&](void* out) { EngineGetCell(h, p.id, subset, point, out); }, nullptr, v);
        EXPECT_EQ(std::invoke(get, f, subset, point), v) << p.name;
    }
    EXPECT_EQ(f.redraws - redrawsBefore, p.redraw ? 1 : 0) << p.name;
}

// Read-only: the engine's value, written behind the control's back, comes out of the getter.
template <PropKind K, class V, class Get>
void ReadBack(FacadeProbe& f, const PropertyInfo& p, int salt, Get get) {
    const HPE h = f.hObject;
    const V v = Sample<V>(p, salt);
    if constexpr (K == PropKind::Int) {
        EngineSetInt(h, p.id, EngineInt(p, v));
        const int32_t held = EngineGetInt(h, p.id);  // the engine may answer a value of its own
        if constexpr (std::is_same_v<V, bool>) {
            EXPECT_EQ(std::invoke(get, f), (held & 0xFF) != 0) << p.name;
        } else {
            EXPECT_EQ(std::invoke(get, f), held) << p.name;
        }
    } else if constexpr (K == PropKind::Item) {
        static_assert(std::is_same_v<V, double>);
        const int32_t first = 1 + salt, second = 4;
        EngineSetItem(h, p.id, first * 10 + second, &v);
        EXPECT_EQ(std::invoke(get, f, first, second), v) << p.name;
    } else {
        FAIL() << p.name << ": no read-only property of this kind is expected";
    }
}

#define PE_CASE_0(Name, Kind, CppType)                                                                    \
    [](FacadeProbe& f, const PropertyInfo& p, int salt) {                                                 \
        RoundTrip<PropKind::Kind, CppType>(f, p, salt, &FacadeProbe::Set##Name, &FacadeProbe::Get##Name); \
    }
#define PE_CASE_1(Name, Kind, CppType)                                          \
    [](FacadeProbe& f, const PropertyInfo& p, int salt) {                       \
        ReadBack<PropKind::Kind, CppType>(f, p, salt, &FacadeProbe::Get##Name); \
    }

// One property's case in the table of a group file (properties_facade_group<N>.cpp), which defines
// PE_FACADE_GROUP_<N>(...) as its arguments and the other groups' as nothing.
#define PE_FACADE_CASE(Name, Kind, CppType, ReadOnly, Group) \
    PE_FACADE_GROUP_##Group({#Name, PE_CASE_##ReadOnly(Name, Kind, CppType)}, )

// The cases of each group of the table (its last column), one file each.
std::span<const FacadeCase> CasesOfGroup1();
std::span<const FacadeCase> CasesOfGroup2();
std::span<const FacadeCase> CasesOfGroup3();
std::span<const FacadeCase> CasesOfGroup4();
std::span<const FacadeCase> CasesOfGroup5();

}  // namespace facade
