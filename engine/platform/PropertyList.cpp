// plist 1.0 reading (pugixml DOM, then a depth-limited walk) and writing (plain
// text, tab-indented like the files other tools write).
#include "engine/platform/PropertyList.h"

#include "engine/platform/FileSystem.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <unordered_map>

namespace engine {

namespace {

// Turns plist XML into Value trees and back. Reading runs from readPropertyListFile through
// parsePropertyList, where pugixml builds the DOM, to convert, which calls convertDictionary and
// itself for nested containers and textOf and the number parsers for scalars. A failure at any
// depth travels up as nullopt, so a caller gets the whole document or nothing. Writing starts in
// writePropertyList, and writeValue recurses over the tree, appending to one string.
std::string_view trimmed(std::string_view s) {
    const char* SPACE = " \t\r\n";
    std::size_t first = s.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(SPACE) - first + 1);
}

// The text of an element holding only character data (CDATA sections included);
// nullopt when it has element children.
std::optional<std::string> textOf(const pugi::xml_node& node) {
    // A comment or CDATA section inside the element splits its text into several nodes, so the
    // pieces are joined in document order. An empty element gives an empty string, not nullopt.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<Value> parseInteger(std::string_view text) {
    text = trimmed(text);
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text: for "12x" parsing stops at the x, end falls short and
    // the element is refused. Values outside int64_t are reported as an error, not clamped.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return Value(number);
}

// Works as parseInteger does, but the floating-point from_chars also takes exponents such as 1e3.
// It ignores the locale, so the decimal separator is a dot everywhere.
std::optional<Value> parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return Value(number);
}

std::optional<Value> convert(const pugi::xml_node& node, int depth);

std::optional<Value> convertDictionary(const pugi::xml_node& node, int depth) {
    // A repeated key replaces the earlier value in its place; the index keeps
    // that check constant-time, so a huge hostile dictionary stays linear.
    std::vector<Value::Dictionary::Entry> entries;
    std::unordered_map<std::string, std::size_t> positions;
    pugi::xml_node child = node.first_child();
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) {
            n = n.next_sibling();
        }
        return n;
    };
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::strcmp(child.name(), "key") != 0) {
            return std::nullopt;
        }
        std::optional<std::string> key = textOf(child);
        pugi::xml_node valueNode = nextElement(child.next_sibling());
        if (!key || !valueNode) {
            return std::nullopt;
        }
        std::optional<Value> value = convert(valueNode, depth + 1);
        if (!value) {
            return std::nullopt;
        }
        // emplace leaves a known key's index alone and reports added as false: for the keys a, b,
        // a with the values 1, 2, 3 the last overwrites entry 0, giving a=3, b=2. The map holds
        // its own copy of the key, so the original can be moved into entries.
        auto [it, added] = positions.emplace(*key, entries.size());
        if (added) {
            entries.emplace_back(std::move(*key), std::move(*value));
        } else {
            entries[it->second].second = std::move(*value);
        }
        // The loop steps on from the value, so each round consumes one key and its value.
        child = valueNode;
    }
    return Value(Value::Dictionary(std::move(entries)));
}

std::optional<Value> convert(const pugi::xml_node& node, int depth) {
    // The root is walked at depth 1, so 256 nested levels pass and the 257th is refused. This
    // bounds the recursion here and in convertDictionary.
    if (depth > PROPERTY_LIST_MAX_DEPTH) {
        return std::nullopt;
    }
    std::string_view name = node.name();
    if (name == "dict") {
        return convertDictionary(node, depth);
    }
    if (name == "array") {
        Value::Array array;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            std::optional<Value> value = convert(child, depth + 1);
            if (!value) {
                return std::nullopt;
            }
            array.push_back(std::move(*value));
        }
        return Value(std::move(array));
    }
    if (name == "true" || name == "false") {
        return Value(name == "true");
    }
    // Scalars hold only text, so one with an element child is refused. String text stays
    // untrimmed, while the number parsers trim theirs.
    std::optional<std::string> text = textOf(node);
    if (!text) {
        return std::nullopt;
    }
    if (name == "string") {
        return Value(std::move(*text));
    }
    if (name == "integer") {
        return parseInteger(*text);
    }
    if (name == "real") {
        return parseReal(*text);
    }
    // Nothing of ours stores these; they read as their text so the rest of a
    // foreign file still loads.
    if (name == "data" || name == "date") {
        return Value(std::string(trimmed(*text)));
    }
    // An unknown element name fails the whole document instead of being skipped, and so does a key
    // element found where a value belongs.
    return std::nullopt;
}

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\t':
        case '\n':
            out += c;
            break;
        default:
            // Carriage returns and other control characters would be lost or
            // rejected by XML readers as raw bytes; character references keep them.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
}

