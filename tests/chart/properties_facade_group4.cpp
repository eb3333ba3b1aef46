// The cases of group 4 of the property table: menus, gradients, bitmaps, export defaults and annotation text.
// Their round trips run in PropertyFacade.EveryPropertyRoundTripsThroughTheEngine.
#define PE_FACADE_GROUP_1(...)
#define PE_FACADE_GROUP_2(...)
#define PE_FACADE_GROUP_3(...)
#define PE_FACADE_GROUP_4(...) __VA_ARGS__
#define PE_FACADE_GROUP_5(...)
#define PE_FACADE_CASES CasesOfGroup4
#include "properties_facade_group.inc"
