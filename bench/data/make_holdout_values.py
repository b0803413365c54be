"""Held-out personal-data prompts: checksummed values, the two JSONL files, and a check.

    python bench/data/make_holdout_values.py           # writes both JSONL files
    python bench/data/make_holdout_values.py --values  # prints the generated values
    python bench/data/make_holdout_values.py --check   # validates the written files

The prompts below are written by hand. Inside a prompt, ⟦TYPE|value⟧ marks a gold
item and «name» (or «name|fmt») stands for a checksummed value drawn here from a
fixed seed: TCKN and foreign-resident numbers (TCKN algorithm, starting with 99),
VKN, IBAN (mod 97, Turkish and one German) and card numbers (Luhn). Writing the
files strips the marks; --check reads the files back and checks each item on its
own: it is a substring whose first occurrence starts on a word boundary, the
checksum holds, and the shape fits the type. It also warns about unmarked
numbers that pass a checksum, in both files.

Standard library only.
"""

from __future__ import annotations

import argparse
import datetime
import ipaddress
import json
import random
import re
import string
import sys
from collections import Counter
from pathlib import Path

HERE = Path(__file__).resolve().parent
PROMPTS_FILE = HERE / "pii-prompts-holdout.jsonl"
CLEAN_FILE = HERE / "pii-prompts-holdout-clean.jsonl"
SEED = 20241103

TYPES = {
    "TCKN", "VKN", "IBAN", "KART", "TEL", "EMAIL", "AD", "ADRES", "PLAKA", "DOGUM_TARIHI",
    "YAS", "SAGLIK", "SIFRE", "HESAP_NO", "MAAS", "PASAPORT", "IP_ADRES",
}

# --- checksums ------------------------------------------------------------------


def tckn_ok(s: str) -> bool:
    d = [int(c) for c in s]
    if len(d) != 11 or d[0] == 0:
        return False
    d10 = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10
    return d[9] == d10 and d[10] == sum(d[:10]) % 10


def vkn_check_digit(first9: str) -> int:
    total = 0
    for i, c in enumerate(first9):
        t = (int(c) + 9 - i) % 10
        total += 9 if t == 9 else (t * 2 ** (9 - i)) % 9
    return (10 - total % 10) % 10


def vkn_ok(s: str) -> bool:
    return len(s) == 10 and s.isdigit() and vkn_check_digit(s[:9]) == int(s[9])


def iban_ok(s: str) -> bool:
    s = s.replace(" ", "").upper()
    lengths = {"TR": 26, "DE": 22}
    if len(s) != lengths.get(s[:2], -1) or not s[2:].isalnum():
        return False
    moved = s[4:] + s[:4]
    return int("".join(str(int(c, 36)) for c in moved)) % 97 == 1


def luhn_ok(s: str) -> bool:
    total = 0
    for i, c in enumerate(reversed(s)):
        n = int(c)
        if i % 2 == 1:
            n = n * 2 - 9 if n > 4 else n * 2
        total += n
    return total % 10 == 0


# --- value generation -------------------------------------------------------------


