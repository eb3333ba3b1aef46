#include "sim/SurveyGenerator.h"

#include <cmath>
#include <cstring>

#include "base/LittleEndian.h"
#include "base/Text.h"

namespace {

// A small portable generator: the same surveys on every machine.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    double Uniform() {  // [0, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xFFFFFF) / 16777216.0;
    }
    double Noise(double amplitude) { return (Uniform() - 0.5) * 2.0 * amplitude; }

private:
    uint32_t s_;
};

float DdmmFromDegrees(double deg) {
    const double a = std::fabs(deg);
    const double d = std::floor(a);
    const double v = d * 100.0 + (a - d) * 60.0;
    return static_cast<float>(deg < 0 ? -v : v);
}

double DegreesFrom(float ddmm) {
    const double a = std::fabs(ddmm);
    const double d = std::floor(a / 100.0);
    const double deg = d + (a - d * 100.0) / 60.0;
    return ddmm < 0 ? -deg : deg;
}

}  // namespace

SurveySpec SurveySpec::Large() {
    SurveySpec s;
    s.Lines = 20;
    s.StationsPerLine = 320;
    s.Frequencies = 10;
    s.StationSpacing = 12.5f;
    return s;
}

std::vector<TMeasure> GenerateReadings(const SurveySpec& spec) {
    std::vector<TMeasure> out;
    out.reserve(static_cast<size_t>(spec.ReadingCount()));
    Rng rng(spec.Seed);
    const double lineLength = spec.StationSpacing * (spec.StationsPerLine - 1);
    const double conductorX = spec.ConductorX >= 0 ? spec.ConductorX : lineLength / 2;
    const double lat0 = DegreesFrom(spec.Latitude0), lon0 = DegreesFrom(spec.Longitude0);
    constexpr double kMetresPerDegree = 111320.0;
    double date = spec.StartDate;

    for (int line = 0; line < spec.Lines; ++line) {
        const float separation = spec.Separations[static_cast<size_t>(line) % spec.Separations.size()];
        const bool vertical = spec.AlternateLoops && (line % 2 == 1);
        const float y = spec.LineSpacing * static_cast<float>(line);
        const std::string name = "L" + std::to_string(100 + line * 100) + "N";
        // The conductor strikes a little obliquely, so its crossing moves from line to line.
        const double crossing = conductorX + 0.15 * y;
        for (int station = 0; station < spec.StationsPerLine; ++station) {
            const float x = spec.StationSpacing * static_cast<float>(station);
            const float z = static_cast<float>(300.0 + 20.0 * std::sin(x / 500.0) + 0.01 * y);
            const double u = (x + separation / 2.0 - crossing) / separation;
            // The classic two-shoulder response of a thin conductor under a horizontal loop pair.
            const double shape = -std::exp(-u * u * 4.0) + 0.25 * std::exp(-std::pow((std::fabs(u) - 0.9) / 0.35, 2));
            for (int k = 0; k < spec.Frequencies; ++k) {
                TMeasure m;
                const int nominal = 110 << k;
                const double alpha = nominal / 1760.0;  // response parameter of the conductor
                const double re = alpha * alpha / (1 + alpha * alpha), im = alpha / (1 + alpha * alpha);
                CopyToField(m.Name, sizeof m.Name, name);
                m.Date = date;
                date += 20.0 / 86400.0;
                m.Separation = separation;
                m.ReadingFlags = vertical ? 0x04 : 0x00;
                m.XRx = x;
                m.YRx = y;
                m.ZRx = z;
                if (spec.WithGps) {
                    m.Latitude = DdmmFromDegrees(lat0 + y / kMetresPerDegree);
                    m.Longitude = DdmmFromDegrees(lon0 + x / (kMetresPerDegree * std::cos(lat0 * M_PI / 180.0)));
                }
                m.TxPlusBat = static_cast<float>(12.4 + rng.Noise(0.1));
                m.TxMinusBat = static_cast<float>(-12.3 + rng.Noise(0.1));
                m.TxPower = static_cast<float>(80 + rng.Noise(5));
                m.RxPlusBat = static_cast<float>(7.9 + rng.Noise(0.05));
                m.RxMinusBat = static_cast<float>(-7.8 + rng.Noise(0.05));
                m.Temperature = static_cast<float>(21 + rng.Noise(2));
                m.NoiseElimination = 1;
                m.TxLevel = 3;
                m.Frequency = static_cast<uint16_t>(nominal);
                m.Stack = 64;
                m.NbHarmonic = 3;
                m.PowerLineFreq = 50;
                const double primary = 1.0e5 / (separation * separation * separation) * 1000.0;
                m.PrimaryField = static_cast<float>(primary);
                m.HzIp = static_cast<float>(30.0 * shape * re + rng.Noise(0.3));
                m.HzOp = static_cast<float>(30.0 * shape * im + rng.Noise(0.3));
                m.HxIp = static_cast<float>(12.0 * u * std::exp(-u * u * 4.0) * re + rng.Noise(0.3));
                m.HxOp = static_cast<float>(12.0 * u * std::exp(-u * u * 4.0) * im + rng.Noise(0.3));
                m.HyIp = static_cast<float>(rng.Noise(0.3));
                m.HyOp = static_cast<float>(rng.Noise(0.3));
                TChannel* channels[] = {&m.Hz, &m.Hx, &m.Hy};
                for (int c = 0; c < 3; ++c) {
                    TChannel& ch = *channels[c];
                    ch.Frequency = static_cast<float>(nominal * (1 + rng.Noise(1e-4)));
                    ch.Ip = static_cast<float>(m.Percent(c) * primary / 100.0);
                    ch.Op = static_cast<float>(m.Percent(3 + c) * primary / 100.0);
                    ch.Mod = static_cast<float>(std::hypot(primary + ch.Ip, ch.Op));
                    ch.Phase = static_cast<float>(1000.0 * std::atan2(ch.Op, primary + ch.Ip));
                    ch.Amp = static_cast<float>(ch.Mod * 0.02);
                    ch.Q = static_cast<float>(std::fabs(rng.Noise(2.0)));
                    ch.Qip = ch.Q;
                    ch.Qop = ch.Q;
                    ch.Gain = static_cast<int16_t>(1 << (k % 4));
                    ch.Ovld = (rng.Uniform() < 0.003) ? 1 : 0;
                }
                m.Current.Frequency = static_cast<float>(nominal * (1 + rng.Noise(1e-4)));
                m.Current.Amp = static_cast<float>(2500.0 / (1 + k * 0.1));
                m.Current.Q = static_cast<float>(std::fabs(rng.Noise(1.0)));
                m.XRTilt = static_cast<float>(rng.Noise(0.02));
                m.YRTilt = static_cast<float>(rng.Noise(0.02));
                m.XTTilt = static_cast<float>(rng.Noise(0.02));
                m.YTTilt = static_cast<float>(rng.Noise(0.02));
                m.MidpointSign = 1.0f;
                m.SoundingSize = spec.Frequencies;
                const double rho = 100.0 * (1.0 + 0.5 * shape) + rng.Noise(2);
                m.Rho = vertical ? 0.0f : static_cast<float>(rho);
                out.push_back(m);
            }
        }
    }
    return out;
}

void FillStore(TCorvex& store, const SurveySpec& spec) {
    const std::vector<TMeasure> readings = GenerateReadings(spec);
    for (auto& slot : store.Measures) slot.reset();
    const size_t n = std::min<size_t>(readings.size(), kMaxMeasures);
    for (size_t i = 0; i < n; ++i) store.Measures[i] = std::make_unique<TMeasure>(readings[i]);
    store.SystemType = spec.SystemType;
    store.SaveToStream(TCorvex::kSaveAll, false, 0, 0);
}

std::vector<uint8_t> SurveyFileImage(const SurveySpec& spec, const std::string& comment) {
    const std::vector<TMeasure> readings = GenerateReadings(spec);
    std::vector<uint8_t> image(kFileHeaderSize + readings.size() * kMeasureSize, 0);
    le::Put<uint32_t>(image.data(), kFileTag);
    image[4] = spec.SystemType;
    std::memcpy(image.data() + 5, comment.data(), std::min<size_t>(comment.size(), kCommentSize - 1));
    if (!readings.empty()) std::memcpy(image.data() + kFileHeaderSize, readings.data(), readings.size() * kMeasureSize);
    return image;
}
