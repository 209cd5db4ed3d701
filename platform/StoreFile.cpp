#include "StoreFile.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "AtomicFile.h"

namespace platform {
namespace {

using json = nlohmann::json;

// A first pass over the text that builds nothing: it stops at the first level past the limit
// and notes the top-level keys in order (the parsed object sorts them).
class ShapeCheck : public nlohmann::json_sax<json> {
public:
    explicit ShapeCheck(std::vector<std::string>* keys) : keys_(keys) {}
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool key(string_t& k) override {
        if (depth_ == 1 && keys_ && seen_.insert(k).second) keys_->push_back(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool enter() {
        if (++depth_ > kMaxStoreDepth) tooDeep = true;
        return !tooDeep;
    }
    bool leave() {
        --depth_;
        return true;
    }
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
    ShapeCheck check(keyOrder);
    if (!json::sax_parse(text, &check, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false)) {
        return fail(check.tooDeep ? "nested deeper than 64 levels" : "not valid JSON");
    }
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return fail("not valid JSON");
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
