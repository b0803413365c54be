// A hash table for tables that are filled once and then only read, such as
// the corpus statistics: open addressing with linear probing over one array
// of slots, so that a lookup touches one or two cache lines instead of a
// bucket and a node. Keys are compared only when their 64-bit hashes agree.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace selvo {

template <class Key, class Value>
class FlatTable {
 public:
  // Room for `n` entries at a load of at most three quarters; the table
  // also grows on its own when inserts exceed that.
  void reserve(size_t n) {
    const size_t want = std::bit_ceil(std::max<size_t>(16, n + n / 3 + 1));
    if (want > slots_.size()) rehash(want);
  }

  // Inserts the pair unless the key is present; returns whether it did.
  bool insert(const Key& key, const Value& value) {
    if ((size_ + 1) * 4 > slots_.size() * 3) rehash(std::max<size_t>(16, slots_.size() * 2));
    const uint64_t h = hash_of(key);
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.hash == 0) {
        s = Slot{h, key, value};
        ++size_;
        return true;
      }
      if (s.hash == h && s.key == key) return false;
    }
  }

  // The value of `key`, or nullptr.
  const Value* find(const Key& key) const {
    if (size_ == 0) return nullptr;
    const uint64_t h = hash_of(key);
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.hash == 0) return nullptr;
      if (s.hash == h && s.key == key) return &s.value;
    }
  }
  Value* find_mutable(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  size_t size() const noexcept { return size_; }

  template <class F>
  void for_each(F&& f) const {
    for (const Slot& s : slots_) {
      if (s.hash != 0) f(s.key, s.value);
    }
  }

 private:
  struct Slot {
    uint64_t hash = 0;  // 0: empty
    Key key{};
    Value value{};
  };

  static uint64_t hash_of(const Key& key) {
    uint64_t h;
    if constexpr (std::is_integral_v<Key>) {
      h = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    } else {
      h = std::hash<Key>{}(key);
    }
    return h | 1;  // never 0, the mark of an empty slot
  }

  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    size_ = 0;
    for (Slot& s : old) {
      if (s.hash != 0) insert(s.key, s.value);
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace selvo
