// Script loading and in-place node decoding. Every member is type-checked before
// it is read, so a malformed file yields marked nodes instead of a crash.
#include "src/reader/StoryScript.h"

#include "engine/platform/FileSystem.h"
#include "engine/text/Normalization.h"
#include "src/core/JsonGuard.h"
#include "src/story/ScriptFiles.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The argument must be a JSON object, which nodeValue ensures for its callers. Names are compared
// with their stored length, so an embedded zero byte does not cut a name short.
const rapidjson::Value* member(const rapidjson::Value& object, std::string_view name) {
    // A linear scan with the first match winning, as the format defines lookup.
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        if (it->name.IsString() &&
            std::string_view(it->name.GetString(), it->name.GetStringLength()) == name) {
            return &it->value;
        }
    }
    return nullptr;
}

// The view points into the document and lasts only until the next load. `present` tells a missing
// or non-string member from one that holds an empty string, since both return an empty view.
std::string_view stringMember(const rapidjson::Value& object, std::string_view name,
                              bool* present = nullptr) {
    const rapidjson::Value* value = member(object, name);
    bool ok = value && value->IsString();
    if (present) {
        *present = ok;
    }
    return ok ? std::string_view(value->GetString(), value->GetStringLength()) : std::string_view();
}

// The texts a node shows, in NFC: a story typed with decomposed accents
// lays out as one typed precomposed. Line values, types and file names are
// keys and stay byte for byte as written.
void normaliseShownTexts(rapidjson::Document& doc) {
    static const std::string_view SHOWN[] = {story::key::MESSAGE, story::key::NAME,
                                             story::key::CHOICE_TEXT_A, story::key::CHOICE_TEXT_B};
    for (rapidjson::Value& node : doc.GetArray()) {
        if (!node.IsObject()) {
            continue;
        }
        for (auto it = node.MemberBegin(); it != node.MemberEnd(); ++it) {
            if (!it->name.IsString() || !it->value.IsString()) {
                continue;
            }
            std::string_view key(it->name.GetString(), it->name.GetStringLength());
            std::string_view text(it->value.GetString(), it->value.GetStringLength());
            if (std::find(std::begin(SHOWN), std::end(SHOWN), key) != std::end(SHOWN) &&
                !engine::isNfc(text)) {
                std::string normalised = engine::toNfc(text);
                it->value.SetString(normalised.data(),
                                    static_cast<rapidjson::SizeType>(normalised.size()),
                                    doc.GetAllocator());
            }
        }
    }
}

} // namespace

std::optional<std::string> StoryScript::scriptPath(std::string_view storyId,
                                                   std::string_view file) {
    return story::storyFilePath(storyId, file);
}

bool StoryScript::storyExists(std::string_view storyId) {
    auto path = scriptPath(storyId, "story.json");
    return path && engine::FileSystem::instance().exists(*path);
}

ScriptLoadStatus StoryScript::load(std::string_view storyId, std::string_view file) {
    auto path = scriptPath(storyId, file);
    if (!path) {
        // The previous script is dropped even when the load fails. An empty array keeps nodeCount
        // at 0 and document() an array, so callers can go on asking for nodes.
        doc_.SetArray();
        endsWithChoice_ = false;
        return status_ = ScriptLoadStatus::UnsafeId;
    }
    auto text = engine::FileSystem::instance().readText(*path);
    if (!text) {
        doc_.SetArray();
        endsWithChoice_ = false;
        return status_ = ScriptLoadStatus::Missing;
    }
    return loadFromText(*text);
}

ScriptLoadStatus StoryScript::loadFromText(std::string_view text) {
    endsWithChoice_ = false;
    if (!parseJsonGuarded(doc_, text)) {
        doc_.SetArray();
        return status_ = ScriptLoadStatus::Unparsable;
    }
    if (!doc_.IsArray()) {
        doc_.SetArray();
        return status_ = ScriptLoadStatus::NotArray;
    }
    normaliseShownTexts(doc_);
    int count = nodeCount();
    endsWithChoice_ = count > 0 && nodeKindOf(nodeType(count - 1)) == NodeKind::Choice;
    return status_ = ScriptLoadStatus::Ok;
}

int StoryScript::nodeCount() const {
    if (!doc_.IsArray()) {
        return 0;
    }
    auto size = doc_.Size();
    // RapidJSON sizes are unsigned, and a size above 2147483647 would not fit the int indexes used
    // here, so the count is capped.
    return size > rapidjson::SizeType(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(size);
}

// The bounds test comes first because RapidJSON's own indexing does not report a bad index as a
// result. In [{...}, 5] entry 1 gives null but still counts as a node, so indexes keep matching
// positions in the file.
const rapidjson::Value* StoryScript::nodeValue(int index) const {
    if (index < 0 || index >= nodeCount()) {
        return nullptr;
    }
    const rapidjson::Value& value = doc_[rapidjson::SizeType(index)];
    return value.IsObject() ? &value : nullptr;
}

std::string_view StoryScript::nodeType(int index) const {
    const rapidjson::Value* value = nodeValue(index);
    return value ? stringMember(*value, story::key::TYPE) : std::string_view();
}

std::size_t StoryScript::messageLength(int index) const {
    const rapidjson::Value* value = nodeValue(index);
    return value ? stringMember(*value, story::key::MESSAGE).size() : 0;
}

ScriptNode StoryScript::node(int index) const {
    ScriptNode node;
    const rapidjson::Value* value = nodeValue(index);
    if (!value) {
        node.problem = NodeProblem::NotAnObject;
        return node;
    }
    bool hasType = false;
    node.type = stringMember(*value, story::key::TYPE, &hasType);
    if (!hasType) {
        node.problem = NodeProblem::MissingType;
    }
    node.kind = nodeKindOf(node.type);
    // The kind's row says which keys it has; the others are not read.
    const story::KindRules& rules = story::rulesOf(node.kind);
    if (rules.readsAnswers) {
        node.choiceTextA = stringMember(*value, story::key::CHOICE_TEXT_A);
        node.choiceTextB = stringMember(*value, story::key::CHOICE_TEXT_B);
        node.choiceFileA = stringMember(*value, story::key::CHOICE_FILE_A);
        node.choiceFileB = stringMember(*value, story::key::CHOICE_FILE_B);
    }
    if (rules.message != story::MessageUse::None) {
        node.message = stringMember(*value, story::key::MESSAGE);
    }
    if (rules.message == story::MessageUse::StoryFile) {
        node.description = stringMember(*value, story::key::DESCRIPTION);
    }
    if (rules.readsSpeaker) {
        if (const rapidjson::Value* id = member(*value, story::key::ID)) {
            // Numbers beyond int or out of the six characters would index past the
            // colour table; keep 0 and mark the node instead.
            if (id->IsInt() && story::isCharacterId(id->GetInt())) {
                node.characterId = id->GetInt();
            } else if (node.problem == NodeProblem::None) {
                node.problem = NodeProblem::BadCharacter;
            }
        }
        node.name = stringMember(*value, story::key::NAME);
    }
    if (rules.readsLineValue) {
        bool hasLine = false;
        node.lineValue = parseLineValue(stringMember(*value, story::key::LINE_VALUE, &hasLine));
        if (!hasLine && node.problem == NodeProblem::None) {
            node.problem = NodeProblem::MissingLineValue;
        }
    }
    return node;
}
