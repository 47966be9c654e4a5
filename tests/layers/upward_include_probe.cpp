// Compiled with the format floor's include root by the layering test; must not build.
#include "eval/runtime.h"  // a floor above: not found
#include "format/mask.h"   // the floor's own header: found
