// The dispatcher reaching across into its own layer.
#include "engine/actions/Action.h"
