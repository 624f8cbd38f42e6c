// Writes the confirmation sound, resources/mywave.wav: a two-note rising
// chime, 6017 samples of 16-bit mono PCM at 22050 Hz in a plain RIFF WAVE
// (a format chunk, then the data chunk, nothing else).
//
//   make_chime <output.wav>

// Std
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t SampleRate = 22050;
constexpr std::uint32_t SampleCount = 6017;
constexpr std::uint16_t Channels = 1;
constexpr std::uint16_t BitsPerSample = 16;

struct Note
{
    double startSeconds;
    double frequency;
    double level;
    double decaySeconds;
};

// C6, then G6 a little later: a quick fifth upwards.
constexpr Note Notes[] = {
    {0.000, 1046.50, 0.55, 0.085},
    {0.070, 1567.98, 0.60, 0.070},
};

// Harmonic partials, each dying away faster than the one below it.
struct Partial
{
    double ratio;
    double level;
};
constexpr Partial Partials[] = {{1.0, 1.0}, {2.0, 0.30}, {3.0, 0.10}};

constexpr double AttackSeconds = 0.004;
constexpr double ReleaseSeconds = 0.012;

double noteAt(const Note &note, double t)
{
    const double local = t - note.startSeconds;
    if (local < 0)
        return 0;
    // A raised-cosine attack, so the note does not start with a click.
    const double attack = local < AttackSeconds ? 0.5 - 0.5 * std::cos(std::numbers::pi * local / AttackSeconds) : 1.0;
    double sum = 0;
    for (const Partial &partial : Partials) {
        const double decay = std::exp(-local * partial.ratio / note.decaySeconds);
        sum += partial.level * decay * std::sin(2 * std::numbers::pi * note.frequency * partial.ratio * local);
    }
    return note.level * attack * sum;
}

std::vector<std::int16_t> chime()
{
    std::vector<std::int16_t> samples(SampleCount);
    const double total = static_cast<double>(SampleCount) / SampleRate;
    for (std::uint32_t i = 0; i < SampleCount; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double value = 0;
        for (const Note &note : Notes)
            value += noteAt(note, t);
        // What is left of the tail fades to silence by the last sample.
        const double remaining = total - t - 1.0 / SampleRate;
        if (remaining < ReleaseSeconds)
            value *= std::max(0.0, remaining / ReleaseSeconds);
        const long scaled = std::lround(value * 26000.0);
        samples[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
    }
    return samples;
}

void put16(std::vector<unsigned char> &out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char> &out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

void putTag(std::vector<unsigned char> &out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<unsigned char> waveFile(const std::vector<std::int16_t> &samples)
{
    const std::uint16_t blockAlign = Channels * BitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * blockAlign);
    std::vector<unsigned char> out;
    putTag(out, "RIFF");
    put32(out, 4 + (8 + 16) + (8 + dataSize));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, Channels);
    put32(out, SampleRate);
    put32(out, SampleRate * blockAlign);
    put16(out, blockAlign);
    put16(out, BitsPerSample);
    putTag(out, "data");
    put32(out, dataSize);
    for (const std::int16_t sample : samples)
        put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    const std::vector<unsigned char> bytes = waveFile(chime());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
