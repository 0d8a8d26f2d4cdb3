// Answers worked out from a text key (e.g. an entry's list of object classes), kept for the
// first few keys met: entries share a few such lists, and a file or server with many distinct
// ones costs no more memory than the limit allows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace treescan::client::entries {

// Appends part to a key made of several, so that no two lists of parts make one key: its
// length, ":", its bytes.
inline void AppendKeyPart(std::string& key, std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

template <typename Answer> class KeptAnswers {
  public:
    explicit KeptAnswers(size_t limit) : limit_(limit) {}

    // The answer for key: the one kept, else make()'s, kept while fewer than the limit are.
    // Valid until the next call.
    template <typename Make> const Answer& Get(std::string_view key, Make&& make) {
        if (auto found = kept_.find(key); found != kept_.end())
            return found->second;
        if (kept_.size() < limit_)
            return kept_.emplace(std::string(key), make()).first->second;
        last_ = make();
        return last_;
    }

  private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    size_t limit_;
    std::unordered_map<std::string, Answer, KeyHash, std::equal_to<>> kept_;
    Answer last_{};
};

} // namespace treescan::client::entries
