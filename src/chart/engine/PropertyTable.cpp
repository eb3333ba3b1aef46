#include "chart/engine/PropertyTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr PropertyInfo kProperties[] = {
#define PE_PROPERTY(Name, Id, Kind, Type, CppType, ReadOnly, Published, Redraw, Translator, Group) \
    {#Name,          Id,          PropKind::Kind,                                                  \
     PropType::Type, #CppType,    ReadOnly != 0,                                                   \
     Published != 0, Redraw != 0, PropTranslator::Translator,                                      \
     Group},
#include "chart/engine/PropertyTable.def"
#undef PE_PROPERTY
};

constexpr size_t kIdSlots = kLastPropertyId - kFirstPropertyId + 1;

// Dense id -> table index, built once; -1 where no property lives.
const std::array<int16_t, kIdSlots>& IdIndex() {
    static const std::array<int16_t, kIdSlots> index = [] {
        std::array<int16_t, kIdSlots> slots;
        slots.fill(-1);
        for (size_t i = 0; i < std::size(kProperties); ++i)
            slots[static_cast<size_t>(kProperties[i].id - kFirstPropertyId)] = static_cast<int16_t>(i);
        return slots;
    }();
    return index;
}

}  // namespace

std::span<const PropertyInfo> AllProperties() { return kProperties; }

const PropertyInfo* FindProperty(int id) {
    if (id < kFirstPropertyId || id > kLastPropertyId) return nullptr;
    const int16_t i = IdIndex()[static_cast<size_t>(id - kFirstPropertyId)];
    return i < 0 ? nullptr : &kProperties[i];
}

const PropertyInfo* FindPropertyByName(std::string_view name) {
    auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                           [&](const PropertyInfo& p) { return name == p.name; });
    return it == std::end(kProperties) ? nullptr : &*it;
}
