// The dump's node fields: world boxes through nested transforms, shown opacity
// and colour, kind fields, and the scene's class from its main layer.
#include "app/SceneDump.h"

#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

// Builds small scene trees in memory, turns them into JSON with dumpNode and parses that back, so
// the checks look at single fields and not at the whole text. The class name and settings tests
// compare strings directly, since there the exact text is the result. SetUp resets the Director
// before each test, so a test cannot lean on state an earlier one left there.
class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::reset(); }
};

TEST_F(SceneDumpTest, NodesReportWorldBoxesAndShownValues) {
    auto scene = engine::Scene::create();
    auto parent = engine::Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    auto child = engine::Node::create();
    child->setContentSize({10, 20});
    child->setPosition(5, 5);
    child->setName("leaf");
    child->setTag(7);
    child->setVisible(false);
    parent->addChild(child);
    scene->addChild(parent);

    rapidjson::Document doc;
    doc.Parse(dumpNode(*scene).c_str());
    // Stops here on bad JSON, because the lookups below need a parsed object.
    ASSERT_FALSE(doc.HasParseError());
    const auto& leaf = doc["children"][0]["children"][0];
    EXPECT_STREQ(leaf["class"].GetString(), "Node");
    EXPECT_STREQ(leaf["name"].GetString(), "leaf");
    EXPECT_EQ(leaf["tag"].GetInt(), 7);
    // The parent's position plus its scale times the child's: 100 + 2 * 5 = 110 and 50 + 2 * 5 =
    // 60. The 10 by 20 content size doubles to 20 by 40.
    EXPECT_DOUBLE_EQ(leaf["x"].GetDouble(), 110);
    EXPECT_DOUBLE_EQ(leaf["y"].GetDouble(), 60);
    EXPECT_DOUBLE_EQ(leaf["w"].GetDouble(), 20);
    EXPECT_DOUBLE_EQ(leaf["h"].GetDouble(), 40);
    EXPECT_FALSE(leaf["visible"].GetBool());
    // The child sets no opacity of its own; 128 reaches it through the parent's cascade.
    EXPECT_EQ(leaf["opacity"].GetInt(), 128);
    EXPECT_EQ(doc["children"][0]["tag"].GetInt(), -1);
}

TEST_F(SceneDumpTest, LabelsGiveTheirFontSizeAndTargetSpritesTheirSourceByName) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::Label::create("Hi", "fonts/absent.ttf", 31));
    auto texture = engine::Texture::create(engine::Image(2, 2));
    texture->setSourceName("halves.png");
    scene->addChild(engine::Sprite::createWithTexture(texture));

    rapidjson::Document doc;
    doc.Parse(dumpNode(*scene).c_str());
    ASSERT_FALSE(doc.HasParseError());
    const auto& label = doc["children"][0];
    // Asserted before the lookup, since indexing a missing member is an error in rapidjson.
    ASSERT_TRUE(label.HasMember("fontSize"));
    EXPECT_DOUBLE_EQ(label["fontSize"].GetDouble(), 31);
    const auto& sprite = doc["children"][1];
    ASSERT_TRUE(sprite.HasMember("source"));
    EXPECT_STREQ(sprite["source"].GetString(), "halves.png");
}

TEST_F(SceneDumpTest, SceneClassIsItsMainLayersClass) {
    auto empty = engine::Scene::create();
    EXPECT_EQ(sceneClassName(empty.get()), "Scene");
    auto scene = engine::Scene::create();
    scene->addChild(engine::Node::create());
    EXPECT_EQ(sceneClassName(scene.get()), "Node");
    EXPECT_EQ(sceneClassName(nullptr), "");
}

TEST_F(SceneDumpTest, SettingsAreTypedInStoreOrder) {
    engine::Settings& settings = engine::Settings::instance();
    settings.reset();
    settings.setString("b", "say \"hi\"");
    settings.setInt("a", 3);
    settings.setBool("c", false);
    // The keys go in as b, a, c, so output sorted by key would fail here.
    EXPECT_EQ(dumpSettings(), R"({"settings":{"b":"say \"hi\"","a":3,"c":false}})");
    settings.reset();
}

} // namespace
