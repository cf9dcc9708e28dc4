#pragma once
// Layer-internal: decoded data shared by everything made from the same
// source while any of it lives. Included only by the layer's own sources.
#include <map>
#include <memory>
#include <utility>

namespace cl_detail {

// Values by key, held weakly: a value lives while a user holds it, and its
// entry goes with it, so that memory returns to its level before once the
// last user is gone. For one thread only, as the whole layer, which takes
// no locks; the cache may be destroyed before the values it handed out.
template <class Key, class Value>
class WeakCache {
public:
    // The live value for key that valid accepts, or else the one make()
    // returns (a std::unique_ptr<Value>), shared from now on. What make or
    // valid throw passes through, and nothing is kept then.
    template <class Make, class Valid>
    std::shared_ptr<Value> get(const Key& key, Make&& make, Valid&& valid)
    {
        {
            std::shared_ptr<Value> found = find(key);
            if (found && valid(*found)) return found;
        }
        std::shared_ptr<Value> made(make().release(), Deleter{state, key});
        // Replaces an entry whose value is gone or not valid: that value, if
        // it lives on, no longer takes the entry out when it goes.
        state->entries[key] = made;
        return made;
    }

    template <class Make>
    std::shared_ptr<Value> get(const Key& key, Make&& make)
    {
        return get(key, std::forward<Make>(make), [](const Value&) { return true; });
    }

    // How many values are alive and listed.
    int live() const
    {
        int count = 0;
        for (const auto& entry : state->entries)
            if (!entry.second.expired()) ++count;
        return count;
    }

private:
    struct State {
        std::map<Key, std::weak_ptr<Value>> entries;
    };

    std::shared_ptr<Value> find(const Key& key) const
    {
        auto entry = state->entries.find(key);
        return entry == state->entries.end() ? nullptr : entry->second.lock();
    }

    // Deletes a value and takes its entry out, unless a newer live value
    // has taken its place or the cache is gone.
    struct Deleter {
        std::weak_ptr<State> cache;
        Key key;
        void operator()(Value* value) const
        {
            if (std::shared_ptr<State> s = cache.lock()) {
                auto entry = s->entries.find(key);
                if (entry != s->entries.end() && entry->second.expired()) s->entries.erase(entry);
            }
            delete value;
        }
    };

    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace cl_detail
