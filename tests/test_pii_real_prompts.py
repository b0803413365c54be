"""Personal data as people write it in prompts to a language model: names
after cues and with unknown surnames, addresses with streets and numbers,
salaries, ages, dates, account numbers and health data in everyday
phrasing; and the ordinary words that must stay visible. The prompts here
are written for these tests."""

import pytest

from selvo import _core

ENGINE = _core.TurkishPiiEngine()


def masked_text(text):
    return ENGINE.mask(text)["masked_text"]


@pytest.mark.parametrize(
    "text, values",
    [
        # Names: after cues, in any case; a given name takes the capitalised
        # word after it (a surname no list knows); three-word names.
        ("Kiraya veren: Necdet Çalışkan, kiracı Selma Uğurlu.", ["Necdet Çalışkan", "Selma Uğurlu"]),
        ("ad soyad: gizem ozbilgin, dogum tarihi 04.02.1993", ["gizem ozbilgin", "04.02.1993"]),
        ("Benim adım HAZAL KÖKSALAN, yardımcı olur musunuz?", ["HAZAL KÖKSALAN"]),
        ("Eşim Onur ve oğlum Yiğit de gelecek.", ["Onur", "Yiğit"]),
        ("Müşteri temsilcisi Ali Rıza Bektaşoğlu aradı.", ["Ali Rıza Bektaşoğlu"]),
        ("Rapor Serpil Karagözlü'ye gönderilsin.", ["Serpil Karagözlü"]),
        ("Sipariş Melek Durmazlar adına kayıtlı.", ["Melek Durmazlar"]),
        # Addresses, written with abbreviations, in capitals, without a
        # neighbourhood.
        ("Adresim: Gülbahar Mah. Çınar Sk. No:7 D:3 Şişli/İstanbul", ["Gülbahar Mah. Çınar Sk. No:7 D:3 Şişli/İstanbul"]),
        ("TESLİMAT: KAZIM KARABEKİR MAH. 1203 SK. NO:4 KARŞIYAKA/İZMİR", ["KAZIM KARABEKİR MAH. 1203 SK. NO:4 KARŞIYAKA/İZMİR"]),
        ("Kargo Cumhuriyet Caddesi No: 41 Daire 5 Çankaya/Ankara adresine gelsin.", ["Cumhuriyet Caddesi No: 41 Daire 5 Çankaya/Ankara"]),
        # Salaries without the word "maaş" next to them; ages; dates.
        ("şu an net 41.300 TL alıyorum, zam istiyorum", ["41.300"]),
        ("Aylık net gelirim 52.750 TL.", ["52.750"]),
        ("44 yasindayim ve diyabetim var", ["44"]),
        ("Hasta Kemal Sarp, 61 yaş, erkek.", ["61", "Kemal Sarp"]),
        ("doğum tarihimi sordular, 19.07.1982 dedim", ["19.07.1982"]),
        ("DOĞUM TARİHİ: 02.11.1979", ["02.11.1979"]),
        # Account, member and passport numbers; card data.
        ("üye numaram 5518207, abonelik no: 90-33417", ["5518207", "90-33417"]),
        ("pasaport numaram K28819034", ["K28819034"]),
        ("kart bilgisi 4111 1111 1111 1111, son kullanma 07/29 cvv 802", ["4111 1111 1111 1111", "07/29", "802"]),
        # Secrets.
        ("eski sifrem Gelincik.4471 idi", ["Gelincik.4471"]),
        ("DB_PASSWORD=Tr0mp3t!x9", ["Tr0mp3t!x9"]),
        ("aws_secret_access_key = Zq8/Lm3+Kx9PwT2vRb7YnC4dHs6FjA1uEe5Go0Ii", ["Zq8/Lm3+Kx9PwT2vRb7YnC4dHs6FjA1uEe5Go0Ii"]),
        # Health data.
        ("Babam koah hastası, geçen ay da Klopidogrel 75 mg başlandı.", ["koah", "Klopidogrel"]),
        ("Kızım astım tanısıyla Ventolin inhaler kullanıyor.", ["astım", "Ventolin"]),
        ("31 yaşındayım ve 20 haftalık hamileyim.", ["31", "hamile"]),
        ("Eşimin inek sütü alerjisi var, doktor söyledi.", ["inek sütü alerjisi"]),
        ("nöroloğum bana depakin 500 yazdı", ["depakin"]),
        # Values in labelled fields: JSON, configuration lines, tables, forms.
        ('{"kartSahibi": "Melis Aydoğdu", "cvv": "417", "skt": "08/28"}', ["Melis Aydoğdu", "417", "08/28"]),
        ("MAIL_USER=destek@ornek.com.tr\nMAIL_PASS=brki tusq lmne opaz\n", ["brki tusq lmne opaz"]),
        ("ad;soyad;tckn;maas\nBerfin;Aktepe;10000000146;45200\nSemih;Oral;10000000146;38100", ["Berfin", "Aktepe", "Semih", "Oral", "45200", "38100"]),
        ("SOYADI: KARAGÜLLE\nADI: NAZLI ÇİÇEK", ["KARAGÜLLE", "NAZLI ÇİÇEK"]),
        # Numbers and ages in other shapes.
        ("Annesinin numarası +49 171 3329 415, babasınınki +7 903 551-22-18.", ["+49 171 3329 415", "+7 903 551-22-18"]),
        ("Dedem seksen dört yaşında, ben elime 41 bin geçiyor diye yazdım.", ["seksen dört", "41 bin"]),
        ("ik'daki selin hanım formu istedi, doktorum hakan bey de onayladı", ["selin", "hakan"]),
        ("Kayınpederim Mustafa Karaosmanoğlu yarın gelecek.", ["Mustafa Karaosmanoğlu"]),
    ],
)
def test_values_do_not_reach_the_model(text, values):
    masked = masked_text(text)
    for value in values:
        assert value not in masked, (value, masked)
    vault = _core.PiiVault()
    assert vault.restore(ENGINE.mask_with_vault(text, vault)["masked_text"]) == text


