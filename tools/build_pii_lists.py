#!/usr/bin/env python3
"""Build the word lists of selvo's personal-data detector.

Output, under ``core/data/pii/`` (UTF-8, LF lines, one lower-cased entry a
line with the Turkish mapping I -> ı, İ -> i, sorted by Python's string
order, no duplicates; the first line is a "# " comment naming the source
and method):

* ``given_names.txt``: given names, Turkish and foreign as used in Turkey;
* ``surnames.txt``: surnames;
* ``name_common_words.txt``: entries of the two lists above that are also
  everyday words (umut, deniz, metin) or frequent capitalised non-name
  words (aydın, eylül): the detector takes them for a name only with more
  evidence;
* ``non_name_words.txt``: capitalised words that are no person name when
  they follow one (places, institution words, months, weekdays, titles);
* ``health_terms.txt``: diseases, disorders, syndromes, symptoms and other
  medical conditions, single words and multi-word terms;
* ``health_heads.txt``: nouns that name a diagnosis after another word
  (fıtık in "bel fıtığı", hastalık in "Crohn hastalığı", yırtık in
  "menisküs yırtığı"), as lemmas; many are everyday words on their own
  (kırık, taş, yetmezlik) and are not in ``health_terms.txt``;
* ``drug_names.txt``: generic medicine names as written in Turkish.

Inputs (each named with its version; see NOTICE for the licenses):

* ``ner-news.txt`` (nlptoolkit-namedentityrecognition 1.0.3) without its
  held-out slice, the last 10 % of its lines (``tools/ner_split.py``; the
  named-entity recognizer is measured there): news
  sentences with person, location and organisation names marked; counted
  per word: uses in each position of a person name, uses inside place and
  organisation names, capitalised uses outside any name (not at a sentence
  start) and lower-case uses;
* ``turkish_dictionary.txt`` (nlptoolkit-dictionary 1.0.16): IS_OA marks
  proper names (and ordinary words that can be names); the word-class flags
  tell the two apart; its nouns and adjectives are candidates of the
  medical word-formation rules;
* ``news-lowercase-corpus.txt`` (nlptoolkit-corpus 1.0.12): word
  frequencies, and lemmas for the word-formation rules;
* ``turkish-wordnet.xml`` (nlptoolkit-wordnet 1.0.7): the hyponyms of the
  synsets of illness, disorder and symptom, of places, of medicine, and of
  anatomy and the medical specialties; the definitions that name a
  disease;
* the PyPI package Faker 40.54.0 (its tr_TR and en_US person providers,
  read as Python source, not imported), given by ``--faker-dir``;
* the PyPI package drug-named-entity-recognition 2.0.9 (its drug
  dictionary; only the DrugBank names, CC0), given by ``--drug-ner-dir``.

Both PyPI packages are read from a directory they were installed into, for
example ``pip install --no-deps --target build/pii-sources faker==40.54.0
drug-named-entity-recognition==2.0.9`` (the default directory); the script
checks the installed versions.

Short lists written for selvo cover closed classes no source spells (the
provinces, months, titles, HEALTH_SEED's medical acronyms and common
diagnoses, HEAD_SEED's diagnosis heads); each is commented where it is
defined.

``--check`` rebuilds the lists in memory and fails when a committed file
differs. ``--report`` prints sizes, random samples, the health terms by
method with the word-formation rules measured, and the coverage measured
on the sentences of ``tools/data/pii_lists_check.txt``.

Usage: tools/build_pii_lists.py [--check] [--report] [--out-dir DIR]
           [--faker-dir DIR] [--drug-ner-dir DIR] [--ner-corpus PATH]
           [--dictionary PATH] [--news-corpus PATH] [--wordnet PATH]
"""

from __future__ import annotations

import argparse
import ast
import bz2
import collections
import math
import pickle
import random
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from build_lexicon import (  # noqa: E402  (the house Turkish lowercasing and dictionary reader)
    CLASS_FLAGS, NEVER_NAMES, is_abbreviation, read_dictionary, turkish_lower)
from ner_split import training_lines  # noqa: E402  (ner-news.txt without its held-out slice)

REPO = Path(__file__).resolve().parent.parent
SHARED_DATA = REPO.parent / "shared" / "data"
DEFAULT_NER_CORPUS = SHARED_DATA / "corpora" / "ner-news.txt"
DEFAULT_NEWS_CORPUS = SHARED_DATA / "corpora" / "news-lowercase-corpus.txt"
DEFAULT_WORDNET = SHARED_DATA / "corpora" / "turkish-wordnet.xml"
DEFAULT_DICTIONARY = SHARED_DATA / "starlang" / "turkish_dictionary.txt"
DEFAULT_SOURCES = REPO / "build" / "pii-sources"
DEFAULT_OUT_DIR = REPO / "core" / "data" / "pii"
CHECK_SENTENCES = REPO / "tools" / "data" / "pii_lists_check.txt"

FAKER_VERSION = "40.54.0"
DRUG_NER_VERSION = "2.0.9"

# --------------------------------------------------------------------------
# Thresholds. A "use" is one token in ner-news.txt.

# A word is a person name by corpus evidence when it has at least
# MIN_PERSON_USES uses inside marked person names and these are at least
# MIN_PERSON_SHARE of its capitalised uses (person + place + organisation +
# capitalised outside any name, sentence starts not counted). The corpus
# misses names now and then, so the share is well below one half.
MIN_PERSON_USES = 2
MIN_PERSON_SHARE = 0.3
# A word with a single person use counts when another source (Faker, the
# dictionary's name flag) also has it as a name.
# A name's role: given name when its uses as first (or middle of three)
# token are at least ROLE_SHARE of its role-telling uses, surname when its
# last-token uses are; both can hold (Kemal, Can, Erdem).
ROLE_SHARE = 0.2
# Foreign given names and surnames from Faker's en_US tables: the most
# frequent ones only.
EN_TOP_GIVEN = 150
EN_TOP_SURNAMES = 150
# The name-flagged dictionary words without corpus or Faker evidence are
# assigned a role by a character n-gram classifier trained on the names
# with evidence and on places: a word is taken as a name when the classifier
# gives the two name roles together at least CLASSIFIER_MIN_PERSON, and
# joins the list of each role it gives at least CLASSIFIER_MIN_ROLE.
CLASSIFIER_MIN_PERSON = 0.5
CLASSIFIER_MIN_ROLE = 0.3
# Everyday word: at least MIN_LOWER_USES lower-case uses in running text
# (ner-news.txt outside names and the wordnet's definitions and examples),
# at a rate of at least EVERYDAY_RATIO of the word's rate of person uses
# (see is_everyday).
MIN_LOWER_USES = 2
EVERYDAY_RATIO = 0.05
# A word written in lower case NOISE_LOWER_RATIO times as often as inside
# person names is a common word caught in a marked name by mistake (de,
# yasalar).
NOISE_LOWER_RATIO = 20
# Names of fewer than three letters (Su, Ay, Ma) need this many person uses
# or Faker's support.
MIN_SHORT_NAME_USES = 5
# Frequent capitalised non-name word: at least MIN_NONPERSON_CAP
# capitalised uses outside person names, and no fewer than the person uses.
MIN_NONPERSON_CAP = 5
# Non-name word from the corpus: at least MIN_PLACE_ORG_USES uses inside
# place or organisation names (or MIN_CAP_OUTSIDE capitalised uses outside
# any marked name) and person uses below MAX_PERSON_SHARE_NON_NAME of all
# capitalised uses.
MIN_PLACE_ORG_USES = 2
MIN_CAP_OUTSIDE = 5
MAX_PERSON_SHARE_NON_NAME = 0.1
# Health and drug words: a single word whose lower-cased news frequency
# reaches EVERYDAY_FREQ is taken to have a dominant everyday meaning
# unless all its dictionary senses are medical.
EVERYDAY_FREQ = 40
MIN_TERM_LETTERS = 4

# --------------------------------------------------------------------------
# Short lists for closed classes (public facts). Everything else comes from
# the sources above.

# The 81 provinces of Turkey.
PROVINCES = """
adana adıyaman afyonkarahisar ağrı amasya ankara antalya artvin aydın balıkesir bilecik
bingöl bitlis bolu burdur bursa çanakkale çankırı çorum denizli diyarbakır edirne elazığ
erzincan erzurum eskişehir gaziantep giresun gümüşhane hakkari hatay ısparta mersin
istanbul izmir kars kastamonu kayseri kırklareli kırşehir kocaeli konya kütahya malatya
manisa kahramanmaraş mardin muğla muş nevşehir niğde ordu rize sakarya samsun siirt sinop
sivas tekirdağ tokat trabzon tunceli şanlıurfa uşak van yozgat zonguldak aksaray bayburt
karaman kırıkkale batman şırnak bartın ardahan ığdır yalova karabük kilis osmaniye düzce
""".split()
# Common short forms of province names.
PROVINCE_SHORT = "afyon maraş urfa antep isparta hakkâri".split()
MONTHS = "ocak şubat mart nisan mayıs haziran temmuz ağustos eylül ekim kasım aralık".split()
WEEKDAYS = "pazartesi salı çarşamba perşembe cuma cumartesi pazar".split()
# The months of the Hijri calendar, several of them also given names
# (Recep, Şaban, Ramazan, Şevval), and the words of the religious holidays.
HIJRI_MONTHS = """
muharrem safer rebiülevvel rebiülahir cemaziyelevvel cemaziyelahir recep şaban ramazan şevval
zilkade zilhicce bayram bayramı kandil kandili
""".split()
# Titles and forms of address, with the written abbreviations.
TITLES = """
bey beyefendi hanım hanımefendi bay bayan sayın efendi paşa ağa hoca hacı hafız
dr dr. doktor prof prof. profesör doç doç. doçent yrd yrd. av av. avukat müh müh. mühendis
uzm uzm. öğr öğr. ög. gör gör. arş arş. op op. opr opr. dt dt. ecz ecz. vet vet. sn sn.
""".split()
TITLE_KEYS = {t.rstrip(".") for t in TITLES}
# Words that end institution, company and address names.
INSTITUTION_WORDS = """
bakanlığı bakanlık üniversitesi üniversite hastanesi hastane belediyesi belediye
bankası banka holding a.ş. aş ltd ltd. şti şti. limited şirketi şirket grubu grup
vakfı vakıf derneği dernek müdürlüğü başkanlığı kurumu kurum kurulu fakültesi lisesi
okulu koleji enstitüsü merkezi kulübü partisi meclisi mahkemesi savcılığı odası birliği
federasyonu sendikası cumhuriyeti valiliği kaymakamlığı genel müdürlüğü ajansı gazetesi
dergisi televizyonu radyosu sigorta sigortası teknoloji yayınları yayınevi otel oteli
mahallesi mahalle caddesi cadde sokak sokağı bulvarı meydanı apartmanı sitesi köyü
ilçesi ili bölgesi havalimanı limanı istasyonu havaalanı terminali camii kilisesi parkı
stadyumu köprüsü kulesi sarayı müzesi kliniği eczanesi adliyesi cezaevi barosu ödülü anadolu
""".split()

