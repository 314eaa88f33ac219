// An action that reaches up into the scene.
#include "engine/scene/Node.h"
