#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "chart/engine/ChartObject.h"
#include "chart/engine/PropertyShape.h"

namespace {

// Indexes beyond these are ignored: a wild index must not allocate the machine away.
constexpr int kMaxItemIndex = 1 << 20;
constexpr int kMaxRows = 1 << 12;
constexpr int kMaxCols = 1 << 20;
constexpr int64_t kMaxPresized = int64_t(1) << 23;
// Nor must a far index inside those limits: no 2-D array grows beyond this many bytes.
constexpr int64_t kMaxGridBytes = int64_t(1) << 27;

size_t TextLength(const char16_t* t) {
    size_t n = 0;
    if (t)
        while (t[n]) ++n;
    return n;
}

void CopyTextOut(const std::u16string& s, char16_t* buffer) {
    if (!buffer) return;
    const size_t n = std::min(s.size(), static_cast<size_t>(kEngineTextBuffer - 1));
    std::copy_n(s.data(), n, buffer);
    buffer[n] = 0;
}

void CopyNumberOut(uint64_t raw, int width, void* value) {
    if (value) std::memcpy(value, &raw, static_cast<size_t>(width));
}

uint64_t NumberIn(const void* value, int width) {
    uint64_t raw = 0;
    if (value) std::memcpy(&raw, value, static_cast<size_t>(width));
    return raw;
}

// Records kept by the engine, read through EngineGetValue.
bool GetRecord(ChartObject& o, int id, void* value) {
    auto* b = static_cast<unsigned char*>(value);
    switch (id) {
    case kIdHotSpotData: {
        std::memset(b, 0, 28);
        std::memcpy(b + 16, &o.HotType, 4);
        std::memcpy(b + 20, &o.HotD1, 4);
        std::memcpy(b + 24, &o.HotD2, 4);
        return true;
    }
    case kIdGraphHotSpotData: {
        std::memset(b, 0, 24);
        std::memcpy(b, &o.HotAxis, 4);
        std::memcpy(b + 8, &o.HotX, 8);
        std::memcpy(b + 16, &o.HotY, 8);
        return true;
    }
    case kIdLastMousePoint:
        std::memcpy(b, &o.MouseX, 4);
        std::memcpy(b + 4, &o.MouseY, 4);
        return true;
    case kIdCustomGridNumberData:
        // No custom grid numbers are asked for: an empty record.
        std::memset(b, 0, 216);
        return true;
    default: return false;
    }
}

}  // namespace

bool StoreGrid::Ensure(int rows, int cols) {
    if (rows <= Rows && cols <= Cols) return true;
    const int nr = std::max(rows, Rows);
    int nc = std::max(cols, Cols);
    if (cols > Cols && Cols > 0) nc = std::max(nc, std::min(kMaxCols, Cols * 2));
    const int64_t cellBytes = IsText ? static_cast<int64_t>(sizeof(std::u16string)) : Width;
    if (int64_t(nr) * nc * cellBytes > kMaxGridBytes) {
        nc = std::max(cols, Cols);  // no room to spare
        if (int64_t(nr) * nc * cellBytes > kMaxGridBytes) return false;
    }
    if (IsText) {
        std::vector<std::u16string> t(static_cast<size_t>(nr) * nc);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                t[static_cast<size_t>(r) * nc + c] = std::move(Texts[static_cast<size_t>(r) * Cols + c]);
        Texts.swap(t);
    } else {
        std::vector<unsigned char> nb(static_cast<size_t>(nr) * nc * Width, 0);
        for (int r = 0; r < Rows; ++r)
            std::memcpy(nb.data() + static_cast<size_t>(r) * nc * Width,
                        Bytes.data() + static_cast<size_t>(r) * Cols * Width, static_cast<size_t>(Cols) * Width);
        Bytes.swap(nb);
    }
    Rows = nr, Cols = nc;
    return true;
}

int32_t ChartObject::Int(int id, int32_t def) const {
    auto it = Ints.find(id);
    return it == Ints.end() ? def : it->second;
}

double ChartObject::Real(int id, double def) const {
    auto it = Reals.find(id);
    if (it == Reals.end()) return def;
    if (ShapeOf(id).Elem == StoreElem::F32) {
        float f;
        std::memcpy(&f, &it->second, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &it->second, 8);
    return d;
}

QString ChartObject::Text16(int id) const {
    auto it = Texts.find(id);
    if (it == Texts.end()) return {};
    return QString::fromUtf16(it->second.data(), static_cast<qsizetype>(it->second.size()));
}

void ChartObject::CopyPropertiesFrom(const ChartObject& other) {
    Ints = other.Ints;
    Reals = other.Reals;
    Texts = other.Texts;
    Items = other.Items;
    Cells = other.Cells;
}

void EngineSetInt(HPE object, int id, int32_t value) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    if (id == kIdImageDirty) {
        o->ImageValid = o->ImageValid && value == 0;
    }
    if (id == kIdSubsets || id == kIdPoints) o->NewData = true;
    o->Ints[id] = value;
}

