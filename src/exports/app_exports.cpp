// Exports of the library's start and end, the running PowerBuilder, and open applications.
#include "exports/zendry32.h"

#include "orca/orca_binding.h"

/***********************************************************************
 *      VInit (zendry32.89)
 *
 * Returns 0. Makes the three ORCA bindings; must come before anything opens a session.
 */
int32_t ZENDRY_API VInit(int32_t unused1, int32_t unused2)
{
    MakeBindings();
    return 0;
}

/***********************************************************************
 *      WEP (zendry32.999)
 *
 * Returns 1. Frees the bindings; the caller's last call, after every application was closed.
 */
int32_t ZENDRY_API WEP(int32_t unused)
{
    FreeBindings();
    return 1;
}
