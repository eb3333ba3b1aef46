#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/NumberFormat.h"
#include "base/Text.h"
#include "survey/Corvex.h"

namespace exporttest {

// A store that knows the ten survey frequencies, as an instrument's does; -1 for any other.
class FrequencyStore : public TCorvex {
public:
    using TCorvex::TCorvex;
    int FrequencyOfIndex(int index) override { return index >= 0 && index < 10 ? 110 << index : 0; }
    int FrequencyIndexOf(int reading) override {
        const int f = Measures[static_cast<size_t>(reading)]->Frequency;
        for (int k = 0; k < 10; ++k)
            if (f == (110 << k)) return k;
        return -1;
    }
};

struct R {
    float x = 0, y = 0, z = 0, sep = 20;
    int freq = 110;  // nominal and measured
    bool kept = true;
    bool loopV = false;
    float lat = 0, lon = 0;
    float v[6] = {0, 0, 0, 0, 0, 0};  // HzIp HxIp HyIp HzOp HxOp HyOp
    const char* name = "L1";
    int soundingSize = 0;
};

inline TMeasure Make(const R& r) {
    TMeasure m;
    m.Status = r.kept ? 0 : 1;
    CopyToField(m.Name, sizeof m.Name, r.name);
    m.XRx = r.x;
    m.YRx = r.y;
    m.ZRx = r.z;
    m.Separation = r.sep;
    m.ReadingFlags = r.loopV ? 0x04 : 0;
    m.Frequency = static_cast<uint16_t>(r.freq);
    m.Current.Frequency = static_cast<float>(r.freq);
    m.Latitude = r.lat;
    m.Longitude = r.lon;
    for (int k = 0; k < 6; ++k) m.Percent(k) = r.v[k];
    m.SoundingSize = r.soundingSize;
    return m;
}

// Fills the store and a row list whose kept flags follow the readings.
inline VectorRowList Fill(TCorvex& store, const std::vector<R>& readings) {
    VectorRowList rows(static_cast<int>(readings.size()));
    for (size_t i = 0; i < readings.size(); ++i) {
        store.Measures[i] = std::make_unique<TMeasure>(Make(readings[i]));
        rows.SetKept(static_cast<int>(i), readings[i].kept);
    }
    for (size_t i = readings.size(); i < store.Measures.size() && store.Measures[i]; ++i) store.Measures[i].reset();
    return rows;
}

inline std::string Golden(const std::string& name) {
    std::ifstream f(std::string(ZELMO_TEST_DATA) + "/export/" + name, std::ios::binary);
    EXPECT_TRUE(f.good()) << name;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// Runs f on a thread; a writer that has not returned within the limit ends the test program, so a
// loop without end shows as a failure instead of a hung run.
template <typename F>
void WithinSeconds(int seconds, F&& f, const char* what) {
    auto done = std::async(std::launch::async, std::forward<F>(f));
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not end within %d s\n", what, seconds);
        std::fflush(stderr);
        std::_Exit(3);
    }
    done.get();
}

// Restores the decimal separator after a test that changes it.
struct DecimalSeparator {
    char saved = UserDecimalSeparator();
    explicit DecimalSeparator(char c) { SetUserDecimalSeparator(c); }
    ~DecimalSeparator() { SetUserDecimalSeparator(saved); }
};

// The output of a command, or nullopt-like empty with ok false.
inline bool RunCommand(const std::string& cmd, std::string& output) {
    output.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    return pclose(p) == 0;
}

inline bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace exporttest