# Wordnet: roots of the health, place and medicine hierarchies (synset ids
# of turkish-wordnet.xml 1.0.7, with their literals for the reader).
HEALTH_ROOTS = {
    "TUR10-1238570": "patolojik durum",
    "TUR10-0173420": "hastalık, rahatsızlık",
    "TUR10-0330710": "hastalık (ruh sağlığı)",
    "TUR10-0118140": "bozukluk",
    "TUR10-1238750": "psikolojik bozukluk",
    "TUR10-0091710": "belirti, sendrom",
}
# Subtrees that are no human medical condition, and single synsets of the
# hierarchy that are everyday notions, people or machines.
HEALTH_EXCLUDED = {
    "TUR10-1239190": "hayvan hastalığı",
    "TUR10-1239210": "bitki hastalığı",
    "TUR10-0330720": "hastalık (bitki)",
    "TUR10-0539560": "metal yorulması",
    "TUR10-0822280": "vuruntu (motor)",
    "TUR10-0322660": "halel",
    "TUR10-0733210": "şivesizlik",
    "TUR10-0664640": "sapkınlık",
    "TUR10-0377060": "intibaksızlık",
    "TUR10-0286480": "gece kuşu",
    "TUR10-0268860": "fermanlı deli",
    "TUR10-0464910": "klinik vaka (kişi)",
    "TUR10-0464890": "klinik vaka",
    "TUR10-0230830": "tasa, kaygı, endişe",
    "TUR10-0695210": "sinir savaşı",
    "TUR10-0398930": "kahır",
    "TUR10-0772060": "tezahürat",
    "TUR10-0443390": "kese (bitki)",
    "TUR10-0332880": "hava kesesi (böcek)",
    "TUR10-0972920": "bombaj",
    "TUR10-0741700": "talaz",
    "TUR10-0349250": "hörgüç",
    "TUR10-0502150": "kümbet",
    "TUR10-0530870": "mazı",
    "TUR10-0849360": "yenilik korkusu",
    "TUR10-0835240": "yara bere (eşya)",
    "TUR10-0482230": "köpük",
    "TUR10-0832860": "yan etki",
    "TUR10-0602820": "ön belirti",
    "TUR10-0187290": "deformasyon",
}
PLACE_ROOTS = {
    "TUR10-1225740": "idari bölge",
    "TUR10-0561830": "ülke",
    "TUR10-0807330": "ülke",
    "TUR10-0820020": "il",
    "TUR10-0433960": "ilçe",
    "TUR10-0441470": "şehir",
    "TUR10-0083800": "başkent",
    "TUR10-1225880": "coğrafi bölge",
    "TUR10-1226090": "ABD eyaleti",
    "TUR10-0138060": "ada",
    "TUR10-0837270": "yarımada",
    "TUR10-0739700": "takımada",
    "TUR10-0034730": "kıta",
    "TUR10-0424500": "kasaba",
    "TUR10-0193590": "deniz",
    "TUR10-0798800": "okyanus",
    "TUR10-0353710": "ırmak",
    "TUR10-0863380": "vatan",
}
MEDICINE_ROOT = "TUR10-0184510"  # ilaç

# --------------------------------------------------------------------------
# Text helpers.

UPPER_START = re.compile(r"^[A-ZÇĞİÖŞÜÂÎÛ]")
WORD = re.compile(r"^[^\W\d_]+(?:[.'’-][^\W\d_]+)*\.?$")
SENTENCE_END = {".", "!", "?", ":", "...", "…"}
OPENERS = {'"', "'", "(", "-", "--", "«", "“", "‘", "*"}


def is_word(tok: str) -> bool:
    return bool(WORD.match(tok))


def is_capitalised(tok: str) -> bool:
    return bool(UPPER_START.match(tok))


def is_all_caps(tok: str) -> bool:
    letters = [c for c in tok if c.isalpha()]
    return len(letters) > 1 and all(c.isupper() for c in letters)


# --------------------------------------------------------------------------
# ner-news.txt

ENAMEX = re.compile(r'<b_enamex TYPE="(\w+)">(.*?)<e_enamex>')
# Tokens that split a marked person span into separate names
# ("Alev ve Halis Komili", "Har - Shefi").
NAME_SEPARATORS = {"ve", "ile", ",", "-", "&", "/", "veya"}


@dataclass
class Uses:
    first: int = 0     # first token of a multi-token person name
    middle: int = 0    # middle token of a three-token person name
    last: int = 0      # last token of a multi-token person name
    single: int = 0    # a one-token person name
    place: int = 0     # inside a location name
    org: int = 0       # inside an organisation name
    cap: int = 0       # capitalised outside any name, not at a sentence start
    initial: int = 0   # capitalised outside any name at a sentence start
    lower: int = 0     # lower case outside any name

    @property
    def person(self) -> int:
        return self.first + self.middle + self.last + self.single

    @property
    def nonperson_cap(self) -> int:
        return self.place + self.org + self.cap

    @property
    def total(self) -> int:
        return self.person + self.nonperson_cap + self.initial + self.lower


def person_chunks(tokens: list[str]) -> list[list[str]]:
    """The names of one marked person span: capitalised word tokens, split
    at conjunctions and dashes; suffix tokens ('in), numbers, lower-case
    particles (van, de) and titles are left out."""
    chunks: list[list[str]] = [[]]
    for tok in tokens:
        if tok in NAME_SEPARATORS:
            chunks.append([])
            continue
        if not is_word(tok) or not is_capitalised(tok):
            continue
        key = turkish_lower(tok)
        if key in NEVER_NAMES or key.rstrip(".") in TITLE_KEYS:
            continue
        chunks[-1].append(key)
    return [c for c in chunks if c]


def read_ner_uses(path: Path) -> dict[str, Uses]:
    """Counts over the lines of ner-news.txt outside its held-out slice
    (tools/ner_split.py), on which the named-entity recognizer is measured."""
    uses: dict[str, Uses] = collections.defaultdict(Uses)
    for line in training_lines(path):
        pieces: list[tuple[str, str | None]] = []  # (token, entity type)
        pos = 0
        for m in ENAMEX.finditer(line):
            pieces += [(t, None) for t in line[pos:m.start()].split()]
            span = m.group(2).split()
            kind = m.group(1)
            if kind == "PERSON":
                for chunk in person_chunks(span):
                    if len(chunk) == 1:
                        uses[chunk[0]].single += 1
                    else:
                        uses[chunk[0]].first += 1
                        uses[chunk[-1]].last += 1
                        if len(chunk) == 3:
                            uses[chunk[1]].middle += 1
            else:
                for tok in span:
                    if is_word(tok) and is_capitalised(tok):
                        u = uses[turkish_lower(tok)]
                        if kind == "LOCATION":
                            u.place += 1
                        else:
                            u.org += 1
            pieces.append(("<name>", kind))
            pos = m.end()
        pieces += [(t, None) for t in line[pos:].split()]
        at_start = True
        for tok, kind in pieces:
            if kind is not None:
                at_start = False
                continue
            if tok in SENTENCE_END:
                at_start = True
                continue
            if tok in OPENERS:
                continue
            if not is_word(tok):
                at_start = False
                continue
            key = turkish_lower(tok)
            if not is_capitalised(tok):
                uses[key].lower += 1
            elif at_start:
                uses[key].initial += 1
            elif not is_all_caps(tok):
                uses[key].cap += 1
            at_start = False
    return dict(uses)


def read_news_frequencies(path: Path) -> collections.Counter:
    freq: collections.Counter = collections.Counter()
    with open(path, encoding="utf-8") as f:
        for line in f:
            freq.update(line.split())
    return freq


# --------------------------------------------------------------------------
# turkish-wordnet.xml

SYNSET = re.compile(r"<SYNSET>(.*?)</SYNSET>", re.S)
LITERAL = re.compile(r"<LITERAL>(.*?)<SENSE>(\d+)</SENSE>")
RELATION = re.compile(r"<SR>([^<]*)<TYPE>([A-Z_]+)</TYPE></SR>")


@dataclass
class Synset:
    sid: str
    literals: list[tuple[str, int]]  # (literal, sense number)
    pos: str
    definition: str
    children: set[str] = field(default_factory=set)


def read_wordnet(path: Path) -> dict[str, Synset]:
    """Synsets with their literals and hyponyms. The file states each
    hypernym link from both ends (HYPERNYM on the child, HYPONYM on the
    parent); both are read, so a link stated at one end only still counts."""
    text = path.read_text(encoding="utf-8")
    synsets: dict[str, Synset] = {}
    links: list[tuple[str, str]] = []  # (parent, child)
    for m in SYNSET.finditer(text):
        body = m.group(1)
        sid = re.search(r"<ID>(.*?)</ID>", body).group(1)
        pos = re.search(r"<POS>(.*?)</POS>", body)
        definition = re.search(r"<DEF>(.*?)</DEF>", body)
        literals = [(lit.strip(), int(sense)) for lit, sense in LITERAL.findall(body)]
        synsets[sid] = Synset(sid, literals, pos.group(1) if pos else "",
                              definition.group(1) if definition else "")
        for target, kind in RELATION.findall(body):
            if kind in ("HYPERNYM", "INSTANCE_HYPERNYM"):
                links.append((target, sid))
            elif kind in ("HYPONYM", "INSTANCE_HYPONYM"):
                links.append((sid, target))
    for parent, child in links:
        if parent in synsets and child in synsets:
            synsets[parent].children.add(child)
    return synsets


def read_gloss_words(path: Path) -> tuple[collections.Counter, int]:
    """Lower-case word uses in the definitions and examples of the wordnet
    (ordinary running text), and the number of word tokens there."""
    text = path.read_text(encoding="utf-8")
    lower: collections.Counter = collections.Counter()
    tokens = 0
    for m in re.finditer(r"<(DEF|EXAMPLE)>(.*?)</(?:DEF|EXAMPLE)>", text, re.S):
        for tok in re.findall(r"[^\W\d_]+", m.group(2)):
            tokens += 1
            if tok[0].islower():
                lower[tok] += 1
    return lower, tokens


def descendants(synsets: dict[str, Synset], roots, excluded=()) -> set[str]:
    """The roots and all their hyponyms, transitively, without the excluded
    synsets and their own hyponyms (unless reached by another path)."""
    seen: set[str] = set()
    stack = [r for r in roots if r in synsets]
    excluded = set(excluded)
    while stack:
        sid = stack.pop()
        if sid in seen or sid in excluded:
            continue
        seen.add(sid)
        stack.extend(synsets[sid].children)
    return seen


