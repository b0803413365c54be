/*
 * Holds the suffix graph as one static table of rows, each a source state, a suffix type, a target
 * state and the written forms of that suffix, plus the lookups consulted along the way: tag texts
 * by enum index, the start states of a root, which suffixes a part of speech or depth admits, how
 * a suffix changes the part of speech, and which passive forms fit the preceding letter. The
 * constructor copies the rows in table order into transitions, files each under its source state
 * and records the set of first bytes its forms can start with, so a search can pass over a
 * transition whose forms cannot match the next byte. shared() builds one instance for the whole
 * process on first use.
 */
#include "morphology/morphotactics.h"

#include <initializer_list>

#include "phonology/alphabet.h"
#include "util/utf8.h"

namespace selvo {

namespace {

// Indexed by the numeric value of SuffixType, so the order must follow the enum's declaration, and
// kSuffixTypeCount fixes the size. tag() returns entries from here. A3pl occurs at two indices, so
// a tag text does not always name a single suffix type.
constexpr std::string_view kSuffixTags[kSuffixTypeCount] = {
    "A3pl", "P1sg", "P2sg", "P3sg", "P1pl", "P2pl", "P3pl", "Nom", "Acc", "Dat", "Loc", "Abl",
    "Gen", "Ins", "Equ", "RelClitic", "QuesClitic", "Dim", "CopPres1sg", "CopPres2sg",
    "CopPres3sg", "CopPres1pl", "CopPres2pl", "CopPres3pl", "CopPast", "CopEvid", "CopCond",
    "Neg", "Abil", "NegAbil", "Past", "Evid", "Prog", "Aor", "Fut", "Nec", "Opt", "Cond",
    "A1sg", "A2sg", "A3sg", "A1pl", "A2pl", "A3pl", "Ness", "With", "Without", "Agt",
    "NounToVerb", "BecomeVerb", "CausVerb", "Inf", "ActN", "Manner", "DevN", "DevGi", "DevGin",
    "DevGen", "PresPart", "PastPart", "FutPart", "AdvErek", "AdvInce", "AdvIp", "Caus", "Pass",
    "While", "SinceDoingSo", "WithoutHavingDoneSo", "Ly", "Related", "Imp",
};

// Indexed by PrimaryPos in the same way; short_tag() returns these texts.
constexpr std::string_view kPosTags[kPrimaryPosCount] = {
    "Noun", "Verb", "Adj", "Adv", "Pron", "Num", "Conj", "Postp", "Interj", "Q", "Punc", "Dup", "Unk", "Det",
};

using S = MorphState;
using T = SuffixType;

// One row of the table. A source state and suffix may occur in several rows with other forms or
// another target. For example, DerivedAdjective + A3pl leads both to AfterPlural and to
// NominalRoot, so the graph holds both continuations.
struct Row {
  // The state the suffix attaches in; the constructor files the row under this state in leaving_.
  S from;
  // The suffix type; tag() gives its text, and suffix_allowed, pos_after and surface_allowed
  // decide on it.
  T suffix;
  // The rows filed under this state are the candidates for the next suffix.
  S to;
  // The written spellings of the suffix, with harmony variants and buffer-letter variants side by
  // side. Acc from NominalRoot lists ı i u ü and yı yi yu yü, and from AfterPossessive nı ni nu nü
  // (kitabını). A form ending in ğ (lığ, eceğ, diğ) is a k-final suffix as written before a vowel,
  // as in sağlığı. An empty string is a step that writes nothing, used to enter Imperative and
  // NegativeAorist.
  std::initializer_list<const char*> forms;
};

// The transitions in the order the analyser tries them.
const Row kRows[] = {
    {S::NominalRoot, T::Dim, S::NominalRoot, {"cik", "cık", "cuk", "cük", "çik", "çık", "çuk", "çük", "ıcık", "icik", "ucuk", "ücük"}},
    {S::NominalRoot, T::A3pl, S::AfterPlural, {"lar", "ler"}},
    {S::NominalRoot, T::P1sg, S::AfterPossessive, {"m", "ım", "im", "um", "üm"}},
    {S::NominalRoot, T::P2sg, S::AfterPossessive, {"n", "ın", "in", "un", "ün"}},
    {S::NominalRoot, T::P3sg, S::AfterPossessive, {"ı", "i", "u", "ü", "sı", "si", "su", "sü"}},
    {S::NominalRoot, T::P1pl, S::AfterPossessive, {"mız", "miz", "muz", "müz", "ımız", "imiz", "umuz", "ümüz"}},
    {S::NominalRoot, T::P2pl, S::AfterPossessive, {"nız", "niz", "nuz", "nüz", "ınız", "iniz", "unuz", "ünüz"}},
    {S::NominalRoot, T::P3pl, S::AfterPossessive, {"ları", "leri"}},
    {S::AfterPlural, T::P1sg, S::AfterPossessive, {"ım", "im"}},
    {S::AfterPlural, T::P2sg, S::AfterPossessive, {"in", "ın"}},
    {S::AfterPlural, T::P3sg, S::AfterPossessive, {"i", "ı"}},
    {S::AfterPlural, T::P1pl, S::AfterPossessive, {"imiz", "ımız"}},
    {S::AfterPlural, T::P2pl, S::AfterPossessive, {"iniz", "ınız"}},
    {S::NominalRoot, T::Acc, S::AfterCase, {"ı", "i", "u", "ü", "yı", "yi", "yu", "yü"}},
    {S::AfterPlural, T::Acc, S::AfterCase, {"ı", "i"}},
    {S::AfterPossessive, T::Acc, S::AfterCase, {"ı", "i", "u", "ü", "nı", "ni", "nu", "nü"}},
    {S::NominalRoot, T::Dat, S::AfterCase, {"a", "e", "ya", "ye"}},
    {S::AfterPlural, T::Dat, S::AfterCase, {"a", "e"}},
    {S::AfterPossessive, T::Dat, S::AfterCase, {"a", "e", "na", "ne"}},
    {S::NominalRoot, T::Loc, S::AfterCase, {"da", "de", "ta", "te"}},
    {S::AfterPlural, T::Loc, S::AfterCase, {"da", "de"}},
    {S::AfterPossessive, T::Loc, S::AfterCase, {"da", "de", "nda", "nde"}},
    {S::NominalRoot, T::Abl, S::AfterCase, {"dan", "den", "tan", "ten"}},
    {S::AfterPlural, T::Abl, S::AfterCase, {"dan", "den"}},
    {S::AfterPossessive, T::Abl, S::AfterCase, {"dan", "den", "ndan", "nden"}},
    {S::NominalRoot, T::Gen, S::AfterCase, {"ın", "in", "un", "ün", "nın", "nin", "nun", "nün"}},
    {S::AfterPlural, T::Gen, S::AfterCase, {"ın", "in"}},
    {S::AfterPossessive, T::Gen, S::AfterCase, {"ın", "in", "un", "ün", "nın", "nin", "nun", "nün"}},
    {S::NominalRoot, T::Ins, S::AfterCase, {"la", "le", "yla", "yle"}},
    {S::AfterPlural, T::Ins, S::AfterCase, {"la", "le"}},
    {S::AfterPossessive, T::Ins, S::AfterCase, {"la", "le", "yla", "yle"}},
    {S::AfterCase, T::RelClitic, S::NominalRoot, {"ki", "kü"}},
    {S::NominalRoot, T::RelClitic, S::NominalRoot, {"ki", "kü"}},
    {S::NominalRoot, T::CopPres3sg, S::AfterCopula, {"dır", "dir", "dur", "dür", "tır", "tir", "tur", "tür"}},
    {S::AfterCase, T::CopPres3sg, S::AfterCopula, {"dır", "dir", "dur", "dür"}},
    {S::NominalRoot, T::CopPast, S::AfterCopula, {"dı", "di", "du", "dü", "tı", "ti", "tu", "tü", "ydı", "ydi", "ydu", "ydü"}},
    {S::NominalRoot, T::Ness, S::DerivedNoun, {"lık", "lik", "luk", "lük", "lığ", "liğ", "luğ", "lüğ"}},
    {S::DerivedNoun, T::Ness, S::NominalRoot, {"lık", "lik", "luk", "lük", "lığ", "liğ", "luğ", "lüğ"}},
    {S::NominalRoot, T::Agt, S::DerivedNoun, {"cı", "ci", "cu", "cü", "çı", "çi", "çu", "çü"}},
    {S::DerivedNoun, T::Agt, S::DerivedNoun, {"cı", "ci", "cu", "cü", "çı", "çi", "çu", "çü"}},
    {S::DerivedNoun, T::Dat, S::AfterCase, {"e", "a", "ye", "ya"}},
    {S::DerivedNoun, T::Loc, S::AfterCase, {"de", "da", "te", "ta"}},
    {S::DerivedNoun, T::Abl, S::AfterCase, {"den", "dan", "ten", "tan"}},
    {S::DerivedNoun, T::Acc, S::AfterCase, {"i", "ı", "u", "ü", "yi", "yı", "yu", "yü"}},
    {S::DerivedNoun, T::Gen, S::AfterCase, {"in", "ın", "un", "ün", "nin", "nın", "nun", "nün"}},
    {S::DerivedNoun, T::A3pl, S::AfterPlural, {"ler", "lar"}},
    {S::NominalRoot, T::With, S::DerivedAdjective, {"lı", "li", "lu", "lü"}},
    {S::NominalRoot, T::Without, S::DerivedAdjective, {"sız", "siz", "suz", "süz"}},
    {S::NominalRoot, T::NounToVerb, S::VerbalRoot, {"le", "la"}},
    {S::NominalRoot, T::BecomeVerb, S::VerbalRoot, {"leş", "laş"}},
    {S::DerivedAdjective, T::BecomeVerb, S::VerbalRoot, {"leş", "laş"}},
    {S::NominalRoot, T::CausVerb, S::VerbalRoot, {"lendir", "landır"}},
    {S::VerbalRoot, T::Abil, S::AfterAbility, {"ebil", "abil", "yebil", "yabil"}},
    {S::AfterAbility, T::Prog, S::AfterTense, {"iyor", "ıyor", "uyor", "üyor", "yor", "mekte", "makta"}},
    {S::AfterAbility, T::Aor, S::AfterTense, {"ir", "ır", "ur", "ür", "er", "ar"}},
    {S::AfterAbility, T::Fut, S::AfterTense, {"ecek", "acak"}},
    {S::AfterAbility, T::Past, S::AfterTense, {"di", "dı", "du", "dü"}},
    {S::VerbalRoot, T::Pass, S::VerbalRoot, {"il", "ıl", "ul", "ül", "in", "ın", "un", "ün", "nil", "nıl"}},
    {S::VerbalRoot, T::Caus, S::VerbalRoot, {"dir", "dır", "dur", "dür", "tir", "tır", "tur", "tür", "t", "it", "ıt", "ut", "üt"}},
    {S::VerbalRoot, T::Neg, S::AfterNegation, {"me", "ma", "mi", "mı", "mu", "mü"}},
    {S::VerbalRoot, T::NegAbil, S::AfterNegation, {"eme", "ama", "yeme", "yama", "yemi", "yamı", "emi", "amı"}},
    {S::AfterAbility, T::Neg, S::AfterNegation, {"me", "ma", "mi", "mı", "mu", "mü"}},
    {S::VerbalRoot, T::Past, S::AfterTense, {"di", "dı", "du", "dü", "ti", "tı", "tu", "tü"}},
    {S::AfterNegation, T::Past, S::AfterTense, {"di", "dı", "du", "dü"}},
    {S::VerbalRoot, T::Evid, S::AfterTense, {"miş", "mış", "muş", "müş"}},
    {S::AfterNegation, T::Evid, S::AfterTense, {"miş", "mış", "muş", "müş"}},
    {S::VerbalRoot, T::Prog, S::AfterTense, {"iyor", "ıyor", "uyor", "üyor", "yor", "mekte", "makta"}},
    {S::AfterNegation, T::Prog, S::AfterTense, {"yor", "mıyor", "miyor", "muyor", "müyor"}},
    {S::VerbalRoot, T::Fut, S::AfterTense, {"ecek", "acak", "yecek", "yacak", "eceğ", "acağ", "yeceğ", "yacağ"}},
    {S::AfterNegation, T::Fut, S::AfterTense, {"yecek", "yacak", "yeceğ", "yacağ"}},
    {S::VerbalRoot, T::Aor, S::AfterTense, {"r", "ar", "er", "ır", "ir", "ur", "ür"}},
    {S::AfterNegation, T::Aor, S::AfterTense, {"z", "mez", "maz"}},
    {S::VerbalRoot, T::Nec, S::AfterTense, {"meli", "malı"}},
    {S::VerbalRoot, T::Opt, S::AfterTense, {"e", "a", "ye", "ya"}},
    {S::VerbalRoot, T::Cond, S::AfterTense, {"se", "sa"}},
    {S::AfterTense, T::A1sg, S::AfterPerson, {"m", "ım", "im", "um", "üm", "yım", "yim", "yum", "yüm"}},
    {S::AfterTense, T::A2sg, S::AfterPerson, {"n", "sın", "sin", "sun", "sün"}},
    {S::AfterTense, T::A1pl, S::AfterPerson, {"k", "ız", "iz", "uz", "üz", "yız", "yiz", "yuz", "yüz"}},
    {S::AfterTense, T::A2pl, S::AfterPerson, {"nız", "niz", "nuz", "nüz", "sınız", "siniz", "sunuz", "sünüz"}},
    {S::AfterTense, T::VA3pl, S::AfterPerson, {"ler", "lar"}},
    {S::VerbalRoot, T::Inf, S::NominalRoot, {"mek", "mak"}},
    {S::VerbalRoot, T::ActN, S::NominalRoot, {"me", "ma"}},
    {S::VerbalRoot, T::Manner, S::NominalRoot, {"iş", "ış", "uş", "üş", "yiş", "yış", "yuş", "yüş"}},
    {S::VerbalRoot, T::DevN, S::NominalRoot, {"im", "ım", "um", "üm"}},
    {S::VerbalRoot, T::DevGi, S::NominalRoot, {"gi", "gı", "gu", "gü", "ki", "kı", "ku", "kü"}},
    {S::VerbalRoot, T::DevGin, S::DerivedAdjective, {"gin", "gın", "gun", "gün", "kin", "kın", "kun", "kün"}},
    {S::VerbalRoot, T::DevGen, S::DerivedAdjective, {"gen", "gan", "ken", "kan"}},
    {S::VerbalRoot, T::PresPart, S::DerivedAdjective, {"en", "an", "yen", "yan"}},
    {S::AfterNegation, T::PresPart, S::DerivedAdjective, {"yen", "yan", "en", "an"}},
    {S::DerivedAdjective, T::A3pl, S::AfterPlural, {"lar", "ler"}},
    {S::DerivedAdjective, T::A3pl, S::NominalRoot, {"lar", "ler"}},
    {S::VerbalRoot, T::PastPart, S::DerivedAdjective, {"dik", "dık", "duk", "dük", "tik", "tık", "tuk", "tük", "diğ", "dığ", "duğ", "düğ", "tiğ", "tığ", "tuğ", "tüğ"}},
    {S::DerivedAdjective, T::P1sg, S::AfterPossessive, {"im", "ım", "um", "üm"}},
    {S::DerivedAdjective, T::P2sg, S::AfterPossessive, {"in", "ın", "un", "ün"}},
    {S::DerivedAdjective, T::P3sg, S::AfterPossessive, {"i", "ı", "u", "ü"}},
    {S::DerivedAdjective, T::P1pl, S::AfterPossessive, {"imiz", "ımız", "umuz", "ümüz"}},
    {S::DerivedAdjective, T::P2pl, S::AfterPossessive, {"iniz", "ınız", "unuz", "ünüz"}},
    {S::DerivedAdjective, T::P3pl, S::AfterPossessive, {"leri", "ları"}},
    {S::DerivedAdjective, T::Loc, S::AfterCase, {"de", "da", "te", "ta"}},
    {S::DerivedAdjective, T::Abl, S::AfterCase, {"tan", "ten", "dan", "den"}},
    {S::AfterTense, T::CopPres3sg, S::AfterCopula, {"dur", "dür", "dır", "dir", "tur", "tür", "tır", "tir"}},
    {S::AfterTense, T::CopPast, S::AfterCopula, {"du", "dü", "dı", "di", "tu", "tü", "tı", "ti", "ydu", "ydi", "ydı", "ydü"}},
    {S::AfterTense, T::CopEvid, S::AfterEvidentialCopula, {"muş", "müş", "mış", "miş"}},
    {S::AfterCopula, T::VA3pl, S::AfterPerson, {"lar", "ler"}},
    {S::AfterCopula, T::A1sg, S::AfterPerson, {"m"}},
    {S::AfterCopula, T::A1pl, S::AfterPerson, {"k"}},
    {S::VerbalRoot, T::Pass, S::VerbalRoot, {"ıl", "il", "ul", "ül", "ın", "in", "un", "ün", "n"}},
    {S::VerbalRoot, T::Caus, S::VerbalRoot, {"dır", "dir", "dur", "dür", "tır", "tir", "tur", "tür", "t", "ıt", "it", "ut", "üt"}},
    {S::VerbalRoot, T::AdvErek, S::AfterConverb, {"erek", "arak", "yerek", "yarak"}},
    {S::VerbalRoot, T::AdvInce, S::AfterConverb, {"ince", "ınca", "ünce", "unca", "yince", "yınca", "yünce", "yunca"}},
    {S::VerbalRoot, T::AdvIp, S::AfterConverb, {"ip", "ıp", "up", "üp", "yip", "yıp", "yup", "yüp"}},

    // ---- Paths the core table lacks, tried after it. ----
    // The abilitive before the future, participles, verbal nouns, moods
    // and converbs (yapabileceğim, edebileceği, oturabilmek, yapabilmiş).
    {S::AfterAbility, T::Fut, S::AfterTense, {"eceğ", "acağ"}},
    {S::AfterAbility, T::FutPart, S::DerivedAdjective, {"ecek", "acak", "eceğ", "acağ"}},
    {S::AfterAbility, T::PastPart, S::DerivedAdjective, {"dik", "dık", "duk", "dük", "diğ", "dığ", "duğ", "düğ"}},
    {S::AfterAbility, T::PresPart, S::DerivedAdjective, {"en", "an"}},
    {S::AfterAbility, T::Inf, S::NominalRoot, {"mek", "mak"}},
    {S::AfterAbility, T::ActN, S::NominalRoot, {"me", "ma"}},
    {S::AfterAbility, T::Evid, S::AfterTense, {"miş", "mış"}},
    {S::AfterAbility, T::Nec, S::AfterTense, {"meli", "malı"}},
    {S::AfterAbility, T::Cond, S::AfterTense, {"se", "sa"}},
    {S::AfterAbility, T::Opt, S::AfterTense, {"e", "a"}},
    {S::AfterAbility, T::AdvErek, S::AfterConverb, {"erek", "arak"}},
    {S::AfterAbility, T::AdvIp, S::AfterConverb, {"ip", "ıp"}},
    {S::AfterAbility, T::AdvInce, S::AfterConverb, {"ince", "ınca"}},
    {S::AfterAbility, T::Imp, S::Imperative, {""}},
    // After the negative (olmadığını, yapmamalısın, olmasaydı, gelmemek,
    // söyleyemem, gelmeyen, gelmesin).
    {S::AfterNegation, T::PastPart, S::DerivedAdjective, {"dik", "dık", "duk", "dük", "diğ", "dığ", "duğ", "düğ"}},
    {S::AfterNegation, T::FutPart, S::DerivedAdjective, {"yecek", "yacak", "yeceğ", "yacağ"}},
    {S::AfterNegation, T::Inf, S::NominalRoot, {"mek", "mak"}},
    {S::AfterNegation, T::ActN, S::NominalRoot, {"me", "ma"}},
    {S::AfterNegation, T::Nec, S::AfterTense, {"meli", "malı"}},
    {S::AfterNegation, T::Cond, S::AfterTense, {"se", "sa"}},
    {S::AfterNegation, T::Opt, S::AfterTense, {"ye", "ya"}},
    {S::AfterNegation, T::AdvErek, S::AfterConverb, {"yerek", "yarak"}},
    {S::AfterNegation, T::AdvIp, S::AfterConverb, {"yip", "yıp", "yup", "yüp"}},
    {S::AfterNegation, T::AdvInce, S::AfterConverb, {"yince", "yınca", "yünce", "yunca"}},
    {S::AfterNegation, T::Aor, S::NegativeAorist, {""}},
    {S::NegativeAorist, T::A1sg, S::AfterPerson, {"m"}},
    {S::NegativeAorist, T::A1pl, S::AfterPerson, {"yiz", "yız"}},
    {S::AfterNegation, T::Imp, S::Imperative, {""}},
    // The imperative's persons (gelsin, gelin, gelsinler).
    {S::VerbalRoot, T::Imp, S::Imperative, {""}},
    {S::Imperative, T::A3sg, S::AfterPerson, {"sin", "sın", "sun", "sün"}},
    {S::Imperative, T::A2pl, S::AfterPerson, {"in", "ın", "un", "ün", "yin", "yın", "yun", "yün", "iniz", "ınız", "unuz", "ünüz", "yiniz", "yınız", "yunuz", "yünüz"}},
    {S::Imperative, T::VA3pl, S::AfterPerson, {"sinler", "sınlar", "sunlar", "sünler"}},
    // Participles, agent nouns and converbs straight from the verb.
    {S::VerbalRoot, T::FutPart, S::DerivedAdjective, {"ecek", "acak", "yecek", "yacak", "eceğ", "acağ", "yeceğ", "yacağ"}},
    {S::VerbalRoot, T::Agt, S::DerivedNoun, {"ici", "ıcı", "ucu", "ücü", "yici", "yıcı", "yucu", "yücü"}},
    {S::VerbalRoot, T::WithoutHavingDoneSo, S::AfterConverb, {"meden", "madan", "meksizin", "maksızın"}},
    {S::VerbalRoot, T::SinceDoingSo, S::AfterConverb, {"eli", "alı", "yeli", "yalı"}},
    // -ken after tenses and nominals (akarken, çocukken, evdeyken).
    {S::AfterTense, T::While, S::AfterConverb, {"ken"}},
    {S::NominalRoot, T::While, S::AfterConverb, {"ken", "yken"}},
    {S::AfterCase, T::While, S::AfterConverb, {"ken", "yken"}},
    // The copula after cases, plurals, possessives and tenses (evdeydi,
    // değildi, evdeyse, kitaplardı, geldiyse).
    {S::AfterCase, T::CopPast, S::AfterCopula, {"dı", "di", "du", "dü", "tı", "ti", "tu", "tü", "ydı", "ydi", "ydu", "ydü"}},
    {S::AfterCase, T::CopEvid, S::AfterEvidentialPerson, {"mış", "miş", "muş", "müş", "ymış", "ymiş", "ymuş", "ymüş"}},
    {S::AfterCase, T::CopCond, S::AfterCopula, {"sa", "se", "ysa", "yse"}},
    {S::NominalRoot, T::CopEvid, S::AfterEvidentialPerson, {"mış", "miş", "muş", "müş", "ymış", "ymiş", "ymuş", "ymüş"}},
    {S::NominalRoot, T::CopCond, S::AfterCopula, {"sa", "se", "ysa", "yse"}},
    {S::AfterPlural, T::CopPres3sg, S::AfterCopula, {"dır", "dir"}},
    {S::AfterPlural, T::CopPast, S::AfterCopula, {"dı", "di"}},
    {S::AfterPossessive, T::CopPres3sg, S::AfterCopula, {"dır", "dir", "dur", "dür", "tır", "tir", "tur", "tür"}},
    {S::AfterPossessive, T::CopPast, S::AfterCopula, {"dı", "di", "du", "dü", "tı", "ti", "tu", "tü", "ydı", "ydi", "ydu", "ydü"}},
    {S::AfterTense, T::CopCond, S::AfterCopula, {"se", "sa", "yse", "ysa"}},
    {S::AfterTense, T::CopEvid, S::AfterEvidentialPerson, {"muş", "müş", "mış", "miş"}},
    // The copula's persons (hazırım, değilim, gelmiştin, geliyormuşum).
    {S::NominalRoot, T::CopPres1sg, S::AfterPerson, {"ım", "im", "um", "üm", "yım", "yim", "yum", "yüm"}},
    {S::NominalRoot, T::CopPres2sg, S::AfterPerson, {"sın", "sin", "sun", "sün"}},
    {S::NominalRoot, T::CopPres1pl, S::AfterPerson, {"ız", "iz", "uz", "üz", "yız", "yiz", "yuz", "yüz"}},
    {S::NominalRoot, T::CopPres2pl, S::AfterPerson, {"sınız", "siniz", "sunuz", "sünüz"}},
    {S::AfterCase, T::CopPres1sg, S::AfterPerson, {"ım", "im", "um", "üm", "yım", "yim", "yum", "yüm"}},
    {S::AfterCase, T::CopPres2sg, S::AfterPerson, {"sın", "sin", "sun", "sün"}},
    {S::AfterCase, T::CopPres1pl, S::AfterPerson, {"ız", "iz", "uz", "üz", "yız", "yiz", "yuz", "yüz"}},
    {S::AfterCase, T::CopPres2pl, S::AfterPerson, {"sınız", "siniz", "sunuz", "sünüz"}},
    {S::AfterCopula, T::A2sg, S::AfterPerson, {"n"}},
    {S::AfterCopula, T::A2pl, S::AfterPerson, {"nız", "niz", "nuz", "nüz"}},
    {S::AfterEvidentialPerson, T::A1sg, S::AfterPerson, {"ım", "im", "um", "üm"}},
    {S::AfterEvidentialPerson, T::A2sg, S::AfterPerson, {"sın", "sin", "sun", "sün"}},
    {S::AfterEvidentialPerson, T::A1pl, S::AfterPerson, {"ız", "iz", "uz", "üz"}},
    {S::AfterEvidentialPerson, T::A2pl, S::AfterPerson, {"sınız", "siniz", "sunuz", "sünüz"}},
    {S::AfterEvidentialPerson, T::VA3pl, S::AfterPerson, {"lar", "ler"}},
    // A verbal plural before the copula (bulmuşlardı, gelemeyeceklermiş).
    {S::AfterTense, T::VA3pl, S::AfterVerbalPlural, {"ler", "lar"}},
    {S::AfterVerbalPlural, T::CopPast, S::AfterCopula, {"dı", "di"}},
    {S::AfterVerbalPlural, T::CopEvid, S::AfterCopula, {"mış", "miş"}},
    {S::AfterVerbalPlural, T::CopCond, S::AfterCopula, {"sa", "se"}},
    {S::AfterVerbalPlural, T::CopPres3sg, S::AfterCopula, {"dır", "dir"}},
    // The copula stem i (idi, imiş, ise, iken).
    {S::CopulaRoot, T::CopPast, S::AfterCopula, {"di"}},
    {S::CopulaRoot, T::CopEvid, S::AfterEvidentialPerson, {"miş"}},
    {S::CopulaRoot, T::CopCond, S::AfterCopula, {"se"}},
    {S::CopulaRoot, T::While, S::AfterConverb, {"ken"}},
    // Derived nouns and adjectives with the endings of any noun
    // (sağlığı, gelenleri, geleni, yazılımcısı, güzelce).
    {S::DerivedNoun, T::P1sg, S::AfterPossessive, {"im", "ım", "um", "üm"}},
    {S::DerivedNoun, T::P2sg, S::AfterPossessive, {"in", "ın", "un", "ün"}},
    {S::DerivedNoun, T::P3sg, S::AfterPossessive, {"i", "ı", "u", "ü", "si", "sı", "su", "sü"}},
    {S::DerivedNoun, T::P1pl, S::AfterPossessive, {"imiz", "ımız", "umuz", "ümüz"}},
    {S::DerivedNoun, T::P2pl, S::AfterPossessive, {"iniz", "ınız", "unuz", "ünüz"}},
    {S::DerivedNoun, T::P3pl, S::AfterPossessive, {"leri", "ları"}},
    {S::DerivedNoun, T::Ins, S::AfterCase, {"le", "la", "yle", "yla"}},
    {S::DerivedNoun, T::With, S::DerivedAdjective, {"li", "lı", "lu", "lü"}},
    {S::DerivedNoun, T::Without, S::DerivedAdjective, {"siz", "sız", "suz", "süz"}},
    {S::DerivedNoun, T::CopPres3sg, S::AfterCopula, {"dir", "dır", "dur", "dür", "tir", "tır", "tur", "tür"}},
    {S::DerivedAdjective, T::Acc, S::AfterCase, {"i", "ı", "u", "ü"}},
    {S::DerivedAdjective, T::Dat, S::AfterCase, {"e", "a"}},
    {S::DerivedAdjective, T::Gen, S::AfterCase, {"in", "ın", "un", "ün"}},
    {S::DerivedAdjective, T::Ins, S::AfterCase, {"le", "la"}},
    {S::DerivedAdjective, T::Ness, S::DerivedNoun, {"lik", "lık", "luk", "lük", "liğ", "lığ", "luğ", "lüğ"}},
    {S::DerivedAdjective, T::CopPres3sg, S::AfterCopula, {"dir", "dır", "dur", "dür", "tir", "tır", "tur", "tür"}},
    {S::DerivedAdjective, T::CopPast, S::AfterCopula, {"di", "dı", "du", "dü", "ti", "tı", "tu", "tü"}},
    {S::DerivedAdjective, T::Ly, S::AfterConverb, {"ce", "ca", "çe", "ça"}},
    {S::NominalRoot, T::Ly, S::AfterConverb, {"ce", "ca", "çe", "ça"}},
    {S::NominalRoot, T::Equ, S::AfterCase, {"ce", "ca", "çe", "ça"}},
    {S::NominalRoot, T::Related, S::DerivedAdjective, {"sel", "sal"}},
    // Pronoun paradigms: the pronominal n of bu, şu, o (bunu, onları, onun,
    // ona, onda, ondan, onunla, onca) and the genitive of ben, biz.
    {S::PronounN, T::A3pl, S::AfterPlural, {"nlar"}},
    {S::PronounN, T::Acc, S::AfterCase, {"nu"}},
    {S::PronounN, T::Dat, S::AfterCase, {"na"}},
    {S::PronounN, T::Loc, S::AfterCase, {"nda"}},
    {S::PronounN, T::Abl, S::AfterCase, {"ndan"}},
    {S::PronounN, T::Gen, S::AfterCase, {"nun"}},
    {S::PronounN, T::Ins, S::AfterCase, {"nunla", "nla"}},
    {S::PronounN, T::Equ, S::AfterCase, {"nca"}},
    {S::PersonalGen, T::Gen, S::AfterCase, {"im"}},
    // The first person plural of the optative (bakalım, gidelim).
    {S::AfterTense, T::A1pl, S::AfterPerson, {"lım", "lim"}},
    // The copula after a derived adjective ending in a vowel
    // (güleryüzlüydü, hastalıklıydı).
    {S::DerivedAdjective, T::CopPast, S::AfterCopula, {"ydı", "ydi", "ydu", "ydü"}},
    {S::DerivedAdjective, T::CopEvid, S::AfterEvidentialPerson, {"ymış", "ymiş", "ymuş", "ymüş"}},
    // A verbal plural after a locative and after değil (evdeler, değiller,
    // değillerdi).
    {S::AfterCase, T::VA3pl, S::AfterVerbalPlural, {"ler", "lar"}},
    // The question particle with its persons and copulas (mısınız, musun,
    // mıdır, miydi, mıymış), from the particle's second start.
    {S::QuestionCopula, T::CopPres1sg, S::AfterPerson, {"yım", "yim", "yum", "yüm"}},
    {S::QuestionCopula, T::CopPres2sg, S::AfterPerson, {"sın", "sin", "sun", "sün"}},
    {S::QuestionCopula, T::CopPres1pl, S::AfterPerson, {"yız", "yiz", "yuz", "yüz"}},
    {S::QuestionCopula, T::CopPres2pl, S::AfterPerson, {"sınız", "siniz", "sunuz", "sünüz"}},
    {S::QuestionCopula, T::CopPres3sg, S::AfterCopula, {"dır", "dir", "dur", "dür"}},
    {S::QuestionCopula, T::CopPast, S::AfterCopula, {"ydı", "ydi", "ydu", "ydü"}},
    {S::QuestionCopula, T::CopEvid, S::AfterEvidentialPerson, {"ymış", "ymiş", "ymuş", "ymüş"}},
};

}  // namespace

// Gives the tag text for a suffix type; a value outside the table gives an empty view instead of
// reading past the array.
std::string_view tag(SuffixType type) noexcept {
  auto i = static_cast<size_t>(type);
  return i < kSuffixTypeCount ? kSuffixTags[i] : std::string_view();
}

// Gives the short tag of a part of speech with the same bound check: a value at or past
// kPrimaryPosCount gives an empty view.
std::string_view short_tag(PrimaryPos pos) noexcept {
  auto i = static_cast<size_t>(pos);
  return i < kPrimaryPosCount ? kPosTags[i] : std::string_view();
}

std::string_view name(MorphState state) noexcept {
  switch (state) {
    case S::NominalRoot: return "NominalRoot";
    case S::AfterPlural: return "AfterPlural";
    case S::AfterPossessive: return "AfterPossessive";
    case S::AfterCase: return "AfterCase";
    case S::AfterCopula: return "AfterCopula";
    case S::VerbalRoot: return "VerbalRoot";
    case S::AfterAbility: return "AfterAbility";
    case S::AfterNegation: return "AfterNegation";
    case S::AfterTense: return "AfterTense";
    case S::AfterPerson: return "AfterPerson";
    case S::DerivedNoun: return "DerivedNoun";
    case S::DerivedAdjective: return "DerivedAdjective";
    case S::AfterConverb: return "AfterConverb";
    case S::QuestionRoot: return "QuestionRoot";
    case S::AfterEvidentialCopula: return "AfterEvidentialCopula";
    case S::CopulaRoot: return "CopulaRoot";
    case S::PronounN: return "PronounN";
    case S::PersonalGen: return "PersonalGen";
    case S::NegativeAorist: return "NegativeAorist";
    case S::Imperative: return "Imperative";
    case S::AfterVerbalPlural: return "AfterVerbalPlural";
    case S::AfterEvidentialPerson: return "AfterEvidentialPerson";
    case S::QuestionCopula: return "QuestionCopula";
  }
  // Reached only by a value outside the named states, such as one made by a cast.
  return {};
}

// Nouns, adjectives, pronouns, numbers and duplications all start at NominalRoot and share its
// rows.
StartState start_state(PrimaryPos pos, std::string_view root) noexcept {
  switch (pos) {
    case PrimaryPos::Noun:
    case PrimaryPos::Adj:
    case PrimaryPos::Pron:
    case PrimaryPos::Num:
    case PrimaryPos::Dup:
      return {true, S::NominalRoot};
    case PrimaryPos::Verb:
      // değil starts at AfterCase, as if a case ending were already attached. It therefore takes
      // what follows a case, such as copulas (değildi, değilse), copula persons (değilim), the
      // verbal plural (değiller) and -ken.
      if (root == "değil") return {true, S::AfterCase};
      // The copula stem i has its own state with four rows: idi, imiş, ise, iken.
      if (root == "i") return {true, S::CopulaRoot};
      // Every other verb starts at VerbalRoot, where voice, negation, ability, tenses, moods,
      // verbal nouns and converbs begin.
      return {true, S::VerbalRoot};
    // No row leaves QuestionRoot, so this start yields only the bare particle; its suffixed forms
    // come from the second start, QuestionCopula.
    case PrimaryPos::Q:
      return {true, S::QuestionRoot};
    // Every other part of speech (Adv, Conj, Postp, Det, Interj and the rest) returns false with
    // NominalRoot as the state.
    default:
      return {false, S::NominalRoot};
  }
}

// A second start for a few roots; any other root gets a default-constructed StartState.
StartState extra_start_state(PrimaryPos pos, std::string_view root) noexcept {
  // The question particle's forms with persons and copulas hang off QuestionCopula: mı + sınız
  // gives mısınız, mi + ydi gives miydi.
  if (pos == PrimaryPos::Q) return {true, S::QuestionCopula};
  if (pos != PrimaryPos::Pron) return {};
  // The PronounN rows begin with the pronominal n: bu + nu gives bunu, o + nda gives onda, o +
  // nlar gives onlar.
  if (root == "bu" || root == "şu" || root == "o") return {true, S::PronounN};
  // PersonalGen has one row, Gen with im, giving benim and bizim.
  if (root == "ben" || root == "biz") return {true, S::PersonalGen};
  return {};
}

// Holds restrictions that the states alone do not express; each suffix type not listed passes.
bool suffix_allowed(SuffixType type, PrimaryPos pos, size_t depth) noexcept {
  switch (type) {
    case T::DevN:
    case T::DevGi:
    case T::DevGin:
    case T::DevGen:
      // DevN, DevGi, DevGin and DevGen pass only at depth 0. At any other depth they are refused,
      // even though their rows leave VerbalRoot.
      return depth == 0;
    case T::Ly:
      // Ly (güzelce) needs an adjective as the current part of speech, so its NominalRoot row
      // serves adjective roots and a noun root cannot use it. Equ is refused to adjectives, which
      // splits the same ce, ca, çe, ça forms the other way.
      return pos == PrimaryPos::Adj;
    case T::Equ:
      return pos != PrimaryPos::Adj;
    default:
      return true;
  }
}

// Derivations set a fixed part of speech; copulas, tenses, moods, voice, negation and persons keep
// the current one.
PrimaryPos pos_after(SuffixType type, PrimaryPos pos) noexcept {
  switch (type) {
    case T::RelClitic: case T::With: case T::Without: case T::PresPart: case T::PastPart:
    case T::FutPart: case T::Related: case T::DevGin: case T::DevGen:
      return PrimaryPos::Adj;
    case T::Dim: case T::Ness: case T::Agt: case T::Inf: case T::ActN: case T::Manner:
    case T::DevN: case T::DevGi:
      return PrimaryPos::Noun;
    case T::NounToVerb: case T::BecomeVerb: case T::CausVerb:
      return PrimaryPos::Verb;
    case T::AdvErek: case T::AdvInce: case T::AdvIp: case T::While: case T::SinceDoingSo:
    case T::WithoutHavingDoneSo: case T::Ly:
      return PrimaryPos::Adv;
    case T::A3pl: case T::P1sg: case T::P2sg: case T::P3sg: case T::P1pl: case T::P2pl:
    case T::P3pl: case T::Acc: case T::Dat: case T::Loc: case T::Abl: case T::Gen: case T::Ins:
      // Inflections turn an adjective into a noun and keep any other part of speech. gel +
      // PresPart is Adj, and A3pl then makes it Noun, as in gelenler; kitap + A3pl stays Noun.
      return pos == PrimaryPos::Adj ? PrimaryPos::Noun : pos;
    default:
      // Equ, Dim's siblings among the copulas, and all verbal inflections fall here and keep the
      // part of speech they find.
      return pos;
  }
}

// Checks which passive spelling fits the verb's last letter. n, nil and nıl need a vowel before
// them (okun); in, ın, un and ün need an l (bilin); il, ıl, ul and ül need a consonant other than
// l (yapıl). Any other form passes.
bool passive_form_allowed(std::string_view form, char32_t last_letter) noexcept {
  const bool vowel = is_vowel(last_letter);
  if (form == "n" || form == "nil" || form == "nıl") return vowel;
  if (form == "in" || form == "ın" || form == "un" || form == "ün") return last_letter == U'l';
  if (form == "il" || form == "ıl" || form == "ul" || form == "ül") return !vowel && last_letter != U'l';
  return true;
}

// Only passive forms are filtered; every other suffix type's forms pass whatever letter precedes
// them.
bool surface_allowed(SuffixType type, std::string_view form, char32_t last_letter) noexcept {
  return type != T::Pass || passive_form_allowed(form, last_letter);
}

// Builds transitions_, leaving_ and first_bytes_ in one pass over kRows. A transition has the same
// index in transitions_ and first_bytes_, and leaving_ lists indices per source state in table
// order.
TurkishMorphotactics::TurkishMorphotactics() {
  // Reserves one slot per row, so transitions_ does not reallocate while it grows.
  transitions_.reserve(std::size(kRows));
  for (const Row& row : kRows) {
    // surfaces starts empty and is filled from the row's C strings, so each transition owns
    // std::string copies of its forms.
    SuffixTransition t{row.from, row.suffix, row.to, {}};
    t.surfaces.reserve(row.forms.size());
    for (const char* f : row.forms) t.surfaces.emplace_back(f);
    // Stores the index the transition is about to get, taken before the push_back below. The cast
    // to uint16_t keeps that index intact only while the table has fewer than 65536 rows.
    leaving_[static_cast<size_t>(row.from)].push_back(static_cast<uint16_t>(transitions_.size()));
    // Keeps one bit per possible first byte. Forms are UTF-8, so a form starting with ı, ç or ş
    // sets the lead byte of that letter, which other letters may share. The set can therefore let
    // too many transitions through, but never too few, since every form's first byte is set.
    std::bitset<256> first;
    for (const std::string& f : t.surfaces) {
      // An empty form matches before any byte, so all bits are set and this test never skips the
      // transition.
      if (f.empty()) {
        first.set();
      } else {
        // The cast to unsigned char makes a lead byte above 127 index the bitset instead of
        // turning into a negative value.
        first.set(static_cast<unsigned char>(f[0]));
      }
    }
    first_bytes_.push_back(first);
    transitions_.push_back(std::move(t));
  }
  // Checks that the rows past the core block are present by requiring more transitions than
  // kCoreTransitionCount.
  SELVO_ASSERT(transitions_.size() > kCoreTransitionCount, "the suffix graph lost rows of its core table");
}

// The graph is built on the first call. A function-local static is initialised once even with
// concurrent callers, and every later call returns the same graph, which lives until the program
// ends.
const TurkishMorphotactics& TurkishMorphotactics::shared() {
  static const TurkishMorphotactics graph;
  return graph;
}

}  // namespace selvo
