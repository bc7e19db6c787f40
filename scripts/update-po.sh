#!/usr/bin/env bash
# Gathers every text the game shows into po/pairora.pot and merges it into each po/<language>.po:
# the texts of game/ wrapped in tr(), trc(), trf(), N_() or NC_(), and the words the asset
# generator draws on pictures (Atlas::addWords in assets/generator/src). New texts arrive in each
# language's file untranslated (an empty msgstr), to be translated there; texts no longer in the
# code are kept at the file's end as obsolete (#~) entries. README "Languages" tells the rest.
#
# --check changes nothing: it fails, naming them, when a text of the sources has no translation
# (or a fuzzy one) in a catalog (the test command runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

# Writes the template of the sources' texts to $1.
template() {
  local sources
  sources=$(find game assets/generator/src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
  # shellcheck disable=SC2086  # one argument per file
  xgettext --from-code=UTF-8 --language=C++ --sort-by-file --no-wrap --add-location=file \
    --keyword= --keyword=tr --keyword=trc:1c,2 --keyword=trf --keyword=N_ --keyword=NC_:1c,2 \
    --keyword=addWords:2 --flag=trf:1:c-format --add-comments=TRANSLATORS: \
    --package-name=Pairora --package-version=0.1 --msgid-bugs-address=support@pairora.invalid \
    --output="$1" $sources
  # The template's date changes at every run; it says nothing a translator needs.
  sed -i '/^"POT-Creation-Date: /d' "$1"
}

if [[ ${1:-} == --check ]]; then
  pot=$(mktemp --suffix=.pot)
  trap 'rm -f "$pot"' EXIT
  template "$pot"
  status=0
  for po in po/*.po; do
    if ! msgcmp "$po" "$pot"; then
      echo "$po: texts without a translation: run scripts/update-po.sh, then translate them" >&2
      status=1
    fi
    if [[ -n $(msgattrib --only-fuzzy --no-obsolete "$po") ]]; then
      echo "$po: translations marked fuzzy: check them and drop the flag" >&2
      status=1
    fi
  done
  exit $status
fi

template po/pairora.pot
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-wrap --sort-by-file --add-location=file \
    "$po" po/pairora.pot
  msgfmt --check --statistics --output-file=/dev/null "$po"
done
