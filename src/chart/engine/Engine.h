#pragma once
#include <cstdint>

// Our contour-chart engine: chart objects by handle, a property store keyed by identifier,
// re-initialise, render, pixel to data and the actions. The control PESGraph is its only user.
// Handles are never 0 for a live object.
using HPE = intptr_t;

// The property store. Widths and kinds come from the property table: an f32 property passes
// the address of a float, an f64 one that of a double; text is NUL-terminated UTF-16 and a
// read fills a buffer of kEngineTextBuffer code units.
constexpr int kEngineTextBuffer = 1256;

void EngineSetInt(HPE object, int id, int32_t value);
int32_t EngineGetInt(HPE object, int id);
void EngineSetValue(HPE object, int id, const void* value, int flags);
void EngineGetValue(HPE object, int id, void* value);
void EngineSetText(HPE object, int id, const char16_t* text);
void EngineGetText(HPE object, int id, char16_t* buffer);
void EngineSetItem(HPE object, int id, int index, const void* value);
void EngineGetItem(HPE object, int id, int index, void* value);
void EngineSetCell(HPE object, int id, int subset, int point, const void* value);
void EngineGetCell(HPE object, int id, int subset, int point, void* value);
