/*
 * A record is valid only when compareVersions ranks its version above "0", which refuses versions
 * whose parts are all zero.
 */
#include "update/ReleaseInfo.h"

#include "update/UpdateFeed.h"
#include "update/Versions.h"

namespace ksupdate
{
    bool ReleaseInfo::isValid() const
    {
        return productKey.isNotEmpty()
            && version.isNotEmpty()
            && isShowableVersion (version)
            && compareVersions (version, "0") > 0
            && isAllowedUrl (url);
    }
}