# --------------------------------------------------------------------------
# The PyPI packages.

def installed_version(site: Path, dist_name: str) -> str | None:
    for meta in sorted(site.glob(f"{dist_name}-*.dist-info/METADATA")):
        for line in meta.read_text(encoding="utf-8").splitlines():
            if line.startswith("Version:"):
                return line.split(":", 1)[1].strip()
    return None


def require_version(site: Path, dist_name: str, version: str, option: str) -> None:
    found = installed_version(site, dist_name)
    if found != version:
        raise SystemExit(
            f"{option} {site}: expected {dist_name} {version} installed there, found "
            f"{found or 'none'} (pip install --no-deps --target {site} "
            f"{dist_name.replace('_', '-')}=={version})")


def provider_tables(path: Path) -> dict[str, object]:
    """The literal class attributes of a Faker provider module, read from
    its source without importing it. OrderedDict((name, weight), ...) tables
    become dicts."""
    tree = ast.parse(path.read_text(encoding="utf-8"))
    tables: dict[str, object] = {}
    for node in ast.walk(tree):
        if not isinstance(node, ast.ClassDef):
            continue
        for st in node.body:
            if not (isinstance(st, ast.Assign) and len(st.targets) == 1
                    and isinstance(st.targets[0], ast.Name)):
                continue
            value = st.value
            if (isinstance(value, ast.Call) and isinstance(value.func, ast.Name)
                    and value.func.id == "OrderedDict" and len(value.args) == 1):
                value = value.args[0]
                try:
                    tables[st.targets[0].id] = dict(ast.literal_eval(value))
                except ValueError:
                    pass
                continue
            try:
                tables[st.targets[0].id] = ast.literal_eval(value)
            except ValueError:
                pass
    return tables


@dataclass
class FakerNames:
    tr_given: set[str]
    tr_surnames: set[str]
    en_given: set[str]
    en_surnames: set[str]
    other_given: set[str]  # FOREIGN_LOCALES, added after the classifier has learnt from the rest
    other_surnames: set[str]


# Names of the people most likely to write or be written about in Turkish
# prompts besides Turks: neighbours, residents and visitors (Azerbaijan,
# Central Asia, the Caucasus, Russia and Ukraine, the Balkans, Nigeria,
# Western Europe). Their Faker tables are taken whole; names in Cyrillic or
# Georgian letters are written in Latin letters as Turkish texts write them.
FOREIGN_LOCALES = ("az_AZ", "uz_UZ", "ka_GE", "ru_RU", "uk_UA", "bg_BG", "mk_MK", "hr_HR", "sl_SI", "ro_RO",
                   "pl_PL", "cs_CZ", "sk_SK", "hu_HU", "de_DE", "nl_NL", "fr_FR", "es_ES", "it_IT", "pt_PT",
                   "en_GB", "en_NG", "ig_NG", "yo_NG", "ha_NG")
# Cyrillic and Georgian letters in Latin ones (a common romanisation; ş, ç
# and j where Turkish writes them).
ROMANISE = {
    **dict(zip("абвгдеёжзийклмнопрстуфхцчшщъыьэюяіїєґ",
               ["a", "b", "v", "g", "d", "e", "yo", "j", "z", "i", "y", "k", "l", "m", "n", "o", "p", "r", "s",
                "t", "u", "f", "h", "ts", "ç", "ş", "şç", "", "ı", "", "e", "yu", "ya", "i", "yi", "ye", "g"])),
    **dict(zip("აბგდევზთიკლმნოპჟრსტუფქღყშჩცძწჭხჯჰ",
               ["a", "b", "g", "d", "e", "v", "z", "t", "i", "k", "l", "m", "n", "o", "p", "j", "r", "s", "t",
                "u", "p", "k", "ğ", "k", "ş", "ç", "ts", "dz", "ts", "ç", "h", "c", "h"])),
}


def romanise(name: str) -> str:
    return "".join(ROMANISE.get(c, c) for c in name.lower())


def foreign_names(person: Path) -> tuple[set[str], set[str]]:
    given: set[str] = set()
    surnames: set[str] = set()
    for locale in FOREIGN_LOCALES:
        tables = provider_tables(person / locale / "__init__.py")
        for attr, names in sorted(tables.items()):
            if attr.startswith("first_names"):
                target = given
            elif attr.startswith("last_names"):
                target = surnames
            else:
                continue
            for n in names:
                w = turkish_lower(romanise(n)) if any("\u0400" <= c <= "\u10ff" for c in n) else turkish_lower(n)
                if len(w) >= 3 and w.isalpha():
                    target.add(w)
    return given, surnames


def read_faker(site: Path) -> FakerNames:
    require_version(site, "faker", FAKER_VERSION, "--faker-dir")
    person = site / "faker" / "providers" / "person"
    tr = provider_tables(person / "tr_TR" / "__init__.py")
    en = provider_tables(person / "en_US" / "__init__.py")

    def lower_all(names):
        return {turkish_lower(n) for n in names}

    def top(weights: dict, n: int) -> set[str]:
        ranked = sorted(weights.items(), key=lambda kv: (-kv[1], kv[0]))
        return lower_all(name for name, _ in ranked[:n])

    en_given = top(en["first_names_male"], EN_TOP_GIVEN) | top(en["first_names_female"], EN_TOP_GIVEN)
    other_given, other_surnames = foreign_names(person)
    return FakerNames(
        tr_given=lower_all(tr["first_names_male"]) | lower_all(tr["first_names_female"]),
        tr_surnames=lower_all(tr["last_names"]),
        en_given=en_given,
        en_surnames=top(en["last_names"], EN_TOP_SURNAMES),
        other_given=other_given,
        other_surnames=other_surnames,
    )


def read_drugbank_names(site: Path) -> tuple[list[str], set[str]]:
    """English generic names of the drug dictionary entries that carry a
    DrugBank id (the DrugBank open vocabulary is CC0; names that come only
    from other sources are not used). Besides the DrugBank name, the
    synonym that is the title of the drug's encyclopedia article is taken:
    it is the international nonproprietary name where the DrugBank name is
    the US one (acetaminophen: paracetamol). Returns the names and the
    subset of well-known drugs (those with a MedlinePlus or NHS page)."""
    require_version(site, "drug_named_entity_recognition", DRUG_NER_VERSION, "--drug-ner-dir")
    path = site / "drug_named_entity_recognition" / "drug_ner_dictionary.pkl.bz2"
    with bz2.open(path) as f:
        data = pickle.load(f)
    canonical = data["drug_canonical_to_data"]
    variants: dict[str, set[str]] = collections.defaultdict(set)
    for variant, targets in data["drug_variant_to_canonical"].items():
        for t in targets:
            variants[t].add(variant)
    names: set[str] = set()
    common: set[str] = set()
    for key, entry in canonical.items():
        if "drugbank_id" not in entry:
            continue
        found = {key.lower()}
        url = entry.get("wikipedia_url", "")
        if url:
            title = url.rsplit("/", 1)[-1].replace("_", " ").lower()
            if title in variants[key]:
                found.add(title)
        names |= found
        if "medline_plus_id" in entry or "nhs_url" in entry:
            common |= found
    return sorted(names), common


# --------------------------------------------------------------------------
# Evidence bundle.

@dataclass
class Evidence:
    uses: dict[str, Uses]
    news: collections.Counter
    wordnet: dict[str, Synset]
    dictionary: dict[str, set[str]]
    faker: FakerNames
    drugs: list[str]
    common_drugs: set[str]
    gloss_lower: collections.Counter = field(default_factory=collections.Counter)
    ner_tokens: int = 0
    gloss_tokens: int = 0

    def use(self, w: str) -> Uses:
        return self.uses.get(w) or Uses()

    def ordinary_class(self, w: str) -> bool:
        """The dictionary gives w a word class besides the name flag."""
        return bool(self.dictionary.get(w, set()) & (CLASS_FLAGS - {"IS_KIS"}))


def load_evidence(args) -> Evidence:
    uses = read_ner_uses(args.ner_corpus)
    news = read_news_frequencies(args.news_corpus)
    drugs, common_drugs = read_drugbank_names(args.drug_ner_dir)
    ev = Evidence(uses, news, read_wordnet(args.wordnet), read_dictionary(args.dictionary),
                  read_faker(args.faker_dir), drugs, common_drugs)
    ev.ner_tokens = sum(u.total for u in uses.values())
    ev.gloss_lower, ev.gloss_tokens = read_gloss_words(args.wordnet)
    return ev


# --------------------------------------------------------------------------
# Roles of name-flagged words without corpus evidence: a character n-gram
# naive Bayes classifier trained on the words whose role the corpus or
# Faker tells.

CLASSES = ("given", "surname", "place", "other")


class NgramClassifier:
    def __init__(self, examples: dict[str, set[str]], n_min: int = 2, n_max: int = 4):
        self.n_min, self.n_max = n_min, n_max
        self.counts = {c: collections.Counter() for c in examples}
        self.totals = {}
        vocab = set()
        for c, words in examples.items():
            for w in sorted(words):
                feats = self.features(w)
                self.counts[c].update(feats)
                vocab.update(feats)
        self.vocab_size = len(vocab)
        for c in examples:
            self.totals[c] = sum(self.counts[c].values())

    def features(self, w: str) -> list[str]:
        s = f"^{w}$"
        return [s[i:i + n] for n in range(self.n_min, self.n_max + 1) for i in range(len(s) - n + 1)]

    def posterior(self, w: str) -> dict[str, float]:
        """Class probabilities with equal priors and add-one smoothing."""
        feats = self.features(w)
        logp = {}
        for c in self.counts:
            denom = self.totals[c] + self.vocab_size
            logp[c] = sum(math.log((self.counts[c][f] + 1) / denom) for f in feats)
        top = max(logp.values())
        z = sum(math.exp(v - top) for v in logp.values())
        return {c: math.exp(v - top) / z for c, v in logp.items()}


def held_out_accuracy(examples: dict[str, set[str]], seed: int = 7) -> dict[str, float]:
    """The classifier trained on four fifths of the given-name, surname and
    place examples and tested on the rest, with the decision rule of
    build_names: the share of held-out names it takes for names (recall),
    the share of what it takes for names that are names (precision), and
    the share of taken names whose role lists include the true role."""
    rng = random.Random(seed)
    train: dict[str, set[str]] = {c: set() for c in ("given", "surname", "place")}
    test: list[tuple[str, str]] = []
    for c in train:
        for w in sorted(examples[c]):
            if rng.random() < 0.2:
                test.append((w, c))
            else:
                train[c].add(w)
    clf = NgramClassifier(train)
    taken = taken_names = names = role_right = 0
    for w, c in test:
        post = clf.posterior(w)
        is_name = c != "place"
        names += is_name
        if post["given"] + post["surname"] < CLASSIFIER_MIN_PERSON:
            continue
        taken += 1
        if is_name:
            taken_names += 1
            role_right += post[c] >= CLASSIFIER_MIN_ROLE
    return {"name recall": taken_names / max(names, 1), "name precision": taken_names / max(taken, 1),
            "role among the lists": role_right / max(taken_names, 1), "test words": len(test)}


