// The reader, to give the catalogue something to reach across to.
#include "src/core/VelGame.h"
