#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "parser/dependency_parser.h"
#include "selvo_engine.h"

namespace selvo {
namespace {

const TurkishDependencyParser& parser() {
  static const TurkishDependencyParser p;
  return p;
}

// A hand-made analysis: `pos` is the part of speech after the last suffix.
MorphParse reading(std::string form, PrimaryPos pos, std::vector<std::string> tags,
                   PrimaryPos primary = PrimaryPos::Unknown, SecondaryPos secondary = SecondaryPos::None) {
  MorphParse p;
  p.surface = form;
  p.lemma = form;
  p.root = form;
  p.pos = pos;
  p.primary_pos = primary == PrimaryPos::Unknown ? pos : primary;
  p.secondary_pos = secondary;
  p.morpheme_tags = std::move(tags);
  return p;
}

std::vector<std::pair<uint32_t, std::string>> arcs(const DependencyTree& t) {
  std::vector<std::pair<uint32_t, std::string>> out;
  for (const DependencyNode& n : t.nodes) out.emplace_back(n.head, n.deprel);
  return out;
}

// One root, every head inside the sentence, no cycle.
void expect_well_formed(const DependencyTree& t) {
  const size_t n = t.nodes.size();
  size_t roots = 0;
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(t.nodes[i].id, i + 1);
    ASSERT_LE(t.nodes[i].head, n);
    if (t.nodes[i].head == 0) ++roots;
    size_t at = i + 1, steps = 0;
    while (at != 0 && steps <= n) {
      at = t.nodes[at - 1].head;
      ++steps;
    }
    EXPECT_EQ(at, 0u) << "token " << i + 1 << " is on a cycle";
  }
  EXPECT_EQ(roots, 1u);
}

TEST(DependencyParser, EmptyAndSingleToken) {
  EXPECT_TRUE(parser().parse({}).nodes.empty());
  EXPECT_EQ(parser().parse({}).to_conllu(), "");
  DependencyTree one = parser().parse({"geldi"});
  ASSERT_EQ(one.nodes.size(), 1u);
  EXPECT_EQ(one.nodes[0].head, 0u);
  EXPECT_EQ(one.nodes[0].deprel, "root");
}

TEST(DependencyParser, RulesOnChosenAnalyses) {
  using P = PrimaryPos;
  // A third bare noun is an object; the determiner hangs on the noun after it.
  // 1 Bu(Det) 2 kitabı(Acc) 3 okuyan(PresPart, Adj) 4 çocuk 5 hızlı(Adj) 6 ve 7 Ali'nin(Gen) 8 evine(Dat)
  // 9 koşarak(AdvErek) 10 çok(Adv) 11 geldi(root) 12 mi(Q) 13 ?(Punc) 14 eyvah(Interj)
  std::vector<MorphParse> s = {
      reading("Bu", P::Det, {"Det"}),
      reading("kitabı", P::Noun, {"Noun", "A3sg", "Acc"}),
      reading("okuyan", P::Adj, {"Verb", "PresPart"}, P::Verb),
      reading("çocuk", P::Noun, {"Noun", "A3sg", "Nom"}),
      reading("hızlı", P::Adj, {"Adj"}),
      reading("ve", P::Conj, {"Conj"}),
      reading("Ali'nin", P::Noun, {"Noun", "A3sg", "Gen"}, P::Noun, SecondaryPos::ProperNoun),
      reading("evine", P::Noun, {"Noun", "P3sg", "Dat"}),
      reading("koşarak", P::Adv, {"Verb", "AdvErek"}, P::Verb),
      reading("çok", P::Adv, {"Adv"}),
      reading("geldi", P::Verb, {"Verb", "Past"}),
      reading("mi", P::Q, {"Q"}),
      reading("?", P::Punc, {"Punc"}),
      reading("eyvah", P::Interj, {"Interj"}),
  };
  DependencyTree t = parser().parse_analyses(s);
  const std::vector<std::pair<uint32_t, std::string>> expected = {
      {2, "det"},    {11, "obj"},  {4, "acl"},       {11, "obj"}, {11, "amod"}, {7, "cc"},    {8, "nmod:poss"},
      {11, "obl"},   {11, "advcl"}, {11, "advmod"}, {0, "root"},   {11, "aux:q"}, {11, "punct"}, {11, "dep"},
  };
  EXPECT_EQ(arcs(t), expected);
  const std::vector<std::string> upos = {"DET",  "NOUN", "VERB", "NOUN", "ADJ", "CCONJ", "PROPN",
                                         "NOUN", "VERB", "ADV",  "VERB", "AUX", "PUNCT", "INTJ"};
  for (size_t i = 0; i < upos.size(); ++i) EXPECT_EQ(t.nodes[i].upos, upos[i]) << i;
  EXPECT_EQ(t.nodes[2].xpos, "Verb");
  EXPECT_EQ(t.nodes[7].feats, "Noun|P3sg|Dat");
  expect_well_formed(t);
}

TEST(DependencyParser, NominalRelations) {
  using P = PrimaryPos;
  auto noun = [](const char* f, std::vector<std::string> tags) { return reading(f, P::Noun, std::move(tags)); };
  // A genitive before something other than a noun is nmod of the root; the
  // second bare noun is a subject only when the root is further on.
  DependencyTree t = parser().parse_analyses({noun("ev", {"Noun", "A3sg", "Nom"}), noun("araba", {"Noun", "A3sg", "Nom"}),
                                              noun("onun", {"Noun", "A3sg", "Gen"}), reading("geldi", P::Verb, {"Verb", "Past"}),
                                              noun("kalem", {"Noun", "A3sg", "Nom"})});
  EXPECT_EQ(arcs(t), (std::vector<std::pair<uint32_t, std::string>>{
                         {4, "nsubj"}, {4, "nsubj"}, {4, "nmod"}, {0, "root"}, {4, "obj"}}));
  // A copula makes the root; a later adjective still attaches to it.
  t = parser().parse_analyses({noun("ev", {"Noun", "A3sg", "Nom"}), noun("büyüktür", {"Noun", "A3sg", "CopPres3sg"}),
                               reading("güzel", P::Adj, {"Adj"})});
  EXPECT_EQ(arcs(t), (std::vector<std::pair<uint32_t, std::string>>{{2, "nsubj"}, {0, "root"}, {2, "amod"}}));
  // While on a noun that was not made a verb is no verbal form.
  EXPECT_EQ(universal_pos(reading("evdeyken", P::Noun, {"Noun", "Loc", "While"})), "NOUN");
  EXPECT_EQ(universal_pos(reading("gelirken", P::Adv, {"Verb", "Aor", "While"}, P::Verb)), "VERB");
  // A renominalising suffix after the verbal form ends it.
  EXPECT_EQ(universal_pos(reading("okumalık", P::Noun, {"Verb", "Inf", "Ness"}, P::Verb)), "NOUN");
}

TEST(DependencyParser, RootOfASentenceWithoutVerb) {
  // The last token that is neither punctuation nor a particle: never the
  // full stop, and a trailing question particle hangs on the word before.
  DependencyTree t = parser().parse({"Ev", "büyük", "mü", "?"});
  EXPECT_EQ(arcs(t), (std::vector<std::pair<uint32_t, std::string>>{
                         {2, "nsubj"}, {0, "root"}, {2, "aux:q"}, {2, "punct"}}));
  EXPECT_EQ(t.nodes[3].upos, "PUNCT");
  EXPECT_EQ(t.nodes[3].xpos, "Punc");
  t = parser().parse({".", "!"});
  EXPECT_EQ(arcs(t), (std::vector<std::pair<uint32_t, std::string>>{{2, "punct"}, {0, "root"}}));
  expect_well_formed(parser().parse({"mi"}));
}

TEST(DependencyParser, PunctuationHeadsNothing) {
  using P = PrimaryPos;
  // A conjunction before punctuation hangs on the word after it, or on the
  // root when no word follows.
  DependencyTree t = parser().parse_analyses({reading("Ali", P::Noun, {"Noun", "A3sg", "Nom"}), reading("ve", P::Conj, {"Conj"}),
                                              reading(",", P::Punc, {"Punc"}), reading("Veli", P::Noun, {"Noun", "A3sg", "Nom"}),
                                              reading("geldi", P::Verb, {"Verb", "Past"}), reading("ama", P::Conj, {"Conj"}),
                                              reading(".", P::Punc, {"Punc"})});
  EXPECT_EQ(arcs(t), (std::vector<std::pair<uint32_t, std::string>>{
                         {5, "nsubj"}, {4, "cc"}, {5, "punct"}, {5, "obj"}, {0, "root"}, {5, "cc"}, {5, "punct"}}));
}

TEST(DependencyParser, CyclesAreBroken) {
  // "ve" points at the next token and the particle at the one before it.
  DependencyTree t = parser().parse({"Ali", "ve", "mi", "geldi"});
  expect_well_formed(t);
  EXPECT_EQ(t.nodes[1].deprel, "cc");
  EXPECT_EQ(t.nodes[1].head, 4u);
  EXPECT_EQ(t.nodes[2].head, 2u);
  // A long chain of conjunctions ending in a particle.
  std::vector<std::string> tokens(2000, "ve");
  tokens.push_back("mi");
  tokens.push_back("geldi");
  expect_well_formed(parser().parse(tokens));
}

TEST(DependencyParser, ConllU) {
  DependencyTree t = parser().parse({"Ali", "evlerde", "kaldı", "."});
  const std::string text = t.to_conllu();
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.find("2\tevlerde\tev\tNOUN\tNoun\tNoun|A3pl|Loc\t3\tobl\t_\t_"), std::string::npos) << text;
  // Columns stay ten whatever a token holds.
  DependencyTree odd = parser().parse({"a\tb", "", "c\nd"});
  const std::string lines = odd.to_conllu();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\t'), 27);
  EXPECT_NE(lines.find("2\t_\t_\t"), std::string::npos) << lines;
}

