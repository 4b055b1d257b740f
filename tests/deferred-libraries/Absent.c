/*
 * Supplies the call whose library the death test expects to be unloadable.
 */
#include "tests/deferred-libraries/Probe.h"

int zivo_absent_call(void)
{
    return 1;
}
