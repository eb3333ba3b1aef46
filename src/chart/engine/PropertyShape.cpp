#include "chart/engine/PropertyShape.h"

#include "chart/engine/PropertyTable.h"

PropertyShape ShapeOf(int id) {
    const PropertyInfo* p = FindProperty(id);
    PropertyShape s;
    if (!p) return s;
    switch (p->kind) {
    case PropKind::Int: s.Kind = StoreKind::Int; break;
    case PropKind::Real: s.Kind = StoreKind::Real; break;
    case PropKind::Text: s.Kind = StoreKind::Text; break;
    case PropKind::Item: s.Kind = StoreKind::Items; break;
    case PropKind::Cell: s.Kind = StoreKind::Cells; break;
    }
    switch (p->type) {
    case PropType::F32: s.Elem = StoreElem::F32; break;
    case PropType::F64: s.Elem = StoreElem::F64; break;
    case PropType::Text: s.Elem = StoreElem::Text; break;
    default: s.Elem = StoreElem::I32; break;
    }
    return s;
}
