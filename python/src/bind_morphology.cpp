// Morphology: the analyser, generator, disambiguator, stemmer, stopwords
// and compound splitter.
#include "bindings.h"
#include "morphology/analyzer.h"
#include "morphology/compound_decomposer.h"
#include "morphology/disambiguator.h"
#include "morphology/generator.h"
#include "morphology/stemmer.h"
#include "morphology/stopwords.h"

namespace selvo::py {

namespace {

// The str of `text`, the same object as `previous` when the texts are equal
// (the analyses of a word share its surface, and often lemma and root).
Ref str_reusing(std::string_view text, std::string_view previous_text, const Ref& previous) {
  // When a previous str exists and its text matches, a new reference to that same object is
  // returned instead of building another str. For example, three analyses of one word share one
  // surface object.
  if (previous && text == previous_text) return Ref::borrow(previous.get());
  return check(str_from(text));
}

// "surface", "lemma", "root", "primary_pos", "secondary_pos", "morphemes",
// "formatted", then "score" when asked for. `before` is the analysis
// converted just before (or null) and `strs` its surface, lemma and root.
Ref parse_dict(const MorphParse& p, bool with_score, const MorphParse* before, Ref (&strs)[3]) {
  Ref d = check(PyDict_New());
  // The first analysis has no predecessor, so it always gets a fresh str. Each later one compares
  // its surface with the previous analysis's surface.
  Ref surface = before ? str_reusing(p.surface, before->surface, strs[0]) : check(str_from(p.surface));
  // A lemma equal to the surface reuses the surface object. Otherwise it is compared with the
  // previous analysis's lemma, so "ev" analysed as lemma "ev" costs one str, not two.
  Ref lemma = p.lemma == p.surface ? Ref::borrow(surface.get())
              : before            ? str_reusing(p.lemma, before->lemma, strs[1])
                                  : check(str_from(p.lemma));
  // The sharing chains: when root, lemma and surface are all equal, the three keys hold one
  // object.
  Ref root = p.root == p.lemma ? Ref::borrow(lemma.get())
             : before          ? str_reusing(p.root, before->root, strs[2])
                               : check(str_from(p.root));
  set_item(d.get(), "surface", Ref::borrow(surface.get()));
  set_item(d.get(), "lemma", Ref::borrow(lemma.get()));
  set_item(d.get(), "root", Ref::borrow(root.get()));
  set_item(d.get(), "primary_pos", interned(short_tag(p.primary_pos)));
  set_item(d.get(), "secondary_pos", interned(secondary_short_code(p.secondary_pos)));
  // The list is created at its final size and filled slot by slot. PyList_SetItem takes over the
  // reference, so each item is released into it rather than decref'd.
  Ref tags = check(PyList_New(static_cast<Py_ssize_t>(p.morpheme_tags.size())));
  for (size_t i = 0; i < p.morpheme_tags.size(); ++i) {
    PyList_SetItem(tags.get(), static_cast<Py_ssize_t>(i), interned(p.morpheme_tags[i]).release());  // steals
  }
  set_item(d.get(), "morphemes", std::move(tags));
  set_item(d.get(), "formatted", check(str_from(p.formatted)));
  // The score key is added only for analyses converted with WithScore, i.e. analyze but not
  // disambiguate.
  if (with_score) set_item(d.get(), "score", check(PyFloat_FromDouble(static_cast<double>(p.score))));
  // These moves run after the dict has taken its own references. They leave this analysis's
  // strings in strs, so the next call can compare against them; strs[1] may be the same object as
  // strs[0].
  strs[0] = std::move(surface);
  strs[1] = std::move(lemma);
  strs[2] = std::move(root);
  return d;
}

// Analyses converted to a list of dicts once the lock is back; `WithScore`
// adds the "score" key.
template <bool WithScore>
struct Parses {
  // The order matters for conversion: each dict may reuse strings from the item just before it.
  std::vector<MorphParse> items;
};

// A compound part is reduced to its root and primary part-of-speech tag.
Ref part_dict(const MorphParse& p) {
  Ref d = check(PyDict_New());
  set_item(d.get(), "root", check(str_from(p.root)));
  set_item(d.get(), "pos", interned(short_tag(p.primary_pos)));
  return d;
}

}  // namespace

template <bool WithScore>
struct ResultConv<Parses<WithScore>> {
  // One strs array lives across the whole loop, and `before` points at the previous item. The
  // first item gets null, so it never reuses anything.
  static PyObject* convert(const Parses<WithScore>& ps) {
    Ref list = check(PyList_New(static_cast<Py_ssize_t>(ps.items.size())));
    Ref strs[3];
    for (size_t i = 0; i < ps.items.size(); ++i) {
      const MorphParse* before = i > 0 ? &ps.items[i - 1] : nullptr;
      PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), parse_dict(ps.items[i], WithScore, before, strs).release());
    }
    return list.release();
  }
};

