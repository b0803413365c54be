#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "util/utf8.h"

namespace selvo {
namespace {

// ICU's macros over the whole text, as utf8.h used them for texts below
// 2 GiB: the reference for decoding in windows.
UChar32 whole_next(std::string_view s, size_t& i) {
  auto pos = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(pos);
  return c;
}

UChar32 whole_prev(std::string_view s, size_t& i) {
  auto pos = static_cast<int32_t>(i);
  UChar32 c;
  U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, pos, c);
  i = static_cast<size_t>(pos);
  return c;
}

char32_t shown(UChar32 c) { return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c); }

TEST(Utf8, WindowedDecodingMatchesIcuOverTheWholeText) {
  // Well-formed pieces and every kind of ill-formed sequence: lone trail
  // bytes, truncated sequences, overlong forms, surrogates, bytes above F4.
  const std::vector<std::string> pieces = {
      "a", "ş", "€", "😀", "\x80", "\xBF", "\xC2", "\xE2\x82", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xF8", "\xFF", "\xE0\x80\x80", "\xF0\x80\x80\x80", " "};
  std::mt19937 rng(17);
  for (int round = 0; round < 5000; ++round) {
    std::string s;
    const int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) s += pieces[rng() % pieces.size()];
    for (size_t i = 0; i < s.size();) {
      size_t a = i, b = i;
      const char32_t expected = shown(whole_next(s, a));
      ASSERT_EQ(utf8::next(s, b), expected) << "forward at " << i;
      ASSERT_EQ(b, a) << "forward at " << i;
      i = a;
    }
    for (size_t i = s.size(); i > 0;) {
      size_t a = i, b = i;
      const char32_t expected = shown(whole_prev(s, a));
      ASSERT_EQ(utf8::prev(s, b), expected) << "backward at " << i;
      ASSERT_EQ(b, a) << "backward at " << i;
      i = a;
    }
    bool valid = true;
    for (size_t i = 0; i < s.size();) {
      if (whole_next(s, i) < 0) valid = false;
    }
    ASSERT_EQ(utf8::is_valid(s), valid);
  }
}

// A text of more than 2 GiB whose pages are mapped only when touched: the
// zero bytes before its end are U+0000 characters.
class HugeText {
 public:
  explicit HugeText(size_t size) : size_(size) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~HugeText() {
    if (data_) munmap(data_, size_);
  }
  HugeText(const HugeText&) = delete;
  HugeText& operator=(const HugeText&) = delete;
  char* data() { return data_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  size_t size_;
  char* data_ = nullptr;
};

TEST(Utf8, OffsetsBeyondTwoGibibytes) {
  // Offsets past INT32_MAX used to wrap and read before the text.
  const size_t big = (size_t{1} << 31) + 5;
  const std::string tail = "aş\xFF";
  HugeText text(big - 1 + tail.size());
  if (!text.data()) GTEST_SKIP() << "cannot map 2 GiB of address space";
  std::copy(tail.begin(), tail.end(), text.data() + big - 1);
  const std::string_view v = text.view();

  size_t i = big - 1;
  EXPECT_EQ(utf8::next(v, i), U'a');
  EXPECT_EQ(i, big);
  EXPECT_EQ(utf8::next(v, i), U'ş');
  EXPECT_EQ(i, big + 2);
  EXPECT_EQ(utf8::next(v, i), U'\uFFFD');
  EXPECT_EQ(i, v.size());

  EXPECT_EQ(utf8::prev(v, i), U'\uFFFD');
  EXPECT_EQ(utf8::prev(v, i), U'ş');
  EXPECT_EQ(i, big);
  EXPECT_EQ(utf8::prev(v, i), U'a');
  EXPECT_EQ(i, big - 1);

  EXPECT_FALSE(utf8::is_valid(v.substr(big - 10)));
}

}  // namespace
}  // namespace selvo
