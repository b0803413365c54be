#include "parser/dependency_parser.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "morphology/morphotactics.h"
#include "util/json_writer.h"
#include "util/utf8.h"

namespace selvo {

namespace {

constexpr std::string_view kVerbalForms[] = {"Inf",     "ActN",     "AdvIp",    "While",   "Manner",
                                             "FutPart", "AdvErek",  "AdvInce",  "PresPart", "PastPart",
                                             "SinceDoingSo", "WithoutHavingDoneSo"};
constexpr std::string_view kRenominalising[] = {"Agt", "Dim", "Ness", "With", "DevN", "DevGi", "DevGin", "DevGen",
                                                "Without"};
constexpr std::string_view kVerbalising[] = {"CausVerb", "NounToVerb", "BecomeVerb"};

template <size_t N>
bool in(std::string_view tag, const std::string_view (&set)[N]) {
  return std::find(std::begin(set), std::end(set), tag) != std::end(set);
}

bool has_tag(const MorphParse& p, std::string_view tag) {
  return std::find(p.morpheme_tags.begin(), p.morpheme_tags.end(), tag) != p.morpheme_tags.end();
}

bool has_copula_tag(const MorphParse& p) {
  for (const std::string& t : p.morpheme_tags) {
    if (t.size() >= 3 && t.starts_with("Cop")) return true;
  }
  return false;
}

// The verbal form of an analysis: its last verbal-form tag, unless a
// renominalising tag follows it, or it is While on a word that is no verb
// and was not made one.
std::optional<std::string_view> verbal_form(const MorphParse& p) {
  const auto& tags = p.morpheme_tags;
  size_t found = tags.size();
  for (size_t i = tags.size(); i-- > 0;) {
    if (in(tags[i], kVerbalForms)) {
      found = i;
      break;
    }
  }
  if (found == tags.size()) return std::nullopt;
  for (size_t i = found + 1; i < tags.size(); ++i) {
    if (in(tags[i], kRenominalising)) return std::nullopt;
  }
  if (tags[found] == "While" && p.primary_pos != PrimaryPos::Verb) {
    bool verbalised = std::any_of(tags.begin(), tags.end(), [](const std::string& t) { return in(t, kVerbalising); });
    if (!verbalised) return std::nullopt;
  }
  return std::string_view(tags[found]);
}

// A token made only of punctuation characters (. , ; : ! ? ... " ( ) - ...).
bool is_punctuation_token(std::string_view token) {
  if (token.empty()) return false;
  size_t i = 0;
  while (i < token.size()) {
    char32_t c = utf8::next(token, i);
    if (!u_ispunct(static_cast<UChar32>(c))) return false;
  }
  return true;
}

// The analysis the parser works on: the disambiguator's choice, except that
// punctuation without a reading reads as Punc.
MorphParse working_analysis(const MorphParse& chosen) {
  if (chosen.primary_pos != PrimaryPos::Unknown || !is_punctuation_token(chosen.surface)) return chosen;
  MorphParse p = chosen;
  p.primary_pos = PrimaryPos::Punc;
  p.pos = PrimaryPos::Punc;
  p.morpheme_tags = {std::string(short_tag(PrimaryPos::Punc))};
  p.formatted = format_parse(p.lemma, p.primary_pos, p.root, p.morpheme_tags);
  return p;
}

std::string join_tags(const std::vector<std::string>& tags) {
  std::string out;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (i) out += '|';
    out += tags[i];
  }
  return out;
}

// A CoNLL-U column: tabs and line breaks become spaces, nothing becomes "_".
void append_column(std::string& out, std::string_view value) {
  if (value.empty()) {
    out += '_';
    return;
  }
  for (char c : value) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

std::string universal_pos(const MorphParse& p) {
  if (verbal_form(p)) return "VERB";
  switch (p.pos) {
    case PrimaryPos::Noun: return p.secondary_pos == SecondaryPos::ProperNoun ? "PROPN" : "NOUN";
    case PrimaryPos::Verb: return "VERB";
    case PrimaryPos::Adj: return "ADJ";
    case PrimaryPos::Adv: return "ADV";
    case PrimaryPos::Pron: return "PRON";
    case PrimaryPos::Num: return "NUM";
    case PrimaryPos::Conj: return "CCONJ";
    case PrimaryPos::Postp: return "ADP";
    case PrimaryPos::Interj: return "INTJ";
    case PrimaryPos::Q: return "AUX";
    case PrimaryPos::Punc: return "PUNCT";
    case PrimaryPos::Det: return "DET";
    case PrimaryPos::Dup:
    case PrimaryPos::Unknown:
      break;
  }
  return "X";
}

std::string DependencyTree::to_conllu() const {
  std::string out;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const DependencyNode& n = nodes[i];
    if (i) out += '\n';
    out += std::to_string(n.id);
    out += '\t';
    append_column(out, n.form);
    out += '\t';
    append_column(out, n.lemma);
    out += '\t';
    append_column(out, n.upos);
    out += '\t';
    append_column(out, n.xpos);
    out += '\t';
    append_column(out, n.feats);
    out += '\t';
    out += std::to_string(n.head);
    out += '\t';
    append_column(out, n.deprel);
    out += "\t_\t_";
  }
  return out;
}

void DependencyTree::write_json(JsonWriter& w) const {
  w.begin_object();
  w.key("nodes").begin_array();
  for (const DependencyNode& n : nodes) {
    w.begin_object();
    w.key("id").value(static_cast<uint64_t>(n.id));
    w.key("form").value(n.form);
    w.key("lemma").value(n.lemma);
    w.key("upos").value(n.upos);
    w.key("xpos").value(n.xpos);
    w.key("feats").value(n.feats);
    w.key("head").value(static_cast<uint64_t>(n.head));
    w.key("deprel").value(n.deprel);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

DependencyTree TurkishDependencyParser::parse(const std::vector<std::string>& tokens) const {
  if (tokens.empty()) return {};
  return parse_analyses(disambiguator_.disambiguate(tokens));
}

DependencyTree TurkishDependencyParser::parse_analyses(const std::vector<MorphParse>& chosen) const {
  DependencyTree tree;
  const size_t n = chosen.size();
  if (n == 0) return tree;

  std::vector<MorphParse> a;
  a.reserve(n);
  for (const MorphParse& c : chosen) a.push_back(working_analysis(c));

  // The root: the last verbal token (a verb, or a word with a copula),
  // question particles passed over; failing that the last token that is
  // neither punctuation nor a particle; failing that the last token.
  size_t r = n;
  for (size_t i = n; i-- > 0;) {
    if (a[i].pos == PrimaryPos::Q) continue;
    if (a[i].pos == PrimaryPos::Verb || has_copula_tag(a[i])) {
      r = i;
      break;
    }
  }
  if (r == n) {
    for (size_t i = n; i-- > 0;) {
      if (a[i].pos != PrimaryPos::Q && a[i].pos != PrimaryPos::Punc) {
        r = i;
        break;
      }
    }
  }
  if (r == n) r = n - 1;
  const uint32_t root_id = static_cast<uint32_t>(r + 1);

  tree.nodes.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const MorphParse& p = a[i];
    DependencyNode& node = tree.nodes[i];
    node.id = static_cast<uint32_t>(i + 1);
    node.form = p.surface;
    node.lemma = p.lemma;
    node.upos = universal_pos(p);
    node.xpos = std::string(short_tag(p.primary_pos));
    node.feats = join_tags(p.morpheme_tags);

    const std::optional<std::string_view> form = verbal_form(p);
    const bool next_is_noun = i + 1 < n && a[i + 1].pos == PrimaryPos::Noun;
    const uint32_t next_id = static_cast<uint32_t>(i + 2);
    auto set = [&](std::string_view rel, uint32_t head) {
      node.deprel = std::string(rel);
      node.head = head;
    };

    if (i == r) {
      set("root", 0);
    } else if (p.pos == PrimaryPos::Q) {
      set("aux:q", i == 0 ? root_id : static_cast<uint32_t>(i));
    } else if (p.pos == PrimaryPos::Punc) {
      set("punct", root_id);
    } else if (form && (*form == "AdvIp" || *form == "While" || *form == "AdvErek" || *form == "AdvInce" ||
                        *form == "SinceDoingSo" || *form == "WithoutHavingDoneSo")) {
      set("advcl", root_id);
    } else if (form && (*form == "FutPart" || *form == "PresPart" || *form == "PastPart") &&
               p.pos == PrimaryPos::Adj && next_is_noun) {
      set("acl", next_id);
    } else if (p.pos == PrimaryPos::Noun || p.pos == PrimaryPos::Pron) {
      if (has_tag(p, "Acc")) {
        set("obj", root_id);
      } else if (has_tag(p, "Dat") || has_tag(p, "Loc") || has_tag(p, "Abl") || has_tag(p, "Ins")) {
        set("obl", root_id);
      } else if (has_tag(p, "Gen")) {
        if (next_is_noun) {
          set("nmod:poss", next_id);
        } else {
          set("nmod", root_id);
        }
      } else if (i == 0 || (i == 1 && r >= 2)) {
        set("nsubj", root_id);
      } else {
        set("obj", root_id);
      }
    } else if (p.pos == PrimaryPos::Adj) {
      set("amod", next_is_noun ? next_id : root_id);
    } else if (p.pos == PrimaryPos::Adv) {
      set("advmod", root_id);
    } else if (p.pos == PrimaryPos::Conj) {
      // On the next word; punctuation between them is passed over, since
      // punctuation heads nothing.
      size_t j = i + 1;
      while (j < n && a[j].pos == PrimaryPos::Punc) ++j;
      set("cc", j < n ? static_cast<uint32_t>(j + 1) : root_id);
    } else if (p.pos == PrimaryPos::Det) {
      set("det", next_is_noun ? next_id : root_id);
    } else {
      set("dep", root_id);
    }
  }

  // Heads point one step left (a particle) or right (modifiers, a
  // conjunction), so a cycle can only be neighbours pointing at each other
  // ("ve mi"). Each token is walked up once: a walk that meets a token of
  // its own path has found a cycle, which is broken at its first token.
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<uint8_t> state(n, kUnseen);
  std::vector<size_t> path;
  for (size_t start = 0; start < n; ++start) {
    path.clear();
    size_t at = start;
    while (state[at] == kUnseen) {
      state[at] = kOnPath;
      path.push_back(at);
      if (tree.nodes[at].head == 0) break;
      at = tree.nodes[at].head - 1;
    }
    if (state[at] == kOnPath && tree.nodes[at].head != 0) {
      // `at` is on the path and its head chain led back to it.
      size_t first = at;
      for (size_t k = path.size(); k-- > 0 && path[k] != at;) first = std::min(first, path[k]);
      tree.nodes[first].head = root_id;
    }
    for (size_t k : path) state[k] = kDone;
  }
  return tree;
}

}  // namespace selvo