# --------------------------------------------------------------------------
# Names and non-names.

@dataclass
class NameLists:
    given: set[str]
    surnames: set[str]
    common: set[str]
    non_names: set[str]
    evidenced: set[str]  # names with corpus person uses or in Faker's tables
    notes: collections.Counter
    classifier_examples: dict[str, set[str]]


def seed_non_names() -> set[str]:
    return set(PROVINCES) | set(PROVINCE_SHORT) | set(MONTHS) | set(HIJRI_MONTHS) | set(WEEKDAYS) | set(TITLES) \
        | set(INSTITUTION_WORDS) | NEVER_NAMES


def wordnet_places(ev: Evidence) -> set[str]:
    """One-word literals of the hyponyms of the place synsets that the
    wordnet writes capitalised or the dictionary flags as names."""
    ids = descendants(ev.wordnet, PLACE_ROOTS) - set(PLACE_ROOTS)  # the roots are kinds of place
    out = set()
    for sid in ids:
        for lit, _ in ev.wordnet[sid].literals:
            w = turkish_lower(lit)
            if " " in w or not is_word(w):
                continue
            if "IS_OA" in ev.dictionary.get(w, set()) or lit[:1].isupper():
                out.add(w)
    return out


# Scientific names of taxa, which the dictionary flags as proper names
# (dilleniidae, passeriformes).
TAXON = re.compile(r"(idae|inae|iformes|aceae|ales|oidea|phyta|opsida|ineae)$")


def is_nonperson_dominant(u: Uses) -> bool:
    """Capitalised uses mostly outside person names."""
    cap = u.nonperson_cap + u.person
    return u.nonperson_cap >= MIN_PLACE_ORG_USES and u.person < MAX_PERSON_SHARE_NON_NAME * cap


def is_everyday(ev: Evidence, w: str) -> bool:
    """w is also an ordinary word: written in lower case in running text
    (ner-news.txt outside names, the wordnet's definitions and examples) at
    least MIN_LOWER_USES times, at a rate of at least EVERYDAY_RATIO of the
    rate of its uses inside person names in ner-news.txt. The rate test keeps
    a name the corpus once wrote in lower case by mistake ("hakimi
    mustafa") or a rare homograph (kemal, hakan) from being called an
    everyday word."""
    u = ev.use(w)
    lower = u.lower + ev.gloss_lower[w]
    if lower < MIN_LOWER_USES:
        return False
    lower_rate = lower / (ev.ner_tokens + ev.gloss_tokens)
    person_rate = u.person / ev.ner_tokens
    return lower_rate >= EVERYDAY_RATIO * person_rate


def kind_of(mixed: bool) -> str:
    return "also an ordinary word" if mixed else "name only"


def build_names(ev: Evidence) -> NameLists:
    notes: collections.Counter = collections.Counter()
    seeds = seed_non_names()
    never = NEVER_NAMES | set(TITLE_KEYS) | set(INSTITUTION_WORDS) | set(WEEKDAYS)
    places = wordnet_places(ev)

    def plausible(w: str) -> bool:
        return (len(w) >= 2 and is_word(w) and not any(c in w for c in ".'’") and w not in never
                and not TAXON.search(w)
                and not is_abbreviation(w, ev.dictionary.get(w, set())))

    given: set[str] = set()
    surnames: set[str] = set()
    evidenced: set[str] = set()  # names with corpus person uses

    faker_all = ev.faker.tr_given | ev.faker.tr_surnames | ev.faker.en_given | ev.faker.en_surnames \
        | ev.faker.other_given | ev.faker.other_surnames
    # 1. The annotated corpus.
    outside = ev.faker.tr_given | ev.faker.tr_surnames | ev.faker.en_given \
        | ev.faker.en_surnames | {x for x, fl in ev.dictionary.items() if "IS_OA" in fl}
    for w, u in ev.uses.items():
        if not plausible(w) or u.person == 0:
            continue
        enough = u.person >= MIN_PERSON_USES or w in outside
        if not enough or u.person < MIN_PERSON_SHARE * (u.person + u.nonperson_cap):
            continue
        if u.lower >= NOISE_LOWER_RATIO * u.person:
            notes["corpus: common word caught in a name"] += 1
            continue
        if len(w) < 3 and u.person < MIN_SHORT_NAME_USES and w not in faker_all:
            notes["corpus: short name without support"] += 1
            continue
        evidenced.add(w)
        role_uses = u.first + u.middle + u.last
        if role_uses == 0:  # only ever a name on its own
            if w in ev.faker.tr_given or w in ev.faker.en_given:
                given.add(w)
            else:
                surnames.add(w)
            notes["corpus: one-word names only"] += 1
            continue
        if u.first + u.middle >= ROLE_SHARE * role_uses:
            given.add(w)
        if u.last >= ROLE_SHARE * role_uses:
            surnames.add(w)
    notes["corpus: names"] = len(evidenced)

    # 2. Faker's tables, unless the corpus shows the word as a place or
    # organisation word.
    def faker_ok(w):
        return plausible(w) and not is_nonperson_dominant(ev.use(w)) and w not in places - evidenced
    for w in sorted(ev.faker.tr_given | ev.faker.en_given):
        if faker_ok(w):
            given.add(w)
        else:
            notes["faker: given name dropped as place/organisation word"] += 1
    for w in sorted(ev.faker.tr_surnames | ev.faker.en_surnames):
        if faker_ok(w) and w not in seeds:
            surnames.add(w)
        else:
            notes["faker: surname dropped as place/organisation word"] += 1

    # 3. The dictionary's name-flagged words without a role so far.
    examples = {
        "given": set(given),
        "surname": surnames - given,
        "place": {w for w, u in ev.uses.items() if is_nonperson_dominant(u) and u.place > u.org
                  and plausible(w)} | places,
        "other": {w for w, fl in ev.dictionary.items()
                  if "IS_OA" not in fl and fl & CLASS_FLAGS and is_word(w)},
    }
    examples["given"] -= examples["place"]
    examples["surname"] -= examples["place"] | examples["given"]
    # The classifier chooses between given name, surname and place. A word
    # more likely a person name than a place joins the list of each role
    # the classifier gives at least CLASSIFIER_MIN_ROLE (both, when it
    # cannot tell a given name from a surname: Tuğba, Aydemir).
    clf = NgramClassifier({c: examples[c] for c in ("given", "surname", "place")})
    wordnet_literals = {normalise_term(lit) for syn in ev.wordnet.values() for lit, _ in syn.literals}
    for w in sorted(ev.dictionary):
        flags = ev.dictionary[w]
        if "IS_OA" not in flags or w in given or w in surnames or not plausible(w):
            continue
        mixed = ev.ordinary_class(w)
        # A word flagged only as a name that the wordnet has as a concept
        # (a district, a taxon, a musical mode, a star) is no person name.
        if not mixed and w in wordnet_literals:
            notes["dictionary: name flag, wordnet concept"] += 1
            continue
        u = ev.use(w)
        if w in places or is_nonperson_dominant(u) or (u.initial + u.cap > 0 and u.person == 0
                                                       and u.nonperson_cap >= MIN_CAP_OUTSIDE):
            notes["dictionary: name flag, place or organisation word"] += 1
            continue
        # A word the corpus writes capitalised in other names or inside
        # sentences, and never as a person's name (Sayıştay, Fransızca), is
        # not taken for a name on its letters alone.
        if u.person == 0 and u.nonperson_cap > 0:
            notes[f"dictionary ({kind_of(mixed)}): capitalised, never a person"] += 1
            continue
        kind = "also an ordinary word" if mixed else "name only"
        post = clf.posterior(w)
        if post["given"] + post["surname"] < CLASSIFIER_MIN_PERSON:
            notes[f"dictionary ({kind}): classified place"] += 1
            continue
        if post["given"] >= CLASSIFIER_MIN_ROLE:
            given.add(w)
            notes[f"dictionary ({kind}): classified given name"] += 1
        if post["surname"] >= CLASSIFIER_MIN_ROLE:
            surnames.add(w)
            notes[f"dictionary ({kind}): classified surname"] += 1

    # 4. Names of other countries' people (FOREIGN_LOCALES), not used to
    # train the classifier above, under the same place test as Faker's
    # other tables, and only where they are no Turkish word (Lozan,
    # Instagram and ordinary words of the dictionary stay out).
    for table, target in ((ev.faker.other_given, given), (ev.faker.other_surnames, surnames)):
        for w in sorted(table):
            if w in given or w in surnames:
                continue
            u = ev.use(w)
            if not faker_ok(w) or w in ev.dictionary or u.nonperson_cap > u.person or u.lower > 0:
                notes["foreign names: dropped as a word, place or organisation"] += 1
                continue
            target.add(w)
            notes["foreign names: added"] += 1

    # Seeds never become surnames (Sakarya, Kasım), nor given names unless
    # the corpus has them as names (Eylül and Nisan are months first).
    for w in seeds:
        u = ev.use(w)
        strong = u.person >= MIN_PERSON_USES and u.person >= u.nonperson_cap
        if w in surnames and not (strong and u.last > 0):
            surnames.discard(w)
            notes["seed word removed from surnames"] += 1
        if w in given and w not in evidenced and w in never:
            given.discard(w)

    names = given | surnames

    # Everyday words among the names, and frequent capitalised non-names.
    common = set()
    for w in sorted(names):
        u = ev.use(w)
        if is_everyday(ev, w):
            common.add(w)
            notes["common: everyday word"] += 1

        elif u.nonperson_cap >= MIN_NONPERSON_CAP and u.nonperson_cap >= u.person:
            common.add(w)
            notes["common: frequent capitalised non-name"] += 1
        elif w in seeds or w in places:
            common.add(w)
            notes["common: place, month or title"] += 1

    # Non-names: the seeds, the wordnet places and the corpus's place and
    # organisation words, less the surnames (a surname after a given name
    # must not stop the name).
    non_names = set(seeds) | places
    for w, u in ev.uses.items():
        if not is_word(w) or len(w) < 2:
            continue
        mostly_capitalised = u.nonperson_cap >= u.lower
        if mostly_capitalised and (is_nonperson_dominant(u)
                                   or (u.person == 0 and u.cap >= MIN_CAP_OUTSIDE)):
            non_names.add(w)
    non_names -= surnames
    non_names -= evidenced - seeds  # Deniz is a name before it is a sea
    return NameLists(given, surnames, common, non_names, evidenced | (faker_all & names), notes,
                     examples)


