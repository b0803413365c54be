"""Names the rule behind a grammar finding, for the grammar benchmarks.

Every rule writes its own English message (some fill a word into a fixed
template), so the message tells the rules apart; the rule names are those of
the checker's source (O1-O16 orthography, P1-P7 phonology, A1-A5
agreement, L1-L3 lexicon).
"""

from __future__ import annotations

RULE_MESSAGES = [
    ("O1", "Sentences must begin with a capital letter."),
    ("O2", "The question particle 'mı/mi/mu/mü' must be written separately."),
    ("O3", "Question particles and person suffixes must be written separately."),
    ("O4", "The question particle should be '"),
    ("O5", "The conjunction 'de/da' is written separately and never undergoes consonant hardening"),
    ("O6", "The conjunction 'de/da' must be written separately without an apostrophe."),
    ("O7", "The locative/ablative case suffix must be written attached to the noun."),
    ("O8", "The clitic 'de/da' following finite verbs"),
    ("O9", "is a lexicalized exception and must be written attached."),
    ("O10", "The conjunction 'ki' must be written separately."),
    ("O11", "The clitic 'ki' following verbs"),
    ("O12", "Both period and ordinal suffix"),
    ("O13a", "Suffixes attached to numbers must follow consonant assimilation."),
    ("O13b", "Plural and derivational suffixes on proper nouns"),
    ("O14", "Reduplications must be written separately."),
    ("O15", "The potential modal verb suffix"),
    ("O16", "is a compound determiner/pronoun and must be written attached."),
    ("P1", "Suffixes following voiceless consonants must undergo consonant hardening."),
    ("P2", "drops when attached to a vowel-initial suffix."),
    ("P3", "The progressive suffix '-yor' narrows"),
    ("P4", "Vowel narrowing should only be written before '-yor'"),
    ("P5", "Colloquial syncope should not be written"),
    ("P6", "undergoes voicing when a vowel-initial suffix is added."),
    ("P7", "The plural suffix must be '-"),
    ("A1", "Nouns preceded by numerical or quantity modifiers must remain singular."),
    ("A2", "must take matching possessive suffix."),
    ("A3", "Predicates in sentences with the correlative conjunction"),
    ("A4", "Sentences with negative pronouns"),
    ("A5", "Inanimate and abstract plural subjects take a singular predicate verb."),
    ("L1", "Compound auxiliary verbs without phonological mutation must be written separately."),
    ("L2", "Compound auxiliary verbs with sound changes must be written attached."),
    ("L3", "Tautological redundancy in phrase pairing."),
]

RULE_ORDER = [name for name, _ in RULE_MESSAGES]


def rule_of(finding: dict) -> str:
    message = finding["message_en"]
    for name, text in RULE_MESSAGES:
        if text in message:
            return name
    return "?"