// Writes one value, indented by tabs and ended by a newline. Callers leave nulls out beforehand,
// since a null would still produce a line holding only its indentation.
void writeValue(std::string& out, const Value& value, int indent) {
    out.append(static_cast<std::size_t>(indent), '\t');
    switch (value.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Bool:
        out += value.asBool() ? "<true/>" : "<false/>";
        break;
    case Value::Type::Int:
        out += "<integer>" + std::to_string(value.asInt()) + "</integer>";
        break;
    case Value::Type::Real: {
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back as the same
        // double, at most 24 characters, so the buffer is large enough. 3.0 comes out as 3; the
        // real element around it, not the digits, keeps the type on reading.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asReal());
        out += "<real>";
        out.append(buffer, result.ptr);
        out += "</real>";
        break;
    }
    case Value::Type::String:
        out += "<string>";
        appendEscaped(out, value.asString());
        out += "</string>";
        break;
    case Value::Type::Array: {
        const Value::Array& array = value.asArray();
        if (array.empty()) {
            out += "<array/>";
            break;
        }
        out += "<array>\n";
        for (const Value& element : array) {
            if (!element.isNull()) {
                writeValue(out, element, indent + 1);
            }
        }
        out.append(static_cast<std::size_t>(indent), '\t');
        out += "</array>";
        break;
    }
    case Value::Type::Dictionary: {
        const Value::Dictionary& dictionary = value.asDictionary();
        if (dictionary.empty()) {
            out += "<dict/>";
            break;
        }
        out += "<dict>\n";
        for (const auto& [key, element] : dictionary) {
            // The key is skipped along with its null value. Written alone, it would make the
            // reader take the next key element as its value and refuse the file.
            if (element.isNull()) {
                continue;
            }
            out.append(static_cast<std::size_t>(indent + 1), '\t');
            out += "<key>";
            appendEscaped(out, key);
            out += "</key>\n";
            writeValue(out, element, indent + 1);
        }
        out.append(static_cast<std::size_t>(indent), '\t');
        out += "</dict>";
        break;
    }
    }
    out += '\n';
}

} // namespace

std::optional<Value> parsePropertyList(std::string_view xml) {
    if (xml.empty() || xml.size() > PROPERTY_LIST_MAX_BYTES) {
        return std::nullopt;
    }
    // The nodes belong to this document and die with it; convert copies their text into the Value,
    // so the result may outlive it. The parse_ws_pcdata_single flag keeps whitespace that is an
    // element's only content, so a string of blanks survives while indentation between elements is
    // dropped.
    pugi::xml_document document;
    // pugixml parses without recursion and expands no custom entities, so the
    // depth limit only has to hold in our own walk below.
    pugi::xml_parse_result result = document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
        pugi::encoding_utf8);
    if (!result) {
        return std::nullopt;
    }
    pugi::xml_node plist = document.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) {
        return std::nullopt;
    }
    pugi::xml_node root =
        plist.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root) {
        return std::nullopt;
    }
    return convert(root, 1);
}

std::string writePropertyList(const Value& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    // A null root leaves the plist element empty, and parsePropertyList answers nullopt for such a
    // text.
    if (!value.isNull()) {
        writeValue(out, value, 0);
    }
    out += "</plist>\n";
    return out;
}

std::optional<Value> readPropertyListFile(const std::string& path) {
    FileSystem& files = FileSystem::instance();
    std::string resolved = files.fullPath(path);
    if (resolved.empty()) {
        return std::nullopt;
    }
    // Refused before reading, so a huge file costs no memory.
    std::error_code error;
    auto size = std::filesystem::file_size(resolved, error);
    if (error || size > PROPERTY_LIST_MAX_BYTES) {
        return std::nullopt;
    }
    std::optional<std::string> text = files.readText(resolved);
    if (!text) {
        return std::nullopt;
    }
    return parsePropertyList(*text);
}

bool writePropertyListFile(const std::string& path, const Value& value) {
    return FileSystem::instance().writeAtomically(path, writePropertyList(value));
}

} // namespace engine