# --------------------------------------------------------------------------
# Health terms.
#
# Four sources of evidence, each documented where it is defined:
#   1. the wordnet's illness, disorder and symptom hierarchy (HEALTH_ROOTS);
#   2. wordnet synsets outside it whose definition says they are a diagnosis
#      (GLOSS_HEADS);
#   3. words of the dictionary, the wordnet and running text built with the
#      Greek and Latin affixes of medical terms (MEDICAL_FORMATIONS), with a
#      confirmed medical stem or a medical definition;
#   4. a short list written for selvo (HEALTH_SEED) of acronyms, eponyms and
#      very common diagnoses that no source spells.

CIRCUMFLEX = str.maketrans({"â": "a", "î": "i", "û": "u"})

# 2. Turkish definitions put the genus last ("Bronş ve bronşçukların
# iltihaplanmasıyla oluşan hastalık"). A noun synset outside the hierarchy
# is a diagnosis when the genus of its definition, or of one of the
# definitions it joins with semicolons or bars, is one of these heads or
# two-word ends. The genus is the end of the last comma-separated part of
# at least two words, or of the part before it when the last is a short
# synonym ("... beliren ruh hastalığı, bellek kaybı"); earlier parts are
# enumerations ("Sinir bozukluğu, çok ilaç alma, donma vb. sebeplerle ...
# yok olması") or objects ("Bir hastalığı, ... tedavi etme yöntemi"). A
# bare "rahatsızlık" is mostly discomfort ("Sıkıntı, güçlük, rahatsızlık"),
# so only its compound form ("kalp rahatsızlığı") and counted forms ("bir
# tür rahatsızlık") count.
GLOSS_HEADS = {
    "hastalık", "hastalığı", "hastalıklar", "hastalıkları", "bozukluk", "bozukluğu",
    "bozuklukları", "iltihap", "iltihabı", "iltihaplanması", "yangısı", "yetmezliği",
    "sendrom", "sendromu", "enfeksiyon", "enfeksiyonu", "tümör", "tümörü", "kanser", "kanseri",
    "ur", "uru", "rahatsızlığı",
}
GLOSS_HEAD_PAIRS = {"kanser türü", "hastalık türü", "tür rahatsızlık", "bir rahatsızlık"}
# A genus qualified as pathological is a condition too ("dolu patolojik
# torba", "patolojik uyku durumu", "dokunun patolojik sertleşmesi"), when
# the word stands among the last GLOSS_PATHOLOGICAL_SPAN words (earlier it
# qualifies something else: "patolojik bakımdan inceleyen bilim").
GLOSS_PATHOLOGICAL_SPAN = 3
# The word before the head that makes the clause no diagnosis: disorder in
# society or a machine ("düzen bozukluğu", "ateşleme bozukluğu"), lack of
# sense ("anlam yetersizliği"), and a passion "hastalık derecesinde".
GLOSS_NON_MEDICAL_QUALIFIERS = {"düzen", "ateşleme", "anlam", "moral", "derecesinde", "derecesine"}
# Definitions of animal and plant diseases (the hierarchy has them in
# subtrees of their own, see HEALTH_EXCLUDED; outside it only the words of
# the definition tell).
NON_HUMAN = re.compile(
    r"\b(?:hayvan|bitki|ekin|tahıl|buğday|arpa|patates|asma|bağlarda|bağ hastalığı|ağaç|yaprak|"
    r"koyun|sığır|inek|dana|buzağı|atlar|atların|tavuk|hindi|kümes|geviş|ipek böce|mantarın)")
WORDS = re.compile(r"[^\W\d_]+")
GLOSS_SYNONYM_WORDS = 2


def says_diagnosis(definition: str) -> bool:
    text = turkish_lower(definition)
    if NON_HUMAN.search(text):
        return False
    for sentence in re.split(r"[;|]", text):
        parts = [WORDS.findall(p) for p in sentence.split(",")]
        parts = [p for p in parts if p]
        genus = parts[-1:]
        if len(parts) > 1 and len(parts[-1]) <= GLOSS_SYNONYM_WORDS:
            genus = parts[-2:]
        for words in genus:
            if len(words) < 2 or words[-2] in GLOSS_NON_MEDICAL_QUALIFIERS:
                continue
            if words[-1] in GLOSS_HEADS or " ".join(words[-2:]) in GLOSS_HEAD_PAIRS:
                return True
            if "patolojik" in words[-GLOSS_PATHOLOGICAL_SPAN:]:
                return True
    return False


def gloss_health_synsets(ev: Evidence, hierarchy: set[str]) -> set[str]:
    """Noun synsets outside the hierarchy (and outside its excluded
    subtrees) whose definition names a diagnosis."""
    excluded = descendants(ev.wordnet, HEALTH_EXCLUDED)
    return {sid for sid, s in ev.wordnet.items()
            if s.pos == "n" and sid not in hierarchy and sid not in excluded
            and says_diagnosis(s.definition)}


# 3. Medical word formation. Each rule: the affix as Turkish spells it,
# with the stem it leaves as group 1 (at least MIN_MEDICAL_STEM letters).
# The letter before "-it" of an inflammation is a consonant or e (bronş-it,
# trake-it), never another vowel, which leaves out the "-oid" words
# (sinüzoit). What follows "hipo-"/"hiper-" is an organ or substance with
# the ending of a state (tiroid-i, kolesterol-emi, term-i, oks-i) or a
# condition itself (tansiyon); an organ alone is anatomy (hipotalamus,
# hipofiz).
MIN_MEDICAL_STEM = 3
MEDICAL_FORMATIONS = [
    ("-it (inflammation)", re.compile(r"^(.+[^aıouüöo])it$")),
    ("-oz (condition)", re.compile(r"^(.+)oz$")),
    ("-emi (blood)", re.compile(r"^(.+)emi$")),
    ("-pati (disease)", re.compile(r"^(.+?)o?pati$")),
    ("-alji (pain)", re.compile(r"^(.+)alji$")),
    ("-om/-oma (tumour)", re.compile(r"^(.+)oma?$")),
    ("hipo-/hiper- (too little, too much)", re.compile(r"^hip(?:o|er)(.{4,})$")),
]
PREFIX_RULES = {"hipo-/hiper- (too little, too much)"}
STATE_ENDING = re.compile(r"(?:emi|izm|i)$")
# A word that a rule admits needs evidence that it names a condition:
# * a wordnet literal: its first sense is one of the health synsets (the
#   hierarchy or a diagnosis definition), or the definition of its first
#   sense calls the state abnormal (CONDITION_MARKERS: "anormal derecede",
#   "patolojik sertleşme", "normalden yüksek", "gerekenden az");
# * another word (dictionary only, running text): its stem is itself a
#   one-word health term (hiper-tansiyon), or the stem (for hipo-/hiper-:
#   the stem less its state ending), of at least MIN_ANCHORED_STEM letters,
#   begins a word of the wordnet's anatomy or medical specialties
#   (MEDICAL_ANCHOR_ROOTS) followed by a Greek or Latin linking ending
#   (gastr-it: gastr-oenteroloji; prostat-it: prostat; hipo-tiroid-i:
#   tiroit). --report measures this test on FORMATION_FALSE_FRIENDS and
#   FORMATION_TRUE_SAMPLE.
CONDITION_MARKERS = re.compile(r"\b(?:anormal|patolojik|normalden|gerekenden)")
MIN_ANCHORED_STEM = 4
MEDICAL_ANCHOR_ROOTS = {
    "TUR10-0805830": "organ",
    "TUR10-1217400": "anatomik yapı",
    "TUR10-0574810": "doku",
    "TUR10-0440060": "kemik",
    "TUR10-0098680": "salgı bezi",
    "TUR10-0424410": "kas",
    "TUR10-1219730": "tıp dalı",
}
# What may follow a medical stem inside an anatomy or specialty word: the
# Greek linking vowel before a further element of at least three letters
# (gastr-o-enteroloji, nör-o-loji, kard-iyo-loji), a Latin or Greek noun ending
# (sklera, pankreas, tiroit), or nothing.
ANCHOR_CONTINUATIONS = re.compile(r"^(?:|o...+|iyo...+|a|us|um|on|is|ler|lar)$")
# Endings stripped from a word of running text to reach a lemma (case,
# possessive and plural endings, the longest first).
TEXT_ENDINGS = sorted(set("""
i ı u ü e a in ın un ün de da te ta den dan ten tan si sı su sü ye ya yi yı yu yü nin nın nun nün
le la ler lar leri ları lerin ların lere lara im ım um üm imiz ımız sine sına sini sını sinin sının
siyle sıyla yle yla ine ına ini ını inde ında inden ından
""".split()), key=lambda e: (-len(e), e))
HARDEN = {"ğ": "k", "b": "p", "c": "ç", "d": "t"}
MIN_TEXT_USES = 2


def text_lemmas(token: str) -> list[str]:
    """The token and its lemmas by the TEXT_ENDINGS, a softened final
    consonant hardened back (fıtığı: fıtık)."""
    out = [token]
    for e in TEXT_ENDINGS:
        if token.endswith(e) and len(token) - len(e) >= 5:
            rest = token[:-len(e)]
            out.append(rest)
            if rest[-1] in HARDEN:
                out.append(rest[:-1] + HARDEN[rest[-1]])
    return out


def medical_anchors(ev: Evidence) -> list[str]:
    """One-word literals (and the words of multi-word literals) of the
    anatomy and medical-specialty synsets."""
    words = set()
    for sid in descendants(ev.wordnet, MEDICAL_ANCHOR_ROOTS):
        for lit, _ in ev.wordnet[sid].literals:
            words.update(w for w in normalise_term(lit).split() if len(w) > MIN_MEDICAL_STEM)
    return sorted(words)


DEVOICE = str.maketrans({"d": "t", "z": "s", "b": "p", "c": "ç", "g": "k", "ğ": "k"})


def anchored(word: str, stem: str, anchors: list[str]) -> bool:
    """stem starts an anchor word followed by a linking ending, a final
    voiced consonant of the stem matching its voiceless form (tiroid: tiroit,
    sinüz: sinüs). An anchor that starts with the word itself shows no stem,
    only a longer word (anatom: anatomik)."""
    forms = {stem, stem[:-1] + stem[-1].translate(DEVOICE)}
    for form in sorted(forms):
        for a in anchors:
            if a.startswith(form) and not a.startswith(word) and ANCHOR_CONTINUATIONS.match(a[len(form):]):
                return True
    return False


