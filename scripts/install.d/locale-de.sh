#!/usr/bin/env bash
# Makes the German locale (decimal comma) available, so the tests can show that
# the plug-in's number texts do not follow the host's locale. Safe to run again;
# never fails the set-up: when the locale cannot be made the tests that need it
# skip with a message.
set -u
wanted=de_DE.UTF-8

has_locale() {
    # locale -a spells the codeset in lower case without the dash (de_DE.utf8).
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d '-' | grep -qx 'de_de.utf8'
}

if has_locale; then
    exit 0
fi
if ! command -v localedef >/dev/null 2>&1; then
    echo "locale-de: localedef is not installed; $wanted not generated" >&2
    exit 0
fi
if [[ ! -e /usr/share/i18n/locales/de_DE || ! -e /usr/share/i18n/charmaps/UTF-8.gz && ! -e /usr/share/i18n/charmaps/UTF-8 ]]; then
    echo "locale-de: the locale definitions of the 'locales' package are missing; $wanted not generated" >&2
    exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "locale-de: not root; run: localedef -i de_DE -f UTF-8 $wanted" >&2
    exit 0
fi
if localedef -i de_DE -f UTF-8 "$wanted" && has_locale; then
    echo "locale-de: generated $wanted"
else
    echo "locale-de: localedef could not generate $wanted" >&2
fi
exit 0
