#pragma once

/** The engine compiled a second time with VELMORA_PORTABLE_ENGINE=1 (its portable
    stereo loop, which x86-64 builds otherwise leave out) and renamed to
    PortableRemasterEngine, so that both builds link into one test binary (see
    cmake/Tests.cmake).

    A translation unit can see only one of the two: include this header instead of
    dsp/RemasterEngine.h, never beside it (nor beside anything that includes it).
*/
#define RemasterEngine PortableRemasterEngine
#include "dsp/RemasterEngine.h"
#undef RemasterEngine