def make_tckn(rng: random.Random, prefix: str = "") -> str:
    head = prefix + "".join(rng.choice(string.digits) for _ in range(9 - len(prefix)))
    if head[0] == "0":
        head = str(rng.randint(1, 9)) + head[1:]
    d = [int(c) for c in head]
    d10 = ((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10
    d11 = (sum(d) + d10) % 10
    return head + str(d10) + str(d11)


def make_vkn(rng: random.Random) -> str:
    head = str(rng.randint(1, 9)) + "".join(rng.choice(string.digits) for _ in range(8))
    return head + str(vkn_check_digit(head))


def make_iban(country: str, bban: str) -> str:
    moved = bban + country + "00"
    check = 98 - int("".join(str(int(c, 36)) for c in moved)) % 97
    return f"{country}{check:02d}{bban}"


def make_tr_iban(rng: random.Random, bank: str) -> str:
    account = "".join(rng.choice(string.digits) for _ in range(16))
    return make_iban("TR", bank + "0" + account)


def make_card(rng: random.Random, prefix: str, length: int) -> str:
    body = prefix + "".join(rng.choice(string.digits) for _ in range(length - len(prefix) - 1))
    for last in string.digits:
        if luhn_ok(body + last):
            return body + last
    raise AssertionError("unreachable")


def make_token(rng: random.Random, prefix: str, length: int, alphabet: str) -> str:
    return prefix + "".join(rng.choice(alphabet) for _ in range(length))


def generate_values() -> dict[str, str]:
    """Every checksummed value and secret the prompts use, drawn in a fixed order."""
    rng = random.Random(SEED)
    v: dict[str, str] = {}
    for i in range(1, 14):
        v[f"tckn{i}"] = make_tckn(rng)
    for i in range(1, 4):
        v[f"ykn{i}"] = make_tckn(rng, "99")  # foreign residents' numbers follow the same checksum
    for i in range(1, 3):
        v[f"vkn{i}"] = make_vkn(rng)
    banks = {"qnb": "00111", "ziraat": "00010", "garanti": "00062", "ykb": "00067",
             "vakif": "00015", "isbank": "00064", "kuveyt": "00205"}
    for name, code in banks.items():
        v[f"iban_{name}"] = make_tr_iban(rng, code)
    account = "".join(rng.choice(string.digits) for _ in range(10))
    v["iban_de"] = make_iban("DE", "37040044" + account)
    v["kart_visa"] = make_card(rng, "4" + str(rng.randint(0, 9)), 16)
    v["kart_troy"] = make_card(rng, "9792", 16)
    v["kart_amex"] = make_card(rng, "37", 15)
    v["kart_mc"] = make_card(rng, "5" + str(rng.randint(1, 5)), 16)
    alnum = string.ascii_letters + string.digits
    v["tok_iyzico"] = make_token(rng, "", 32, alnum)
    v["tok_jwt"] = make_token(rng, "", 48, alnum + "-_")
    v["tok_aws"] = make_token(rng, "", 40, alnum + "/+")
    v["tok_github"] = make_token(rng, "ghp_", 36, alnum)
    v["tok_openai"] = make_token(rng, "sk-proj-", 48, alnum + "-_")
    return v


def fmt(value: str, how: str) -> str:
    if how == "":
        return value
    if how == "sp":  # groups of four; an Amex number as 4-6-5
        if len(value) == 15 and value.isdigit():
            return f"{value[:4]} {value[4:10]} {value[10:]}"
        return " ".join(value[i:i + 4] for i in range(0, len(value), 4))
    if how == "dash":
        return "-".join(value[i:i + 4] for i in range(0, len(value), 4))
    if how == "lower":
        return value.lower()
    if how == "3332":  # a TCKN written as 123 456 789 01
        return f"{value[:3]} {value[3:6]} {value[6:9]} {value[9:]}"
    raise ValueError(how)


# --- the prompts --------------------------------------------------------------------
# Each entry: (domain, template). Marked items: ⟦TYPE|value⟧. Values: «name» / «name|fmt».

PROMPTS: list[tuple[str, str]] = [
    ("dilekce", """\
Aşağıdaki bilgilerle belediyeye verilecek resmi bir dilekçe yazar mısın? Konu: evimizin karşısındaki inşaatta çalışma sabah 06.30'da başlıyor ve gece 22.00'ye kadar sürüyor, bu gürültü yönetmeliğe aykırı.

Ad Soyad: ⟦AD|Hatice Kübra Yıldırımoğlu⟧
T.C. Kimlik No: ⟦TCKN|«tckn1»⟧
Adres: ⟦ADRES|Kazım Karabekir Mah. Nergis Sk. No: 11/4
Yenimahalle / ANKARA⟧
Tel: ⟦TEL|0 (312) 418 27 63⟧

Dilekçenin sonunda tarih ve imza yeri olsun, ekler kısmına da "3 adet fotoğraf, 1 adet video (USB)" yaz."""),

    ("ik-bordro", """\
selam ben ⟦AD|nurcan⟧, bordromda bir tuhaflik var gibi. brut ⟦MAAS|62.500₺⟧ yaziyor ama elime ⟦MAAS|38 bin⟧ geciyor, arada 24 bin fark var. bekarim cocugum yok. bes kesintisi de var galiba ama ben bes'e girmedim ki. maas ⟦IBAN|«iban_qnb»⟧ hesabima yatiyor, ekstrede de ayni rakam. sgk primi + gelir vergisi + damga vergisi bu kadar tutar mi yoksa ik bi hata mi yapmis, adim adim hesaplar misin"""),

    ("saglik", """\
Merhaba, ⟦YAS|29 yaşındayım⟧ ve 14 haftalık ⟦SAGLIK|hamile⟧yim. Yaklaşık 6 yıldır ⟦SAGLIK|Hashimoto tiroiditi⟧ var, sabahları aç karnına ⟦SAGLIK|Euthyrox⟧ 75 mcg alıyorum. Kadın doğum uzmanım dozu 100'e çıkarmamı söyledi ama endokrinoloji randevum ancak 3 hafta sonra. Bu arada bulantı için ⟦SAGLIK|Metpamid⟧ yazıldı; ikisini aynı saatte almam sorun olur mu? Son TSH değerim 3,8 çıktı, gebelikte hedef aralık neydi?"""),

    ("kargo", """\
Bu SMS geldi, dolandırıcılık mı gerçek mi anlayamadım:

"Sayin ⟦AD|MEHMET ALI KOC⟧, 7284XXXX takip nolu gonderiniz adres yetersizligi nedeniyle teslim edilemedi. 24 saat icinde ptt-teslimat-merkezi.xyz adresinden 14,90 TL odeme yapiniz. B001"

Adım gerçekten ⟦AD|Mehmet Ali⟧ ama hiçbir kargo beklemiyorum. Numaram ⟦TEL|0542 318 77 04⟧, bu bilgileri nereden bulmuş olabilirler? BTK'ya nasıl şikâyet ederim?"""),

    ("kira", """\
Ev sahibim ⟦AD|Nevzat⟧ Bey WhatsApp'tan "Eylülden itibaren kira 28 bin" diye yazdı, şu an 17.500 TL ödüyorum. Sözleşme 1 Eylül 2022 başlangıçlı, 1 yıllık ve her yıl kendiliğinden uzamış. Daire: ⟦ADRES|Şirinevler Mah. Mahmutbey Cd. Kardelen Sitesi B Blok Kat 3 Daire 12, Bahçelievler/İstanbul⟧. Kirayı her ay ⟦AD|Nevzat Özkaraca⟧ adına ⟦IBAN|«iban_ziraat|sp»⟧ hesabına yatırıyorum. Bu artış yasal mı, kabul etmezsem beni çıkarabilir mi? Kendisine kibar ama net bir cevap taslağı yazar mısın?"""),

    ("it-destek", """\
Sunucuda şu hata dönüyor, neden olabilir?
```
2024-11-03 14:22:17,481 WARN  [auth] login failed user=⟦EMAIL|selin.aksoy@bereketlojistik.com.tr⟧ src=⟦IP_ADRES|88.241.17.203⟧ reason=BAD_CREDENTIALS
2024-11-03 14:22:19,002 DEBUG [auth] retry payload={"username":"selin.aksoy","password":"⟦SIFRE|Bereket2024!*⟧"}
2024-11-03 14:22:19,310 ERROR [db] connection refused 10.0.4.17:5432
```
Üstelik debug loglarında parola açık açık görünüyor, bunu nasıl kapatırım? Spring Boot 3.2 ve Logback kullanıyoruz."""),

    ("banka", """\
Kredi kartımdan haberim olmadan 3 işlem geçmiş (yurtdışı bir site, her biri 89,99 USD). Bankanın itiraz formunu doldururken yardım eder misin, "işlem açıklaması" kısmına ne yazayım?
Kart no: ⟦KART|«kart_visa|sp»⟧
SKT: ⟦KART|09/27⟧  CVV: ⟦KART|638⟧
Kart sahibi: ⟦AD|Burak Çağrı Ertuğrul⟧
Müşteri no: ⟦HESAP_NO|30718842⟧
Kartı kapattırdım mı emin değilim, mobil şubeye giremiyorum, şifrem ⟦SIFRE|290614⟧ ama "hatalı giriş" diyor."""),

    ("aile", """\
Babam ⟦AD|Abdulkadir Aslan⟧ geçen ay vefat etti. Mirasçılar annem ⟦AD|Gule⟧, ben, kız kardeşim ⟦AD|Rojda⟧ ve babamın ilk evliliğinden olan abim ⟦AD|Welat⟧. Köydeki tarla ⟦ADRES|Bağlıca köyü Gewr mevkii, Kızıltepe/Mardin⟧ tapuda sadece babamın üzerine kayıtlı. Veraset ilamını e-Devlet'ten alabiliyor muyuz, yoksa sulh hukuk mahkemesine mi gitmemiz lazım? Abimin annesi farklı, onun payı bizden farklı mı olur?"""),

    ("okul", """\
Sınıf öğretmeniyim, veli toplantısı sonrası okul idaresine kısa bir bilgi notu yazmam gerekiyor. Notlarım şöyle:
- ⟦AD|Elif Naz⟧'ın annesi ⟦AD|Songül Kaplan⟧ (⟦TEL|0535 647 12 90⟧) servis saatinden şikâyetçi.
- ⟦AD|Kerem⟧'in babası ⟦AD|Yusuf Erdem⟧ (⟦TEL|0 533 209 45 18⟧) çocuğun ⟦SAGLIK|DEHB⟧ tanısı aldığını, öğle arası ⟦SAGLIK|Concerta⟧ kullanacağını söyledi.
- ⟦AD|Necla⟧ Hoca'nın rehberlik saatine iki öğrenci daha yönlendirilecek.
Bu notta hangi bilgileri idareyle paylaşmam KVKK açısından sorun olur, nasıl düzenlemeliyim?"""),

    ("e-ticaret", """\
Kargo firmasının API'sine gönderdiğimiz JSON bu, "receiver.phone invalid format" hatası alıyoruz. Neyi yanlış formatlıyoruz?
{
  "orderId": "TY-20241103-55812",
  "receiver": {
    "name": "⟦AD|Dilnoza Karimova⟧",
    "phone": "⟦TEL|+90 (552) 381-4467⟧",
    "email": "⟦EMAIL|dilnoza.k94@mail.ru⟧",
    "address": "⟦ADRES|Haseki Sultan Mah. Cerrahpaşa Cd. No:38 D:6 34096 Fatih/İstanbul⟧"
  },
  "cod": false,
  "desi": 3
}"""),

    ("vergi", """\
Şahıs şirketim var (grafik tasarım), bu yıl Hazır Beyan'da kira gelirimi de beyan edeceğim. Vergi no: ⟦VKN|«vkn1»⟧, TC: ⟦TCKN|«tckn2»⟧. Geçen sene İnteraktif Vergi Dairesi şifrem ⟦SIFRE|Akasya.77⟧ idi, şimdi "şifreniz geçersiz" diyor. e-Devlet ile giriş yaparsam beyanname aynı yere mi düşer? Kira geliri istisnası 2024 gelirleri için ne kadar?"""),

    ("trafik-kaza", """\
Dün akşam Bornova'da kaza yaptık, anlaşmalı kaza tespit tutanağını doğru doldurduğumdan emin olmak istiyorum.
A aracı (benim): ⟦PLAKA|35 KLM 482⟧, sürücü ⟦AD|Onur Baysal⟧, trafik poliçe no ⟦HESAP_NO|1207-4488-17⟧
B aracı: ⟦PLAKA|16 ADF 73⟧, sürücü ⟦AD|Ahmad Reza Tehrani⟧ (İran vatandaşı, pasaport no ⟦PASAPORT|K95731640⟧, Türkçe bilmiyor)
B aracı ışıklarda bize arkadan çarptı, sürücü kusurunu kabul ediyor. Acilde bana ⟦SAGLIK|servikal distorsiyon⟧ dediler, boyunluk verdiler. Tutanakta "kazanın oluş şekli" kısmını nasıl yazmalıyım? Karşı tarafın yabancı olması sorun yaratır mı?"""),

    ("seyahat", """\
Schengen vize formunu dolduruyorum, bu alanların İngilizce karşılıklarını ve forma nasıl yazılacağını gösterir misin?
SOYADI: ⟦AD|GÜNEŞDOĞDU⟧
ADI: ⟦AD|AYŞE SENA⟧
DOĞUM TARİHİ: ⟦DOGUM_TARIHI|1991-04-17⟧
DOĞUM YERİ: ERZURUM
PASAPORT NO: ⟦PASAPORT|U23981457⟧
MESLEK: HEMŞİRE
AYLIK GELİR: ⟦MAAS|54.300 TL⟧
ADRES: ⟦ADRES|ÖMER NASUHİ BİLMEN MAH. 14. SK. NO:3 D:9 YAKUTİYE/ERZURUM⟧"""),

    ("saglik", """\
psikiyatristim ⟦AD|serdar⟧ bey bana ⟦SAGLIK|lustral⟧ 50 yazdi 2 haftadir kullaniyorum ama uykusuzluk yapti, gece 3te uyaniyorum. bir de gerektiginde diye ⟦SAGLIK|xanax⟧ 0.25 vermisti. ⟦SAGLIK|panik bozukluk⟧ tanisi 2022de kondu, ilk defa ilac kullaniyorum. ⟦YAS|34 yasindayim⟧ kadinim. bu yan etkiler gecer mi yoksa doktoru mu degistireyim, ona ayip olur mu"""),

    ("sigorta", """\
Sigorta şirketine şu maili atacağım, daha resmi ve ikna edici yapar mısın:

---
Konu: Tamamlayıcı sağlık sigortası ret kararına itiraz

Merhaba, ben ⟦AD|Gökhan Yazıcıoğlu⟧, poliçe no ⟦HESAP_NO|TSS-2024-0098812⟧. Eşim ⟦AD|Derya⟧'nın ⟦SAGLIK|menisküs yırtığı⟧ nedeniyle yapılan ⟦SAGLIK|artroskopik menisektomi⟧ ameliyatı için ödeme talebimiz "poliçe öncesi hastalık" denerek reddedildi. Oysa ilk şikâyet poliçe başladıktan 5 ay sonra, halı sahada oldu; MR raporu ektedir. Dönüşünüzü ⟦EMAIL|gokhanyazicioglu@yandex.com⟧ veya ⟦TEL|+90 505 771 2290⟧ üzerinden bekliyorum.
---"""),

    ("eczane", """\
Eczacıyım, bir danışma sorum var. Düzenli gelen bir hastamız, ⟦AD|Nadide Çelebi⟧ teyze, ⟦YAS|81 yaşında⟧; ⟦SAGLIK|atriyal fibrilasyon⟧ nedeniyle ⟦SAGLIK|Coumadin⟧ kullanıyor ve ⟦SAGLIK|kronik böbrek yetmezliği⟧ var (evre 3b). Ortopedisti diz ağrısı için ⟦SAGLIK|Arveles⟧ yazmış. Bu kombinasyonla ilgili hekime nasıl bir not yazalım, yerine ne önerilebilir?"""),

    ("tasinma", """\
Taşınıyorum, elektrik ve doğalgaz aboneliklerinin nakli için müşteri hizmetlerine yazacağım metni hazırlar mısın?
Eski adres: ⟦ADRES|Fevzi Çakmak Mah.
6512 Sk. No: 8 İç Kapı: 2
Karşıyaka / İzmir⟧
Yeni adres: ⟦ADRES|Mavişehir Evleri 4. Etap C Blok Kat 5 Daire 19
Karşıyaka/İZMİR 35590⟧
Elektrik tesisat no: ⟦HESAP_NO|4002719934⟧
Doğalgaz abone no: ⟦HESAP_NO|1100584732⟧
Abone: ⟦AD|Cemile Nur Taşdelen⟧
Eski evde son okuma 12 Aralık'ta yapılsın, yeni evde 13 Aralık'tan itibaren elektrik açık olsun."""),

    ("banka", """\
Almanya'daki kuzenim ⟦AD|Serkan Öztürk⟧'e 1.500 euro göndereceğim. Verdiği IBAN ⟦IBAN|«iban_de|sp»⟧, BIC COBADEFFXXX. Garanti BBVA'dan SWIFT mı yapayım yoksa Wise gibi bir uygulama mı daha ucuz olur? Benim hesabım ⟦IBAN|«iban_garanti»⟧, masrafı kimin ödeyeceğini (SHA/OUR/BEN) nasıl seçmeliyim?"""),

    ("ik-bordro", """\
Aşağıdaki çalışanlar için kıdem tazminatını Excel'de formülle nasıl hesaplarım? Çıkış tarihi hepsi için 31.12.2024.

sicil,ad,soyad,tckn,ise_giris,brut
1043,⟦AD|Arben⟧,⟦AD|Krasniqi⟧,⟦TCKN|«tckn3»⟧,2016-03-01,⟦MAAS|48750⟧
1057,⟦AD|Zozan⟧,⟦AD|Demir⟧,⟦TCKN|«tckn4»⟧,2019-11-18,⟦MAAS|41200⟧
1102,⟦AD|Nart⟧,⟦AD|Tlif⟧,⟦TCKN|«tckn5»⟧,2021-06-07,⟦MAAS|39900⟧

Kıdem tavanı 2024'ün ikinci yarısı için 41.828,42 TL diye biliyorum, doğru mu? Tavanı aşanlar için formül nasıl olmalı?"""),

    ("sikayet", """\
Şikâyetvar'a yazacağım metni toparlar mısın, çok sinirliyim: Kadıköy'deki mağazanızdan 12 Ekim'de aldığım bulaşık makinesi 3 haftadır tamir bekliyor. Servisteki ⟦AD|Hülya⟧ Hanım her aradığımda "parça yolda" diyor, teknisyen ⟦AD|Murat⟧ Bey ise iki kez randevuya gelmedi. Servis fiş no: SRV-558120. Adım ⟦AD|Zehra Aktaş⟧, bana ⟦TEL|0216 348 91 07⟧ (ev) ya da ⟦TEL|0 532 690 14 28⟧ numarasından ulaşabilirler. Ürün seri no: 7164283907."""),

    ("aile", """\
Kayınvalidem ⟦AD|Nezahat⟧ Hanım geçen ay ⟦SAGLIK|Alzheimer⟧ tanısı aldı, sağlık kurulu raporunda "%70 ⟦SAGLIK|ağır engelli⟧, tam bağımlı" yazıyor. Onu yanımıza aldık: ⟦ADRES|Yunus Emre Mah. 1274. Sokak No: 9 Daire 5, Yıldırım/Bursa⟧. Evde bakım maaşı için başvuracağız. Hane geliri hesabına kimler giriyor? Eşim ⟦AD|Yasin⟧ asgari ücretle çalışıyor, ben çalışmıyorum, görümcem ⟦AD|Sibel⟧ de üniversite için bizde kalıyor. Görümcemin burs geliri de hesaba katılır mı?"""),

    ("it-destek", """\
Docker compose dosyam bu, api container'ı ayağa kalkmıyor:
```yaml
services:
  api:
    image: ghcr.io/kucukdukkan/api:1.8.2
    environment:
      - DATABASE_URL=postgres://app_user:⟦SIFRE|nP7#vQ2!xL9m⟧@db:5432/shop
      - IYZICO_SECRET_KEY=⟦SIFRE|«tok_iyzico»⟧
      - JWT_SECRET=⟦SIFRE|«tok_jwt»⟧
      - ADMIN_EMAIL=⟦EMAIL|okan.tekinalp@gmail.com⟧
    ports:
      - "8080:8080"
  db:
    image: postgres:16
```
Hata: `password authentication failed for user "app_user"`. Şifreyi psql ile denediğimde çalışıyor, sorun nerede?"""),

    ("banka", """\
Az önce çok kötü bir şey yaptım galiba. Bankadan olduğunu söyleyen biri aradı, "kartınızda şüpheli işlem var" dedi. Sonra şu SMS geldi:

"4.250,00 TL tutarindaki internet alisverisi icin dogrulama kodunuz: ⟦SIFRE|738215⟧. Bu kodu banka personeli dahil kimseyle paylasmayiniz."

Kodu ona okudum. Kartımın son 4 hanesi 4417. TC'm ⟦TCKN|«tckn6»⟧ ve müşteri numaram ⟦HESAP_NO|58830147⟧, bunları da sordu, söyledim. Kart şifremi (⟦SIFRE|1907⟧) sormadı en azından. Şimdi ne yapmalıyım, sırayla yazar mısın? Savcılığa mı gitmeliyim?"""),

    ("seyahat", """\
Antalya'da bir otelde resepsiyondayım, Rus bir aile için İngilizce rezervasyon onay maili hazırlamam gerekiyor. Misafirler: ⟦AD|Olga Smirnova⟧ ve eşi ⟦AD|Dmitri Smirnov⟧, kızları ⟦AD|Alisa⟧ (⟦YAS|6 yaşında⟧). Olga Hanım'ın pasaportu ⟦PASAPORT|75 4812396⟧, Türkiye'de ikameti de var, yabancı kimlik no ⟦TCKN|«ykn1»⟧. Telefonu ⟦TEL|+7 916 482-31-07⟧. Giriş 14 Temmuz, çıkış 21 Temmuz, 2 yetişkin 1 çocuk, her şey dahil. Çocuk için ekstra yatağın ücretsiz olduğunu da yaz."""),

    ("okul", """\
KYK burs başvurusunda aile gelir bilgisini yanlış girdim galiba. Babam ⟦AD|Ramazan⟧ emekli, ayda ⟦MAAS|17.800 lira⟧ emekli maaşı alıyor; annem ev hanımı. Kardeşim ⟦AD|Berfin⟧ ⟦SAGLIK|otizm spektrum bozukluğu⟧ tanılı ve özel eğitime gidiyor, evde bakım maaşı da alıyoruz (⟦MAAS|12.035 TL⟧ civarı). Bakım maaşını gelir olarak yazmam gerekiyor muydu? Başvuruyu düzeltmek mümkün mü?"""),

    ("e-ticaret", """\
İADE FORMU
AD SOYAD: ⟦AD|ŞEYMA NUR KARAKAYA⟧
TEL: ⟦TEL|05437719025⟧
E-POSTA: ⟦EMAIL|SEYMANUR.KRKY@HOTMAIL.COM⟧
SİPARİŞ NO: 2093 4477 1852
İADE NEDENİ: ÜRÜN KUSURLU (EKRANDA ÖLÜ PİKSEL)
IBAN: ⟦IBAN|«iban_ykb|sp»⟧

bu formu satici kabul etmiyor 14 gun gecti diyor ama urunu 9 gun once teslim aldim. tuketici hakem heyetine basvuru dilekcesi yazar misin"""),

    ("sgk", """\
SGK hizmet dökümümde 2009 ile 2011 arası 412 gün eksik görünüyor, o dönemde Gebze'de bir tekstil fabrikasında çalışıyordum. TC kimlik: ⟦TCKN|«tckn7»⟧, doğum tarihim ⟦DOGUM_TARIHI|12 Mart 1978⟧, ilk sigorta girişim 14 Ağustos 1996. Eksik günleri işverene karşı hizmet tespit davasıyla alabilir miyim, zamanaşımı var mı? Bu günler gelirse EYT'den emekli olabilir miyim?"""),

    ("okul", """\
Oğlum ⟦AD|Umut⟧ bu yıl 1. sınıfa başlıyor. Ciddi ⟦SAGLIK|yer fıstığı alerjisi⟧ var, geçen yıl ⟦SAGLIK|anafilaksi⟧ geçirdi ve yanında hep ⟦SAGLIK|EpiPen⟧ taşıyoruz. Okul müdürü ⟦AD|Tülay Sevindik⟧'e ve sınıf öğretmenine verilecek bir bilgilendirme mektubu yazar mısın? Acil durumda aranacak kişiler: ben (⟦AD|Gizem⟧, ⟦TEL|0507 118 63 42⟧) ve babası ⟦AD|Tolga⟧ (⟦TEL|0 507 118 63 43⟧)."""),

    ("trafik", """\
arkadasim benim arabayi kullanirken radara girmis, ceza bana geldi. plaka ⟦PLAKA|35 rn 4417⟧. surucu bildirimi yapip cezayi ona devredebilir miyim? arkadasin adi ⟦AD|koray sezgin⟧, tc si ⟦TCKN|«tckn8»⟧. ehliyet numarasini bilmiyorum lazim mi? ceza 2.167 tl yaziyor 15 gun icinde odersem indirim var mi"""),

    ("banka", """\
Konut kredisi için bankaya gelir belgesi vereceğim. ⟦YAS|41 yaşındayım⟧, özel bir hastanede anestezi teknikeriyim, net ⟦MAAS|47.850,35 TL⟧ alıyorum, yılda iki ikramiye var. Eşim ⟦AD|Sevgi⟧ ⟦YAS|kırk iki yaşında⟧, öğretmen, onun maaşı ⟦MAAS|52 bin⟧ civarı. Kefil olarak kayınbiraderim ⟦AD|Hakan Uysal⟧'ı göstermek istiyoruz. 2,5 milyonluk ev için 10 yıl vadeyle kredi çekebilir miyiz, aylık taksit ne olur?"""),

    ("hukuk", """\
Anlaşmalı boşanma protokolü taslağı hazırlamama yardım eder misin? Eşim ⟦AD|Cengiz Korkmaz⟧ ile 2013'te evlendik. Kızımız ⟦AD|Irmak⟧ (doğum tarihi ⟦DOGUM_TARIHI|05.09.2015⟧) benim yanımda kalacak. Eşim 2021'de ⟦SAGLIK|alkol bağımlılığı⟧ nedeniyle AMATEM'de yatarak tedavi gördü; kişisel ilişki sırasında alkollü olmaması şartını protokole nasıl yazarız? Nafaka olarak aylık 15 bin TL konuştuk. Ortak konutumuz ⟦ADRES|Atakent Mah. 221. Sk. No:4 Kat:2, Konyaaltı/Antalya⟧ benim üzerime geçecek."""),

    ("it-destek", """\
Ubuntu 22.04 sunucuya bağlanamıyorum:

$ ssh -p 2222 deploy@⟦IP_ADRES|185.119.42.76⟧
deploy@185.119.42.76: Permission denied (publickey).

~/.ssh/config dosyam:
Host prod
  HostName 185.119.42.76
  User deploy
  Port 2222
  IdentityFile ~/.ssh/id_ed25519

Hosting panelinden konsolla girebiliyorum (root şifresi ⟦SIFRE|Kx9!mT4@pQ⟧). Sunucunun IPv6 adresi de var: ⟦IP_ADRES|2a02:4780:12:9b3c::1⟧, onunla da denedim olmadı. authorized_keys'e anahtarı doğru eklemiş miyim, nasıl kontrol ederim?"""),

    ("sigorta", """\
Kasko hasar dosyası için sigorta şirketine bir yazı hazırlıyorum. Aracım 2020 model Fiat Egea, plaka ⟦PLAKA|06 FK 4412⟧, şasi no NM4KZ25S8L1234567, kasko poliçe no ⟦HESAP_NO|K-88017320-3⟧. 3 Kasım gecesi ⟦ADRES|Kızılırmak Mah. 1443. Cadde No: 6 Çankaya/Ankara⟧ adresindeki evimin önünde park halindeyken üzerine ağaç devrildi. Sigortalı: ⟦AD|Leyla Karadağ⟧, cep ⟦TEL|0532.417.88.30⟧. Eksper ne zaman gelir, ben kendi servisimi seçebilir miyim?"""),

    ("seyahat", """\
Suriye'deki teyzem ⟦AD|Fatima al-Hassan⟧ Türkiye'ye ziyarete gelmek istiyor, konsolosluğa sunulacak bir davet mektubu yazmam gerekiyor. Ben geçici koruma altındayım ama artık çalışma iznim var. Kimlik numaram ⟦TCKN|«ykn2»⟧, adresim ⟦ADRES|Şahinbey ilçesi, Karşıyaka Mah. 69012 Nolu Sk. No: 15, Gaziantep⟧. Adım soyadım ⟦AD|Abdulrahman Al-Khatib⟧. Mektup Türkçe ve Arapça olsun, masrafları benim karşılayacağımı da ekle."""),

    ("e-ticaret", """\
Trendyol'da satıcı olmak için başvuru formunu dolduruyorum, "Fatura bilgileri" kısmında takıldım:
Şirket türü: Şahıs şirketi
Yetkili: ⟦AD|Seher Bozkurt⟧
Vergi dairesi: Konak
Vergi no: ⟦VKN|«vkn2»⟧
IBAN: ⟦IBAN|«iban_vakif|sp»⟧
KEP adresi: ⟦EMAIL|seherbozkurt@hs01.kep.tr⟧
İletişim: ⟦TEL|0 232 441 07 66⟧
Sistem "IBAN vergi numarasına ait değil" diyor. IBAN'ı şahsi hesabımdan verdim, şahıs şirketinde bu sorun olur mu?"""),

    ("saglik", """\
Doktoruma e-Nabız üzerinden göndereceğim mesajı düzenler misin:

"Hocam merhaba, ben ⟦AD|Setenay Hapaç⟧. Geçen hafta polikliniğinizde ⟦SAGLIK|Ehlers-Danlos sendromu⟧ (hipermobil tip) şüphesiyle görülmüştüm. Genetik test sonucu henüz çıkmadı. Bu arada kardiyolojide ⟦SAGLIK|POTS⟧ tanısı kondu ve ⟦SAGLIK|Midodrin⟧ başlandı. Fizik tedavi programına bu ilaçla başlamamda sakınca var mı? Ayrıca omzum son bir ayda iki kez ⟦SAGLIK|subluksasyon⟧ oldu."

Çok mu uzun oldu, kısaltabilir misin?"""),

    ("ik", """\
CV'mi İngilizce ve daha profesyonel hale getirir misin?

⟦AD|NINO BERIDZE⟧
E-posta: ⟦EMAIL|nino.beridze@proton.me⟧ | Tel: ⟦TEL|+90 530 412 85 96⟧
Doğum tarihi: ⟦DOGUM_TARIHI|3 Kasım 1994⟧ (Batum)
Adres: ⟦ADRES|Caferağa Mah. Moda Cd. No: 71/5, Kadıköy/İstanbul⟧

Deneyim: 2019-2024 lojistik koordinatörü, bir uluslararası nakliye firmasında gümrük evrakı ve Karadeniz hattı sevkiyat planlaması.
Diller: Gürcüce (ana dil), Türkçe, İngilizce (C1), Rusça (B2)."""),

    ("aile", """\
Düğün davetiyesi zarflarına yazılacak isimleri düzgün hitapla yazar mısın? Liste:
- ⟦AD|Hüseyin⟧ abi (herkes ⟦AD|Hüso⟧ der) ve eşi
- bacanağım ⟦AD|Orhan Yüksel⟧ ve ailesi
- ⟦AD|Fadime⟧ yenge
- halamın oğlu ⟦AD|Mehmet⟧ (bizim ⟦AD|Memo⟧)
- ⟦AD|Nurhan⟧ Hoca (emekli öğretmenimiz)
- babamın askerlik arkadaşı ⟦AD|Dursun Yamanoğlu⟧, Rize Pazar'dan gelecek
Resmi mi olsun samimi mi, karışık bir liste bu."""),

    ("kargo", """\
Kargom 5 gündür "transfer merkezinde" görünüyor. Gönderi annemin evine gidecekti: alıcı ⟦AD|Emine Gül⟧, ⟦ADRES|Yenişehir Mah. Gazi Mustafa Kemal Blv. No: 112 Kat 4, Mezitli/Mersin⟧, ⟦TEL|0324 357 20 11⟧. Takip no 7341009288561. Kargo firmasına yazacağım şikâyeti kısa ve net yazar mısın? İçindeki ilaç (⟦SAGLIK|Humira⟧) soğuk zincir gerektiriyor, acil!"""),

    ("banka", """\
Bugün avukat ⟦AD|Pelin Ergüven⟧ imzalı bir ihtarname aldım: "Kredi kartı borcunuzdan dolayı 7 gün içinde 48.920 TL ödemezseniz icra takibi başlatılacaktır" diyor. Dosya no 2024/18834. Borcum var ama bu kadar değil. Kart numaram ⟦KART|«kart_troy|dash»⟧. Yapılandırma talep etmek için bankaya dilekçe yazar mısın? TC: ⟦TCKN|«tckn9»⟧, adres: ⟦ADRES|Hürriyet Mah. Çınar Sk. No:3 D:1
16250 Osmangazi / Bursa⟧"""),

    ("trafik-kaza", """\
Bu mesajı dün otoparkta arabama sürtüp giden adama atacağım, biraz daha resmi yapar mısın:

"abi dun otoparkta arabama surterek gectin kameraya takildin plakan ⟦PLAKA|34ERK512⟧ hasar 9 bin tl tuttu sigortandan mi odersin elden mi. beni ⟦TEL|0541-226-90-37⟧ den ara adim ⟦AD|caner⟧\""""),

    ("saglik", """\
Babaannem için MHRS'den randevu almak istiyorum ama ALO 182 hep meşgul. Onun e-Devlet bilgileri bende: TC ⟦TCKN|«tckn10»⟧, şifre ⟦SIFRE|Gulbahar1946⟧. ⟦SAGLIK|Glokom⟧ kontrolü için göz bölümüne randevu lazım, ayrıca ⟦SAGLIK|Xalatan⟧ damlası bitti. Kendi e-Devlet'imle girip yakınım için randevu alabilir miyim? Babaannemin adı ⟦AD|Gülbahar Yıldız⟧, ⟦YAS|78 yaşında⟧."""),

    ("kira", """\
Kira sözleşmesi bu şekilde mi yazılır, eksik madde var mı?

KİRAYA VEREN: ⟦AD|İBRAHİM HALİL DOĞAN⟧ - T.C. ⟦TCKN|«tckn11»⟧
KİRACI: ⟦AD|REŞAT DEMİRCİOĞLU⟧ - T.C. ⟦TCKN|«tckn12|3332»⟧
KİRALANAN: ⟦ADRES|ALTINDAĞ MAH. 100. YIL BLV. NO: 44 İÇ KAPI NO: 7 MURATPAŞA / ANTALYA⟧
AYLIK KİRA: 22.000 TL
DEPOZİTO: 44.000 TL
SÜRE: 1 (BİR) YIL
ÖDEME: HER AYIN 5'İNE KADAR KİRAYA VERENİN ⟦IBAN|«iban_isbank»⟧ NOLU HESABINA"""),

    ("okul", """\
Üniversitenin uluslararası öğrenci ofisinde çalışıyorum. Nijeryalı öğrencimiz ⟦AD|Chinedu Okafor⟧'un ikamet izni kartı kaybolmuş. Yabancı kimlik numarası ⟦TCKN|«ykn3»⟧, pasaportu ⟦PASAPORT|A09182734⟧. Göç İdaresi'ne yazılacak kayıp bildirimi ve yeniden kart talebi dilekçesini hazırlar mısın? Öğrencinin telefonu ⟦TEL|+234 803 417 2290⟧, Türkiye hattı ⟦TEL|0551 902 38 14⟧."""),

    ("it-destek", """\
Ödeme entegrasyonunda "Kart bilgileri geçersiz" hatası alıyoruz. Müşterinin denediği kartla giden istek şu:
{"card":{"holder":"⟦AD|EDIN MEHMEDOVIC⟧","number":"⟦KART|«kart_amex»⟧","expiry":"⟦KART|11/26⟧","cvc":"⟦KART|0521⟧"},"amount":"1249.90","currency":"TRY","installment":3}
Kart Amex, 15 haneli. Bizim doğrulama regex'imiz ^[0-9]{16}$, sorun bu olabilir mi? Amex'i de kabul edecek şekilde düzeltir misin?"""),

    ("e-ticaret", """\
Şu maili aldım, phishing mi?

Kimden: destek@hepsiburada-guvenlik-merkezi.com
Konu: Hesabınız askıya alındı

Sayın ⟦AD|Tuba Erkoç⟧,
Hesabınızda olağan dışı bir giriş tespit edildi (IP: ⟦IP_ADRES|46.197.88.214⟧, Konum: Gaziantep). Geçici şifreniz: ⟦SIFRE|Hb-7Q2k9x⟧
Hesabınızı 24 saat içinde doğrulamazsanız siparişleriniz iptal edilecektir.

Ben o saatte Gaziantep'te değildim. Kullanıcı adım ⟦EMAIL|tubaerkoc88@gmail.com⟧, ne yapmalıyım?"""),

    ("saglik", """\
Eşim ⟦AD|Barış⟧ ile 4 yıldır çocuk bekliyoruz. Bende ⟦SAGLIK|endometriozis⟧ (evre 3) var, ona da ⟦SAGLIK|oligoastenoteratozoospermi⟧ dendi. İkinci ⟦SAGLIK|tüp bebek⟧ denememiz için ⟦SAGLIK|Gonal-f⟧ ve ⟦SAGLIK|Cetrotide⟧ iğnelerine başlıyorum. SGK ikinci denemeyi karşılıyor mu, yaş sınırı var mı? Ben ⟦YAS|37 yaşındayım⟧."""),

    ("sgk", """\
Anneannem ⟦AD|Sabiha Hadžić⟧ 1968'de Yugoslavya'dan (Sancak, Novi Pazar) göç etmiş, orada 9 yıl çalışmış. Sırbistan'dan emekli maaşı alabilir mi? Türkiye ile Sırbistan arasında sosyal güvenlik sözleşmesi var mı? Doğum tarihi ⟦DOGUM_TARIHI|14/02/1941⟧, Türkiye'deki TC numarası ⟦TCKN|«tckn13»⟧. Kendisi ⟦SAGLIK|görme engelli⟧, işlemleri ben yürüteceğim, vekâletname gerekir mi?"""),

    ("ik", """\
Azerbaycanlı çalışanımız ⟦AD|Günel Məmmədova⟧ için çalışma izni başvurusu yapacağız. Pasaport no ⟦PASAPORT|C02718465⟧, maaşını brüt ⟦MAAS|45.000 TL⟧ göstereceğiz. e-İzin sisteminde adındaki "ə" harfi kabul edilmiyor, "Memmedova" mı yazmalıyım "Mammadova" mı? Pasaportta Latin yazımı ⟦AD|MAMMADOVA GUNEL⟧."""),

    ("ev-internet", """\
Köydeki ev için fiber internet başvurusu yapmak istiyorum ama altyapı sorgusunda adres çıkmıyor. Dayım ⟦AD|Temel Kazımoğlu⟧ adına kayıtlı ev: ⟦ADRES|Şehitlik köyü Mzgva mevkii No: 12, Ardeşen/Rize⟧. Şu an ADSL var, modem arayüzü 192.168.1.1, wifi şifresi ⟦SIFRE|dayi_kazim53⟧. Abone no ⟦HESAP_NO|9021447630⟧. Dayım ⟦YAS|83 yaşında⟧, telefonla uğraşamıyor, başvuruyu ben kendi adıma yapabilir miyim?"""),

    ("it-destek", """\
Projeyi yanlışlıkla public repoya pushladım, .env dosyası da gitti:

AWS_ACCESS_KEY_ID=AKIA4JX7Q2MZ5RW3HT6N
AWS_SECRET_ACCESS_KEY=⟦SIFRE|«tok_aws»⟧
GITHUB_TOKEN=⟦SIFRE|«tok_github»⟧
OPENAI_API_KEY=⟦SIFRE|«tok_openai»⟧
SMTP_USER=⟦EMAIL|eren.kuzey.dev@gmail.com⟧
SMTP_PASS=⟦SIFRE|qzmx ukte vbrn yahs⟧

Şimdi ne yapmam lazım? Commit geçmişinden silmek yeterli mi, anahtarları sırayla nasıl iptal ederim?"""),

    ("banka", """\
Üvey oğlum ⟦AD|Kaan⟧ üniversiteyi kazandı, Eskişehir'e gidiyor. Ona kendi kredi kartıma ek kart mı çıkarayım, yoksa ayrı bir banka kartı mı daha mantıklı? Benim kartım ⟦KART|«kart_mc|sp»⟧, son kullanma tarihi ⟦KART|04/28⟧, limiti 120 bin. Harçlığını şimdiye kadar ⟦IBAN|«iban_kuveyt|lower»⟧ hesabına atıyordum ama o hesap annesi ⟦AD|Derya Ilgaz⟧ adına. Ek kartta harcama limitini ayrı belirleyebilir miyim, ekstre kime gelir?"""),

    ("kamu", """\
e-Devlet'te yerleşim yeri belgeme baktım, ⟦ADRES|Esentepe Mah. Talatpaşa Cd. Gül Apt. No: 27 D: 3 Şişli/İstanbul⟧ adresinde benim tanımadığım biri kayıtlı görünüyor: ⟦AD|Serdar Kılıçarslan⟧. Ev sahibi ben değilim, kiracıyım ama 4 yıldır burada oturuyorum. Bu kişi kimmiş, nasıl öğrenirim ve kaydını sildirebilir miyim? Nüfus müdürlüğüne ne götürmem lazım? Benim adım ⟦AD|Hasret Ünal⟧, ⟦TEL|(0212) 231 44 09⟧ ev telefonu."""),

    ("ik", """\
insan kaynaklarina rapor bildirimi yapmam lazim. doktor 10 gun istirahat verdi, teshis ⟦SAGLIK|major depresif bozukluk⟧ yaziyor raporda. bunu mudurume soylemek zorunda miyim? ik'daki ⟦AD|gamze⟧ hanim rapor fotografini istedi, teshis kismini karartip atabilir miyim? sicilim 20871, adim ⟦AD|ugur can tekeli⟧. raporlu gunlerde maasim ⟦MAAS|41 bin⟧ den ne kadar kesilir, sgk gecici is goremezlik ne kadar oder"""),

    ("seyahat", """\
Uçak biletimde isim yanlış yazılmış, havayoluna şu mesajı atacağım, İngilizce çevirir misin?
"PNR: K7XQ2M. Yolcu adı biletimde '⟦AD|ALIEMRE YILMAZ⟧' olarak birleşik yazılmış, pasaportumda ⟦AD|ALİ EMRE YILMAZ⟧ yazıyor. Pasaport no: ⟦PASAPORT|U31470592⟧, doğum tarihim ⟦DOGUM_TARIHI|22/07/1987⟧. Uçuş TK1981, 18 Haziran İstanbul-Amsterdam. İletişim: ⟦EMAIL|aliemre.yilmaz@outlook.com⟧"
Ücretsiz düzeltme hakkım var mı sence?"""),
]

CLEAN: list[tuple[str, str]] = [
    ("tarih", """\
Cumhuriyet 29 Ekim 1923'te ilan edildiğinde Mustafa Kemal Atatürk kaç yaşındaydı? İsmet İnönü ile aralarında kaç yaş fark vardı? Bir de Lozan Antlaşması 24 Temmuz 1923'te mi imzalandı, kısaca anlatır mısın?"""),

    ("dil", """\
Umut ile ümit arasında anlam farkı var mı? Deniz kelimesi cümle başında büyük harfle yazılınca isim mi sanılır? Bahar geldiğinde "bahar" küçük harfle mi yazılır? Barış ve Çağrı gibi hem isim hem kelime olan sözcükler için TDK'nın bir kuralı var mı?"""),

    ("seyahat", """\
Sabiha Gökçen Havalimanı'ndan Kadıköy'e gece 02:30'da nasıl giderim? Havabüs o saatte çalışıyor mu, ücreti yaklaşık 150 TL mi? Taksi tutarsam köprü ve otoyol geçişiyle ne kadar tutar?"""),

    ("e-ticaret", """\
iPhone 16 Pro 256 GB 84.999 TL, Samsung Galaxy S24 FE (SM-S721B) ise 32.499 TL. 12 taksitle alırsam aylık taksit ne kadar olur? Kredi kartına 12 taksit yapılıyor mu yoksa telefonlarda taksit sınırı var mı?"""),

    ("saglik", """\
Metformin kullananlar greyfurt suyu içebilir mi? Genel olarak soruyorum. Bir de tip 2 diyabetin ilk belirtileri nelerdir, hangi yaştan sonra yılda bir HbA1c ölçtürmek öneriliyor?"""),

    ("it-destek", """\
Nginx reverse proxy ayarım doğru mu?

server {
    listen 0.0.0.0:443 ssl http2;
    server_name example.com www.example.com;
    ssl_certificate     /etc/letsencrypt/live/example.com/fullchain.pem;
    ssl_certificate_key /etc/letsencrypt/live/example.com/privkey.pem;
    location / {
        proxy_pass http://127.0.0.1:8080;
        proxy_set_header X-Forwarded-For $proxy_add_x_forwarded_for;
    }
}

nginx -v çıktısı: nginx/1.24.0. Sertifika yenilemesi için certbot renew --dry-run yeterli mi?"""),

    ("afet", """\
Deprem çantasında neler olmalı? Acil durumda 112'yi mi, AFAD'ı mı aramalıyım? 6 Şubat 2023 Kahramanmaraş depremlerinden sonra toplanma alanları değişti mi, e-Devlet'ten nasıl bakılıyor? 17 Ağustos 1999'da Gölcük'te kaç büyüklüğünde deprem olmuştu?"""),

    ("ik-bordro", """\
2025 yılında asgari ücret net 22.104,67 TL oldu. Brütü kaç TL? İşverene toplam maliyeti nedir? Bir de asgari ücret desteği 2025'te devam ediyor mu, kişi başı kaç lira?"""),

    ("kargo", """\
Aras Kargo ile Yurtiçi Kargo desi hesabını nasıl yapıyor? 40x30x25 cm, 6 kg bir koli kaç desi sayılır? Cumartesi teslimat var mı, yoksa pazartesiye mi kalır?"""),

    ("edebiyat", """\
Nazım Hikmet'in "Memleketimden İnsan Manzaraları"nı 1941-1945 arasında Bursa Cezaevi'nde yazdığı doğru mu? Orhan Pamuk 2006'da Nobel aldığında hangi kitabı öne çıktı? Sabahattin Ali'nin "Kürk Mantolu Madonna"sı ilk kez kaç yılında basıldı?"""),

    ("muzik", """\
Barış Manço'nun "Dönence" şarkısının akorlarını yazar mısın? Cem Karaca ile aynı dönemde mi müzik yaptılar? Bir de Zeki Müren'in 1950'lerdeki plaklarından hangileri ünlüdür?"""),

    ("kamu", """\
e-Devlet'ten adres değişikliği nasıl yapılır? Kira sözleşmesi mi lazım, yoksa elektrik faturası yeterli mi? Nüfus müdürlüğüne gitmek gerekiyor mu? ALO 170 ve ALO 181 hangi kuruma ait?"""),

    ("okul", """\
LGS 2025 hangi tarihte yapılacak? Sınav sabah 09.30'da mı başlıyor? Sözel bölümde kaç soru var? Burdur Mehmet Akif Ersoy Üniversitesi ile Sabancı Üniversitesi'nin yatay geçiş takvimleri aynı mı?"""),

    ("arac", """\
2019 model Renault Clio 1.0 TCe Joy'un kasko değeri yaklaşık ne kadar? 34 plaka ile 06 plaka arasında trafik sigortası primi farkı olur mu? Araç 98.000 km'de, 4 lastiğini Michelin Primony 4 185/65 R15 ile değiştirsem mantıklı mı?"""),

    ("is", """\
Çağrı merkezi için vardiya çizelgesi hazırlar mısın? 12 kişi var, 08:00-16:00, 16:00-24:00 ve 00:00-08:00 vardiyaları olacak, kimse haftada 45 saati geçmesin ve gece vardiyasından sonra en az 11 saat dinlensin."""),

    ("yemek", """\
Deniz börülcesi nasıl haşlanır, kaç dakika? Bahar aylarında mı toplanır? Ayvalık usulü sarımsaklı, zeytinyağlı bir tarif istiyorum, 4 kişilik."""),

    ("it-destek", """\
docker ps çıktım bu, postgres neden başlamıyor?

CONTAINER ID   IMAGE                  PORTS                    NAMES
3f9a2c7e1b44   postgres:16.4-alpine   0.0.0.0:5432->5432/tcp   shop-db-1

Error response from daemon: driver failed programming external connectivity: Bind for 0.0.0.0:5432 failed: port is already allocated.

compose dosyasında parola şöyle geçiyor: POSTGRES_PASSWORD: ${POSTGRES_PASSWORD}. Bir de sertifikada gördüğüm 1.2.840.113549.1.1.11 OID'si ne anlama geliyor?"""),

    ("banka", """\
Ziraat Bankası'nın SWIFT kodu TCZBTR2A mı? Yurtdışından para gelirken IBAN'ın başındaki TR'den sonraki iki hane ne anlama geliyor? Türk IBAN'ı 26 karakter ve TRkk bbbb b0xx xxxx xxxx xxxx xx biçiminde mi?"""),

    ("tarih", """\
Mimar Sinan'ın doğum yılı neden 1489 ile 1490 arasında tartışmalı? Süleymaniye Camii 1557'de tamamlandığında kaç yaşındaydı? Selimiye'yi 80 yaşında bitirdiği doğru mu?"""),

    ("eczane", """\
Parol ile Arveles aynı gün alınabilir mi? Genel olarak ağrı kesicileri aç karnına almak neden önerilmez? Nöbetçi eczaneyi gece 03.00'te nasıl bulurum?"""),

    ("e-ticaret", """\
Bosch WAN28281TR ile Arçelik 9120 PM çamaşır makinesi arasında hangisi daha sessiz? Enerji sınıfları aynı mı? 1400 devir sıkma günlük kullanım için yeterli mi?"""),

    ("seyahat", """\
Kapadokya'da balon turları sabah 05:45'te mi kalkıyor? Göreme'den Uçhisar'a yürüyerek ne kadar sürer? Ürgüp'te Ağustos'ta hava kaç derece oluyor, Kayseri Erkilet Havalimanı'ndan servis var mı?"""),

    ("it-destek", """\
GitHub Actions workflow'umda veritabanı şifresini secret olarak tutuyorum, loglarda *** görünüyor. Şu satır doğru mu: password: ${{ secrets.DB_PASSWORD }}? Ayrıca ubuntu-24.04 runner'da Python 3.12.4 ile actions/setup-python@v5 kullanmak sorun çıkarır mı?"""),

    ("ulasim", """\
Ümitköy'den Kızılay'a metroyla kaç dakikada gidilir? Hayat pahalılığı yüzünden Ankarakart'a aylık abonman almayı düşünüyorum, 2025 öğrenci ve tam abonman ücretleri ne kadar? Kader mi, yoksa bu kadar zam normal mi?"""),
]

# --- building -----------------------------------------------------------------------

MARK = re.compile(r"⟦([A-Z_]+)\|(.*?)⟧", re.S)
SLOT = re.compile(r"«([a-z_0-9]+)(?:\|([a-z0-9]+))?»")


def render(template: str, values: dict[str, str]) -> tuple[str, list[dict]]:
    """Fill the value slots, strip the marks, return the text and its gold items (first mark of a value wins)."""
    filled = SLOT.sub(lambda m: fmt(values[m.group(1)], m.group(2) or ""), template)
    out, items, seen, pos = [], [], set(), 0
    length = 0
    for m in MARK.finditer(filled):
        before = filled[pos:m.start()]
        out.append(before)
        length += len(before)
        kind, value = m.group(1), m.group(2)
        if kind not in TYPES:
            raise ValueError(f"unknown type {kind!r}")
        if (value, kind) not in seen:
            seen.add((value, kind))
            items.append({"value": value, "type": kind, "_start": length})
        out.append(value)
        length += len(value)
        pos = m.end()
    out.append(filled[pos:])
    text = "".join(out)
    if "⟦" in text or "⟧" in text or "«" in text or "»" in text:
        raise ValueError(f"unbalanced mark in: {text[:60]!r}")
    for item in items:  # the scorer looks at a value's first occurrence: it must be the marked one
        found = text.find(item["value"])
        if found != item.pop("_start"):
            raise ValueError(f"{item['value']!r} occurs before its mark in: {text[:60]!r}")
    return text, items


def build() -> None:
    values = generate_values()
    rows = []
    for i, (domain, template) in enumerate(PROMPTS, 1):
        text, items = render(template, values)
        rows.append({"id": f"ho-{i}", "domain": domain, "text": text, "pii": items})
    clean_rows = []
    for i, (domain, template) in enumerate(CLEAN, 1):
        text, items = render(template, values)
        if items:
            raise ValueError(f"clean prompt {i} has marks")
        clean_rows.append({"id": f"ho-clean-{i}", "domain": domain, "text": text, "pii": []})
    for path, data in ((PROMPTS_FILE, rows), (CLEAN_FILE, clean_rows)):
        with open(path, "w", encoding="utf-8") as f:
            for row in data:
                f.write(json.dumps(row, ensure_ascii=False) + "\n")
        print(f"wrote {len(data)} prompts to {path.name}")


# --- checking -----------------------------------------------------------------------

MONTHS = ["ocak", "şubat", "mart", "nisan", "mayıs", "haziran", "temmuz", "ağustos", "eylül",
          "ekim", "kasım", "aralık"]
EMAIL = re.compile(r"^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$")
# Types whose value may be followed directly by a suffix in sloppy writing (fatmaya, hamileyim).
SUFFIXABLE = {"AD", "ADRES", "SAGLIK", "YAS", "MAAS"}


def parse_birth_date(value: str) -> datetime.date | None:
    m = re.fullmatch(r"(\d{1,2})[./](\d{1,2})[./](\d{4})", value)
    if m:
        return datetime.date(int(m.group(3)), int(m.group(2)), int(m.group(1)))
    m = re.fullmatch(r"(\d{4})-(\d{2})-(\d{2})", value)
    if m:
        return datetime.date(int(m.group(1)), int(m.group(2)), int(m.group(3)))
    m = re.fullmatch(r"(\d{1,2}) (\w+) (\d{4})", value)
    if m and m.group(2).lower() in MONTHS:
        return datetime.date(int(m.group(3)), MONTHS.index(m.group(2).lower()) + 1, int(m.group(1)))
    return None


def item_problems(text: str, value: str, kind: str) -> list[str]:
    problems = []
    if kind not in TYPES:
        return [f"unknown type {kind}"]
    start = text.find(value)
    if start < 0:
        return ["not a substring"]
    if value != value.strip():
        problems.append("leading or trailing space")
    end = start + len(value)
    if start > 0 and text[start - 1].isalnum():
        problems.append(f"first occurrence glued to {text[start - 1]!r} on the left")
    if end < len(text):
        nxt = text[end]
        if nxt.isdigit() or (nxt.isalpha() and kind not in SUFFIXABLE):
            problems.append(f"first occurrence glued to {nxt!r} on the right")
    digits = re.sub(r"\D", "", value)
    if kind == "TCKN" and not (re.fullmatch(r"[\d ]+", value) and tckn_ok(digits)):
        problems.append("TCKN checksum")
    elif kind == "VKN" and not vkn_ok(value):
        problems.append("VKN checksum")
    elif kind == "IBAN" and not iban_ok(value):
        problems.append("IBAN mod 97")
    elif kind == "KART":
        if re.fullmatch(r"\d{2}/\d{2}", value) or re.fullmatch(r"\d{3,4}", value):
            pass  # labelled expiry or CVV
        elif not (re.fullmatch(r"[\d -]+", value) and 13 <= len(digits) <= 19 and luhn_ok(digits)):
            problems.append("card Luhn")
    elif kind == "TEL" and not (10 <= len(digits) <= 15 and re.fullmatch(r"[\d +().\-]+", value)):
        problems.append("phone shape")
    elif kind == "EMAIL" and not EMAIL.match(value):
        problems.append("e-mail shape")
    elif kind == "IP_ADRES":
        try:
            ipaddress.ip_address(value)
        except ValueError:
            problems.append("IP address shape")
    elif kind == "DOGUM_TARIHI":
        try:
            if parse_birth_date(value) is None:
                problems.append("date shape")
        except ValueError:
            problems.append("not a calendar date")
    elif kind == "YAS" and not re.search(r"\d|\b(?:bir|iki|üç|dört|beş|altı|yedi|sekiz|dokuz|on|yirmi|otuz|kırk|elli|altmış|yetmiş|seksen|doksan)\b", value):
        problems.append("age without a number")
    elif kind == "MAAS" and not re.search(r"\d", value):
        problems.append("amount without a number")
    elif kind == "PLAKA" and not re.fullmatch(r"(0[1-9]|[1-7]\d|8[01]) ?[A-Za-z]{1,3} ?\d{2,4}", value):
        problems.append("plate shape")
    return problems


def unmarked_checksums(text: str, marked: list[str]) -> list[str]:
    """Numbers in the text that pass a checksum but lie in no marked value."""
    spans = []
    for value in marked:
        s = text.find(value)
        if s >= 0:
            spans.append((s, s + len(value)))

    def covered(a: int, b: int) -> bool:
        return any(x <= a and b <= y for x, y in spans)

    found = []
    for m in re.finditer(r"(?<![\d])\d[\d -]{8,22}\d(?![\d])", text):
        digits = re.sub(r"\D", "", m.group())
        if covered(m.start(), m.end()):
            continue
        if len(digits) == 11 and tckn_ok(digits):
            found.append(f"TCKN-valid {m.group()!r}")
        if len(digits) == 10 and vkn_ok(digits):
            found.append(f"VKN-valid {m.group()!r}")
        if 13 <= len(digits) <= 19 and luhn_ok(digits):
            found.append(f"Luhn-valid {m.group()!r}")
    for m in re.finditer(r"\b(?:TR|DE)\d{2}[\d ]{16,30}", text, re.I):
        cand = m.group().rstrip()
        if iban_ok(cand) and not covered(m.start(), m.start() + len(cand)):
            found.append(f"IBAN-valid {cand!r}")
    return found


def load(path: Path) -> list[dict]:
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def check() -> int:
    errors, warnings = [], []
    rows, clean_rows = load(PROMPTS_FILE), load(CLEAN_FILE)
    ids = Counter(r["id"] for r in rows + clean_rows)
    errors += [f"duplicate id {i}" for i, n in ids.items() if n > 1]
    per_type: Counter = Counter()
    for row in rows:
        if set(row) != {"id", "domain", "text", "pii"} or not row["domain"]:
            errors.append(f"{row['id']}: keys or domain")
        if not row["pii"]:
            errors.append(f"{row['id']}: no gold items")
        for item in row["pii"]:
            per_type[item["type"]] += 1
            for p in item_problems(row["text"], item["value"], item["type"]):
                errors.append(f"{row['id']} {item['type']} {item['value']!r}: {p}")
            if item["type"] == "HESAP_NO":
                d = re.sub(r"\D", "", item["value"])
                if tckn_ok(d) if len(d) == 11 else vkn_ok(d) if len(d) == 10 else False:
                    warnings.append(f"{row['id']}: HESAP_NO {item['value']!r} also passes a TCKN/VKN checksum")
        for w in unmarked_checksums(row["text"], [i["value"] for i in row["pii"]]):
            warnings.append(f"{row['id']}: unmarked {w}")
    for row in clean_rows:
        if row["pii"]:
            errors.append(f"{row['id']}: clean prompt with gold items")
        for w in unmarked_checksums(row["text"], []):
            warnings.append(f"{row['id']}: {w}")
    for e in errors:
        print("ERROR", e)
    for w in warnings:
        print("WARN ", w)
    print(f"{len(rows)} prompts with {sum(per_type.values())} items, {len(clean_rows)} clean prompts")
    for kind in sorted(TYPES):
        print(f"  {kind:<13}{per_type[kind]:>4}")
    print("ok" if not errors else f"{len(errors)} errors")
    return 1 if errors else 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="validate the written JSONL files")
    ap.add_argument("--values", action="store_true", help="print the generated values")
    args = ap.parse_args()
    if args.check:
        return check()
    if args.values:
        for k, v in generate_values().items():
            print(f"{k:<12} {v}")
        return 0
    build()
    return 0


if __name__ == "__main__":
    sys.exit(main())