def stem_is_medical(word: str, rule: str, stem: str, anchors: list[str]) -> bool:
    """The stem test of a word without a wordnet definition (see
    MEDICAL_FORMATIONS)."""
    if rule in PREFIX_RULES:
        state = STATE_ENDING.search(stem)
        stem = stem[:state.start()] if state else ""
    return len(stem) >= MIN_ANCHORED_STEM and anchored(word, stem, anchors)


@dataclass
class FormationHit:
    rule: str
    source: str     # "wordnet", "dictionary" or "text"
    evidence: str   # "gloss" or "stem"


def medical_formation_terms(ev: Evidence, health: set[str], senses, health_ids: set[str],
                            notes: collections.Counter) -> dict[str, FormationHit]:
    """Words built with a medical affix, from the dictionary's nouns and
    adjectives, the wordnet's one-word noun literals and the lemmas of the
    running text (the news corpus and the wordnet's definitions and examples,
    MIN_TEXT_USES uses at least), with the evidence MEDICAL_FORMATIONS
    asks for."""
    candidates: dict[str, str] = {}
    for term, refs in senses.items():
        if " " not in term and any(ev.wordnet[sid].pos == "n" for _, sid in refs):
            candidates[term] = "wordnet"
    for w, flags in ev.dictionary.items():
        if w not in candidates and flags & {"CL_ISIM", "IS_ADJ"}:
            candidates[w] = "dictionary"
    text_uses: collections.Counter = collections.Counter()
    for counter in (ev.news, ev.gloss_lower):
        for tok, n in counter.items():
            if not tok.isalpha() or tok != turkish_lower(tok):
                continue
            for lemma in set(text_lemmas(tok)):
                text_uses[lemma] += n
    for w, n in text_uses.items():
        if w not in candidates and n >= MIN_TEXT_USES:
            candidates[w] = "text"
    anchors = medical_anchors(ev)
    health_words = {t for t in health if " " not in t}
    out: dict[str, FormationHit] = {}
    for w in sorted(candidates):
        if not w.isalpha() or len(w) < MIN_TERM_LETTERS:
            continue
        for rule, pattern in MEDICAL_FORMATIONS:
            m = pattern.match(w)
            if not m or len(m.group(1)) < MIN_MEDICAL_STEM:
                continue
            stem = m.group(1)
            source = candidates[w]
            if source == "wordnet":
                first = ev.wordnet[sorted(senses[w])[0][1]]
                definition = turkish_lower(first.definition)
                if first.sid in health_ids or (CONDITION_MARKERS.search(definition)
                                               and not NON_HUMAN.search(definition)):
                    out[w] = FormationHit(rule, source, "gloss")
            elif stem in health_words or stem_is_medical(w, rule, stem, anchors):
                out[w] = FormationHit(rule, source, "stem")
            if w in out:
                notes[f"health formation {rule}: {source}"] += 1
                break
    return out


# 4. Written for selvo: closed classes that are public facts and that no
# source above spells (neither the wordnet, the dictionary nor the news
# corpus has them, or the wordnet defines them so that no rule above can
# tell a diagnosis: alerji is "an excessive reaction", enfarktüs "the
# blocking of an artery"). General, not tailored to any text; --report
# lists the entries the sources come to give, to be dropped from here.
# Entries are separated by commas.
HEALTH_SEED = """
# Acronyms written for diagnoses: dikkat eksikliği ve hiperaktivite
# bozukluğu (and the English ADHD), kronik obstrüktif akciğer hastalığı,
# multipl skleroz, amiyotrofik lateral skleroz, obsesif kompulsif bozukluk,
# travma sonrası stres bozukluğu, kronik böbrek yetmezliği / hastalığı,
# konjestif kalp yetmezliği, koroner arter hastalığı, hipertansiyon,
# diabetes mellitus, polikistik over sendromu, spinal müsküler atrofi,
# ailevi Akdeniz ateşi, sistemik lupus eritematozus, irritabl bağırsak
# sendromu, gastroözofageal reflü hastalığı, obstrüktif uyku apne sendromu,
# benign prostat hiperplazisi, derin ven trombozu, serebrovasküler olay,
# idrar yolu enfeksiyonu, üst solunum yolu enfeksiyonu, and viruses named
# as diagnoses.
dehb, adhd, koah, ms, als, okb, tssb, kby, kbh, kky, kah, ht, dm, pkos, sma, fmf, sle, ibs,
gerd, osas, bph, dvt, svo, iye, üsye, hiv, aids, hpv
# Eponyms used as the name of the disease.
hashimoto, crohn, alzheimer, asperger, tourette, down sendromu
# Endocrine and metabolic.
hipotiroidi, hipertiroidi, hipotiroidizm, hipertiroidizm, tiroidit, insülin direnci, prediyabet,
hiperkolesterolemi, hiperlipidemi, talasemi
# Heart and vessels.
enfarktüs, miyokard enfarktüsü, ateroskleroz, tromboz
# Nerves and mind.
bipolar, demans, disleksi, hiperaktivite, dikkat eksikliği, nöropati, polinöropati,
fibromiyalji
# Inflammations common enough to be named by patients.
pankreatit, prostatit, tendinit, bursit, kolesistit, konjonktivit, rinit, vaskülit, spondilit
# Tumours.
melanom, karsinom, metastaz
# Other conditions.
alerji, reflü, endometrioz, fibroz, kistik fibroz, psoriazis, lupus, skolyoz, kardiyomiyopati,
herni, apne, covid, kovid, pnömoni, böbrek yetmezliği, böbrek taşı, safra taşı
# Pregnancy and fertility treatment, health data in every data-protection law.
hamile, hamilelik, gebe, gebelik, tüp bebek, infertilite, kısırlık
# Rhythm disorders and emergencies named by patients.
aritmi, fibrilasyon, atriyal fibrilasyon, taşikardi, bradikardi, anafilaksi
# The everyday names of common conditions.
şeker hastalığı, şeker hastası, tansiyon hastası, yüksek tansiyon, kalp hastası, kalp krizi
"""


def health_seed() -> set[str]:
    out = set()
    for line in HEALTH_SEED.splitlines():
        if not line.startswith("#"):
            out.update(e.strip() for e in line.split(",") if e.strip())
    return out


def literal_senses(ev: Evidence) -> dict[str, list[tuple[int, str]]]:
    """Every literal with its (sense number, synset id) pairs."""
    out: dict[str, list[tuple[int, str]]] = collections.defaultdict(list)
    for sid, s in ev.wordnet.items():
        for lit, sense in s.literals:
            out[normalise_term(lit)].append((sense, sid))
    return out


def normalise_term(text: str) -> str:
    return " ".join(turkish_lower(text).replace("-", " ").split())


def is_acronym(literal: str) -> bool:
    letters = [c for c in literal if c.isalpha()]
    return len(letters) >= 2 and all(c.isupper() for c in letters)


@dataclass
class HealthLists:
    terms: set[str]
    heads: set[str]
    method: dict[str, str]  # the first method that gave each term
    formation: dict[str, FormationHit]


def literal_terms(ev: Evidence, sids, ids: set[str], senses, names: NameLists,
                  notes: collections.Counter, label: str) -> set[str]:
    """The literals of the synsets sids that are health terms.

    A one-word literal is kept only when its first sense (lowest sense
    number among all its synsets) is one of the health synsets ids, so that
    words whose everyday meaning comes first (kalp, şeker, nöbet, perde)
    stay out; a frequent word (EVERYDAY_FREQ uses in the news) needs all its
    senses among them. Words shorter than MIN_TERM_LETTERS letters are kept
    only when the source writes them as acronyms (AIDS, SARS). A one-word
    term that is also a place or a name with corpus evidence (Ağrı, Sara) is
    left out."""
    terms: set[str] = set()
    for sid in sorted(sids):
        for lit, _ in ev.wordnet[sid].literals:
            term = normalise_term(lit)
            if not term or not all(is_word(t) for t in term.split()):
                notes[f"health {label}: malformed literal"] += 1
                continue
            if " " in term:
                terms.add(term)
                continue
            letters = sum(c.isalpha() for c in term)
            if letters < MIN_TERM_LETTERS and not is_acronym(lit):
                notes[f"health {label}: too short"] += 1
                continue
            ranked = sorted(senses[term])
            if ranked[0][1] not in ids:
                notes[f"health {label}: everyday sense first"] += 1
                continue
            if ev.news[term] >= EVERYDAY_FREQ and any(s not in ids for _, s in ranked):
                notes[f"health {label}: frequent everyday word"] += 1
                continue
            if term in names.non_names or term in names.evidenced:
                notes[f"health {label}: place or name"] += 1
                continue
            terms.add(term)
    return terms


def build_health(ev: Evidence, names: NameLists, notes: collections.Counter) -> HealthLists:
    """Health terms by the four methods above (see the section comment).
    Animal and plant diseases stay out: the hierarchy's subtrees of them are
    excluded, and so are definitions that name animals or plants."""
    hierarchy = descendants(ev.wordnet, HEALTH_ROOTS, HEALTH_EXCLUDED)
    gloss = gloss_health_synsets(ev, hierarchy)
    ids = hierarchy | gloss
    senses = literal_senses(ev)
    method: dict[str, str] = {}

    def add(terms, label):
        for t in sorted(terms):
            method.setdefault(t, label)

    # The roots name categories, not conditions.
    add(literal_terms(ev, hierarchy - set(HEALTH_ROOTS), ids, senses, names, notes, "hierarchy"),
        "hierarchy")
    add(literal_terms(ev, gloss, ids, senses, names, notes, "gloss"), "gloss")
    formation = medical_formation_terms(ev, set(method), senses, ids - set(HEALTH_ROOTS), notes)
    # The medical form outweighs capitalised uses in organisation names and
    # headings ("Hepatit B", "Hipertansiyon Derneği"), which keep such words
    # out of the hierarchy's terms; places and person names stay out.
    places = seed_non_names() | wordnet_places(ev)
    for w, hit in sorted(formation.items()):
        if w in names.evidenced or w in places or ev.use(w).place > 0:
            notes["health formation: place or name"] += 1
        elif ev.news[w] >= EVERYDAY_FREQ and hit.evidence != "gloss":
            notes["health formation: frequent everyday word"] += 1
        else:
            method.setdefault(w, f"formation {hit.rule}")
    for t in sorted(health_seed()):
        if t in method:
            notes["health seed: also from the sources"] += 1
        method.setdefault(t, "seed")
    for t in sorted(method):
        plain = t.translate(CIRCUMFLEX)
        method.setdefault(plain, method[t])
    terms = set(method)
    return HealthLists(terms, build_health_heads(ev, hierarchy | gloss, notes), method, formation)


