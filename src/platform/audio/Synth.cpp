/*
 * Turns JSON recipes into audio clips in two phases. LoadText reads the sample rate, then passes
 * each clip to Make, which checks the recipe and reduces it to plain Layer values; ReadTrack turns
 * each sequenced note into such a Layer too, so the renderer knows nothing of tracks. Make then
 * wraps the layers in a function that renders a voice per repeat, shapes and mixes it, fades the
 * loop and applies the gain. Readers open a LoadContext scope around a value so that an error
 * points at it, and they count on Fail not returning.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "platform/core/Files.h"

namespace Zelvo::Platform::Synth {

namespace {

constexpr float kMaxClipSeconds = 30.0f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---- Reading recipes ----------------------------------------------------------------------------

// Checks that an object holds only the keys it may hold.
void OnlyKeys(const Json& j, LoadContext& c, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) c.Fail("expected an object");
    // Catches misspelt optional keys, which the readers below would otherwise take as absent and
    // quietly replace by a default.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) {
            LoadContext::Scope s(c, it.key());
            c.Fail("unknown key \"" + it.key() + "\"");
        }
    }
}

float Number(const Json& j, const char* key, LoadContext& c, float def, float lo, float hi, bool required = false) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) c.Fail(std::string("missing \"") + key + "\"");
        return def;
    }
    LoadContext::Scope s(c, key);
    if (!it->is_number()) c.Fail("expected a number");
    const double v = it->get<double>();
    // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream out;
        out << "expected a number from " << lo << " to " << hi;
        c.Fail(out.str());
    }
    return static_cast<float>(v);
}

// The first option doubles as the default, so the order at the call matters: {"linear", "exp"}
// means linear when the key is absent. The list for the message grows while comparing and is
// complete only when nothing matched, which is when it is needed.
std::string Choice(const Json& j, const char* key, LoadContext& c, std::initializer_list<const char*> options) {
    auto it = j.find(key);
    if (it == j.end()) return *options.begin();
    LoadContext::Scope s(c, key);
    std::string list;
    for (const char* o : options) {
        if (it->is_string() && it->get<std::string>() == o) return o;
        list += (list.empty() ? "" : ", ") + std::string(o);
    }
    c.Fail("expected one of " + list);
}

// A frequency in Hz, or a note name.
float Frequency(const Json& v, LoadContext& c, int sampleRate) {
    float hz = 0;
    if (v.is_string()) {
        hz = NoteFrequency(v.get<std::string>());
        if (hz <= 0) {
            // Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "'" + text.
            std::string why = "'";
            why += v.get<std::string>();
            why += "' is not a note name";
            c.Fail(why);
        }
    } else if (v.is_number()) {
        hz = v.get<float>();
    } else {
        c.Fail("expected a frequency in Hz or a note name");
    }
    // Sweeps divide by their start frequency and raise the ratio to a power, so 0 must not get
    // through. Half the sample rate is the highest pitch the samples can carry, 22050 Hz at 44100.
    if (!(hz > 0 && hz <= sampleRate / 2.0f)) c.Fail("frequency out of range (above 0, at most half the sample rate)");
    return hz;
}

// Uses at(), so the caller has to make sure first that the key exists.
float FrequencyKey(const Json& j, const char* key, LoadContext& c, int sampleRate) {
    LoadContext::Scope s(c, key);
    return Frequency(j.at(key), c, sampleRate);
}

// A cutoff frequency, or a sweep [from, to] over the layer's duration.
struct Sweep {
    float from = 0, to = 0;
    // Stays false when the recipe has no such filter. The frequencies are then 0 and Coefficient
    // would divide by one of them, so test this before calling it.
    bool on = false;
};

Sweep Cutoff(const Json& j, const char* key, LoadContext& c, int sampleRate) {
    Sweep s;
    auto it = j.find(key);
    if (it == j.end()) return s;
    LoadContext::Scope scope(c, key);
    if (it->is_array()) {
        if (it->size() != 2) c.Fail("expected a frequency or a list [from, to]");
        {
            // The inner block closes the scope of index 0 before that of index 1 opens; otherwise
            // an error in the second value would be reported as lying inside the first.
            LoadContext::Scope i0(c, size_t{0});
            s.from = Frequency((*it)[0], c, sampleRate);
        }
        LoadContext::Scope i1(c, size_t{1});
        s.to = Frequency((*it)[1], c, sampleRate);
    } else {
        s.from = s.to = Frequency(*it, c, sampleRate);
    }
    s.on = true;
    return s;
}

// Times are in seconds, sustain is a level from 0 to 1. The defaults also serve a layer without an
// envelope: 5 ms up and 10 ms down soften the clicks of a hard start and stop.
struct Envelope {
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.01f;
    bool exponential = false;
};

// A periodic change, used for tremolo and vibrato alike. The rate is in Hz; the depth is a share
// of the volume for tremolo and semitones for vibrato, and 0 turns it off.
struct Wobble {
    float rate = 0, depth = 0;
};

enum class Kind { Tone, Noise };
enum class Wave { Sine, Square, Triangle, Saw };
enum class Color { White, Pink, Brown };

// One checked sound source with all the renderer needs and no tie to the JSON it came from. The
// kind decides whether the tone or the noise fields are read; the other group keeps its defaults.
struct Layer {
    Kind kind = Kind::Tone;
    float start = 0, duration = 0, volume = 1;
    Envelope envelope;
    Wobble tremolo, vibrato;
    int repeatCount = 1;
    float repeatEvery = 0;
    // tone
    Wave wave = Wave::Sine;
    float from = 440, to = 440;
    bool expCurve = true;
    std::vector<float> harmonics{1.0f};
    // noise
    Color color = Color::White;
    Sweep lowpass, highpass;
    uint64_t seed = 0;

    // The second at which the last repeat ends. With start 0.1, 3 repeats every 0.08 and duration
    // 0.05 that is 0.1 + 2 * 0.08 + 0.05 = 0.31.
    float End() const { return start + (repeatCount - 1) * repeatEvery + duration; }
};

Envelope ReadEnvelope(const Json& j, LoadContext& c) {
    OnlyKeys(j, c, {"attack", "decay", "sustain", "release", "curve"});
    Envelope e;
    e.attack = Number(j, "attack", c, e.attack, 0, kMaxClipSeconds);
    e.decay = Number(j, "decay", c, e.decay, 0, kMaxClipSeconds);
    e.sustain = Number(j, "sustain", c, e.sustain, 0, 1);
    e.release = Number(j, "release", c, e.release, 0, kMaxClipSeconds);
    e.exponential = Choice(j, "curve", c, {"linear", "exp"}) == "exp";
    return e;
}

// Both keys are required because a rate without a depth, or a depth without a rate, changes
// nothing. The limit for the depth depends on its unit: 1 for tremolo, 24 semitones for vibrato.
Wobble ReadWobble(const Json& j, LoadContext& c, float maxDepth) {
    OnlyKeys(j, c, {"rate", "depth"});
    Wobble w;
    w.rate = Number(j, "rate", c, 0, 0, 1000, true);
    w.depth = Number(j, "depth", c, 0, 0, maxDepth, true);
    return w;
}

// Seed for a noise layer that gives none. It is the same on every run, and as the multiplier is
// odd, no two indices within a clip share one. Renaming the clip or moving the layer changes the
// noise.
uint64_t NameSeed(const std::string& name, size_t index) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
    return h ^ (index * 0x9E3779B97F4A7C15ull);
}

// Reads one layer, either from a clip's list or put together by ReadTrack. The clip name and index
// serve only to derive a noise seed. The type is settled first because it decides which keys are
// allowed.
Layer ReadLayer(const Json& j, LoadContext& c, int sampleRate, const std::string& clipName, size_t index) {
    if (!j.is_object()) c.Fail("expected an object");
    Layer l;
    {
        auto it = j.find("type");
        // Checked by hand because Choice would take a missing type as a tone.
        if (it == j.end()) c.Fail("missing \"type\" (tone or noise)");
        l.kind = Choice(j, "type", c, {"tone", "noise"}) == "tone" ? Kind::Tone : Kind::Noise;
    }
    if (l.kind == Kind::Tone)
        OnlyKeys(j, c, {"type", "start", "duration", "volume", "envelope", "tremolo", "repeat", "wave",
                        "frequency", "from", "to", "curve", "harmonics", "vibrato"});
    else
        OnlyKeys(j, c, {"type", "start", "duration", "volume", "envelope", "tremolo", "repeat", "color",
                        "lowpass", "highpass", "seed"});

    l.start = Number(j, "start", c, 0, 0, kMaxClipSeconds);
    l.duration = Number(j, "duration", c, 0, 0, kMaxClipSeconds, true);
    if (l.duration <= 0) {
        LoadContext::Scope s(c, "duration");
        c.Fail("expected a duration above 0");
    }
    l.volume = Number(j, "volume", c, 1, 0, 1);
    if (auto it = j.find("envelope"); it != j.end()) {
        LoadContext::Scope s(c, "envelope");
        l.envelope = ReadEnvelope(*it, c);
    }
    if (auto it = j.find("tremolo"); it != j.end()) {
        LoadContext::Scope s(c, "tremolo");
        l.tremolo = ReadWobble(*it, c, 1);
    }
    if (auto it = j.find("repeat"); it != j.end()) {
        LoadContext::Scope s(c, "repeat");
        OnlyKeys(*it, c, {"count", "every"});
        l.repeatCount = static_cast<int>(Number(*it, "count", c, 1, 1, 64, true));
        l.repeatEvery = Number(*it, "every", c, 0, 0, kMaxClipSeconds, true);
    }

    if (l.kind == Kind::Tone) {
        const std::string wave = Choice(j, "wave", c, {"sine", "square", "triangle", "saw"});
        l.wave = wave == "sine" ? Wave::Sine : wave == "square" ? Wave::Square : wave == "triangle" ? Wave::Triangle : Wave::Saw;
        const bool fixed = j.contains("frequency"), sweep = j.contains("from") || j.contains("to");
        // Equal flags mean that both forms were given or neither was. One of "from" and "to" is
        // enough to count as a sweep here, so a half-written one gets the more exact message
        // below.
        if (fixed == sweep) c.Fail("a tone needs either \"frequency\" or \"from\" and \"to\"");
        if (fixed) {
            l.from = l.to = FrequencyKey(j, "frequency", c, sampleRate);
        } else {
            if (!j.contains("from") || !j.contains("to")) c.Fail("a chirp needs both \"from\" and \"to\"");
            l.from = FrequencyKey(j, "from", c, sampleRate);
            l.to = FrequencyKey(j, "to", c, sampleRate);
        }
        l.expCurve = Choice(j, "curve", c, {"exp", "linear"}) == "exp";
        if (auto it = j.find("harmonics"); it != j.end()) {
            LoadContext::Scope s(c, "harmonics");
            if (!it->is_array() || it->empty() || it->size() > 16) c.Fail("expected a list of 1 to 16 strengths");
            l.harmonics.clear();
            for (size_t i = 0; i < it->size(); ++i) {
                LoadContext::Scope si(c, i);
                if (!(*it)[i].is_number()) c.Fail("expected a number");
                const float h = (*it)[i].get<float>();
                if (!(h >= 0 && h <= 1)) c.Fail("expected a number from 0 to 1");
                l.harmonics.push_back(h);
            }
        }
        if (auto it = j.find("vibrato"); it != j.end()) {
            LoadContext::Scope s(c, "vibrato");
            l.vibrato = ReadWobble(*it, c, 24);
        }
    } else {
        const std::string color = Choice(j, "color", c, {"white", "pink", "brown"});
        l.color = color == "white" ? Color::White : color == "pink" ? Color::Pink : Color::Brown;
        l.lowpass = Cutoff(j, "lowpass", c, sampleRate);
        l.highpass = Cutoff(j, "highpass", c, sampleRate);
        l.seed = j.contains("seed") ? static_cast<uint64_t>(Number(j, "seed", c, 0, 0, 1e9f)) : NameSeed(clipName, index);
    }
    return l;
}

// ---- Rendering ----------------------------------------------------------------------------------

// Smooths the discontinuities of naive square and saw waves (polynomial band-limited step).
double PolyBlep(double t, double dt) {
    // The result is meant to be added at an upward jump of height 2 at phase 0, with t the phase
    // and dt the phase step per sample. It is nonzero only within one step of the jump: it climbs
    // from 0 to 1 just before it, and from -1 back to 0 just after. With dt 0.01, phase 0.005
    // gives -(1 - 0.5)^2 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double WaveAt(Wave w, double phase, double dt) {
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
        // The saw drops from 1 to -1 where the phase wraps, so the correction is subtracted. Right
        // at phase 0 that gives -1 + 1 = 0, the middle of the jump.
        case Wave::Saw: return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // Shifting the phase by half a period moves the edge at 0.5 to where PolyBlep expects
            // it. This edge goes down, hence the minus; the one at phase 0 goes up.
            v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
    }
    return 0.0;
}

// Volume factor at t seconds into a layer. Attack, decay and sustain run from the start, while the
// release is measured back from the end and multiplied on top. The release therefore lies inside
// the duration and may overlap the attack or decay of a short sound.
float EnvelopeAt(const Envelope& e, float t, float duration) {
    float level;
    if (e.attack > 0 && t < e.attack) {
        level = t / e.attack;
    } else {
        const float since = t - e.attack;
        if (e.decay > 0 && since < e.decay) {
            const float x = since / e.decay;
            // The exponential fall is shifted and scaled to run exactly from 1 to 0, as exp(-5)
            // alone would stop short of 0. Halfway it is down to about 0.08, the linear one to
            // 0.5.
            const float fall = e.exponential ? (std::exp(-5.0f * x) - std::exp(-5.0f)) / (1.0f - std::exp(-5.0f)) : 1.0f - x;
            level = e.sustain + (1.0f - e.sustain) * fall;
        } else {
            level = e.sustain;
        }
    }
    const float left = duration - t;
    if (e.release > 0 && left < e.release) {
        const float x = std::max(0.0f, left / e.release);  // 1 at the start of the release, 0 at the end
        level *= e.exponential ? x * x * x : x;
    }
    return level;
}

float TremoloAt(const Wobble& w, float t) {
    if (w.depth <= 0) return 1.0f;
    // Swings between 1 and 1 - depth and starts at 1, so tremolo only lowers the volume. With
    // depth 0.5 the lowest point is 1 - 0.5 * 0.5 * 2 = 0.5.
    return 1.0f - w.depth * 0.5f * (1.0f - static_cast<float>(std::cos(kTwoPi * w.rate * t)));
}

// A small, fast generator with a fixed sequence per seed (splitmix64).
struct Noise {
    explicit Noise(uint64_t seed) : state(seed) {}
    uint64_t state;
    float Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(static_cast<double>(z >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0);
    }
};

void RenderTone(const Layer& l, std::vector<float>& out, int sr) {
    double hsum = 0;
    for (float h : l.harmonics) hsum += h;
    if (hsum <= 0) return;
    const int n = static_cast<int>(std::lround(l.duration * sr));
    out.assign(n, 0.0f);
    // One running phase per partial. Adding a step for each sample, instead of computing the phase
    // from t, keeps the wave continuous while a chirp or vibrato alters the frequency.
    std::vector<double> phases(l.harmonics.size(), 0.0);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sr;
        const float x = l.duration > 0 ? t / l.duration : 0.0f;
        // The exponential curve covers equal musical intervals in equal times: from 200 to 800 Hz
        // it passes 400 halfway, the linear one 500.
        double f = l.expCurve ? l.from * std::pow(static_cast<double>(l.to) / l.from, x) : l.from + (l.to - l.from) * x;
        if (l.vibrato.depth > 0) f *= std::pow(2.0, l.vibrato.depth / 12.0 * std::sin(kTwoPi * l.vibrato.rate * t));
        double v = 0;
        for (size_t k = 0; k < l.harmonics.size(); ++k) {
            const double fk = f * static_cast<double>(k + 1);
            // A partial at or above half the sample rate would fold back as a false lower tone, so
            // it is left out. The test runs per sample because a sweep can carry a partial across
            // the limit partway.
            if (l.harmonics[k] <= 0 || fk >= sr / 2.0) continue;
            const double dt = fk / sr;
            v += l.harmonics[k] * WaveAt(l.wave, phases[k], dt);
            phases[k] = std::fmod(phases[k] + dt, 1.0);
        }
        out[i] = static_cast<float>(v / hsum);
    }
}

// Two one-pole stages: 12 dB per octave.
struct OnePoles {
    // The state carries over from sample to sample, so each filter of a voice needs its own
    // instance. Both stages start from silence.
    double a = 0, b = 0;
    double Low(double x, double coeff) {
        a += coeff * (x - a);
        b += coeff * (a - b);
        return b;
    }
};

// Turns the cutoff at position x, from 0 to 1, into the smoothing factor for OnePoles. The sweep
// moves by equal ratios: 6000 to 1500 Hz passes 3000 halfway. At 44100 samples per second a cutoff
// of 1000 Hz gives 1 - exp(-0.1425), about 0.133.
double Coefficient(const Sweep& s, float x, int sr) {
    const double fc = s.from * std::pow(static_cast<double>(s.to) / s.from, x);
    return 1.0 - std::exp(-kTwoPi * fc / sr);
}

// Renders one pass of a burst, still without volume and envelope, which Make applies. Each sample
// is drawn, coloured, low-passed and then high-passed. Generator and filters start afresh on each
// call, so the same seed gives the same burst.
void RenderNoise(const Layer& l, std::vector<float>& out, int sr, uint64_t seed) {
    const int n = static_cast<int>(std::lround(l.duration * sr));
    out.assign(n, 0.0f);
    Noise gen(seed);
    double p0 = 0, p1 = 0, p2 = 0, brown = 0;
    OnePoles low, high;
    float peak = 0;
    for (int i = 0; i < n; ++i) {
        const float x = l.duration > 0 ? static_cast<float>(i) / sr / l.duration : 0.0f;
        double v = gen.Next();
        if (l.color == Color::Pink) {  // a light three-pole approximation of a 1/f spectrum
            p0 = 0.99765 * p0 + v * 0.0990460;
            p1 = 0.96300 * p1 + v * 0.2965164;
            p2 = 0.57000 * p2 + v * 1.0526913;
            v = p0 + p1 + p2 + v * 0.1848;
        } else if (l.color == Color::Brown) {
            brown = (brown + 0.02 * v) / 1.02;
            v = brown;
        }
        if (l.lowpass.on) v = low.Low(v, Coefficient(l.lowpass, x, sr));
        // The high-pass is what remains after taking away the low-passed part.
        if (l.highpass.on) v = v - high.Low(v, Coefficient(l.highpass, x, sr));
        out[i] = static_cast<float>(v);
        peak = std::max(peak, std::fabs(out[i]));
    }
    // Filtering takes energy away; bring the burst back to full scale so volume means the same
    // for every colour and filter.
    if (peak > 0)
        for (float& s : out) s /= peak;
}

}  // namespace

// Accepts a letter in either case, an optional # or b, an optional minus and exactly one digit,
// and gives up with 0 at the first thing that does not fit. No real note has frequency 0, so
// callers can test for it.
float NoteFrequency(std::string_view note) {
    if (note.size() < 2) return 0;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') { ++semitone; ++i; }
    else if (note[i] == 'b') { --semitone; ++i; }
    if (i >= note.size()) return 0;
    bool negative = false;
    if (note[i] == '-') { negative = true; ++i; }
    if (i >= note.size() || i + 1 < note.size()) return 0;  // one octave digit
    if (note[i] < '0' || note[i] > '9') return 0;
    const int octave = (note[i] - '0') * (negative ? -1 : 1);
    // Numbers count semitones, with A4 at 12 * 5 + 9 = 69. Eb3 is 12 * 4 + 3 = 51, hence 440 *
    // 2^(-18 / 12), about 155.6 Hz. Cb4 gives 59, the same as B3, without a special case.
    const int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

namespace {

// The notes of a sequenced track, one layer each: the instrument (a layer without start and
// duration, and for tones without a frequency) played at each note's time for its length.
void ReadTrack(const Json& track, LoadContext& c, int sampleRate, const std::string& clipName, float beat,
               std::vector<Layer>& layers, float& end) {
    if (!track.is_object()) c.Fail("expected an object");
    OnlyKeys(track, c, {"instrument", "notes", "step"});
    // Turns beats into seconds. At tempo 96 a beat lasts 0.625 s, so a step of 0.5 makes each
    // token 0.3125 s long.
    const float step = Number(track, "step", c, 1, 1.0f / 64, 16) * beat;
    auto inst = track.find("instrument");
    if (inst == track.end() || !inst->is_object()) c.Fail("a track needs an \"instrument\" object");
    // Without this check a start or duration written in the instrument would be silently
    // overwritten below.
    for (const char* key : {"start", "duration", "frequency", "from", "to", "repeat"})
        if (inst->contains(key)) {
            LoadContext::Scope s(c, "instrument");
            c.Fail(std::string("an instrument takes no \"") + key + "\": the notes give it");
        }
    bool tone = false;
    {
        LoadContext::Scope s(c, "instrument");
        tone = inst->contains("type") && Choice(*inst, "type", c, {"tone", "noise"}) == "tone";
    }
    auto notes = track.find("notes");
    if (notes == track.end() || !notes->is_string()) c.Fail("a track needs its \"notes\" as text");
    // Tokens separated by spaces; "|" marks bars for the reader. "-" holds the note before, "." rests.
    std::vector<std::string> tokens;
    {
        std::istringstream in(notes->get<std::string>());
        for (std::string t; in >> t;)
            if (t != "|") tokens.push_back(t);
    }
    LoadContext::Scope sn(c, "notes");
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // A hold after a note is already counted in that note's length. One with no note before it
        // is silence, like a rest.
        if (t == "-" || t == ".") continue;
        // Counts the note itself and the holds behind it. In "C5 E5 G5 -" the G5 is token 2 with a
        // count of 2, so at 0.3125 s per token it starts at 0.625 s and lasts 0.625 s.
        size_t held = 1;
        while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
        // A fresh copy per note keeps the shared instrument unchanged. Going through ReadLayer
        // gives notes the same checks and defaults as written layers.
        Json layer = *inst;
        layer["start"] = static_cast<float>(i) * step;
        layer["duration"] = static_cast<float>(held) * step;
        if (tone) {
            if (NoteFrequency(t) <= 0) c.Fail("\"" + t + "\" (note " + std::to_string(i + 1) + ") is not a note");
            layer["frequency"] = t;
        } else if (t != "x") {
            c.Fail("\"" + t + "\" (note " + std::to_string(i + 1) + "): a noise instrument plays \"x\"");
        }
        // The running count as index gives each noise hit its own seed, across tracks and written
        // layers, unless the instrument sets one.
        layers.push_back(ReadLayer(layer, c, sampleRate, clipName, layers.size()));
        if (layers.back().End() > kMaxClipSeconds) c.Fail("the track ends after 30 s, the longest a clip may be");
    }
    // Rests and holds at the end count too, so a pattern keeps its full bars. The longest track
    // decides.
    end = std::max(end, static_cast<float>(tokens.size()) * step);
}

}  // namespace

AudioClipRef Make(const std::string& name, const Json& recipe, int sampleRate, LoadContext& c) {
    OnlyKeys(recipe, c, {"gain", "length", "layers", "tempo", "tracks", "loopFade"});
    const float gain = Number(recipe, "gain", c, 1, 0, 4);
    auto layersIt = recipe.find("layers");
    auto tracksIt = recipe.find("tracks");
    if (layersIt == recipe.end() && tracksIt == recipe.end()) c.Fail("missing \"layers\"");
    std::vector<Layer> layers;
    if (layersIt != recipe.end()) {
        LoadContext::Scope s(c, "layers");
        if (!layersIt->is_array() || layersIt->empty()) c.Fail("expected a list of at least one layer");
        for (size_t i = 0; i < layersIt->size(); ++i) {
            LoadContext::Scope si(c, i);
            layers.push_back(ReadLayer((*layersIt)[i], c, sampleRate, name, i));
            if (layers.back().End() > kMaxClipSeconds) c.Fail("the layer ends after 30 s, the longest a clip may be");
        }
    }
    float sequenceEnd = 0;
    if (tracksIt != recipe.end()) {
        const float beat = 60.0f / Number(recipe, "tempo", c, 120, 20, 400);
        LoadContext::Scope s(c, "tracks");
        if (!tracksIt->is_array() || tracksIt->empty()) c.Fail("expected a list of at least one track");
        for (size_t i = 0; i < tracksIt->size(); ++i) {
            LoadContext::Scope si(c, i);
            ReadTrack((*tracksIt)[i], c, sampleRate, name, beat, layers, sequenceEnd);
        }
    } else if (recipe.contains("tempo")) {
        LoadContext::Scope s(c, "tempo");
        c.Fail("a tempo needs \"tracks\"");
    }
    // A sequenced clip lasts its tracks' whole grid; otherwise until its last layer ends.
    float length = sequenceEnd;
    if (sequenceEnd <= 0)
        for (const Layer& l : layers) length = std::max(length, l.End());
    if (recipe.contains("length")) {
        length = Number(recipe, "length", c, 0, 0, kMaxClipSeconds);
        if (length <= 0) {
            LoadContext::Scope s(c, "length");
            c.Fail("expected a length above 0");
        }
    }

    // A loop: what sounds past the end (release tails, noise) is cross-faded into the beginning,
    // so the clip runs on from its last sample into its first without a seam.
    const float loopFade = Number(recipe, "loopFade", c, 0, 0, 5);
    // The fade is written over the beginning of the clip, so it has to fit inside it.
    if (loopFade > length) {
        LoadContext::Scope s(c, "loopFade");
        c.Fail("the loop's fade is longer than the clip");
    }
    const size_t total = static_cast<size_t>(std::lround(length * sampleRate));
    const size_t fade = static_cast<size_t>(std::lround(loopFade * sampleRate));
    // Read and checked now, rendered when first played.
    auto render = [layers = std::move(layers), total, fade, sampleRate, gain]() {
        // The extra samples catch what still sounds past the end, as material for the fade below.
        std::vector<float> mix(total + fade, 0.0f);
        std::vector<float> voice;
        for (const Layer& l : layers) {
            // Each repeat of a noise layer gets its own seed, so the bursts differ instead of
            // sounding like copies.
            for (int r = 0; r < l.repeatCount; ++r) {
                if (l.kind == Kind::Tone) RenderTone(l, voice, sampleRate);
                else RenderNoise(l, voice, sampleRate, l.seed + static_cast<uint64_t>(r));
                const size_t offset = static_cast<size_t>(std::lround((l.start + r * l.repeatEvery) * sampleRate));
                for (size_t i = 0; i < voice.size() && offset + i < mix.size(); ++i) {
                    const float t = static_cast<float>(i) / sampleRate;
                    mix[offset + i] +=
                        voice[i] * l.volume * EnvelopeAt(l.envelope, t, l.duration) * TremoloAt(l.tremolo, t);
                }
            }
        }
        for (size_t i = 0; i < fade; ++i) {
            // The first sample comes wholly from mix[total], the direct successor of the last
            // sample kept, so the wrap is continuous; the clip's own beginning then takes over.
            // With a fade of 4 samples the weights are 0, 0.25, 0.5 and 0.75.
            const float w = static_cast<float>(i) / static_cast<float>(fade);
            mix[i] = mix[i] * w + mix[total + i] * (1.0f - w);
        }
        mix.resize(total);
        // Measured after the gain. A mix that peaks at 0.5 stays as it is with gain 1; with gain 4
        // it reaches 2 and is scaled back to 1.
        float peak = 0;
        for (float& s : mix) {
            s *= gain;
            peak = std::max(peak, std::fabs(s));
        }
        if (peak > 1.0f)  // never clip: layers that add up too loud are scaled down together
            for (float& s : mix) s /= peak;
        return mix;
    };
    return std::make_shared<const AudioClip>(name, total, sampleRate, std::move(render));
}

std::vector<AudioClipRef> LoadText(const std::string& text, const std::string& label) {
    const Json doc = Files::ParseJson(text, label);
    LoadContext c(label);
    OnlyKeys(doc, c, {"sampleRate", "clips"});
    // Read before the clips because their frequencies are checked against half of it.
    const int sampleRate = static_cast<int>(Number(doc, "sampleRate", c, 44100, 8000, 96000));
    auto clipsIt = doc.find("clips");
    if (clipsIt == doc.end()) c.Fail("missing \"clips\"");
    LoadContext::Scope s(c, "clips");
    if (!clipsIt->is_object()) c.Fail("expected an object of clips by name");
    std::vector<AudioClipRef> out;
    for (auto it = clipsIt->begin(); it != clipsIt->end(); ++it) {
        LoadContext::Scope sc(c, it.key());
        if (it.key().empty()) c.Fail("a clip needs a name");
        out.push_back(Make(it.key(), it.value(), sampleRate, c));
    }
    return out;
}

std::vector<AudioClipRef> LoadFile(const std::filesystem::path& file) {
    return LoadText(Files::Read(file), file.string());
}

}  // namespace Zelvo::Platform::Synth
