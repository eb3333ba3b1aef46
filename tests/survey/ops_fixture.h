#pragma once
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Exception.h"
#include "sim/ScriptedHost.h"
#include "survey/Corvex.h"
#include "survey/Tools.h"

// A store with hand-made readings and a row list that mirrors their Status.
struct OpsStore {
    ScriptedHost host;
    TCorvex store{host};
    VectorRowList rows;

    explicit OpsStore(const std::vector<TMeasure>& readings = {}) { Fill(readings); }

    void Fill(const std::vector<TMeasure>& readings) {
        for (auto& slot : store.Measures) slot.reset();
        for (size_t i = 0; i < readings.size(); ++i) store.Measures[i] = std::make_unique<TMeasure>(readings[i]);
        store.SystemType = kSystemDravik10;
        rows.Resize(static_cast<int>(readings.size()));
        for (size_t i = 0; i < readings.size(); ++i) rows.SetKept(static_cast<int>(i), readings[i].Status == 0);
    }
    TMeasure& operator[](int i) { return *store.Measures[i]; }
    int Count() const { return store.Count(); }
    std::vector<TMeasure> Snapshot() const {
        std::vector<TMeasure> out;
        for (int i = 0; i < store.Count(); ++i) out.push_back(*store.Measures[i]);
        return out;
    }
};

inline TMeasure At(float x, float y, float z = 0.0f) {
    TMeasure m;
    m.XRx = x;
    m.YRx = y;
    m.ZRx = z;
    return m;
}

inline TMeasure Ignored(TMeasure m) {
    m.Status = 1;
    return m;
}

inline bool SameBytes(const TMeasure& a, const TMeasure& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The next float above / below v.
inline float Up(float v) { return std::nextafter(v, INFINITY); }
inline float Down(float v) { return std::nextafter(v, -INFINITY); }
