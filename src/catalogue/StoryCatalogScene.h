// The catalogue: every story of the story list as a grid of cover cards or a
// list of rows, with title, author, one tag and reading progress, narrowed by
// the tag picker. Split per concern: scene and navigation (StoryCatalogScene.cpp),
// cell layouts (StoryCatalogLayout.cpp), tag picker (StoryCatalogSearch.cpp).
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "src/catalogue/CatalogEntry.h"
#include "src/core/VelLayer.h"

#include <string>
#include <vector>

class StoryCatalogScene : public VelLayer {
public:
    // Tags of the navigation buttons.
    static constexpr int TAG_SEARCH = 0;
    static constexpr int TAG_MENU = 1;
    static constexpr int PICKER_PRIORITY = -4;
    static constexpr float SCENE_FADE = 0.25f;
    static constexpr unsigned char PICKER_DIM = 200;
    static constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";
    static constexpr const char* GRID_LOBBY = "EXPANDED";

    // Null when the layer cannot be created.
    static engine::Ref<engine::Scene> createScene();

    StoryCatalogScene();
    ~StoryCatalogScene() override;
    std::string className() const override { return "StoryCatalogScene"; }
    bool init() override;
    void onExit() override;
    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    // ---- Layouts (StoryCatalogLayout.cpp): rebuild the cells from `items`.
    void populateGrid();
    void populateList();

    // ---- Tag picker (StoryCatalogSearch.cpp)
    // Rebuilds `items` for the tag (empty: every story) and lays the cells out.
    void filterItems(const std::string& tag);
    void prepareSearch();
    // Closes the picker and applies the tag ("All" means every story).
    void search(std::string tag);

    // ---- Read access for tests, benchmarks and the headless dump
    const std::vector<CatalogEntry>& getItems() const { return items; }
    engine::ScrollView* getScrollView() const { return scrollView.get(); }
    const std::vector<engine::Ref<engine::Node>>& getTagButtons() const { return tagButtons; }
    bool getIsPickingTag() const { return isPickingTag; }
    engine::LayerColor* getOverlay() const { return overlay.get(); }
    float getNavBarHeight() const { return navBarHeight; }

private:
    void buildNavigation();
    void openStory(const engine::Node* cell);
    engine::Ref<engine::Node> makeCell(const CatalogEntry& entry, bool grid);
    void addTagLabel(engine::Node* cell, const std::string& tag, float rightX, float centreY);
    void addProgressBar(engine::Node* cell, int progress, const char* background,
                        const char* foreground, float x, float y);
    void closePicker();
    bool pickerTouchBegan(const engine::Touch& touch);
    void pickerTouchEnded(const engine::Touch& touch);
    engine::Node* tagButtonAt(engine::Vec2 location) const;

    engine::Ref<engine::TouchListener> tagPickerListener;
    std::vector<engine::Ref<engine::Node>> tagButtons;
    std::vector<CatalogEntry> items;
    engine::Ref<engine::ScrollView> scrollView;
    bool isPickingTag = false;
    float navBarHeight = 95;
};
