#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The one table of the chart's engine-backed properties (PropertyTable.def), seen as data: the
// engine sizes its store from it, the control's accessors are generated from it.

enum class PropKind : uint8_t { Int, Real, Text, Item, Cell };
enum class PropType : uint8_t { I32, Bool, Color, Enum, F32, F64, Text };
enum class PropTranslator : uint8_t { None, PlottingMethod, PlottingMethodII, TALocation, PairIndex };

struct PropertyInfo {
    const char* name;
    int id;
    PropKind kind;
    PropType type;              // of the element for Item and Cell
    const char* valueTypeName;  // the accessors' C++ type: "bool", "eViewingStyle", ...
    bool readOnly;
    bool published;
    bool redraw;  // redrawn at design time after a write
    PropTranslator translator;
    int group;
};

// Bytes behind the address that the engine's value calls pass: integers, booleans, colours and
// enumerations travel as 32-bit integers; text as NUL-terminated UTF-16 (0 here: no fixed width).
constexpr int ValueSize(PropType type) {
    switch (type) {
    case PropType::F64: return 8;
    case PropType::Text: return 0;
    default: return 4;
    }
}

constexpr bool IsIntegerType(PropType type) {
    return type == PropType::I32 || type == PropType::Bool || type == PropType::Color || type == PropType::Enum;
}

// Ids the engine keeps for records of its own that the control reads or writes; no property uses them.
constexpr int kEngineOwnIds[] = {
    2905,  // ImageDirty
    2915,  // HostWindow
    2575,  // CacheBitmap
    2580,  // CacheDC
    2610,  // HotSpotData
    3023,  // GraphHotSpotData
    2637,  // LastMousePoint
    3162,  // CustomGridNumberData
    2675,  // LastMenuIndex
    2676,  // LastSubmenuIndex
};

constexpr int kFirstPropertyId = 1901;
constexpr int kLastPropertyId = 3698;

std::span<const PropertyInfo> AllProperties();
const PropertyInfo* FindProperty(int id);  // nullptr when no property has the id
const PropertyInfo* FindPropertyByName(std::string_view name);

// Ids of the properties, for code that addresses one directly (PropId::SubsetColors).
namespace PropId {
#define PE_PROPERTY(Name, Id, Kind, Type, CppType, ReadOnly, Published, Redraw, Translator, Group) \
    constexpr int Name = Id;
#include "chart/engine/PropertyTable.def"
#undef PE_PROPERTY
}  // namespace PropId
