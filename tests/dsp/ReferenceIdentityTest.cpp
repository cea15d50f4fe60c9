#include "dsp/PlainChainIdentity.h"
#include "dsp/RemasterEngine.h"

// The engine as built for this machine (its SSE2 stereo loop on x86-64).
TEST (RemasterEngine, BitIdenticalToThePlainChain)
{
    velmora::test::expectBitIdenticalToThePlainChain<RemasterEngine>();
}
