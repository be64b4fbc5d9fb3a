#include "synth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small, fast and fully defined by its seed, so noise is the same everywhere.
class XorShift32 {
 public:
  explicit XorShift32(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  // Uniform in [-1, 1).
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Zero-delay-feedback state variable filter; stays stable while the cutoff
// sweeps.
class StateVariableFilter {
 public:
  double process(double input, double cutoff_hz, double q, int sample_rate, FilterType type) {
    const double g = std::tan(std::numbers::pi * std::min(cutoff_hz, 0.45 * sample_rate) / sample_rate);
    const double k = 1.0 / q;
    const double high = (input - (k + g) * s1_ - s2_) / (1.0 + g * (k + g));
    const double band = g * high + s1_;
    const double low = g * band + s2_;
    s1_ = g * high + band;
    s2_ = g * band + low;
    switch (type) {
      case FilterType::lowpass:
        return low;
      case FilterType::bandpass:
        return band;
      case FilterType::highpass:
        return high;
    }
    return low;
  }

 private:
  double s1_ = 0.0;
  double s2_ = 0.0;
};

// Sum of sine harmonics below the Nyquist limit, so square and triangle waves
// stay soft instead of aliasing into harsh buzzing. The odd harmonics come from
// one sine and one cosine: sin(k·x) for the next odd k is the current one turned
// by 2x (a complex multiplication), which is what makes the game's start-up
// synthesis cheap; the rounding it adds is far below a 16-bit step.
double band_limited(Wave wave, double phase, double freq, int sample_rate) {
  const double limit = 0.45 * sample_rate;
  const double cos1 = std::cos(kTwoPi * phase);
  const double sin1 = std::sin(kTwoPi * phase);
  const double cos2 = cos1 * cos1 - sin1 * sin1;
  const double sin2 = 2.0 * sin1 * cos1;
  double c = cos1, s = sin1;  // cos(k·x), sin(k·x)
  double sum = 0.0;
  for (int k = 1; k * freq < limit; k += 2) {
    if (wave == Wave::square) {
      sum += s / k;
    } else {
      sum += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * s / (static_cast<double>(k) * k);
    }
    const double turned = c * cos2 - s * sin2;
    s = s * cos2 + c * sin2;
    c = turned;
  }
  return wave == Wave::square ? sum * 4.0 / std::numbers::pi : sum * 8.0 / (std::numbers::pi * std::numbers::pi);
}

double envelope(const Envelope& env, double t, double held) {
  // Level while the note is held: attack up, decay to the sustain level.
  auto gate_level = [&env](double time) {
    if (time < env.attack) return time / env.attack;
    const double into_decay = time - env.attack;
    if (into_decay < env.decay) {
      const double left = 1.0 - into_decay / env.decay;
      return env.sustain + (1.0 - env.sustain) * left * left;
    }
    return env.sustain;
  };
  if (t < held) return gate_level(t);
  if (env.release <= 0.0) return 0.0;
  const double left = 1.0 - (t - held) / env.release;
  return left <= 0.0 ? 0.0 : gate_level(held) * left * left;
}

std::uint32_t mix_seed(std::uint32_t seed, const std::string& name, std::size_t voice) {
  // FNV-1a over the recipe seed, the clip name and the voice number: each
  // voice gets its own noise, unaffected by other clips being added.
  std::uint32_t hash = 2166136261u;
  auto feed = [&hash](std::uint32_t byte) {
    hash ^= byte & 0xFFu;
    hash *= 16777619u;
  };
  for (int shift = 0; shift < 32; shift += 8) feed(seed >> shift);
  for (char c : name) feed(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) feed(static_cast<std::uint32_t>(voice) >> shift);
  return hash;
}

std::size_t sample_count(double seconds, int sample_rate) {
  // The small allowance keeps 0.4 + 0.2 seconds from becoming one sample
  // longer than 0.6 seconds through rounding.
  return static_cast<std::size_t>(std::ceil(seconds * sample_rate - 1e-6));
}

}  // namespace

std::vector<float> render_voice(const Voice& voice, int sample_rate, std::uint32_t seed) {
  const double length = voice.dur + voice.env.release;
  const std::size_t count = sample_count(length, sample_rate);
  std::vector<float> out(count);
  XorShift32 noise(seed);
  StateVariableFilter filter;
  const double slide_time = voice.slide > 0.0 ? voice.slide : voice.dur;
  double phase = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / sample_rate;
    double freq = voice.pitch_hz;
    if (voice.to_hz) {
      const double p = std::min(1.0, t / slide_time);
      freq = voice.linear_slide ? voice.pitch_hz + (*voice.to_hz - voice.pitch_hz) * p
                                : voice.pitch_hz * std::pow(*voice.to_hz / voice.pitch_hz, p);
    }
    if (voice.vibrato) {
      freq *= std::pow(2.0, voice.vibrato->depth_semitones / 12.0 * std::sin(kTwoPi * voice.vibrato->rate_hz * t));
    }
    double value = 0.0;
    switch (voice.wave) {
      case Wave::sine:
        value = std::sin(kTwoPi * phase);
        break;
      case Wave::triangle:
      case Wave::square:
        value = band_limited(voice.wave, phase, freq, sample_rate);
        break;
      case Wave::noise:
        value = noise.next();
        break;
    }
    if (voice.filter) {
      const double p = length > 0.0 ? t / length : 0.0;
      const double cutoff = voice.filter->from_hz * std::pow(voice.filter->to_hz / voice.filter->from_hz, p);
      value = filter.process(value, cutoff, voice.filter->q, sample_rate, voice.filter->type);
    }
    out[n] = static_cast<float>(value * envelope(voice.env, t, voice.dur) * voice.volume);
    phase += freq / sample_rate;
    phase -= std::floor(phase);
  }
  return out;
}