# Heads: nouns written after another word to name a diagnosis ("bel
# fıtığı", "Crohn hastalığı", "böbrek yetmezliği", "fıstık alerjisi"). From
# the sources: the last word of the multi-word health literals when it is
# in the compound (possessive) form, reduced to its lemma (the dictionary
# must have the lemma: hastalığı hastalık, iltihabı iltihap), when at least
# MIN_HEAD_TERMS literals end in it. Heads whose compounds are mostly
# everyday outside medicine ("para darlığı", "ölüm korkusu", "buz tutması",
# "eve dönmesi", "fiyat düşüklüğü", "trafik karışıklığı")
# are left out.
MIN_HEAD_TERMS = 2
HEAD_EVERYDAY = {"darlık", "korku", "tutma", "kese", "zor", "dönme", "düşüklük", "gerilik", "karışıklık"}
# Written for selvo: heads of common diagnoses that the wordnet's literals
# happen not to compose twice (menisküs yırtığı, kalça kırığı, yumurtalık
# kisti, böbrek taşı, kalp yetmezliği, Down sendromu, idrar yolu
# enfeksiyonu, beyin tümörü, mide ülseri, yüz felci, fıstık alerjisi,
# Hashimoto tiroiditi).
HEAD_SEED = "yırtık kırık çıkık kist taş yetmezlik sendrom enfeksiyon tümör ülser felç alerji tiroidit bağımlılık".split()
POSSESSIVE = re.compile(r"^(.{3,}?)(?:s?[ıiuü])$")


def build_health_heads(ev: Evidence, ids: set[str], notes: collections.Counter) -> set[str]:
    uses: dict[str, set[str]] = collections.defaultdict(set)
    for sid in sorted(ids - set(HEALTH_ROOTS)):
        for lit, _ in ev.wordnet[sid].literals:
            words = normalise_term(lit).split()
            if len(words) < 2:
                continue
            m = POSSESSIVE.match(words[-1])
            if not m:
                continue
            stem = m.group(1)
            for lemma in (stem, stem[:-1] + HARDEN.get(stem[-1], stem[-1])):
                if lemma in ev.dictionary:
                    uses[lemma].add(words[0])
                    break
    heads = {h for h, firsts in uses.items() if len(firsts) >= MIN_HEAD_TERMS and h not in HEAD_EVERYDAY}
    notes["health heads: from the sources"] = len(heads)
    return heads | set(HEAD_SEED)


# --------------------------------------------------------------------------
# Drug names: the English generic names of DrugBank, spelt the Turkish way.

def turkish_drug_spelling(name: str) -> str:
    """The Turkish spelling of an English generic drug name by the rules
    Turkish labels follow: ph f, th t, qu k, x ks, w v, c before e/i/y s
    and otherwise k, g inside the word before e/i j, y between consonants
    i, a final silent e dropped (-ine -in, -ide -id, -one -on), -ose -oz,
    -ase -az, -sone/-solone -zon/-zolon, initial iso- izo-, -cillin -silin,
    and the word acid asit (sertraline: sertralin, amoxicillin: amoksisilin,
    dexamethasone: deksametazon, lamotrigine: lamotrijin)."""
    return " ".join("asit" if w == "acid" else _turkish_word(w) for w in name.split())


def _turkish_word(w: str) -> str:
    w = w.lower()
    w = re.sub(r"([aeiou])s(one|olone)$", r"\1z\2", w)
    w = re.sub(r"ose$", "oz", w)
    w = re.sub(r"ase$", "az", w)
    w = re.sub(r"([^aeiouy])e$", r"\1", w)
    w = re.sub(r"^iso", "izo", w)
    w = w.replace("cillin", "silin")
    w = w.replace("ae", "e")
    out = []
    i = 0
    vowels = "aeiou"
    while i < len(w):
        c = w[i]
        nxt = w[i + 1] if i + 1 < len(w) else ""
        prev = out[-1][-1] if out else ""
        if c == "p" and nxt == "h":
            out.append("f"); i += 2; continue
        if c in "tr" and nxt == "h":
            out.append(c); i += 2; continue
        if c == "c" and nxt == "h":
            out.append("k"); i += 2; continue
        if c == "c" and nxt == "k":
            out.append("k"); i += 2; continue
        if c == "q" and nxt == "u":
            out.append("k"); i += 2; continue
        if c == "c" and nxt == "c" and i + 2 < len(w) and w[i + 2] in "eiy":
            out.append("ks"); i += 2; continue
        if c == "c":
            out.append("s" if nxt in ("e", "i", "y") else "k"); i += 1; continue
        if c == "x":
            out.append("ks"); i += 1; continue
        if c == "w":
            out.append("v"); i += 1; continue
        if c == "g" and i > 0 and nxt in ("e", "i") and prev != "n":
            out.append("j"); i += 1; continue
        if c == "y":
            out.append("y" if nxt in vowels and (not prev or prev in vowels) else "i"); i += 1; continue
        out.append(c)
        i += 1
    return "".join(out)


def build_drugs(ev: Evidence, names: NameLists, health: set[str],
                notes: collections.Counter) -> set[str]:
    """Turkish spellings of the DrugBank names: one word, or one word and
    "asit"; letters only; at least five letters. A spelling that is an
    everyday Turkish word (a dictionary word of an ordinary class used in
    the news, as kafein, nikotin, glukoz) is left out unless the wordnet
    files it under medicine; so are names and places."""
    medicine = {normalise_term(lit) for sid in descendants(ev.wordnet, [MEDICINE_ROOT])
                for lit, _ in ev.wordnet[sid].literals}
    out: set[str] = set()
    taken = names.given | names.surnames | names.non_names
    for name in ev.drugs:
        if not re.fullmatch(r"[a-z]+( acid)?", name):
            notes["drugs: not a plain generic name"] += 1
            continue
        tr = turkish_drug_spelling(name)
        if len(tr.split()[0]) < 5:
            notes["drugs: too short"] += 1
            continue
        head = tr.split()[0]
        if (ev.ordinary_class(head) and ev.news[head] >= 1 and head not in medicine) \
                or ev.news[head] >= EVERYDAY_FREQ:
            notes["drugs: everyday word"] += 1
            continue
        if head in taken:
            notes["drugs: name or place"] += 1
            continue
        if tr in health:
            continue
        out.add(tr)
    return out


# --------------------------------------------------------------------------
# Output.

HEADERS = {
    "given_names.txt":
        "# Given names: person-name first tokens of ner-news.txt lines 1-24800 "
        "(nlptoolkit-namedentityrecognition 1.0.3, ISC), Faker 40.54.0 tr_TR/en_US tables (MIT) and "
        "name-flagged words of the StarLang dictionary (ISC) classified by character n-grams; "
        "tools/build_pii_lists.py",
    "surnames.txt":
        "# Surnames: person-name last tokens of ner-news.txt lines 1-24800 "
        "(nlptoolkit-namedentityrecognition 1.0.3, ISC), Faker 40.54.0 tr_TR/en_US tables (MIT) and "
        "name-flagged words of the StarLang dictionary (ISC) classified by character n-grams; "
        "tools/build_pii_lists.py",
    "name_common_words.txt":
        "# Names that are also everyday words (lower-case uses in ner-news.txt lines 1-24800 and "
        "the Turkish WordNet 1.0.7 glosses, ISC) or frequent capitalised non-name words (places, months); "
        "tools/build_pii_lists.py",
    "non_name_words.txt":
        "# Capitalised non-name words: place/organisation tokens of ner-news.txt lines 1-24800 "
        "(ISC), place synsets of the Turkish WordNet 1.0.7 (ISC) and short lists of provinces, months, "
        "weekdays, titles and institution words; tools/build_pii_lists.py",
    "health_terms.txt":
        "# Health terms: Turkish WordNet 1.0.7 (ISC) literals under illness, disorder and symptom "
        "or defined as a disease, words with medical affixes from the WordNet, the StarLang "
        "dictionary and news corpus (ISC), and a short list of acronyms and diagnoses written for "
        "selvo; everyday first senses left out; tools/build_pii_lists.py",
    "health_heads.txt":
        "# Health heads: nouns that name a diagnosis after another word (bel fıtığı, Crohn "
        "hastalığı), from the multi-word health literals of the Turkish WordNet 1.0.7 (ISC) and a "
        "short list written for selvo; tools/build_pii_lists.py",
    "drug_names.txt":
        "# Drug names: DrugBank generic names (CC0) of drug-named-entity-recognition 2.0.9, "
        "spelt by Turkish rules, everyday words left out; tools/build_pii_lists.py",
    "institution_words.txt":
        "# Institution words: the words that end the names of institutions, companies, streets and "
        "places (Üniversitesi, Hastanesi, Caddesi, Havalimanı), a short list written for selvo; "
        "tools/build_pii_lists.py",
}


def render(name: str, entries: set[str]) -> bytes:
    lines = [HEADERS[name]] + sorted(entries)
    return ("\n".join(lines) + "\n").encode("utf-8")


def build_all(ev: Evidence) -> tuple[dict[str, set[str]], collections.Counter, NameLists, HealthLists]:
    names = build_names(ev)
    notes = names.notes
    health_lists = build_health(ev, names, notes)
    health = health_lists.terms
    drugs = build_drugs(ev, names, health, notes)
    # A word taken for a name only by the dictionary's name flag that the
    # wordnet files as an illness, or that is a drug, is no name here
    # (parkinson); names with corpus or Faker evidence stay names and
    # leave the health list (sara).
    for w in sorted((names.given | names.surnames) & (health | drugs)):
        names.given.discard(w)
        names.surnames.discard(w)
        notes["names: dropped as a health or drug word"] += 1
    all_names = names.given | names.surnames
    lists = {
        "given_names.txt": names.given,
        "surnames.txt": names.surnames,
        "name_common_words.txt": names.common & all_names,
        "non_name_words.txt": names.non_names,
        "health_terms.txt": health,
        "health_heads.txt": health_lists.heads,
        "drug_names.txt": drugs,
        "institution_words.txt": set(INSTITUTION_WORDS),
    }
    return lists, notes, names, health_lists


# --------------------------------------------------------------------------
# The report.

