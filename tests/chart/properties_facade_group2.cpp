// The cases of group 2 of the property table: cursor, annotations, zoom limits, extra axes and the image cache.
// Their round trips run in PropertyFacade.EveryPropertyRoundTripsThroughTheEngine.
#define PE_FACADE_GROUP_1(...)
#define PE_FACADE_GROUP_2(...) __VA_ARGS__
#define PE_FACADE_GROUP_3(...)
#define PE_FACADE_GROUP_4(...)
#define PE_FACADE_GROUP_5(...)
#define PE_FACADE_CASES CasesOfGroup2
#include "properties_facade_group.inc"
