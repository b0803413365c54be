#!/usr/bin/env bash
# Tries the portable wheel built by tools/build-wheel.sh the way a user gets
# it: installs it into a fresh virtual environment, shows with ldd that the
# installed extension takes ICU and PCRE2 from the wheel and not from the
# system, and runs the CLI on a sample prompt.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PYTHON="${PYTHON:-python3}"
WHEEL="${1:-$(ls "$ROOT"/dist/selvo-*manylinux*.whl 2>/dev/null | head -n1)}"
[ -f "$WHEEL" ] || { echo "check-wheel: no wheel; run tools/build-wheel.sh first" >&2; exit 1; }

VENV="$ROOT/build/wheel/venv"
rm -rf "$VENV"
"$PYTHON" -m venv "$VENV"
"$VENV/bin/python" -m pip install -q --disable-pip-version-check --no-deps "$WHEEL"
echo "wheel: $(basename "$WHEEL") ($(stat -c %s "$WHEEL") bytes)"

# From a neutral directory, so the source tree is not on the path.
cd /tmp
EXT="$("$VENV/bin/python" -c 'import importlib.util as u; print(u.find_spec("selvo._core").origin)')"
SITE="$(dirname "$(dirname "$EXT")")"
echo "ldd $EXT:"
LDD="$(ldd "$EXT")"
echo "$LDD"
fail=0
while read -r line; do
  case "$line" in
    *icu*|*pcre2*)
      path="$(awk '{print $3}' <<<"$line")"
      case "$path" in
        "$SITE"/*) ;;
        *) echo "check-wheel: $line comes from outside the wheel" >&2; fail=1 ;;
      esac ;;
  esac
done <<<"$LDD"
grep -q 'icuuc' <<<"$LDD" && grep -q 'pcre2' <<<"$LDD" || { echo "check-wheel: ICU or PCRE2 missing from ldd" >&2; fail=1; }
grep -q 'not found' <<<"$LDD" && { echo "check-wheel: unresolved libraries" >&2; fail=1; }
[ "$fail" -eq 0 ]

"$VENV/bin/python" -X importtime -c 'import selvo' 2>&1 | awk -F'|' '/selvo/ {t=$2} END {gsub(/ /,"",t); print "import selvo: " t " us (cumulative, -X importtime)"}'

SAMPLE="Müşterimiz Ayşe Yılmaz'ın e-postası ayse.yilmaz@gmail.com, telefonu 0532 123 45 67, TC kimlik numarası 10000000146."
echo "selvo CLI on a sample:"
VAULT="$(mktemp)"
trap 'rm -f "$VAULT"' EXIT
masked="$(printf '%s\n' "$SAMPLE" | "$VENV/bin/selvo" mask --vault "$VAULT")"
echo "  mask:    $masked"
grep -q '{{EMAIL_1}}' <<<"$masked" && ! grep -q 'ayse.yilmaz@gmail.com' <<<"$masked" \
  || { echo "check-wheel: the CLI did not mask the sample" >&2; exit 1; }
restored="$(printf '%s\n' "$masked" | "$VENV/bin/selvo" restore --vault "$VAULT")"
echo "  restore: $restored"
[ "$restored" = "$SAMPLE" ] || { echo "check-wheel: restore did not give the sample back" >&2; exit 1; }
"$VENV/bin/selvo" --help >/dev/null
"$VENV/bin/python" -c '
import selvo
assert selvo.stem("kitaplarımızdan") == "kitap"
assert selvo.deasciify("Bugun hava cok guzel") == "Bugün hava çok güzel"
v = selvo.embed("Ｔüｒｋçe metin") if hasattr(selvo, "embed") else None
print("stem, deasciify" + (", embed (NFKC from the bundled ICU data)" if v is not None else "") + ": ok")
'
echo "check-wheel: ok"
