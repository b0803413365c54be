// Diacritics, informal text, number and currency words, spelling.
#include "bindings.h"
#include "normalization/deasciifier.h"
#include "normalization/informal_normalizer.h"
#include "normalization/asciifier.h"
#include "normalization/number_words.h"
#include "normalization/spell_checker.h"

namespace selvo::py {

// {"word": str, "distance": int, "score": float}
template <>
struct ResultConv<SpellSuggestion> {
  // The three fields go into a dict, each through to_py.
  static PyObject* convert(const SpellSuggestion& s) {
    Ref item = check(PyDict_New());
    set_item(item.get(), "word", check(to_py(s.word)));
    set_item(item.get(), "distance", check(to_py(s.distance)));
    set_item(item.get(), "score", check(to_py(s.score)));
    return item.release();
  }
};

namespace {

std::string currency_to_words(double amount, std::optional<std::string_view> currency) {
  // A missing currency argument (None) falls back to "TL".
  return TurkishNumberConverter::currency_to_words(amount, currency.value_or("TL"));
}

std::string deasciify(std::string_view text) { return TurkishDeasciifier::deasciify(text); }
std::string normalize_informal(std::string_view text) { return TurkishInformalNormalizer::normalize_text(text); }

// A spell checker with the words added to it, in the order they were
// added: it pickles by them (a new checker with the same words added).
struct SpellCheckerBox {
  // This checker holds the added words together with whatever it starts with.
  TurkishSpellChecker checker;
  // The words are kept in call order and duplicates are kept too; this list alone is the pickled
  // state.
  std::vector<std::string> added;
};

SpellCheckerBox make_spell_checker() { return SpellCheckerBox(); }
// The checker is updated first, then the word is recorded, so the pickled list holds only words
// the checker was given. This is registered without Gil::Released because it changes the box.
void spell_add_word(SpellCheckerBox& box, std::string_view word) {
  box.checker.add_word(word);
  box.added.emplace_back(word);
}
bool spell_is_correct(const SpellCheckerBox& box, std::string_view word) { return box.checker.is_correct(word); }

std::vector<SpellSuggestion> spell_suggest(const SpellCheckerBox& box, std::string_view word,
                                           std::optional<uint64_t> max_distance,
                                           std::optional<uint64_t> max_suggestions) {
  // None for either limit falls back to the checker's own default constant.
  return box.checker.suggest(word, max_distance.value_or(TurkishSpellChecker::kDefaultMaxDistance),
                             max_suggestions.value_or(TurkishSpellChecker::kDefaultMaxSuggestions));
}

// The state is a copy of the added words, not the checker's dictionary.
std::vector<std::string> spell_state(const SpellCheckerBox& box) { return box.added; }
SpellCheckerBox spell_from_state(std::vector<std::string> added) {
  SpellCheckerBox box;
  // Replaying the words in their original order rebuilds the checker. The list is then moved in,
  // so a later pickle writes the same words again.
  for (const std::string& w : added) box.checker.add_word(w);
  box.added = std::move(added);
  return box;
}

}  // namespace

void register_normalization(Registry& r) {
  r.function<&TurkishAsciifier::asciify, Gil::Released>("asciify(text)");
  r.function<&deasciify, Gil::Released>("deasciify(text)");
  r.function<&normalize_informal, Gil::Released>("normalize_informal(text)");
  r.function<&TurkishNumberConverter::number_to_words>("number_to_words(n)");
  r.function<&TurkishNumberConverter::ordinal_to_words>("ordinal_to_words(n)");
  r.function<&currency_to_words>("currency_to_words(amount, currency=None)");
  r.function<&TurkishNumberConverter::words_to_number>("words_to_number(text)");
  r.cls("SpellChecker")
      .wraps<SpellCheckerBox>()
      .constructor<&make_spell_checker, Gil::Released>("SpellChecker()")
      .method<&spell_add_word>("add_word($self, word)")
      .method<&spell_is_correct, Gil::Released>("is_correct($self, word)")
      .method<&spell_suggest, Gil::Released>("suggest($self, word, max_distance=None, max_suggestions=None)")
      .pickle<&spell_state, &spell_from_state>();
}

}  // namespace selvo::py