ClipRenderer::ClipRenderer(const Clip& clip, int sample_rate, std::uint32_t recipe_seed)
    : clip_(&clip), sample_rate_(sample_rate), seed_(recipe_seed) {
  double length = 0.0;
  for (const Voice& v : clip.voices) length = std::max(length, v.at + v.dur + v.env.release);
  length += clip.tail;
  mix_.assign(sample_count(length, sample_rate), 0.0);
}

bool ClipRenderer::step() {
  if (done()) return false;
  const std::size_t i = next_++;
  const Voice& voice = clip_->voices[i];
  const std::vector<float> part = render_voice(voice, sample_rate_, mix_seed(seed_, clip_->name, i));
  const auto start = static_cast<std::size_t>(std::lround(voice.at * sample_rate_));
  for (std::size_t n = 0; n < part.size() && start + n < mix_.size(); ++n) mix_[start + n] += part[n];
  return true;
}

std::vector<float> ClipRenderer::finish() {
  while (step()) {
  }
  std::vector<double>& mix = mix_;
  const Clip& clip = *clip_;
  const int sample_rate = sample_rate_;

  // Raised-cosine fades so the clip starts and stops without a click.
  const std::size_t fade_in = std::min(mix.size(), sample_count(clip.fade_in, sample_rate));
  const std::size_t fade_out = std::min(mix.size(), sample_count(clip.fade_out, sample_rate));
  for (std::size_t n = 0; n < fade_in; ++n) {
    mix[n] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / static_cast<double>(fade_in));
  }
  for (std::size_t n = 0; n < fade_out; ++n) {
    const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) / static_cast<double>(fade_out));
    mix[mix.size() - 1 - n] *= w;
  }

  double peak = 0.0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  if (peak < 1e-9) return {};
  const double gain = std::pow(10.0, clip.peak_dbfs / 20.0) / peak;
  std::vector<float> out(mix.size());
  for (std::size_t n = 0; n < mix.size(); ++n) out[n] = static_cast<float>(mix[n] * gain);
  return out;
}

std::vector<float> render_clip(const Clip& clip, int sample_rate, std::uint32_t recipe_seed) {
  std::vector<float> samples = ClipRenderer(clip, sample_rate, recipe_seed).finish();
  if (samples.empty()) throw std::runtime_error("the clip is silent");
  return samples;
}

std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> out(samples.size());
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double scaled = std::clamp(static_cast<double>(samples[n]), -1.0, 1.0) * 32767.0;
    out[n] = static_cast<std::int16_t>(std::lround(scaled));
  }
  return out;
}

}  // namespace synth
