#include "StoreFile.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "AtomicFile.h"

namespace platform {
namespace {

using json = nlohmann::json;

// Builds the value in the same pass that watches the depth: it stops at the first level past the
// limit and notes the top-level keys in order (the parsed object sorts them).
class DepthLimitedParser {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    DepthLimitedParser(json* result, std::vector<std::string>* keys) : dom_(*result, /*allow_exceptions=*/false), keys_(keys) {}
    bool tooDeep = false;

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool end_object() { return leave() && dom_.end_object(); }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() { return leave() && dom_.end_array(); }
    bool key(string_t& k) {
        if (depth_ == 1 && keys_ && seen_.insert(k).second) keys_->push_back(k);
        return dom_.key(k);
    }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    bool enter() {
        if (++depth_ > kMaxStoreDepth) tooDeep = true;
        return !tooDeep;
    }
    bool leave() {
        --depth_;
        return true;
    }
    Dom dom_;
    int depth_ = 0;
    std::vector<std::string>* keys_;
    std::unordered_set<std::string> seen_;
};

}  // namespace

std::optional<json> parseStoreText(const std::string& text, std::string* problem, std::vector<std::string>* keyOrder) {
    auto fail = [&](const char* what) -> std::optional<json> {
        if (problem) *problem = what;
        if (keyOrder) keyOrder->clear();
        return std::nullopt;
    };
    if (text.size() > kMaxStoreBytes) return fail("larger than 1 MB");
    if (keyOrder) keyOrder->clear();
    json parsed;
    DepthLimitedParser parser(&parsed, keyOrder);
    if (!json::sax_parse(text, &parser, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false)) {
        return fail(parser.tooDeep ? "nested deeper than 64 levels" : "not valid JSON");
    }
    if (!parsed.is_object()) return fail("not a JSON object");
    return parsed;
}

std::optional<json> readStoreFile(const std::string& path, std::string* problem, std::vector<std::string>* keyOrder) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxStoreBytes) {
        if (problem) *problem = "larger than 1 MB";
        return std::nullopt;
    }
    std::string text;
    if (!readWholeFile(path, &text)) {
        if (problem) *problem = "unreadable";
        return std::nullopt;
    }
    return parseStoreText(text, problem, keyOrder);
}

}  // namespace platform
