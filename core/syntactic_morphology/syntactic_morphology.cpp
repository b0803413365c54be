/*
 * Turns words into syntax-oriented parses built from inflectional groups, drawing on two sources:
 * a plain-text lexicon parsed into SyntacticLexicon entries, and the morphological analyser's
 * readings converted by syntactic_parse_of. apply_tag walks an analyser reading's morpheme tags in
 * order. At each derivation tag it closes the current group and opens a new one; any other tag
 * sets a feature on the current group. SyntacticParse renders its groups into a formatted string
 * when it is constructed, and analyze uses that string both to sort the merged readings and to
 * drop duplicates. Every TurkishSyntacticMorphology shares one lazily built lexicon.
 */
#include "syntactic_morphology/syntactic_morphology.h"

#include <algorithm>

#include "phonology/alphabet.h"
#include "util/resource.h"

namespace selvo {

namespace {

// Tests ASCII whitespace only. Bytes of multibyte UTF-8 characters never match, so non-ASCII
// spaces stay inside fields.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// There is no entry for nouns, so NN comes only from the entry's default.
std::optional<SyntacticPOS> class_word(std::string_view w) {
  static const std::pair<std::string_view, SyntacticPOS> kWords[] = {
      {"Verb", SyntacticPOS::VB},     {"Adj", SyntacticPOS::ADJ},   {"Adv", SyntacticPOS::ADV},
      {"Pron", SyntacticPOS::PRON},   {"Num", SyntacticPOS::NUM},   {"Conj", SyntacticPOS::CONJ},
      {"Postp", SyntacticPOS::POSTP}, {"Det", SyntacticPOS::DET},   {"Interj", SyntacticPOS::INTERJ},
      {"ProperNoun", SyntacticPOS::PROP},
  };
  for (const auto& [word, pos] : kWords) {
    if (w == word) return pos;
  }
  return std::nullopt;
}

// An unknown field word gives 0, which leaves the flags unchanged when it is or-ed in.
uint16_t flag_word(std::string_view w) {
  if (w == "Voicing") return kSynVoicing;
  if (w == "VowelDrop") return kSynVowelDrop;
  if (w == "Doubling") return kSynDoubling;
  if (w == "CompoundP3sg") return kSynCompoundP3sg;
  return 0;
}

// These are defaults; a later tag for the same feature name overwrites them.
void set_nominal_features(InflectionalGroup& g) {
  g.set_feature("PersonNumber", "A3sg");
  g.set_feature("Possessive", "Pnon");
  g.set_feature("Case", "Nom");
}

bool is_one_of(std::string_view tag, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), tag) != set.end();
}

// Applies one morpheme tag of an analysis to the groups being built.
void apply_tag(std::string_view tag, std::vector<InflectionalGroup>& done, InflectionalGroup& current) {
  // The group built so far is moved into done before it is replaced, so the groups keep the order
  // of their derivations.
  auto start = [&](std::string pos, std::string derivation) {
    done.push_back(std::move(current));
    current = InflectionalGroup::with_derivation(std::move(pos), std::move(derivation));
  };
  // The nominalising tags (Inf, PastPart, Agt) open a group that starts with the default nominal
  // features. Dim and the adjectival tags open one with no features.
  if (tag == "Inf") {
    start("NOMP", "Inf");
    set_nominal_features(current);
  } else if (tag == "PastPart") {
    start("NOMP", "PastNom");
    set_nominal_features(current);
  } else if (tag == "Agt") {
    start("NN", "Agt");
    set_nominal_features(current);
  } else if (tag == "Dim") {
    start("NN", "Dim");
  } else if (is_one_of(tag, {"With", "Without", "PresPart", "FutPart"})) {
    start("ADJP", std::string(tag));
  } else if (tag == "Neg") {
    current.set_feature("Polarity", "Neg");
  } else if (is_one_of(tag, {"Nom", "Acc", "Dat", "Loc", "Abl", "Gen", "Ins"})) {
    current.set_feature("Case", std::string(tag));
  } else if (is_one_of(tag, {"Fut", "Aor", "Past"})) {
    current.set_feature("Tense", std::string(tag));
  } else if (tag == "Nec") {
    current.set_feature("Mood", "Nec");
  } else if (tag == "Caus" || tag == "Pass") {
    current.set_feature("Voice", std::string(tag));
  } else if (is_one_of(tag, {"A1sg", "A2sg", "A3sg", "A1pl", "A2pl", "A3pl"})) {
    current.set_feature("PersonNumber", std::string(tag));
  } else if (is_one_of(tag, {"P1sg", "P2sg", "P3sg", "P1pl", "P2pl", "P3pl"})) {
    current.set_feature("Possessive", std::string(tag));
  }
}

}  // namespace

