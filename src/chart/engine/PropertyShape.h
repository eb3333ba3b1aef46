#pragma once

// How the engine stores one property: the accessor kind and the width of its elements.
enum class StoreKind { None, Int, Real, Text, Items, Cells };
enum class StoreElem { I32, F32, F64, Text };

struct PropertyShape {
    StoreKind Kind = StoreKind::None;
    StoreElem Elem = StoreElem::I32;
    int Width() const { return Elem == StoreElem::F64 ? 8 : 4; }
};

// From the property table; Kind None for an identifier that no property has.
PropertyShape ShapeOf(int id);
