#include "chart/PEnums.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>

namespace {

struct EnumText {
    std::string_view type;
    std::string_view values;  // "a, b, c" as the declaration spells them
};

constexpr EnumText kEnumTexts[] = {
#define PE_ENUM(Type, ...) {#Type, #__VA_ARGS__},
#include "chart/PEnums.def"
#undef PE_ENUM
};

constexpr std::array<std::string_view, std::size(kEnumTexts)> kTypeNames = [] {
    std::array<std::string_view, std::size(kEnumTexts)> names{};
    for (size_t i = 0; i < names.size(); ++i) names[i] = kEnumTexts[i].type;
    return names;
}();

std::vector<std::string_view> SplitValues(std::string_view text) {
    std::vector<std::string_view> names;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view name = text.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.push_back(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return names;
}

const std::map<std::string_view, std::vector<std::string_view>>& ValueNamesByType() {
    static const auto byType = [] {
        std::map<std::string_view, std::vector<std::string_view>> m;
        for (const EnumText& e : kEnumTexts) m.emplace(e.type, SplitValues(e.values));
        return m;
    }();
    return byType;
}

// Engine code of each value, by ordinal.
constexpr std::array<int32_t, 24> kPlottingMethodCodes = {0,  2,  34, 8,  13, 15, 16, 12, 17, 3,  1,  11,
                                                          21, 22, 23, 24, 4,  5,  6,  7,  30, 31, 35, 36};
// Each value shares the code of its like-named value of ePlottingMethod.
constexpr std::array<int32_t, 9> kPlottingMethodIICodes = {0, 2, 8, 13, 15, 16, 17, 21, 22};

template <size_t N>
int32_t ToCode(const std::array<int32_t, N>& codes, int ordinal) {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= N) return 0;
    return codes[static_cast<size_t>(ordinal)];
}

template <size_t N>
int FromCode(const std::array<int32_t, N>& codes, int32_t code) {
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code) return static_cast<int>(i);
    return 0;
}

// Ordinals 16..21 are the inside-axis locations (codes 100..105), 22..27 the outside ones
// (200..205). The overlap locations after them have no code.
constexpr int kFirstInsideAxis = sgInsideAxis0;
constexpr int kFirstOutsideAxis = sgOutsideAxis0;
constexpr int kAxisLocations = 6;

}  // namespace

std::span<const std::string_view> EnumTypeNames() { return kTypeNames; }

const std::vector<std::string_view>& EnumValueNames(std::string_view type) {
    static const std::vector<std::string_view> none;
    const auto& byType = ValueNamesByType();
    auto it = byType.find(type);
    return it == byType.end() ? none : it->second;
}

int EnumOrdinal(std::string_view type, std::string_view valueName) {
    const auto& names = EnumValueNames(type);
    auto it = std::find(names.begin(), names.end(), valueName);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int32_t PlottingMethodToCode(int ordinal) { return ToCode(kPlottingMethodCodes, ordinal); }
int PlottingMethodFromCode(int32_t code) { return FromCode(kPlottingMethodCodes, code); }
int32_t PlottingMethodIIToCode(int ordinal) { return ToCode(kPlottingMethodIICodes, ordinal); }
int PlottingMethodIIFromCode(int32_t code) { return FromCode(kPlottingMethodIICodes, code); }

int32_t TALocationToCode(int ordinal) {
    if (ordinal >= 0 && ordinal < kFirstInsideAxis) return ordinal;
    if (ordinal >= kFirstInsideAxis && ordinal < kFirstInsideAxis + kAxisLocations)
        return 100 + (ordinal - kFirstInsideAxis);
    if (ordinal >= kFirstOutsideAxis && ordinal < kFirstOutsideAxis + kAxisLocations)
        return 200 + (ordinal - kFirstOutsideAxis);
    return 0;
}

int TALocationFromCode(int32_t code) {
    if (code >= 0 && code < kFirstInsideAxis) return code;
    if (code >= 100 && code < 100 + kAxisLocations) return kFirstInsideAxis + (code - 100);
    if (code >= 200 && code < 200 + kAxisLocations) return kFirstOutsideAxis + (code - 200);
    return sgTopCenterDesk;
}
