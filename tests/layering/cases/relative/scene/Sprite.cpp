// Named from its own folder, which would hide where it reaches.
#include "Node.h"
