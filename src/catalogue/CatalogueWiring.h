// Chooses the first scene of start-up until the splash screen takes that over.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

// The catalogue once "first_story_completed" is set, else the first story
// (Application::firstStoryId()); the catalogue also when that story cannot open.
engine::Ref<engine::Scene> createStartupScene();
