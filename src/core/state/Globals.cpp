/*
 * Creates the single TGlobals on first use and resets it by assigning a freshly constructed one.
 */
#include "core/state/Globals.h"

TGlobals::TGlobals()
    : ColorRoles(defaultColors())
{
}

TGlobals& globals()
{
    static TGlobals instance;
    return instance;
}

void resetGlobals()
{
    globals() = TGlobals();
}
