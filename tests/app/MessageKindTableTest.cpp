// The message-kind table: the reader has one complete row for each kind of the
// format's table (the one the checker checks by), and a node written with just
// the keys its format row names decodes whole.
#include "src/reader/MessageKinds.h"
#include "src/reader/StoryScript.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(MessageKindTable, EveryFormatKindHasOneCompleteReaderRow) {
    std::set<NodeKind> formatKinds, readerKinds;
    std::set<std::string_view> words;
    for (const story::KindRules& rules : story::KIND_TABLE) {
        EXPECT_TRUE(formatKinds.insert(rules.kind).second) << rules.typeWord;
        EXPECT_TRUE(words.insert(rules.typeWord).second) << rules.typeWord;
        EXPECT_EQ(story::nodeKindOf(rules.typeWord), rules.kind) << rules.typeWord;
        EXPECT_EQ(story::typeWordOf(rules.kind), rules.typeWord);
        EXPECT_EQ(messageKindRow(rules.kind).kind, rules.kind) << rules.typeWord;
    }
    for (const MessageKindRow* row : messageKindTable()) {
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(readerKinds.insert(row->kind).second) << "two rows for one kind";
        EXPECT_NE(row->addView, nullptr);
        EXPECT_NE(row->autoInterval, nullptr);
    }
    EXPECT_EQ(readerKinds, formatKinds);
    // Only the first row is the fallback for unknown words.
    EXPECT_EQ(story::nodeKindOf("no such kind"), story::KIND_TABLE[0].kind);
}

TEST(MessageKindTable, ANodeWithItsRowsKeysDecodesWhole) {
    for (const story::KindRules& rules : story::KIND_TABLE) {
        std::string node = "{\"type\":\"" + std::string(rules.typeWord) + "\"";
        if (rules.message != story::MessageUse::None) {
            node += ",\"message\":\"m\"";
        }
        if (rules.readsSpeaker) {
            node += ",\"id\":3,\"name\":\"n\"";
        }
        if (rules.readsLineValue) {
            node += ",\"lineValue\":\"7\"";
        }
        if (rules.readsAnswers) {
            node += ",\"choicetextA\":\"a\",\"choicefileA\":\"a.json\","
                    "\"choicetextB\":\"b\",\"choicefileB\":\"b.json\"";
        }
        node += "}";
        StoryScript script;
        ASSERT_EQ(script.loadFromText("[" + node + "]"), ScriptLoadStatus::Ok) << node;
        const ScriptNode decoded = script.node(0);
        EXPECT_TRUE(decoded.isValid()) << node;
        EXPECT_EQ(decoded.kind, rules.kind) << node;
        EXPECT_EQ(decoded.message, rules.message != story::MessageUse::None ? "m" : "") << node;
        EXPECT_EQ(decoded.characterId, rules.readsSpeaker ? 3 : 0) << node;
        EXPECT_EQ(decoded.lineValue, rules.readsLineValue ? 7 : 0) << node;
        EXPECT_EQ(decoded.choiceFileB, rules.readsAnswers ? "b.json" : "") << node;
        EXPECT_EQ(script.endsWithChoice(), rules.readsAnswers) << node;
    }
}