TEST(SelvoEngine, Documents) {
  const SelvoEngine engine;
  EXPECT_EQ(engine.analyze_document("").to_json().value(), R"({"text":"","sentences":[]})");
  EXPECT_EQ(engine.analyze_document(" \n ").to_json().value(), "{\"text\":\" \\n \",\"sentences\":[]}");

  TurkishAnalysisDoc doc = engine.analyze_document("  Ali geldi. Kim bu xyzq?  ");
  ASSERT_EQ(doc.sentences.size(), 2u);
  EXPECT_EQ(doc.sentences[0].text, "Ali geldi.");
  EXPECT_EQ(doc.sentences[0].tokens, (std::vector<std::string>{"Ali", "geldi", "."}));
  EXPECT_EQ(doc.sentences[1].tokens, (std::vector<std::string>{"Kim", "bu", "xyzq", "?"}));
  for (const TurkishSentenceDoc& s : doc.sentences) {
    ASSERT_EQ(s.parses.size(), s.tokens.size());
    ASSERT_EQ(s.dependency_tree.nodes.size(), s.tokens.size());
    // The tree is the one a parser of its own builds from the tokens.
    EXPECT_EQ(s.dependency_tree, parser().parse(s.tokens));
    expect_well_formed(s.dependency_tree);
  }
  EXPECT_EQ(doc.sentences[1].parses[2].formatted, "[xyzq:Unk]");
  EXPECT_EQ(doc.sentences[1].parses[2].score, 0.0f);

  const std::string json = doc.to_json().value();
  EXPECT_EQ(json.rfind("{\"text\":\"  Ali geldi. Kim bu xyzq?  \",\"sentences\":[{\"text\":\"Ali geldi.\",\"tokens\":", 0), 0u);
  EXPECT_NE(json.find("\"dependency_tree\":{\"nodes\":[{\"id\":1,\"form\":\"Ali\",\"lemma\":"), std::string::npos);
  EXPECT_EQ(json.find(", "), std::string::npos);
  EXPECT_EQ(json.find(": "), std::string::npos);
}

TEST(SelvoEngine, InvalidUtf8IsAJsonError) {
  const SelvoEngine engine;
  auto r = engine.analyze_document("ev \xff geldi").to_json();
  EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace selvo
