// A catalogue file that opens the reader itself instead of asking the navigator.
#include "engine/scene/Node.h"
#include "src/reader/ChatScene.h"
