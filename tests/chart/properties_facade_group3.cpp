// The cases of group 3 of the property table: hot spots, axis formats, contours, dialogs and table annotations.
// Their round trips run in PropertyFacade.EveryPropertyRoundTripsThroughTheEngine.
#define PE_FACADE_GROUP_1(...)
#define PE_FACADE_GROUP_2(...)
#define PE_FACADE_GROUP_3(...) __VA_ARGS__
#define PE_FACADE_GROUP_4(...)
#define PE_FACADE_GROUP_5(...)
#define PE_FACADE_CASES CasesOfGroup3
#include "properties_facade_group.inc"
