// A flat hash index of texts: numbers the distinct keys in the order they are
// first added. The charts use it to group songs by their lower-cased key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spintallies {

struct KeyIndex {
    // Room for about `expected` keys before the index has to grow.
    explicit KeyIndex(size_t expected = 512);

    // The number of `key` (from 0), added as the next number when it is new.
    int32_t FindOrAdd(std::string_view key, bool& added);
    // The number of `key`, -1 when it was never added.
    int32_t Find(std::string_view key) const;
    int32_t Count() const { return static_cast<int32_t>(ends.size()); }

  private:
    struct Slot {
        uint32_t hash = 0;  // the low half of the key's hash
        int32_t key = -1;   // -1: empty
    };
    std::vector<Slot> slots;    // open addressing, a power of two long
    std::string arena;          // every key, one after the other
    std::vector<uint32_t> ends; // where key k ends in the arena (it starts where k - 1 ends)

    std::string_view KeyText(int32_t k) const;
    size_t Probe(std::string_view key, uint32_t hash) const;  // the slot of key, or the empty one to use
    void Grow();
};

}  // namespace spintallies
