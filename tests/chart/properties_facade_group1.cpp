// The cases of group 1 of the property table: titles, colours, axes, scaling, data and plotting styles.
// Their round trips run in PropertyFacade.EveryPropertyRoundTripsThroughTheEngine.
#define PE_FACADE_GROUP_1(...) __VA_ARGS__
#define PE_FACADE_GROUP_2(...)
#define PE_FACADE_GROUP_3(...)
#define PE_FACADE_GROUP_4(...)
#define PE_FACADE_GROUP_5(...)
#define PE_FACADE_CASES CasesOfGroup1
#include "properties_facade_group.inc"
