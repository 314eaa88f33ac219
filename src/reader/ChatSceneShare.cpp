// The share prompt beside a message. It arrives with the sharing work; this
// keeps the reader's call in place.
#include "src/reader/ChatScene.h"

void ChatScene::showShareTab() {}
