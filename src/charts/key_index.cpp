/*
 * Numbers texts by linear probing over a flat array of slots, while the texts lie end to end in
 * one arena. Find and FindOrAdd both go through Probe, which stops at the key's slot or at the
 * first empty one. FindOrAdd keeps the array at most half full, so there is always an empty slot
 * to stop at.
 */
#include "charts/key_index.h"

#include <functional>

namespace spintallies {

namespace {

uint32_t HashOf(std::string_view key) {
    return static_cast<uint32_t>(std::hash<std::string_view>{}(key));
}

// A power of two, as the masks need, and at least twice the keys: 100 keys get 256 slots.
size_t RoomFor(size_t keys) {
    size_t room = 16;
    while (room < 2 * keys) room *= 2;
    return room;
}

}  // namespace

KeyIndex::KeyIndex(size_t expected) : slots(RoomFor(expected)) {
    ends.reserve(expected);
}

std::string_view KeyIndex::KeyText(int32_t k) const {
    const uint32_t begin = k == 0 ? 0 : ends[static_cast<size_t>(k) - 1];
    return std::string_view(arena).substr(begin, ends[static_cast<size_t>(k)] - begin);
}

size_t KeyIndex::Probe(std::string_view key, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i].key >= 0 && !(slots[i].hash == hash && KeyText(slots[i].key) == key)) {
        i = (i + 1) & mask;
    }
    return i;
}

int32_t KeyIndex::Find(std::string_view key) const {
    return slots[Probe(key, HashOf(key))].key;
}

int32_t KeyIndex::FindOrAdd(std::string_view key, bool& added) {
    const uint32_t hash = HashOf(key);
    size_t i = Probe(key, hash);
    added = slots[i].key < 0;
    if (!added) return slots[i].key;
    if (2 * (ends.size() + 1) > slots.size()) {
        Grow();
        // Growing moved the slots, so the place found before no longer holds.
        i = Probe(key, hash);
    }
    arena.append(key);
    ends.push_back(static_cast<uint32_t>(arena.size()));
    slots[i] = {hash, Count() - 1};
    return slots[i].key;
}

void KeyIndex::Grow() {
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.key < 0) continue;
        // The old keys are distinct, so the stored hash alone places them.
        size_t i = static_cast<size_t>(s.hash) & mask;
        while (slots[i].key >= 0) i = (i + 1) & mask;
        slots[i] = s;
    }
}

}  // namespace spintallies
