#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "survey/Corvex.h"

// Realistic surveys of any size: lines of stations along X, ten frequencies per station
// (ascending, with SoundingSize 10), separations alternating by line, both loop orientations,
// GPS positions along the lines, gentle topography and a thin conductor crossing every line,
// so that sections and profiles show an anomaly.
struct SurveySpec {
    int Lines = 2;
    int StationsPerLine = 20;
    int Frequencies = 10;                              // the first n of the ten survey frequencies
    float StationSpacing = 25.0f;                      // m
    float LineSpacing = 100.0f;                        // m
    std::vector<float> Separations = {50.0f, 100.0f};  // line k uses Separations[k % size]
    bool AlternateLoops = true;                        // odd lines vertical loop
    float ConductorX = -1.0f;                          // < 0: the middle of the line
    float Latitude0 = 4530.0f;                         // ddmm.mmmm of the first station
    float Longitude0 = -7330.0f;
    bool WithGps = true;
    uint32_t Seed = 1;
    double StartDate = 46204.375;  // 2026-07-01 09:00
    uint8_t SystemType = kSystemDravik10;

    int ReadingCount() const { return Lines * StationsPerLine * Frequencies; }
    // The 64000-reading survey of the benchmarks: 20 lines x 320 stations x 10 frequencies.
    static SurveySpec Large();
};

std::vector<TMeasure> GenerateReadings(const SurveySpec& spec);
// Puts the readings into the store's slots (up to 64000) and its type code, and rewrites the image.
void FillStore(TCorvex& store, const SurveySpec& spec);
// A whole survey file image: tag, type, comment, records.
std::vector<uint8_t> SurveyFileImage(const SurveySpec& spec, const std::string& comment = "Generated survey");