SyntacticParse syntactic_parse_of(std::string_view word, const MorphParse& m) {
  // The root group starts out with default nominal features for nouns and positive polarity for
  // verbs.
  InflectionalGroup current;
  current.pos = std::string(syntactic_tag(m.primary_pos));
  if (m.primary_pos == PrimaryPos::Noun) {
    set_nominal_features(current);
  } else if (m.primary_pos == PrimaryPos::Verb) {
    current.set_feature("Polarity", "Pos");
  }
  std::vector<InflectionalGroup> groups;
  // The first tag names the root's part of speech and matches no rule.
  for (size_t i = 0; i < m.morpheme_tags.size(); ++i) {
    if (i == 0) continue;
    apply_tag(m.morpheme_tags[i], groups, current);
  }
  // The last open group is pushed after the loop, so there is always at least one group. For a
  // Verb reading with tags Verb, Inf, Acc, the result is a VB group with Polarity=Pos, followed by
  // a NOMP group derived by Inf with Case=Acc, PersonNumber=A3sg and Possessive=Pnon.
  groups.push_back(std::move(current));
  // root_pos is copied out before groups is moved into the constructor.
  std::string root_pos = groups.front().pos;
  return SyntacticParse(std::string(word), m.lemma, std::move(root_pos), std::move(groups),
                        m.secondary_pos == SecondaryPos::ProperNoun);
}

std::string_view syntactic_tag(SyntacticPOS pos) noexcept {
  static constexpr std::string_view kTags[] = {"NN",   "VB",    "ADJ", "ADV",    "PRON", "NUM",
                                               "CONJ", "POSTP", "DET", "INTERJ", "PROP"};
  // Indexes the array by the enum's declaration order, so kTags must stay in the same order as
  // SyntacticPOS.
  return kTags[static_cast<size_t>(pos)];
}

std::string_view syntactic_tag(PrimaryPos pos) noexcept {
  switch (pos) {
    case PrimaryPos::Verb: return "VB";
    case PrimaryPos::Adj: return "ADJ";
    case PrimaryPos::Adv: return "ADV";
    case PrimaryPos::Pron: return "PRON";
    case PrimaryPos::Num: return "NUM";
    case PrimaryPos::Conj: return "CONJ";
    case PrimaryPos::Postp: return "POSTP";
    case PrimaryPos::Interj: return "INTERJ";
    case PrimaryPos::Det: return "DET";
    case PrimaryPos::Noun:
    case PrimaryPos::Q:
    case PrimaryPos::Punc:
    case PrimaryPos::Dup:
    case PrimaryPos::Unknown:
      break;
  }
  // Noun and the non-word classes all fall through to NN.
  return "NN";
}

const std::unordered_map<std::string, std::vector<SyntacticPOS>>& DUAL_CLASS_ROOTS() {
  using P = SyntacticPOS;
  // Built once by an immediately invoked lambda; initialisation of a function-local static is
  // thread-safe.
  static const std::unordered_map<std::string, std::vector<SyntacticPOS>> table = [] {
    std::unordered_map<std::string, std::vector<SyntacticPOS>> t;
    for (const char* w : {"güzel", "iyi", "kötü", "rahat", "zor", "açık"}) t[w] = {P::ADJ, P::ADV, P::NN};
    for (const char* w : {"hızlı", "yavaş", "kolay", "kapalı"}) t[w] = {P::ADJ, P::ADV};
    t["doğru"] = {P::ADJ, P::ADV, P::POSTP, P::NN};
    t["yalnız"] = {P::ADJ, P::ADV, P::CONJ};
    for (const char* w : {"soğuk", "sıcak"}) t[w] = {P::ADJ, P::NN};
    for (const char* w : {"erken", "geç"}) t[w] = {P::ADV, P::ADJ};
    return t;
  }();
  return table;
}

const std::unordered_set<std::string>& FRONT_VOWEL_EXCEPTIONS() {
  static const std::unordered_set<std::string> words = {
      "saat",  "rol",   "gol",    "alkol",    "kalp",  "harf",  "kontrol", "sembol", "petrol", "protokol", "santral",
      "metal", "kemal", "hilal",  "ihtimal",  "istiklal", "misal", "usul",  "kabul",  "meşgul", "makul",    "mahsul"};
  return words;
}

SyntacticLexicon::SyntacticLexicon(std::string_view text) {
  const auto& dual = DUAL_CLASS_ROOTS();
  const auto& front = FRONT_VOWEL_EXCEPTIONS();
  size_t pos = 0;
  // Running while pos equals the size lets the loop read a last line that has no newline. Every
  // pass moves pos past a newline, so the loop always ends.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    // Blank lines and comment lines are skipped, which guarantees that fields[0] exists below.
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && is_space(line[i])) ++i;
      size_t j = i;
      while (j < line.size() && !is_space(line[j])) ++j;
      if (j > i) fields.push_back(line.substr(i, j - i));
      i = j;
    }
    SyntacticRootEntry entry;
    entry.text = std::string(fields[0]);
    // Each class word overwrites pos, so the last one wins; a line with no class word keeps the NN
    // default.
    for (size_t f = 1; f < fields.size(); ++f) {
      if (auto c = class_word(fields[f])) {
        entry.pos = *c;
      } else {
        entry.flags |= flag_word(fields[f]);
      }
    }
    // Only the key is lowercased; entry.text keeps its original spelling. Lines with the same key
    // collect under it in line order.
    std::string key = to_turkish_lower(fields[0]);
    // Both tables are looked up by the lowercased key, so they apply whatever case the line uses.
    if (front.contains(key)) entry.flags |= kSynFrontVowelException;
    if (auto it = dual.find(key); it != dual.end()) entry.extra_classes = it->second;
    entries_[std::move(key)].push_back(std::move(entry));
  }
}