// {"surface", "part1", "part2", "parse1", "parse2"}
template <>
struct ResultConv<CompoundAnalysis> {
  // The two parts and their parses come out flat, each parse as a two-key dict from part_dict.
  static PyObject* convert(const CompoundAnalysis& c) {
    Ref item = check(PyDict_New());
    set_item(item.get(), "surface", check(str_from(c.surface)));
    set_item(item.get(), "part1", check(str_from(c.part1)));
    set_item(item.get(), "part2", check(str_from(c.part2)));
    set_item(item.get(), "parse1", part_dict(c.parse1));
    set_item(item.get(), "parse2", part_dict(c.parse2));
    return item.release();
  }
};

namespace {

// --- module functions ---------------------------------------------------

std::string stem(std::string_view word) { return TurkishStemmer::shared().stem(word); }

// This is registered without Gil::Released, so it runs with the lock held.
bool is_stopword(std::string_view word) { return TurkishStopwords::shared().is_stopword(word); }

// The tokens arrive as a copied vector of str values. The result holds only those the shared
// stopword list lets through.
std::vector<std::string> remove_stopwords(std::vector<std::string> tokens) {
  return TurkishStopwords::shared().filter_tokens(tokens);
}

// --- Morphology ---------------------------------------------------------

TurkishMorphology make_morphology() { return TurkishMorphology(); }

// The analyses are wrapped in Parses<true>, so they are turned into dicts, score included, only
// after the lock is taken back.
Parses<true> morphology_analyze(const TurkishMorphology& m, std::string_view word) {
  return {m.analyze_or_guess(word)};
}

// Generation reads the built-in roots and the embedded lexicon only, never
// the entries loaded into this instance.
std::optional<std::string> morphology_generate(const TurkishMorphology&, std::string_view lemma,
                                               std::vector<std::string> tags) {
  // One generator is built on the first call and used by every Morphology instance. The instance
  // argument is ignored, so loaded dictionaries never affect generation.
  static const TurkishGenerator generator;
  return generator.generate(lemma, tags);
}

// load_dictionary_file's Result goes back to the caller, so a failed load surfaces as an error.
Result<void> morphology_load_file(TurkishMorphology& m, const PathArg& path) {
  return m.load_dictionary_file(path.path);
}

// The string loader returns nothing, so there is no error to pass on here.
void morphology_load_str(TurkishMorphology& m, std::string_view text) { m.load_dictionary_str(text); }

// A Morphology pickles by the entries it loaded beyond the shared lexicon
// (a lexicon of its own starts as a copy of the shared one and only grows):
// (lemma, root, primary, secondary, [attributes]) with the names of the
// lexicon format, in the order they were added.
using LoadedEntry = std::tuple<std::string, std::string, std::string, std::string, std::vector<std::string>>;

// An instance still on the shared lexicon pickles as an empty list, which morphology_from_state
// turns back into a default Morphology.
std::vector<LoadedEntry> morphology_state(const TurkishMorphology& m) {
  std::vector<LoadedEntry> out;
  if (!m.owns_lexicon()) return out;
  const std::vector<DictionaryItem>& items = m.lexicon().items();
  // The loop starts at the shared lexicon's item count because an owned lexicon begins as a copy
  // of it. With 1000 shared items and 1003 owned, only items 1000–1002 are written.
  for (size_t i = RootLexicon::shared().item_count(); i < items.size(); ++i) {
    const DictionaryItem& item = items[i];
    std::vector<std::string> attributes;
    // Attributes are stored by name, in kRootAttributes order, keeping only those the item has.
    for (RootAttribute a : kRootAttributes) {
      if (item.has(a)) attributes.emplace_back(name(a));
    }
    out.emplace_back(item.lemma, item.root, std::string(name(item.primary_pos)),
                     std::string(name(item.secondary_pos)), std::move(attributes));
  }
  return out;
}

// The scan casts each index 0..N-1 to E and compares its name. An unmatched name yields a domain
// error that names `what` and the bad value.
template <class E, size_t N>
Result<E> by_name(std::string_view what, std::string_view n) {
  for (size_t i = 0; i < N; ++i) {
    if (name(static_cast<E>(i)) == n) return static_cast<E>(i);
  }
  return Error::domain("unknown " + std::string(what) + " in a Morphology state: " + std::string(n));
}

Result<TurkishMorphology> morphology_from_state(const std::vector<LoadedEntry>& entries) {
  // An empty state means nothing was loaded, so the default instance on the shared lexicon is
  // rebuilt.
  if (entries.empty()) return TurkishMorphology();
  // The copy of the shared lexicon mirrors how the pickled instance started before its entries
  // were added.
  RootLexicon lexicon = RootLexicon::shared();
  for (const auto& [lemma, root, primary, secondary, attribute_names] : entries) {
    Result<PrimaryPos> p = by_name<PrimaryPos, kPrimaryPosCount>("primary part of speech", primary);
    // The first unknown name aborts the whole restore; no partly filled Morphology is returned.
    if (!p.ok()) return p.error();
    Result<SecondaryPos> q = by_name<SecondaryPos, kSecondaryPosCount>("secondary part of speech", secondary);
    if (!q.ok()) return q.error();
    RootAttributes attributes;
    for (const std::string& a : attribute_names) {
      bool found = false;
      // Every known attribute is checked against the name. A name that matches none gives a domain
      // error.
      for (RootAttribute known : kRootAttributes) {
        if (name(known) == a) {
          attributes.add(known);
          found = true;
        }
      }
      if (!found) return Error::domain("unknown root attribute in a Morphology state: " + a);
    }
    // Entries are added in pickled order, so a second pickle of the restored object writes the
    // same list.
    lexicon.add_item(DictionaryItem(lemma, root, p.value(), q.value(), attributes));
  }
  return TurkishMorphology(std::move(lexicon));
}

// --- CompoundDecomposer -------------------------------------------------

CompoundDecomposer make_decomposer() { return CompoundDecomposer(); }

// Each CompoundAnalysis in the result becomes a dict through the ResultConv specialisation above.
std::vector<CompoundAnalysis> decomposer_decompose(const CompoundDecomposer& d, std::string_view word) {
  return d.decompose(word);
}

// --- Disambiguator ------------------------------------------------------

MorphologicalDisambiguator make_disambiguator() { return MorphologicalDisambiguator(); }

// Parses<false> leaves the "score" key out of each disambiguated analysis.
Parses<false> disambiguator_disambiguate(const MorphologicalDisambiguator& d, std::vector<std::string> tokens) {
  return {d.disambiguate(tokens)};
}

// The decomposer and the disambiguator have no settings: they pickle as
// themselves.
template <class T>
std::tuple<> no_state(const T&) {
  // An empty tuple state means pickling stores no data for these classes.
  return {};
}
template <class T>
T from_no_state(std::tuple<>) {
  // Unpickling default-constructs a fresh object.
  return T();
}

}  // namespace

