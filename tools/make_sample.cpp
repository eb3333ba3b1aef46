// Writes the sample survey of samples/: two lines of forty stations at ten frequencies, made by
// the survey generator of the tests.
#include <cstdio>
#include <string>

#include "base/ByteStream.h"
#include "sim/SurveyGenerator.h"

int main(int argc, char* argv[]) {
    const std::string path = argc > 1 ? argv[1] : "sample.zel";
    SurveySpec spec;
    spec.Lines = 2;
    spec.StationsPerLine = 40;
    spec.Frequencies = 10;
    const auto image = SurveyFileImage(spec, "Sample survey: 2 lines, 40 stations, 10 frequencies");
    try {
        WriteWholeFile(path, image.data(), image.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s: %d readings\n", path.c_str(), spec.ReadingCount());
    return 0;
}