int32_t EngineGetInt(HPE object, int id) {
    ChartObject* o = FindObject(object);
    if (!o) return 0;
    switch (id) {
    case kIdCacheBitmap: return o->Cache.isNull() ? 0 : 1;
    case kIdCacheDC: return o->Cache.isNull() ? 0 : 1;
    case kIdObjectType: return 304;
    default: return o->Int(id);
    }
}

void EngineSetValue(HPE object, int id, const void* value, int) {
    ChartObject* o = FindObject(object);
    if (!o || !value) return;
    if (id == kIdCustomGridNumberData) return;  // a handler's rewrite; no grid numbers are custom here
    const PropertyShape sh = ShapeOf(id);
    if (sh.Kind == StoreKind::None) return;
    o->Reals[id] = NumberIn(value, sh.Width());
}

void EngineGetValue(HPE object, int id, void* value) {
    ChartObject* o = FindObject(object);
    if (!o || !value) return;
    if (GetRecord(*o, id, value)) return;
    const PropertyShape sh = ShapeOf(id);
    if (sh.Kind == StoreKind::None) return;
    auto it = o->Reals.find(id);
    CopyNumberOut(it == o->Reals.end() ? 0 : it->second, sh.Width(), value);
}

void EngineSetText(HPE object, int id, const char16_t* text) {
    ChartObject* o = FindObject(object);
    if (!o) return;
    o->Texts[id] = std::u16string(text ? text : u"", TextLength(text));
}

void EngineGetText(HPE object, int id, char16_t* buffer) {
    ChartObject* o = FindObject(object);
    if (!o) {
        if (buffer) buffer[0] = 0;
        return;
    }
    auto it = o->Texts.find(id);
    CopyTextOut(it == o->Texts.end() ? std::u16string() : it->second, buffer);
}

void EngineSetItem(HPE object, int id, int index, const void* value) {
    ChartObject* o = FindObject(object);
    if (!o || !value || index < 0 || index >= kMaxItemIndex) return;
    const PropertyShape sh = ShapeOf(id);
    StoreItem& item = o->Items[id][index];
    if (sh.Elem == StoreElem::Text) {
        auto* t = static_cast<const char16_t*>(value);
        item.Text.assign(t, TextLength(t));
    } else {
        item.Raw = NumberIn(value, sh.Width());
    }
}

void EngineGetItem(HPE object, int id, int index, void* value) {
    ChartObject* o = FindObject(object);
    if (!o || !value) return;
    const PropertyShape sh = ShapeOf(id);
    const StoreItem* item = nullptr;
    auto it = o->Items.find(id);
    if (it != o->Items.end()) {
        auto jt = it->second.find(index);
        if (jt != it->second.end()) item = &jt->second;
    }
    if (sh.Elem == StoreElem::Text)
        CopyTextOut(item ? item->Text : std::u16string(), static_cast<char16_t*>(value));
    else
        CopyNumberOut(item ? item->Raw : 0, sh.Width(), value);
}

void EngineSetCell(HPE object, int id, int subset, int point, const void* value) {
    ChartObject* o = FindObject(object);
    if (!o || !value || subset < 0 || point < 0 || subset >= kMaxRows || point >= kMaxCols) return;
    auto [it, fresh] = o->Cells.try_emplace(id);
    StoreGrid& g = it->second;
    if (fresh) {
        const PropertyShape sh = ShapeOf(id);
        g.IsText = sh.Elem == StoreElem::Text;
        g.Width = sh.Width();
        // Size the data arrays to the chart's current subsets and points in one go, when that
        // is a size a section can have; anything else grows as it is written.
        const int64_t rows = std::clamp(o->Int(kIdSubsets), 0, kMaxRows),
                      cols = std::clamp(o->Int(kIdPoints), 0, kMaxCols);
        if (rows * cols <= kMaxPresized) g.Ensure(static_cast<int>(rows), static_cast<int>(cols));
    }
    if (!g.Ensure(subset + 1, point + 1)) return;
    if (id == kIdXData || id == kIdYData || id == kIdZData) o->NewData = true;
    if (g.IsText) {
        auto* t = static_cast<const char16_t*>(value);
        g.Texts[static_cast<size_t>(subset) * g.Cols + point].assign(t, TextLength(t));
    } else {
        std::memcpy(g.At(subset, point), value, static_cast<size_t>(g.Width));
    }
}

void EngineGetCell(HPE object, int id, int subset, int point, void* value) {
    ChartObject* o = FindObject(object);
    if (!o || !value) return;
    auto it = o->Cells.find(id);
    const bool inside =
        it != o->Cells.end() && subset >= 0 && point >= 0 && subset < it->second.Rows && point < it->second.Cols;
    const PropertyShape sh = ShapeOf(id);
    if (sh.Elem == StoreElem::Text) {
        CopyTextOut(inside ? it->second.Texts[static_cast<size_t>(subset) * it->second.Cols + point] : std::u16string(),
                    static_cast<char16_t*>(value));
        return;
    }
    if (inside)
        std::memcpy(value, it->second.At(subset, point), static_cast<size_t>(it->second.Width));
    else
        std::memset(value, 0, static_cast<size_t>(sh.Width()));
}