void register_morphology(Registry& r) {
  r.function<&stem, Gil::Released>("stem(word)");
  // Only is_stopword keeps the lock while it runs; the other two release it.
  r.function<&is_stopword>("is_stopword(word)");
  r.function<&remove_stopwords, Gil::Released>("remove_stopwords(tokens)");

  r.cls("Morphology")
      .wraps<TurkishMorphology>()
      .constructor<&make_morphology, Gil::Released>("Morphology()")
      .method<&morphology_analyze, Gil::Released>("analyze($self, word)")
      .method<&morphology_generate, Gil::Released>("generate($self, lemma, tags)")
      .method<&morphology_load_file, Gil::Released>("load_dictionary_file($self, path)")
      .method<&morphology_load_str, Gil::Released>("load_dictionary_str($self, text)")
      .pickle<&morphology_state, &morphology_from_state>();
  r.cls("CompoundDecomposer")
      .wraps<CompoundDecomposer>()
      .constructor<&make_decomposer, Gil::Released>("CompoundDecomposer()")
      .method<&decomposer_decompose, Gil::Released>("decompose($self, word)")
      .pickle<&no_state<CompoundDecomposer>, &from_no_state<CompoundDecomposer>>();
  r.cls("Disambiguator")
      .wraps<MorphologicalDisambiguator>()
      .constructor<&make_disambiguator, Gil::Released>("Disambiguator()")
      .method<&disambiguator_disambiguate, Gil::Released>("disambiguate($self, tokens)")
      .pickle<&no_state<MorphologicalDisambiguator>, &from_no_state<MorphologicalDisambiguator>>();
}

}  // namespace selvo::py
