// A folder nobody placed in a layer.
#include "engine/base/Object.h"
