#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The chart control's enumerations; every type is one byte wide.
#define PE_ENUM(Type, ...) enum Type : uint8_t { __VA_ARGS__ };
#include "chart/PEnums.def"
#undef PE_ENUM

// The value names of an enumeration by its type name, in ordinal order (empty for an unknown
// type), and the ordinal of a stored value name (-1 when the type has no such value).
std::span<const std::string_view> EnumTypeNames();
const std::vector<std::string_view>& EnumValueNames(std::string_view type);
int EnumOrdinal(std::string_view type, std::string_view valueName);

// Three properties hand the engine a code of its own instead of the ordinal. Writing an ordinal
// the table does not hold sends 0; reading a code the table does not hold gives ordinal 0.
int32_t PlottingMethodToCode(int ordinal);
int PlottingMethodFromCode(int32_t code);
int32_t PlottingMethodIIToCode(int ordinal);
int PlottingMethodIIFromCode(int32_t code);
int32_t TALocationToCode(int ordinal);
int TALocationFromCode(int32_t code);
