#include "dsp/PlainChainIdentity.h"
#include "dsp/PortableRemasterEngine.h"

// The portable stereo loop must compute the same bits as the plain chain, exactly as
// the SSE2 loop does, so that no build of the engine sounds different.
TEST (PortableRemasterEngine, BitIdenticalToThePlainChain)
{
    velmora::test::expectBitIdenticalToThePlainChain<PortableRemasterEngine>();
}
