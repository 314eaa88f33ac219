// The message-kind table: the kind list, the format's rows (the ones the checker
// checks by) and the reader's rows agree, the reader has one complete row for
// each kind, and a node written with just the keys its format row names decodes
// whole.
#include "src/reader/MessageKinds.h"
#include "src/reader/StoryScript.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

// Compares three descriptions of the message kinds: the VELMORA_NODE_KINDS list, the format's
// KIND_TABLE and the reader's table. This test walks them by index, so a kind must hold the same
// position in all three. The next one checks uniqueness and the lookups between word, kind and
// row, and the last builds a script node from a format row and decodes it. A kind added to one
// description alone fails here.
TEST(MessageKindTable, FormatAndReaderRowsFollowTheKindList) {
    struct ListRow {
        NodeKind kind;
        std::string_view word;
        unsigned keys;
        const MessageKindRow* readerRow;
    };
#define LIST_ROW(kind, word, keys, readerRow) ListRow{NodeKind::kind, word, keys, &readerRow},
    using story::READS_ANSWERS, story::READS_FILE, story::READS_LINE, story::READS_SPEAKER,
        story::READS_TEXT;
    const ListRow list[] = {VELMORA_NODE_KINDS(LIST_ROW)};
#undef LIST_ROW
    ASSERT_EQ(std::size(list), story::KIND_COUNT);
    ASSERT_EQ(messageKindTable().size(), story::KIND_COUNT);
    for (std::size_t i = 0; i < std::size(list); ++i) {
        const ListRow& row = list[i];
        const story::KindRules& rules = story::KIND_TABLE[i];
        EXPECT_EQ(rules.kind, row.kind) << row.word;
        EXPECT_EQ(&story::rulesOf(row.kind), &rules) << row.word;
        EXPECT_EQ(rules.typeWord, row.word);
        EXPECT_EQ(rules.message, (row.keys & READS_FILE)   ? story::MessageUse::StoryFile
                                 : (row.keys & READS_TEXT) ? story::MessageUse::Text
                                                           : story::MessageUse::None)
            << row.word;
        EXPECT_EQ(rules.readsSpeaker, (row.keys & READS_SPEAKER) != 0) << row.word;
        EXPECT_EQ(rules.readsLineValue, (row.keys & READS_LINE) != 0) << row.word;
        EXPECT_EQ(rules.readsAnswers, (row.keys & READS_ANSWERS) != 0) << row.word;
        EXPECT_EQ(messageKindTable()[i], row.readerRow) << row.word;
        EXPECT_EQ(&messageKindRow(row.kind), row.readerRow) << row.word;
        // The row's own file names the kind it is for: it must be the list's.
        EXPECT_EQ(row.readerRow->kind, row.kind) << row.word;
    }
}

// Inserting into a set reports false for a duplicate, which is how a repeated kind or word is
// found. The lookup then goes from word to kind and back, so both directions must agree with the
// same row.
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
        // Fatal, because the row is dereferenced on the following lines.
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(readerKinds.insert(row->kind).second) << "two rows for one kind";
        EXPECT_NE(row->addView, nullptr);
        EXPECT_NE(row->autoInterval, nullptr);
    }
    // Neither side had duplicates, so equal sets mean a one-to-one match between format kinds and
    // reader rows.
    EXPECT_EQ(readerKinds, formatKinds);
    // Only the first row is the fallback for unknown words.
    EXPECT_EQ(story::nodeKindOf("no such kind"), story::KIND_TABLE[0].kind);
}

// The node gets only the keys its row claims to read. For a row with a message and a speaker that
// is type, message "m", id 3 and name "n", and the decoded node must then be valid.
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
        // The brackets make a script of a single node, which is therefore also the last one; that
        // is why endsWithChoice() can be compared with readsAnswers below.
        ASSERT_EQ(script.loadFromText("[" + node + "]"), ScriptLoadStatus::Ok) << node;
        const ScriptNode decoded = script.node(0);
        EXPECT_TRUE(decoded.isValid()) << node;
        EXPECT_EQ(decoded.kind, rules.kind) << node;
        // Keys that were not written must decode to an empty string or 0, so a value cannot appear
        // from nowhere.
        EXPECT_EQ(decoded.message, rules.message != story::MessageUse::None ? "m" : "") << node;
        EXPECT_EQ(decoded.characterId, rules.readsSpeaker ? 3 : 0) << node;
        // The value is written as the string "7" and must arrive as the number 7.
        EXPECT_EQ(decoded.lineValue, rules.readsLineValue ? 7 : 0) << node;
        EXPECT_EQ(decoded.choiceFileB, rules.readsAnswers ? "b.json" : "") << node;
        EXPECT_EQ(script.endsWithChoice(), rules.readsAnswers) << node;
    }
}
