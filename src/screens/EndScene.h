// The end-of-story screen: the story's cover under a closing picture, with
// buttons back to the catalogue, to the next unfinished story, to start the
// same story over, and to share it through the host.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "src/core/VelLayer.h"

#include <string>

class EndScene : public VelLayer {
public:
    // Tags of the buttons; the close and return-to-lobby buttons share 0.
    static constexpr int TAG_LOBBY = 0;
    static constexpr int TAG_NEXT = 1;
    static constexpr int TAG_START_OVER = 2;
    static constexpr int TAG_EMAIL = 3;
    static constexpr int TAG_SMS = 4;
    static constexpr int TAG_FACEBOOK = 5;
    static constexpr float SCENE_FADE = 0.25f;
    static constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";
    static constexpr const char* SHARE_CAPTION = "SHARE IT WITH YOUR FRIENDS?";

    // Null when the id is not a safe story name or the layer cannot be created.
    static engine::Ref<engine::Scene> createScene(const std::string& storyId);

    EndScene();
    std::string className() const override { return "EndScene"; }
    bool init() override;
    void onClick(engine::Node* node) override;
    // The screen ignores every event and the back key.
    void onNewCustomEvent(std::string) override {}
    void onBackButtonPressed() override {}

    // The first story after this one in the story list whose completed mark is
    // not set; empty when none follows or this id is not in the list.
    std::string nextStoryId() const;

    const std::string& getStoryId() const { return storyId; }

private:
    void addPicture(const char* frame, float x, float y, int tag, const char* spoken);
    void openNextStory();
    void startOver();
    void openCatalogue();

    std::string storyId;
    float navBarHeight = 95;
    float coverScale = 1.57f;
    float coverDrop = 900;
};
