#include "StoreFile.h"

#include <cstring>
#include <unordered_set>

#include "RegularFile.h"

namespace platform {

using json = nlohmann::json;

std::optional<json> parseStoreText(const std::string& text, std::string* problem, std::vector<std::string>* keyOrder) {
    auto fail = [&](const char* what) -> std::optional<json> {
        if (problem) *problem = what;
        if (keyOrder) keyOrder->clear();
        return std::nullopt;
    };
    if (text.size() > kMaxStoreBytes) return fail("larger than 1 MB");
    if (keyOrder) keyOrder->clear();
    // One pass builds the value, watches the depth and notes the top-level keys in order (the
    // parsed object sorts them). The parser's depth is that of the container around the event: an
    // object or array opening at depth d is level d + 1. Past the limit the value is dropped at
    // once (the parse itself is bounded by the size).
    bool tooDeep = false;
    std::unordered_set<std::string> seen;
    json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (depth >= kMaxStoreDepth) tooDeep = true;
                break;
            case json::parse_event_t::key:
                if (depth == 1 && keyOrder && seen.insert(parsed.get_ref<const std::string&>()).second)
                    keyOrder->push_back(parsed.get<std::string>());
                break;
            default: break;
        }
        return !tooDeep;
    };
    json parsed = json::parse(text, watch, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    if (tooDeep) return fail("nested deeper than 64 levels");
    if (parsed.is_discarded()) return fail("not valid JSON");
    if (!parsed.is_object()) return fail("not a JSON object");
    return parsed;
}

std::optional<json> readStoreFile(const std::string& path, StoreState* state, std::string* problem,
                                  std::vector<std::string>* keyOrder) {
    auto say = [&](StoreState s, const std::string& what) -> std::optional<json> {
        if (state) *state = s;
        if (problem) *problem = what;
        if (keyOrder) keyOrder->clear();
        return std::nullopt;
    };
    std::string text;
    int err = 0;
    switch (const FileRead read = readRegularFile(path, kMaxStoreBytes, &text, /*noFollow=*/false, &err)) {
        case FileRead::Ok: break;
        case FileRead::Missing: return say(StoreState::Absent, describeFileRead(read, kMaxStoreBytes, err));
        case FileRead::NotRegular: return say(StoreState::Unopenable, "not a regular file");
        case FileRead::NoAccess:
        case FileRead::Failed:  // the disk failed, not the text: it may read another time
            return say(StoreState::Unopenable, std::string("not readable (") + std::strerror(err) + ")");
        case FileRead::TooLarge: return say(StoreState::Damaged, "larger than 1 MB");
    }
    std::optional<json> parsed = parseStoreText(text, problem, keyOrder);
    if (state) *state = parsed ? StoreState::Read : StoreState::Damaged;
    return parsed;
}

}  // namespace platform