const SyntacticLexicon& SyntacticLexicon::shared() {
  static const SyntacticLexicon lexicon(resources::syntactic_lexicon());
  return lexicon;
}

const std::vector<SyntacticRootEntry>* SyntacticLexicon::find(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  return it == entries_.end() ? nullptr : &it->second;
}

InflectionalGroup InflectionalGroup::with_derivation(std::string pos, std::string derivation) {
  InflectionalGroup g;
  g.pos = std::move(pos);
  g.derivation = std::move(derivation);
  return g;
}

std::string InflectionalGroup::format_ig(bool first, std::string_view root) const {
  std::string out = "(";
  if (first) {
    out += root;
    out += '[';
    out += pos;
    out += ']';
  } else {
    out += '[';
    out += pos;
    out += "]-";
    // A later group that has no derivation prints the placeholder Deriv.
    out += derivation ? *derivation : std::string("Deriv");
  }
  // Features print in std::map order, so Case, Possessive and PersonNumber always print as Case,
  // PersonNumber, Possessive, whatever order they were set in.
  for (const auto& [name, value] : features) {
    out += "+[";
    out += name;
    out += '=';
    out += value;
    out += ']';
  }
  out += ')';
  return out;
}

SyntacticParse::SyntacticParse(std::string surface_, std::string root_, std::string root_pos_,
                               std::vector<InflectionalGroup> groups, bool is_proper_)
    : surface(std::move(surface_)),
      root(std::move(root_)),
      root_pos(std::move(root_pos_)),
      inflectional_groups(std::move(groups)),
      is_proper(is_proper_) {
  // formatted is computed only here, so later changes to the public groups do not update it. Only
  // the first group prints the root.
  for (size_t i = 0; i < inflectional_groups.size(); ++i) {
    formatted += inflectional_groups[i].format_ig(i == 0, root);
  }
  // A bare noun root ev prints as
  // (ev[NN]+[Case=Nom]+[PersonNumber=A3sg]+[Possessive=Pnon])+[Proper=False].
  formatted += is_proper ? "+[Proper=True]" : "+[Proper=False]";
}

TurkishSyntacticMorphology::TurkishSyntacticMorphology() : lexicon_(&SyntacticLexicon::shared()) {}

std::vector<SyntacticParse> TurkishSyntacticMorphology::analyze(std::string_view word) const {
  std::vector<SyntacticParse> out;
  if (word.empty()) return out;

  // Each matching entry yields one reading for its own class and one more for every extra class.
  if (const auto* entries = lexicon_->find(to_turkish_lower(word))) {
    for (const SyntacticRootEntry& e : *entries) {
      InflectionalGroup g;
      g.pos = std::string(syntactic_tag(e.pos));
      if (e.pos == SyntacticPOS::NN) {
        set_nominal_features(g);
      } else if (e.pos == SyntacticPOS::VB) {
        g.set_feature("Polarity", "Pos");
        g.set_feature("PersonNumber", "A3sg");
      }
      // Only the entry's own class can mark a reading as proper (PROP). Extra-class readings are
      // always non-proper and carry features only for NN.
      out.emplace_back(std::string(word), e.text, g.pos, std::vector<InflectionalGroup>{g}, e.pos == SyntacticPOS::PROP);
      for (SyntacticPOS c : e.extra_classes) {
        InflectionalGroup x;
        x.pos = std::string(syntactic_tag(c));
        if (c == SyntacticPOS::NN) set_nominal_features(x);
        out.emplace_back(std::string(word), e.text, x.pos, std::vector<InflectionalGroup>{x}, false);
      }
    }
  }

  // Analyser readings are appended after the lexicon readings, and all of them keep the word as
  // given as their surface.
  for (const MorphParse& m : morphology_.analyze_or_guess(word)) out.push_back(syntactic_parse_of(word, m));

  // Sorting brings equal formatted strings together so that unique can drop the repeats.
  // stable_sort keeps the earlier of two equal readings first, so a lexicon reading survives over
  // an identical analyser reading.
  std::stable_sort(out.begin(), out.end(),
                   [](const SyntacticParse& a, const SyntacticParse& b) { return a.formatted < b.formatted; });
  auto last = std::unique(out.begin(), out.end(), [](const SyntacticParse& a, const SyntacticParse& b) {
    return a.formatted == b.formatted;
  });
  out.erase(last, out.end());
  return out;
}

}  // namespace selvo
