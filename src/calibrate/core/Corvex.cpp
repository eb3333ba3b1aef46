#include "calibrate/core/Corvex.h"

namespace calib {

void ReportBox::Clear() {
    Lines.clear();
    TabStops.clear();
    bold_ = false;
    colour_ = kColourBlack;
}

void ReportBox::Add(const std::string& text) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        Lines.push_back(
            {text.substr(start, end == std::string::npos ? std::string::npos : end - start), bold_, colour_, TabStops});
        if (end == std::string::npos) break;
        start = end + 2;
    }
    bold_ = false;
    colour_ = kColourBlack;
}

TCorvex::TCorvex(Host& h) : host(h) {}

TCorvex::~TCorvex() = default;

void TCorvex::SaveToFile(const std::string& fileName) {
    if (fileName.empty()) return;
    BusyCursor busy(host);
    SaveToStream();
    FileStream.SaveToFile(fileName);
}

}  // namespace calib