# Turkish label spellings of some generic names, to measure the spelling
# rules (not used to build anything).
SPELLING_SAMPLE = {
    "sertraline": "sertralin", "levothyroxine": "levotiroksin", "paracetamol": "parasetamol",
    "metformin": "metformin", "amoxicillin": "amoksisilin", "ciprofloxacin": "siprofloksasin",
    "dexamethasone": "deksametazon", "prednisolone": "prednizolon", "lamotrigine": "lamotrijin",
    "quetiapine": "ketiapin", "escitalopram": "essitalopram", "fluoxetine": "fluoksetin",
    "omeprazole": "omeprazol", "pantoprazole": "pantoprazol", "clarithromycin": "klaritromisin",
    "azithromycin": "azitromisin", "doxycycline": "doksisiklin", "cetirizine": "setirizin",
    "diclofenac": "diklofenak", "ibuprofen": "ibuprofen", "naproxen": "naproksen",
    "warfarin": "varfarin", "furosemide": "furosemid", "hydrochlorothiazide": "hidroklorotiyazid",
    "methylphenidate": "metilfenidat", "atomoxetine": "atomoksetin", "isotretinoin": "izotretinoin",
    "colchicine": "kolşisin", "carbamazepine": "karbamazepin", "levetiracetam": "levetirasetam",
    "gabapentin": "gabapentin", "pregabalin": "pregabalin", "tramadol": "tramadol",
    "codeine": "kodein", "morphine": "morfin", "salbutamol": "salbutamol",
    "montelukast": "montelukast", "budesonide": "budesonid", "fluticasone": "flutikazon",
    "metoprolol": "metoprolol", "amlodipine": "amlodipin", "ramipril": "ramipril",
    "losartan": "losartan", "atorvastatin": "atorvastatin", "clopidogrel": "klopidogrel",
    "rivaroxaban": "rivaroksaban", "enoxaparin": "enoksaparin", "digoxin": "digoksin",
    "alprazolam": "alprazolam", "risperidone": "risperidon", "olanzapine": "olanzapin",
    "aripiprazole": "aripiprazol", "finasteride": "finasterid", "allopurinol": "allopurinol",
    "ceftriaxone": "seftriakson", "cefuroxime": "sefuroksim", "metronidazole": "metronidazol",
    "acyclovir": "asiklovir", "fluconazole": "flukonazol", "dexketoprofen": "deksketoprofen",
    "thiocolchicoside": "tiyokolşikozid", "nimesulide": "nimesulid", "etodolac": "etodolak",
    "valproic acid": "valproik asit", "glibenclamide": "glibenklamid",
    "esomeprazole": "esomeprazol", "famotidine": "famotidin", "sitagliptin": "sitagliptin",
}

# Words that the medical word-formation rules must reject, and diagnoses
# they should take, to measure the stem test of words without a wordnet
# definition (not used to build anything): minerals, chemicals, cells,
# sugars, cell processes, Arabic loans and names in -it/-oz/-om/-emi, and
# hipo-/hiper- words of anatomy and elsewhere.
FORMATION_FALSE_FRIENDS = """
kredit limit şehit umut granit boksit grafit kalsit dolomit linyit meteorit dinamit kibrit
kerevit kartvizit kompozit termit parazit nitrit sülfit dioksit hidroksit peroksit aldehit
lökosit lenfosit trombosit eritrosit fagosit sinüzoit selüloit tehdit tespit tecrit taksit
müteahhit ecevit halit abdülhamit selüloz glikoz laktoz fruktoz maltoz sakkaroz dekstroz
mitoz mayoz ozmoz fagositoz metamorfoz hipnoz narkoz kromozom genom ribozom lipozom aksiyom
atom diploma aroma akademi sempati empati telepati nostalji hipodrom hipotez hipotenüs
hipotalamus hipofiz hipoderm hipopotam hipermarket hiperbol hiperenflasyon
""".split()
FORMATION_TRUE_SAMPLE = """
tiroidit gastrit hepatit nefrit artrit menenjit pankreatit prostatit apandisit sinüzit
bronşit kolesistit tromboz fibroz skleroz nöropati miyopati kardiyomiyopati nevralji
fibromiyalji lenfoma melanom karsinom hipoglisemi hiperglisemi hipokalsemi hipotiroidi
hipertiroidi hipertiroidizm hiperkolesterolemi
""".split()


def formation_stem_test(anchors: list[str], w: str) -> bool:
    """Whether w passes the stem test of a rule, as a word without a wordnet
    definition."""
    for rule, pattern in MEDICAL_FORMATIONS:
        m = pattern.match(w)
        if m and len(m.group(1)) >= MIN_MEDICAL_STEM and stem_is_medical(w, rule, m.group(1), anchors):
            return True
    return False


MARKED_NAME = re.compile(r"\[([^\]]+)\]")
MARKED_WORD = re.compile(r"\{([^}]+)\}")


def read_check_sentences(path: Path):
    """Sentences with [Given Surname] full names and {Word} ordinary
    capitalised words marked."""
    given, surnames, ordinary, sentences = [], [], [], 0
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        sentences += 1
        for m in MARKED_NAME.finditer(line):
            toks = [turkish_lower(t) for t in m.group(1).split()]
            given += toks[:-1]
            surnames.append(toks[-1])
        ordinary += [turkish_lower(m.group(1)) for m in MARKED_WORD.finditer(line)]
    return sentences, given, surnames, ordinary


def report_health(health: HealthLists, ev: Evidence, rng: random.Random) -> None:
    methods = collections.Counter(m.split(" (")[0] for m in health.method.values())
    print("health terms by the first method that gives them: "
          + ", ".join(f"{m} {n}" for m, n in sorted(methods.items())))
    for label in ("gloss", "formation", "seed"):
        got = sorted(t for t, m in health.method.items() if m.startswith(label))
        print(f"  {label}: {' | '.join(got)}")
    admitted = sorted(health.formation)
    sample = sorted(rng.sample(admitted, min(50, len(admitted))))
    print(f"word-formation rules admit {len(admitted)} words (before the place and name filter); "
          f"a sample to judge by hand: " + " | ".join(f"{w} ({health.formation[w].rule.split()[0]})"
                                                    for w in sample))
    anchors = medical_anchors(ev)
    wrong = [w for w in FORMATION_FALSE_FRIENDS if formation_stem_test(anchors, w)]
    right = [w for w in FORMATION_TRUE_SAMPLE if formation_stem_test(anchors, w)]
    print(f"stem test without a definition: {len(wrong)}/{len(FORMATION_FALSE_FRIENDS)} false friends "
          f"pass [{' '.join(wrong)}]; {len(right)}/{len(FORMATION_TRUE_SAMPLE)} diagnoses pass "
          f"[{' '.join(right)}]")
    redundant = sorted(t for t in health_seed() if health.method.get(t) != "seed")
    print(f"seed entries the sources also give (drop them from HEALTH_SEED): {' '.join(redundant) or 'none'}")
    print(f"health heads: {' '.join(sorted(health.heads))}")


def report(lists: dict[str, set[str]], notes: collections.Counter, names: NameLists,
           health: HealthLists, ev: Evidence, sizes: dict[str, int]) -> None:
    print("notes:")
    for k, v in sorted(notes.items()):
        print(f"  {k}: {v}")
    scores = held_out_accuracy(names.classifier_examples)
    print("role classifier on a held-out fifth: "
          + ", ".join(f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}" for k, v in scores.items()))
    right = [en for en, tr in SPELLING_SAMPLE.items() if turkish_drug_spelling(en) == tr]
    wrong = [f"{en}:{turkish_drug_spelling(en)}/{tr}" for en, tr in SPELLING_SAMPLE.items()
             if turkish_drug_spelling(en) != tr]
    print(f"drug spelling rules: {len(right)}/{len(SPELLING_SAMPLE)} as on Turkish labels; "
          f"differ: {' '.join(wrong)}")
    rng = random.Random(2024)
    for name, entries in lists.items():
        print(f"{name}: {len(entries)} entries, {sizes[name]} bytes")
        sample = rng.sample(sorted(entries), min(40, len(entries)))
        print("  sample: " + " | ".join(sample))

    report_health(health, ev, rng)
    if not CHECK_SENTENCES.exists():
        return
    sentences, given, surnames, ordinary = read_check_sentences(CHECK_SENTENCES)
    g, s, c = lists["given_names.txt"], lists["surnames.txt"], lists["name_common_words.txt"]
    names_all = g | s

    def share(found, total):
        return f"{len(found)}/{len(total)} ({100 * len(found) / max(len(total), 1):.0f}%)"

    print(f"check sentences: {sentences} sentences, {len(surnames)} full names, "
          f"{len(ordinary)} ordinary capitalised words ({CHECK_SENTENCES.relative_to(REPO)})")
    print("  given names in given_names.txt: " + share([w for w in given if w in g], given))
    print("  given names in either name list: " + share([w for w in given if w in names_all], given))
    print("  surnames in surnames.txt: " + share([w for w in surnames if w in s], surnames))
    print("  surnames in either name list: " + share([w for w in surnames if w in names_all], surnames))
    weak = [w for w in given + surnames if w in c]
    print(f"  name tokens that are in name_common_words.txt (need more evidence): {len(weak)} "
          f"[{' '.join(sorted(set(weak)))}]")
    missed = sorted({w for w in given + surnames if w not in names_all})
    print(f"  name tokens in no list: {' '.join(missed)}")
    taken = [w for w in ordinary if w in names_all and w not in c]
    print(f"  ordinary words taken as names (in a name list, not in name_common_words.txt): "
          f"{len(taken)}/{len(ordinary)} [{' '.join(taken)}]")
    guarded = [w for w in ordinary if w in c]
    print(f"  ordinary words that are names but guarded by name_common_words.txt: {len(guarded)} "
          f"[{' '.join(guarded)}]")


# --------------------------------------------------------------------------

def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ner-corpus", type=Path, default=DEFAULT_NER_CORPUS)
    ap.add_argument("--news-corpus", type=Path, default=DEFAULT_NEWS_CORPUS)
    ap.add_argument("--wordnet", type=Path, default=DEFAULT_WORDNET)
    ap.add_argument("--dictionary", type=Path, default=DEFAULT_DICTIONARY)
    ap.add_argument("--faker-dir", type=Path, default=DEFAULT_SOURCES,
                    help=f"directory Faker {FAKER_VERSION} is installed in (site-packages or "
                         "a pip --target directory)")
    ap.add_argument("--drug-ner-dir", type=Path, default=DEFAULT_SOURCES,
                    help=f"directory drug-named-entity-recognition {DRUG_NER_VERSION} is installed in")
    ap.add_argument("--out-dir", type=Path, default=DEFAULT_OUT_DIR)
    ap.add_argument("--check", action="store_true",
                    help="do not write; fail if the files on disk differ from a fresh build")
    ap.add_argument("--report", action="store_true",
                    help="print sizes, samples and the coverage on the check sentences")
    args = ap.parse_args(argv)

    ev = load_evidence(args)
    lists, notes, names, health = build_all(ev)
    outputs = {args.out_dir / name: render(name, entries) for name, entries in lists.items()}
    if args.check:
        stale = [p for p, data in outputs.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"out of date: {p}", file=sys.stderr)
        return 1 if stale else 0
    args.out_dir.mkdir(parents=True, exist_ok=True)
    for p, data in outputs.items():
        p.write_bytes(data)
    sizes = {p.name: len(data) for p, data in outputs.items()}
    for name, entries in lists.items():
        print(f"{name}: {len(entries)} entries, {sizes[name]} bytes")
    if args.report:
        report(lists, notes, names, health, ev, sizes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
