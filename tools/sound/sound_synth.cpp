#include "tools/sound/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.7079f;  // -3 dBFS

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---- Building blocks ------------------------------------------------------------------------

// Sine by table lookup with linear interpolation; the synth needs millions of them.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v_[size_t(i)] = float(std::sin(2.0 * kPi * i / kSize));
    }
    float operator()(double phase) const {  // phase in cycles, 0..1
        const double x = phase * kSize;
        const int i = int(x);
        const float f = float(x - i);
        return v_[size_t(i)] + (v_[size_t(i) + 1] - v_[size_t(i)]) * f;
    }

private:
    std::array<float, kSize + 1> v_{};
};
// Filled before main (4097 sines, well under a millisecond); no sound is made before then.
const SineTable Sine;

struct Phase {
    double p = 0;
    double Step(double inc) {  // returns the phase before stepping
        const double now = p;
        p += inc;  // inc < 1: one subtraction wraps
        if (p >= 1.0) p -= 1.0;
        return now;
    }
};

// Band-limited sawtooth (PolyBLEP), so high notes don't alias into whistles.
struct Saw {
    double p = 0;
    float Next(double inc) {
        const double t = p;
        double v = 2.0 * t - 1.0;
        if (t < inc) {
            const double x = t / inc;
            v -= x + x - x * x - 1.0;
        } else if (t > 1.0 - inc) {
            const double x = (t - 1.0) / inc;
            v -= x * x + x + x + 1.0;
        }
        p += inc;
        if (p >= 1.0) p -= 1.0;
        return float(v);
    }
};

// Seeded white noise in -1..1 (xorshift32): the same samples every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1u) {}
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(int32_t(s_)) * (1.0f / 2147483648.0f);
    }
    float Unit() { return 0.5f * (Next() + 1.0f); }  // 0..1

private:
    uint32_t s_;
};

// State-variable filter (trapezoidal): low, band and high outputs, stable under fast sweeps.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void Set(double hz, double q, int sr) {
        hz = std::clamp(hz, 10.0, 0.45 * sr);
        const double g = std::tan(kPi * hz / sr);
        k_ = float(1.0 / q);
        a1_ = float(1.0 / (1.0 + g * (g + k_)));
        a2_ = float(g) * a1_;
        a3_ = float(g) * a2_;
    }
    Out Run(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

private:
    float ic1_ = 0, ic2_ = 0, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1;
};

double Smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}
// Smooth rise over `attack`, held until `hold`, smooth fall over `release`.
float Gate(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    double g = t < attack ? Smooth(t / attack) : 1.0;
    if (t > hold) g *= 1.0 - Smooth((t - hold) / release);
    return float(g);
}
// tanh-like saturation without calling tanh: a Pade fit, exact at 0 and flat from |x| = 3.
float SoftClip(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Exponential decay stepped by one multiply a sample.
struct Expo {
    Expo(double timeConstant, int sr) : m(float(std::exp(-1.0 / (timeConstant * sr)))) {}
    float Next() {
        const float now = v;
        v *= m;
        return now;
    }
    float v = 1.0f, m;
};

// Attack-decay envelope stepped per sample: smooth rise over `attack`, exponential fall with
// time constant `decay`, and a smooth fade to exactly 0 over its last time constant, so a
// sound cut at Length() leaves no step behind.
class PercEnv {
public:
    static constexpr double kTaus = 5.0;  // length in time constants: -43 dB, then the fade
    PercEnv(double attack, double decay, int sr)
        : attackN_(std::max(1.0, attack * sr)),
          fadeStart_(long((attack + (kTaus - 1) * decay) * sr)),
          fadeN_(std::max(1.0, decay * sr)),
          length_(attack + kTaus * decay),
          fall_(decay, sr) {}
    float Next() {
        float v = i_ < attackN_ ? float(Smooth(double(i_) / attackN_)) : fall_.Next();
        if (i_ > fadeStart_) v *= 1.0f - float(Smooth(double(i_ - fadeStart_) / fadeN_));
        ++i_;
        return v;
    }
    double Length() const { return length_; }

private:
    double attackN_;
    long fadeStart_;
    double fadeN_, length_;
    Expo fall_;
    long i_ = 0;
};

// Exponential sweep from a to b as u goes 0..1.
double Sweep(double a, double b, double u) { return a * std::pow(b / a, std::clamp(u, 0.0, 1.0)); }

// A mono buffer that sounds are added into. A looping track wraps writes past its end to its
// start, so notes that ring over the loop point continue seamlessly.
class Track {
public:
    Track(int sampleRate, double seconds, bool wrap = false)
        : sr(sampleRate), s(size_t(std::lround(seconds * sampleRate)), 0.0f), wrap_(wrap) {}

    // Adds fn(t) for t = 0, 1/sr, ... for `dur` seconds, starting at `start`.
    template <class F>
    void Add(double start, double dur, F&& fn) {
        const long n = long(s.size());
        if (n == 0) return;
        const long i0 = std::lround(start * sr);
        const long count = std::lround(dur * sr);
        const double dt = 1.0 / sr;
        long j = wrap_ ? ((i0 % n) + n) % n : i0;
        for (long i = 0; i < count; ++i, ++j) {
            if (j >= n) {
                if (!wrap_) break;
                j = 0;
            }
            const float v = fn(double(i) * dt);
            if (j >= 0) s[size_t(j)] += v;
        }
    }
    // Adds an instrument for its own length.
    template <class I>
    void Play(double start, I&& instrument) {
        const double len = instrument.Length();
        Add(start, len, instrument);
    }
    // Adds a rendered sound at `start`, scaled by `gain`.
    void AddSamples(double start, const std::vector<float>& v, float gain) {
        const long n = long(s.size());
        if (n == 0) return;
        long j = std::lround(start * sr);
        if (wrap_) j = ((j % n) + n) % n;
        for (size_t k = 0; k < v.size(); ++k, ++j) {
            if (j >= n) {
                if (!wrap_) break;
                j = 0;
            }
            if (j >= 0) s[size_t(j)] += v[k] * gain;
        }
    }
    // Renders an instrument on its own, to be added many times with AddSamples.
    template <class I>
    static std::vector<float> Render(int sampleRate, I&& instrument) {
        Track t(sampleRate, instrument.Length());
        t.Play(0.0, instrument);
        return std::move(t.s);
    }
    int sr;
    std::vector<float> s;

private:
    bool wrap_;
};

// A small Schroeder/Freeverb-style room: parallel damped combs into series allpasses, added
// at `wet`. For a loop, the room first hears the loop's last `warmSeconds`, so the tail from
// the end already rings at the start.
void AddReverb(Track& t, float room, float damp, float wet, double warmSeconds = 0) {
    static constexpr int kComb[] = {1116, 1277, 1422, 1617};
    static constexpr int kAllpass[] = {556, 441, 341};
    const size_t n = t.s.size();
    if (n == 0) return;
    const size_t warm = std::min(n, size_t(warmSeconds * t.sr));
    std::vector<float> in(warm + n);
    std::copy(t.s.end() - long(warm), t.s.end(), in.begin());
    std::copy(t.s.begin(), t.s.end(), in.begin() + long(warm));
    std::vector<float> out(in.size(), 0.0f), buf;
    const double scale = t.sr / 44100.0;
    // All four combs in one pass, their state in locals: the feedback chains then overlap.
    std::vector<float> c0(size_t(std::max(1.0, kComb[0] * scale))),
        c1(size_t(std::max(1.0, kComb[1] * scale))), c2(size_t(std::max(1.0, kComb[2] * scale))),
        c3(size_t(std::max(1.0, kComb[3] * scale)));
    size_t i0 = 0, i1 = 0, i2 = 0, i3 = 0;
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const float keep = 1.0f - damp;
    // The tiny offset keeps a dying tail out of denormals, which are very slow.
    auto step = [&](std::vector<float>& c, size_t& i, float& st, float x) {
        const float o = c[i];
        st = st * damp + (o * keep + 1e-20f);
        c[i] = x + st * room;
        if (++i == c.size()) i = 0;
        return o;
    };
    for (size_t k = 0; k < in.size(); ++k) {
        const float x = in[k];
        out[k] = 0.25f *
                 ((step(c0, i0, s0, x) + step(c1, i1, s1, x)) + (step(c2, i2, s2, x) + step(c3, i3, s3, x)));
    }
    for (int d : kAllpass) {
        buf.assign(size_t(std::max(1.0, d * scale)), 0.0f);
        const size_t len = buf.size();
        for (size_t k = 0, i = 0; k < out.size(); ++k) {
            const float b = buf[i];
            buf[i] = out[k] + b * 0.5f;
            out[k] = b - out[k];
            if (++i == len) i = 0;
        }
    }
    for (size_t i = 0; i < n; ++i) t.s[i] += wet * out[warm + i];
}

// ---- Instruments ----------------------------------------------------------------------------
// Each is a per-sample generator: operator()(t) gives the next sample, Length() how long it
// rings before it has faded to 0.

// Damped sine partials over a fundamental, each a two-pole resonator (a decaying sine in two
// multiplies a sample, in float so the slots run four at a time): chimes, metal rings, drum
// overtones.
struct Partial {
    double ratio, amp, decay;  // frequency and level relative to the fundamental; decay factor
};
class Resonators {
public:
    static constexpr int kMax = 8;
    Resonators(double freq, float amp, double decay, double attack, int sr,
               std::initializer_list<Partial> partials)
        : attackN_(std::max(1.0, attack * sr)) {
        double longest = 0;
        int i = 0;
        for (const Partial& p : partials) {
            if (i == kMax) break;
            const double f = freq * p.ratio;
            if (f >= 0.45 * sr) continue;  // above what the rate can hold
            const double r = std::exp(-1.0 / (decay * p.decay * sr));
            const double w = 2.0 * kPi * f / sr;
            c1_[i] = float(2.0 * r * std::cos(w));
            c2_[i] = float(-r * r);
            y1_[i] = float(amp * p.amp * r * std::sin(w));  // y[n] = a r^n sin(w n), from n = 1
            longest = std::max(longest, decay * p.decay);
            ++i;
        }
        length_ = attack + PercEnv::kTaus * longest;
        fadeN_ = std::max(1.0, longest * sr);
        fadeStart_ = long(length_ * sr - fadeN_);
    }
    float operator()(double) {
        // Unused slots stay 0. Summed in a tree: one long chain of adds would be the bottleneck.
        const float v = ((y2_[0] + y2_[1]) + (y2_[2] + y2_[3])) + ((y2_[4] + y2_[5]) + (y2_[6] + y2_[7]));
        for (int i = 0; i < kMax; ++i) {
            const float y = c1_[i] * y1_[i] + c2_[i] * y2_[i];
            y2_[i] = y1_[i];
            y1_[i] = y;
        }
        float g = 1.0f;
        if (n_ < attackN_) g = float(Smooth(n_ / attackN_));
        if (n_ > fadeStart_) g *= 1.0f - float(Smooth(double(n_ - fadeStart_) / fadeN_));
        ++n_;
        return v * g;
    }
    double Length() const { return length_; }

private:
    double attackN_, fadeN_ = 1, length_ = 0;
    long fadeStart_ = 0, n_ = 0;
    float c1_[kMax]{}, c2_[kMax]{}, y1_[kMax]{}, y2_[kMax]{};
};

// Struck-bar chime: inharmonic partials, the high ones dying first.
Resonators Bell(double freq, float amp, double decay, int sr, float hardness = 1.0f) {
    const double h = hardness;
    return Resonators(freq, amp, decay, 0.002, sr,
                      {{1.0, 1.0, 1.0}, {2.0, 0.22, 0.55}, {2.756, 0.3 * h, 0.3}, {5.404, 0.1 * h, 0.14}});
}

// A soft pad chord: for each note, saw-like harmonics (level 1/h) below `top` Hz in two slightly
// detuned copies (the second quieter, so their beating stays gentle), all undamped float
// resonators (over a few seconds they drift by far less than a cent); one envelope for all.
class PadChord {
public:
    static constexpr int kMax = 24;
    PadChord(std::initializer_list<double> notes, float amp, double detune, double top, double attack,
             double hold, double release, int sr)
        : attack_(attack), hold_(hold), release_(release) {
        const double limit = std::min(top, 0.45 * sr);
        int i = 0;
        for (double note : notes) {
            for (int copy = 0; copy < 2; ++copy) {
                const double f = Midi(note) * (copy ? 1.0 - detune : 1.0 + detune);
                const double level = copy ? 0.4 : 0.6;
                for (int h = 1; h * f < limit && i < kMax; ++h, ++i) {
                    const double w = 2.0 * kPi * h * f / sr;
                    c1_[i] = float(2.0 * std::cos(w));
                    y1_[i] = float(amp * level * (2.0 / kPi) / h * std::sin(w));
                }
            }
        }
    }
    float operator()(double t) {
        float acc[4] = {0, 0, 0, 0};  // four running sums rather than one long chain of adds
        for (int i = 0; i < kMax; i += 4) {
            for (int j = 0; j < 4; ++j) acc[j] += y2_[i + j];
        }
        for (int i = 0; i < kMax; ++i) {
            const float y = c1_[i] * y1_[i] - y2_[i];
            y2_[i] = y1_[i];
            y1_[i] = y;
        }
        return ((acc[0] + acc[1]) + (acc[2] + acc[3])) * Gate(t, attack_, hold_, release_);
    }
    double Length() const { return hold_ + release_; }

private:
    double attack_, hold_, release_;
    float c1_[kMax]{}, y1_[kMax]{}, y2_[kMax]{};
};

// Brass: per note two detuned band-limited saws, through a low-pass that snaps open at the
// attack and settles, with a small pitch scoop, an accent and delayed vibrato. A chord shares
// one envelope and one filter keyed to its mean frequency, like a section playing together
// (and far cheaper than a filter per note). Pitch, filter and gains move at a control rate of
// one update per 16 samples; the envelope is ramped between updates.
class Brass {
public:
    static constexpr int kMaxNotes = 6;
    Brass(std::initializer_list<double> notes, double hold, double release, float amp, float bright, int sr)
        : hold_(hold), release_(release), bright_(bright), sr_(sr) {
        for (double n : notes) {
            if (count_ == kMaxNotes) break;
            freq_[count_] = Midi(n);
            weight_[count_] = count_ % 2 ? 0.9f : 1.0f;  // players are never quite level
            ++count_;
        }
        double sum = 0;
        for (int i = 0; i < count_; ++i) sum += freq_[i];
        key_ = count_ ? sum / count_ : 440.0;
        norm_ = 1.0f / float(std::max(1, count_));
        amp_ = amp * float(count_);  // the filter sees the notes' average
    }
    float operator()(double t) {
        if (k_ == 0) Control(t);
        --k_;
        float x = 0;
        for (int i = 0; i < count_; ++i)
            x += weight_[i] * (saws_[i][0].Next(inc_[i][0]) + saws_[i][1].Next(inc_[i][1]));
        const float y = SoftClip(1.4f * lp_.Run(0.5f * norm_ * x).low) * gain_ * env_;
        env_ += envStep_;
        return y;
    }
    double Length() const { return hold_ + release_; }

private:
    static constexpr int kBlock = 16;
    void Control(double t) {
        const float envEnd = Gate(t + double(kBlock) / sr_, 0.028, hold_, release_);
        env_ = Gate(t, 0.028, hold_, release_);
        envStep_ = (envEnd - env_) / kBlock;
        const double snap = Smooth(t / 0.035) * (2.2 + 4.5 * std::exp(-t / 0.14));
        lp_.Set(key_ * (1.1 + bright_ * snap * env_), 0.8, sr_);
        const double vib = 1.0 + 0.0045 * Smooth((t - 0.2) / 0.3) * Sine(vib_.Step(5.4 * kBlock / sr_));
        const double bend = (1.0 - 0.018 * std::exp(-t / 0.03)) * vib;
        for (int i = 0; i < count_; ++i) {
            const double spread = 0.0005 * i;  // each player's detune a little different
            inc_[i][0] = freq_[i] * bend * (1.0035 + spread) / sr_;
            inc_[i][1] = freq_[i] * bend * (0.9965 - spread) / sr_;
        }
        gain_ = amp_ * (1.0f + 0.3f * float(std::exp(-t / 0.07)));
        k_ = kBlock;
    }
    double hold_, release_;
    float amp_ = 0, norm_ = 1, bright_;
    int sr_;
    int count_ = 0, k_ = 0;
    double freq_[kMaxNotes]{}, key_ = 440.0;
    float weight_[kMaxNotes]{};
    double inc_[kMaxNotes][2]{};
    float env_ = 0, envStep_ = 0, gain_ = 0;
    Saw saws_[kMaxNotes][2];
    Phase vib_;
    Svf lp_;
};

// Sine whose pitch drops fast from `from` to `to`, slightly driven: kicks, impacts, timpani.
class Thump {
public:
    Thump(double from, double to, double pitchTime, double decay, float amp, float drive, int sr)
        : from_(from),
          to_(to),
          amp_(amp / SoftClip(drive)),
          drive_(drive),
          sr_(sr),
          pitch_(pitchTime, sr),
          env_(0.0015, decay, sr) {}
    float operator()(double) {
        const double f = to_ + (from_ - to_) * pitch_.Next();
        return SoftClip(drive_ * Sine(ph_.Step(f / sr_)) * env_.Next()) * amp_;
    }
    double Length() const { return env_.Length(); }

private:
    double from_, to_;
    float amp_, drive_;
    int sr_;
    Expo pitch_;
    PercEnv env_;
    Phase ph_;
};

// One sine partial with a percussive envelope and an optional upward bend: metal rings.
class Ping {
public:
    Ping(double freq, float amp, double attack, double decay, int sr, double bend = 0, double bendTime = 0.2)
        : inc_(freq / sr), amp_(amp), bend_(bend), bendFall_(bendTime, sr), env_(attack, decay, sr) {}
    float operator()(double) {
        const double b = 1.0 + bend_ * (1.0 - bendFall_.Next());
        return Sine(ph_.Step(inc_ * b)) * amp_ * env_.Next();
    }
    double Length() const { return env_.Length(); }

private:
    double inc_;
    float amp_;
    double bend_;
    Expo bendFall_;
    PercEnv env_;
    Phase ph_;
};

// A burst of filtered noise: cracks, thuds, ticks.
class NoiseHit {
public:
    enum Mode { Low, Band, High };
    NoiseHit(uint32_t seed, Mode mode, double hz, double q, float amp, double attack, double decay, int sr)
        : noise_(seed), mode_(mode), amp_(amp), env_(attack, decay, sr) {
        f_.Set(hz, q, sr);
    }
    float operator()(double) {
        const Svf::Out o = f_.Run(noise_.Next());
        const float x = mode_ == Low ? o.low : (mode_ == Band ? o.band : o.high);
        return x * amp_ * env_.Next();
    }
    double Length() const { return env_.Length(); }

private:
    Noise noise_;
    Mode mode_;
    float amp_;
    PercEnv env_;
    Svf f_;
};

// Noise through a band-pass whose centre follows `centre(t)`, shaped by `env(t)`.
template <class Centre, class Env>
class NoiseSweep {
public:
    NoiseSweep(uint32_t seed, double q, int sr, Centre centre, Env env)
        : noise_(seed), q_(q), sr_(sr), centre_(centre), env_(env) {}
    float operator()(double t) {
        if ((n_++ & 7) == 0) bp_.Set(centre_(t), q_, sr_);
        return bp_.Run(noise_.Next()).band * env_(t);
    }

private:
    Noise noise_;
    double q_;
    int sr_;
    Centre centre_;
    Env env_;
    unsigned n_ = 0;
    Svf bp_;
};

// Bright noise decaying slowly: a cymbal or a crash.
class Cymbal {
public:
    Cymbal(uint32_t seed, double decay, float amp, int sr) : noise_(seed), amp_(amp), env_(0.003, decay, sr) {
        hp_.Set(5200, 0.7, sr);
        bp_.Set(8500, 1.5, sr);
    }
    float operator()(double) {
        const float x = noise_.Next();
        return (hp_.Run(x).high * 0.6f + bp_.Run(x).band * 0.8f) * amp_ * env_.Next();
    }
    double Length() const { return env_.Length(); }

private:
    Noise noise_;
    float amp_;
    PercEnv env_;
    Svf hp_, bp_;
};

// Timpani: a tuned thump, two drum-head overtones and a felt-mallet knock.
void AddTimpani(Track& tr, double at, double freq, float amp, uint32_t seed, double decay = 0.35) {
    tr.Play(at, Thump(freq * 1.12, freq, 0.05, decay, amp, 1.3f, tr.sr));
    tr.Play(at, Resonators(freq, amp, decay, 0.0015, tr.sr, {{1.51, 0.3, 0.5}, {1.99, 0.15, 0.35}}));
    tr.Play(at, NoiseHit(seed, NoiseHit::Low, 500, 0.7, amp * 0.8f, 0.001, 0.015, tr.sr));
}

// ---- Finishing ------------------------------------------------------------------------------

// Removes DC (20 Hz high-pass), fades the very start and the end to exactly 0, sets the peak.
void Finish(Track& t, double fadeIn, double fadeOut) {
    std::vector<float>& s = t.s;
    const float r = float(1.0 - 2.0 * kPi * 20.0 / t.sr);
    float x1 = 0, y1 = 0;
    for (float& v : s) {
        const float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    const size_t n = s.size();
    const size_t in = std::min(n, size_t(fadeIn * t.sr) + 1);
    for (size_t i = 0; i < in; ++i) s[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    const size_t out = std::min(n, size_t(fadeOut * t.sr) + 1);
    for (size_t i = 0; i < out; ++i) {
        s[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
    }
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0) {
        const float g = kPeak / peak;
        for (float& v : s) v *= g;
    }
}

// ---- The sounds -----------------------------------------------------------------------------

// A card lands: a rising whoosh, a soft low impact, then sparkles ringing out.
Track Summon(int sr) {
    Track tr(sr, 0.7);
    const double hit = 0.26;
    tr.Add(0.0, hit + 0.15,
           NoiseSweep(
               11, 2.2, sr, [=](double t) { return Sweep(320, 3600, t / hit); },
               [=](double t) {
                   return float(t < hit ? 0.55 * std::pow(Smooth(t / hit), 1.6)
                                        : 0.55 * std::exp(-(t - hit) / 0.03));
               }));
    tr.Play(hit, Thump(150, 46, 0.04, 0.06, 0.6f, 1.8f, sr));
    tr.Play(hit, NoiseHit(12, NoiseHit::Low, 700, 0.7, 0.7f, 0.001, 0.025, sr));
    // Sparkles: high notes of a major pentatonic scale, struck at scattered moments.
    static constexpr double kScale[] = {81, 83, 85, 88, 90, 93, 95, 97, 100};
    Noise pick(13);
    for (int i = 0; i < 9; ++i) {
        const double at = hit - 0.02 + 0.028 * i + 0.012 * pick.Unit();
        const double note = kScale[size_t(i + int(pick.Unit() * 3)) % 9];
        tr.Play(at, Bell(Midi(note), 0.3f - 0.015f * i, 0.08, sr, 0.8f));
    }
    // A shimmering tail: two high tones with a fast tremolo.
    {
        Phase a, b, lfo;
        PercEnv env(0.03, 0.07, sr);
        tr.Add(hit, env.Length(), [&](double) {
            const float trem = 0.6f + 0.4f * Sine(lfo.Step(13.0 / sr));
            const float v = Sine(a.Step(Midi(88) / sr)) + 0.7f * Sine(b.Step(Midi(92) * 1.002 / sr));
            return v * trem * 0.1f * env.Next();
        });
    }
    AddReverb(tr, 0.72f, 0.3f, 0.3f);
    Finish(tr, 0.002, 0.08);
    return tr;
}

// A sharp hit: a noise crack, a punchy pitched thump and a short metallic ring.
Track Attack(int sr) {
    Track tr(sr, 0.5);
    tr.Play(0.0, NoiseHit(21, NoiseHit::High, 900, 0.7, 0.8f, 0.0008, 0.03, sr));
    tr.Play(0.0, NoiseHit(22, NoiseHit::Band, 3200, 1.2, 0.7f, 0.0008, 0.03, sr));
    tr.Play(0.0, Thump(210, 55, 0.03, 0.045, 0.8f, 2.2f, sr));
    // Metallic ring: inharmonic partials, the higher dying sooner.
    tr.Play(0.003, Resonators(1320, 0.22f, 0.07, 0.001, sr,
                              {{1.0, 1.0, 1.0},
                               {1.505, 0.86, 0.86},
                               {2.057, 0.73, 0.71},
                               {2.722, 0.59, 0.57},
                               {3.394, 0.45, 0.43}}));
    AddReverb(tr, 0.55f, 0.35f, 0.15f);
    Finish(tr, 0.001, 0.06);
    return tr;
}

// A sparkling rising arpeggio over a soft pad.
Track Spell(int sr) {
    Track tr(sr, 0.9);
    tr.Play(0.0, PadChord({69, 73, 76}, 0.08f, 0.004, 1800, 0.22, 0.5, 0.35, sr));
    static constexpr double kArp[] = {81, 85, 88, 93, 97, 100, 105};
    for (int i = 0; i < 7; ++i) tr.Play(0.06 * i, Bell(Midi(kArp[i]), 0.3f + 0.02f * i, 0.16 - 0.01 * i, sr));
    // Glitter: high noise in quick random flecks.
    {
        Noise n(31), gate(32);
        Svf hp;
        hp.Set(7000, 0.7, sr);
        float target = 0, g = 0;
        int hold = 0;
        tr.Add(0.05, 0.6, [&](double t) {
            if (--hold <= 0) {
                hold = sr / 90;
                target = gate.Unit() > 0.55f ? 1.0f : 0.0f;
            }
            g += (target - g) * 0.05f;  // each fleck fades in and out over about half a millisecond
            return hp.Run(n.Next()).high * g * 0.12f * Gate(t, 0.08, 0.25, 0.3);
        });
    }
    AddReverb(tr, 0.76f, 0.25f, 0.35f);
    Finish(tr, 0.002, 0.12);
    return tr;
}

// A short rising fanfare sting: three pick-up notes into a held chord.
Track GameStart(int sr) {
    Track tr(sr, 1.5);
    static constexpr double kPickup[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) tr.Play(0.11 * i, Brass({kPickup[i]}, 0.085, 0.05, 0.5f, 1.0f, sr));
    const double hold = 0.33;
    tr.Play(hold, Brass({79}, 0.85, 0.28, 0.55f, 1.1f, sr));
    tr.Play(hold, Brass({60, 64, 67, 72}, 0.8, 0.3, 0.2f, 0.6f, sr));
    AddTimpani(tr, hold, Midi(36), 0.6f, 41);
    tr.Play(hold, Cymbal(42, 0.2, 0.22f, sr));
    AddReverb(tr, 0.78f, 0.3f, 0.28f);
    Finish(tr, 0.002, 0.12);
    return tr;
}

// The triumphant fanfare: a pick-up, then I - IV - V - I, ending on a long held chord.
Track Victory(int sr) {
    Track tr(sr, 3.55);
    struct Note {
        double at, len, note;
    };
    static constexpr Note kMelody[] = {
        {0.00, 0.09, 67}, {0.12, 0.09, 72}, {0.24, 0.09, 76},  // pick-up
        {0.36, 0.50, 79},                                      // I
        {0.92, 0.22, 77}, {1.18, 0.22, 81},                    // IV
        {1.44, 0.22, 79}, {1.70, 0.22, 83},                    // V
    };
    for (const Note& n : kMelody) tr.Play(n.at, Brass({n.note}, n.len, 0.06, 0.55f, 1.0f, sr));
    tr.Play(1.96, Brass({84}, 1.2, 0.34, 0.6f, 1.15f, sr));  // I, held

    tr.Play(0.36, Brass({60, 64, 67}, 0.52, 0.06, 0.2f, 0.6f, sr));
    tr.Play(0.92, Brass({53, 57, 60, 65}, 0.46, 0.06, 0.18f, 0.6f, sr));
    tr.Play(1.44, Brass({55, 59, 62, 67}, 0.46, 0.06, 0.18f, 0.6f, sr));
    tr.Play(1.96, Brass({48, 55, 60, 64, 67, 72}, 1.2, 0.34, 0.17f, 0.75f, sr));

    AddTimpani(tr, 0.36, Midi(36), 0.55f, 51);
    AddTimpani(tr, 0.92, Midi(41), 0.5f, 52);
    AddTimpani(tr, 1.44, Midi(43), 0.5f, 53);
    AddTimpani(tr, 1.96, Midi(36), 0.7f, 54);
    // A soft roll swelling under the held chord into a last hit; one stroke rendered, repeated.
    {
        Track stroke(sr, 0.45);
        AddTimpani(stroke, 0.0, Midi(36), 1.0f, 60, 0.08);
        for (int i = 0; i < 10; ++i) tr.AddSamples(2.45 + 0.055 * i, stroke.s, 0.08f + 0.025f * i);
    }
    AddTimpani(tr, 3.0, Midi(36), 0.5f, 70, 0.09);
    tr.Play(0.36, Cymbal(55, 0.15, 0.12f, sr));
    tr.Play(1.96, Cymbal(56, 0.4, 0.25f, sr));
    AddReverb(tr, 0.8f, 0.3f, 0.3f);
    Finish(tr, 0.002, 0.2);
    return tr;
}

// A full-screen cut-in: a fast rising swoosh into a stinger (boom, brass stab, shing, crash).
Track CutIn(int sr) {
    Track tr(sr, 1.2);
    const double hit = 0.32;
    tr.Add(0.0, hit + 0.12,
           NoiseSweep(
               81, 2.2, sr, [=](double t) { return Sweep(250, 5500, t / hit); },
               [=](double t) {
                   return float(t < hit ? 0.6 * std::pow(Smooth(t / hit), 2.0)
                                        : 0.6 * std::exp(-(t - hit) / 0.025));
               }));
    // An airy rising layer above the swoosh.
    {
        Noise n(82);
        Svf hp;
        hp.Set(6000, 0.7, sr);
        tr.Add(0.0, hit + 0.1, [&](double t) {
            const double rise = std::pow(Smooth(t / hit), 3.0);
            return hp.Run(n.Next()).high * 0.25f * float(t < hit ? rise : std::exp(-(t - hit) / 0.015));
        });
    }
    tr.Play(hit, Thump(120, 38, 0.06, 0.14, 1.0f, 2.0f, sr));
    tr.Play(hit, Brass({50, 57, 62, 66, 69}, 0.16, 0.45, 0.22f, 1.2f, sr));
    // Shing: a bright metallic ring bending slightly upwards.
    static constexpr double kShing[] = {2093, 3310, 4710, 6240};
    for (int i = 0; i < 4; ++i)
        tr.Play(hit, Ping(kShing[i], 0.12f - 0.02f * i, 0.002, 0.13 - 0.02 * i, sr, 0.02));
    tr.Play(hit, Cymbal(83, 0.16, 0.3f, sr));
    AddReverb(tr, 0.8f, 0.3f, 0.3f);
    Finish(tr, 0.002, 0.15);
    return tr;
}

// A quick paper flick: a short tick, then a band of noise swishing upwards.
Track CardDraw(int sr) {
    Track tr(sr, 0.2);
    {
        PercEnv env(0.028, 0.03, sr);
        tr.Add(0.0, env.Length(),
               NoiseSweep(
                   91, 1.1, sr, [](double t) { return Sweep(1300, 5200, t / 0.09); },
                   [&env](double) { return env.Next() * 0.7f; }));
    }
    tr.Play(0.0, NoiseHit(92, NoiseHit::Low, 900, 0.7, 0.35f, 0.02, 0.025, sr));
    tr.Play(0.0, NoiseHit(93, NoiseHit::High, 3000, 0.7, 0.5f, 0.001, 0.005, sr));
    Finish(tr, 0.001, 0.03);
    return tr;
}

// A soft nudge: two muted mallet notes falling a fourth, the felt's touch, a little room.
Track Hint(int sr) {
    Track tr(sr, 0.45);
    auto mallet = [sr](double note, float amp) {
        return Resonators(Midi(note), amp, 0.07, 0.004, sr, {{1.0, 1.0, 1.0}, {3.93, 0.12, 0.25}, {9.2, 0.03, 0.1}});
    };
    tr.Play(0.0, mallet(79, 0.5f));
    tr.Play(0.085, mallet(74, 0.55f));
    tr.Play(0.0, NoiseHit(95, NoiseHit::Band, 1800, 1.2, 0.06f, 0.001, 0.004, sr));
    AddReverb(tr, 0.5f, 0.5f, 0.12f);
    Finish(tr, 0.001, 0.06);
    return tr;
}

// A calm 12-second loop at 80 bpm: soft pads, a gentle bass and a light arpeggio over
// Cmaj7 - Am7 - Fmaj7 - G6. Notes ringing past the end continue at the start.
Track Music(int sr) {
    const double beat = 0.75, bar = 4 * beat;
    Track tr(sr, 4 * bar, true);
    struct Chord {
        double bass;
        double pad[3];
        double arp[4];
    };
    static constexpr Chord kChords[] = {
        {48, {64, 67, 71}, {84, 88, 91, 95}},  // Cmaj7
        {45, {64, 67, 72}, {81, 84, 88, 91}},  // Am7
        {41, {64, 69, 72}, {77, 81, 84, 88}},  // Fmaj7
        {43, {62, 67, 71}, {79, 83, 86, 88}},  // G6
    };
    static constexpr int kPattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
    static constexpr float kAccent[] = {1.0f, 0.7f, 0.8f, 0.7f, 0.9f, 0.65f, 0.8f, 0.7f};
    // Pads and bass have nothing above 1.6 kHz, so they are rendered at a quarter of the rate
    // and interpolated up; the pads' low-pass afterwards removes what interpolation adds.
    const int lowRate = std::max(1, sr / 4);
    Track low(lowRate, 4 * bar, true);
    std::vector<std::pair<double, std::vector<float>>> chimes;
    for (int c = 0; c < 4; ++c) {
        const Chord& ch = kChords[c];
        const double at = c * bar;
        low.Play(at, PadChord({ch.pad[0], ch.pad[1], ch.pad[2]}, 0.14f, 0.003, 1600, 0.7, bar, 1.2, lowRate));
        // Bass: a round sine with a touch of its octave and a soft accent.
        Phase p1, p2;
        Expo accent(0.5, lowRate);
        const double fb = Midi(ch.bass);
        low.Add(at, bar + 0.6, [&](double t) {
            const float v = Sine(p1.Step(fb / lowRate)) + 0.25f * Sine(p2.Step(2 * fb / lowRate));
            return v * 0.22f * Gate(t, 0.06, bar - 0.1, 0.6) * (0.75f + 0.25f * accent.Next());
        });
        // Arpeggio in eighths, up and down the chord; each pitch's chime is rendered once.
        for (int i = 0; i < 8; ++i) {
            const double note = ch.arp[kPattern[i]];
            auto hit = std::find_if(chimes.begin(), chimes.end(),
                                    [&](const auto& entry) { return entry.first == note; });
            if (hit == chimes.end()) {
                chimes.emplace_back(note, Track::Render(sr, Bell(Midi(note), 0.11f, 0.22, sr, 0.35f)));
                hit = chimes.end() - 1;
            }
            tr.AddSamples(at + i * beat / 2, hit->second, kAccent[i]);
        }
    }
    // Up to the full rate (wrapping, so the loop stays seamless), then through a low-pass that
    // opens and closes once a bar, so the pads breathe. The filter first runs over the loop's
    // last moments so its state at the start matches the end.
    const size_t n = tr.s.size(), lowN = low.s.size();
    std::vector<float> up(n);
    for (size_t i = 0; i < n; ++i) {
        const double pos = double(i) * double(lowN) / double(n);
        const size_t k = size_t(pos);
        const float f = float(pos - double(k));
        const float next = low.s[k + 1 < lowN ? k + 1 : 0];
        up[i] = low.s[k] + (next - low.s[k]) * f;
    }
    {
        Svf lp;
        lp.Set(900, 0.7, sr);
        for (size_t i = n - std::min(n, size_t(sr / 10)); i < n; ++i) lp.Run(up[i]);
        Phase lfo;
        for (size_t i = 0; i < n; ++i) {
            if ((i & 15) == 0) lp.Set(900 + 350 * Sine(lfo.Step(16.0 / (bar * sr))), 0.7, sr);
            tr.s[i] += lp.Run(up[i]).low;
        }
    }
    AddReverb(tr, 0.82f, 0.35f, 0.4f, 1.5);
    double mean = 0;
    for (float v : tr.s) mean += v;
    mean /= double(std::max<size_t>(1, tr.s.size()));
    float peak = 0;
    for (float& v : tr.s) {
        v -= float(mean);
        peak = std::max(peak, std::fabs(v));
    }
    if (peak > 0)
        for (float& v : tr.s) v *= kPeak / peak;
    return tr;
}

}  // namespace

pf::ClipRef SynthesizeSound(SoundKind kind, int sampleRate) {
    const int sr = std::clamp(sampleRate, 8000, 192000);
    Track tr(sr, 0);
    switch (kind) {
        case SoundKind::Summon: tr = Summon(sr); break;
        case SoundKind::Attack: tr = Attack(sr); break;
        case SoundKind::Spell: tr = Spell(sr); break;
        case SoundKind::GameStart: tr = GameStart(sr); break;
        case SoundKind::Victory: tr = Victory(sr); break;
        case SoundKind::CutIn: tr = CutIn(sr); break;
        case SoundKind::CardDraw: tr = CardDraw(sr); break;
        case SoundKind::Hint: tr = Hint(sr); break;
        case SoundKind::Music: tr = Music(sr); break;
    }
    auto clip = std::make_shared<pf::Clip>();
    clip->name = SoundName(kind);
    clip->sampleRate = sr;
    clip->samples = std::move(tr.s);
    return clip;
}

}  // namespace assets
