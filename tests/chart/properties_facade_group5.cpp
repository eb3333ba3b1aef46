// The cases of group 5 of the property table: rendering, output, the zoom window, annotation styles and extra data.
// Their round trips run in PropertyFacade.EveryPropertyRoundTripsThroughTheEngine.
#define PE_FACADE_GROUP_1(...)
#define PE_FACADE_GROUP_2(...)
#define PE_FACADE_GROUP_3(...)
#define PE_FACADE_GROUP_4(...)
#define PE_FACADE_GROUP_5(...) __VA_ARGS__
#define PE_FACADE_CASES CasesOfGroup5
#include "properties_facade_group.inc"
