// Finding output, as text and as JSON.
#include "tools/storycheck/Finding.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace velmora::storycheck {

const char* severityName(Severity severity) {
    switch (severity) {
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        return "note";
    case Severity::Error:
        break;
    }
    return "error";
}

std::string Finding::format() const {
    const std::string where =
        source.empty() ? file + ":" + (node < 0 ? std::string("-") : std::to_string(node))
                       : source + ":" + std::to_string(sourceLine);
    return where + ": " + severityName(severity) + ": " + message;
}

std::string Finding::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("file");
    out.String(file.data(), static_cast<rapidjson::SizeType>(file.size()));
    out.Key("node");
    if (node < 0) {
        out.Null();
    } else {
        out.Int(node);
    }
    out.Key("severity");
    out.String(severityName(severity));
    out.Key("message");
    out.String(message.data(), static_cast<rapidjson::SizeType>(message.size()));
    if (!source.empty()) {
        out.Key("source");
        out.String(source.data(), static_cast<rapidjson::SizeType>(source.size()));
        out.Key("line");
        out.Int(sourceLine);
    }
    out.EndObject();
    return buffer.GetString();
}

} // namespace velmora::storycheck
