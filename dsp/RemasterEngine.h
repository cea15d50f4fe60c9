#pragma once

#include <vector>

/**
    The plug-in's whole signal chain: a tilt equaliser around 700 Hz, an "air"
    boost above 9 kHz and a hard clip at +/-1 per channel, then for stereo a
    widener that adds the mid signal, delayed by 15 ms, to the left channel and
    subtracts it from the right.

    A plain value type: copyable and movable, no virtual functions. The owner sets
    the four controls (enabled, air, tone, wide) before each block and calls
    process() in place. prepare() must run before the first process().

    Input samples that are not finite (NaN or infinity) are processed as silence,
    so a single bad sample can never get into the filter states or the delay ring;
    every finite sample goes through exactly the arithmetic described per field
    below. The controls must be finite (the processor makes sure of that).

    Thread safety: none of its own. The processor calls prepare() and reset()
    only while no block is being processed.
*/
class RemasterEngine
{
public:
    /** Sets the sample rate (at least 8000 Hz; NaN counts as 8000), sizes the
        ring for 24 ms and the widener delay for 15 ms, and clears everything.
        The only function that allocates.
    */
    void prepare (double newSampleRate);

    /** Clears the filter states and the ring and rewinds the ring; keeps the sizes. */
    void reset() noexcept;

    /** Processes one block in place. right may be null (mono: no widening, the
        ring and the right channel's states stay untouched). Does nothing while
        enabled is false, for numSamples <= 0 or a null left channel.
        Allocates nothing, takes no lock.
    */
    void process (float* left, float* right, int numSamples) noexcept;

    /** One-pole coefficient exponent for 700 Hz: -2 pi 700 in single precision. */
    static constexpr float lowExponent = -4398.23f;

    /** One-pole coefficient exponent for 9 kHz: -2 pi 9000 in single precision. */
    static constexpr float airExponent = -56548.668f;

    float sampleRate = 48000.0f; /**< in Hz, as set by prepare(); never below 8000 */
    bool enabled = true;         /**< the "in" switch */
    float air = 0.3f;            /**< air amount, 0..1 */
    float tone = 0.5f;           /**< tilt: 0.5 flat, below warmer, above brighter */
    float wide = 0.35f;          /**< widener amount, 0..1 */

    /** Per channel (0 left, 1 right): [0] the 700 Hz low-pass, [1] the 9 kHz low-pass. */
    float filterState[2][2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };

    std::vector<float> delayLine; /**< ring of mid samples, lineLength long after prepare() */
    int lineLength = 1152;        /**< ring length in samples (24 ms) */
    int delaySamples = 720;       /**< widener delay (15 ms); 1 <= delaySamples < lineLength */
    int writeIndex = 0;           /**< the ring slot written next */

private:
    enum class StereoMode
    {
        noRing,
        ringOnly,
        widen
    };

    void clearNonFiniteStates() noexcept;

    template <StereoMode mode>
    void processStereo (float* left, float* right, int numSamples,
                        float cLow, float highGain, float lowGain, float cAir, float airGain) noexcept;
};
