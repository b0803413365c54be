// Person names and the capitalised words that are not names: the word
// lists shared by the personal-data name detector (pii/names.h) and the
// named-entity recognizer (ner/ner.h), so that the two agree on what a
// name is.
//
// Every list is lower case (Turkish mapping) and holds each word also in
// its diacritic-free form; it is built once per process on first use from
// the words written in person_names.cpp and the word lists compiled in from
// core/data/pii (tools/build_pii_lists.py).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace selvo {

// Inserts each word and, when it differs, its diacritic-free form.
void insert_with_ascii(std::unordered_set<std::string>& set, std::initializer_list<const char*> words);

const std::unordered_set<std::string>& GIVEN_NAMES();
const std::unordered_set<std::string>& SURNAMES();
// Names that are also everyday words or frequent capitalised non-name
// words ("umut", "deniz", "aydın"): a name only with more evidence.
const std::unordered_set<std::string>& POLYSEMOUS_NAMES();
// Capitalised words that are not person names (places, institutions,
// months, weekdays): a name does not extend over them.
const std::unordered_set<std::string>& NON_NAME_WORDS();
// Words that end the names of institutions, streets and places
// ("Üniversitesi", "Havalimanı", "Caddesi"): a name right before one is
// part of that name, not a person.
const std::unordered_set<std::string>& INSTITUTION_WORDS();
// The given names and surnames written in person_names.cpp, known without
// the word lists: common enough to be taken as names on weaker evidence.
const std::unordered_set<std::string>& WELL_KNOWN_GIVEN_NAMES();
const std::unordered_set<std::string>& WELL_KNOWN_SURNAMES();

// Surnames built with -oğlu ("son of") and -zade, which no list holds all
// of ("Yamanoğlu", "Karaosmanoğlu"); `lower` in lower case.
bool has_surname_ending(std::string_view lower);

// What the lists say of a word, in one lookup: the lists are built once
// into a single map from word to these bits.
enum NameBits : uint8_t {
  kGiven = 1,
  kSurname = 2,
  kPolysemous = 4,
  kNonName = 8,
  kInstitution = 16,
  kWellKnown = 32,  // a given name or surname of WELL_KNOWN_GIVEN_NAMES / WELL_KNOWN_SURNAMES
};
const std::unordered_map<std::string, uint8_t>& NAME_BITS();

// The bits of a lower-case word, 0 when no list has it.
uint8_t name_bits(std::string_view lower);

}  // namespace selvo
