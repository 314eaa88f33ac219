// A core header that reaches up for the catalogue's tag index.
#include "src/catalogue/TagIndex.h"