@pytest.mark.parametrize(
    "text",
    [
        "Umut verici bir gelişme: Bahar kampanyamız 1-30 Nisan arasında.",
        "Çağrı merkezimiz 09:30-18:00 saatleri arasında açık, toplantı 14:30'da.",
        "Asgari ücret net 17.002 TL olarak açıklandı, kira 22.000 TL oldu.",
        "E-ticaret sitemiz İstanbul–Ankara arası teslimat yapıyor; region = eu-central-1.",
        "Şifre veya SMS kodu istemeyiz, postgresql.conf'ta ayar var.",
        "Parasetamol ile ibuprofen aynı gün alınabilir mi?",
        "Yıldız desenli nevresim, Çınar yeşili ve Deniz mavisi renklerde.",
        "Ramazan'da oruç tutarken dikkat edilmesi gerekenler neler?",
        "Aylık akdi faiz %4,42 ise 10.000 TL borç ne kadar faiz doğurur?",
        "Stok kodu NVR-2024-118, sürüm 3.11.7, paket pandas==2.2.1.",
        "Sunucu 0.0.0.0:443 dinliyor, yerelde localhost:8080 ve 127.0.0.1:5432 açık.",
        "Burdur Mehmet Akif Ersoy Üniversitesi ile Sabiha Gökçen Havalimanı arası ne kadar?",
        "compose dosyasında POSTGRES_PASSWORD: ${POSTGRES_PASSWORD} yazıyor, secret olarak tutuyorum.",
        "Terraform 1.7.5 ve AWS provider 5.40 kullanıyorum.",
        "SMTP_USER=${SMTP_USER} ve SMTP_PASS=${SMTP_PASS} ortamdan geliyor.",
        "Acil durumda 112 aranır; Grip aşısı için aile hekimine gidilir.",
    ],
)
def test_ordinary_text_stays_visible(text):
    assert ENGINE.detect(text) == []
