#include "core/records/json_document.h"

#include <set>
#include <vector>

namespace talvek {

namespace {

using Json = nlohmann::ordered_json;

// Where the parser is: the containers open around it, each with the keys seen so far (objects) or the
// index of the element being read (arrays).
class DocumentPlace {
public:
    void open(bool object)
    {
        element();
        frames_.push_back({object, {}, {}, -1});
        if (frames_.size() > kMaxJsonDepth)
            throw JsonDocumentError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + path());
    }
    void close() { frames_.pop_back(); }
    void element()
    {
        if (!frames_.empty() && !frames_.back().object)
            ++frames_.back().index;
    }
    void key(const std::string &key)
    {
        Frame &frame = frames_.back();
        frame.key.clear(); // the place of a key given twice is the object holding it
        if (!frame.keys.insert(key).second)
            throw JsonDocumentError(path() + ": the key \"" + key + "\" is given twice");
        frame.key = key;
    }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
        std::int64_t index;
    };

    [[nodiscard]] std::string path() const
    {
        std::string text;
        for (const Frame &frame : frames_) {
            if (frame.object && !frame.key.empty())
                text += (text.empty() ? "" : ".") + frame.key;
            else if (!frame.object && frame.index >= 0)
                text += "[" + std::to_string(frame.index) + "]";
        }
        return text.empty() ? "the top level" : text;
    }

    std::vector<Frame> frames_;
};

} // namespace

Json parseJsonDocument(std::string_view text)
{
    DocumentPlace place;
    const Json::parser_callback_t follow = [&place](int, Json::parse_event_t event, Json &parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: place.open(true); break;
        case Json::parse_event_t::array_start: place.open(false); break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end: place.close(); break;
        case Json::parse_event_t::key: place.key(parsed.get<std::string>()); break;
        case Json::parse_event_t::value: place.element(); break;
        }
        return true;
    };
    try {
        return Json::parse(text, follow);
    } catch (const Json::exception &error) {
        // Syntax errors name line and column; a number past a double's range (1e400) is refused here too.
        std::string message = error.what();
        if (const auto bracket = message.find("] ");
            message.starts_with("[json.exception") && bracket != std::string::npos)
            message.erase(0, bracket + 2);
        throw JsonDocumentError(message);
    }
}

} // namespace talvek
