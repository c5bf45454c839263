#!/usr/bin/env bash
# Checks a built Debian package: scripts/check_package.sh build-deb/orvane_<version>_<arch>.deb.
# Its description, its dependencies, the files it holds, and the unpacked programs: orvane-cli answers
# --version and reads a compressed file through the document reader program beside it.
set -euo pipefail
deb=$1
fail() {
    echo "check_package: $deb: $*" >&2
    exit 1
}

description=$(dpkg-deb -f "$deb" Description)
if grep -q '^ *;' <<<"$description"; then
    fail "a line of the description starts with ';':"$'\n'"$description"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libarchive13 libpoppler-cpp libseccomp; do
    grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/orvane ./usr/bin/orvane-cli ./usr/lib/orvane/orvane ./usr/lib/orvane/orvane-cli \
    ./usr/lib/orvane/orvane-document-reader ./usr/lib/orvane/domains.ini \
    ./usr/lib/orvane/roles.txt ./usr/lib/orvane/disposable_domains.txt ./usr/lib/orvane/mail_domains.txt \
    ./usr/lib/orvane/orvane.html ./usr/share/applications/orvane.desktop \
    ./usr/share/icons/hicolor/scalable/apps/orvane.svg ./usr/share/doc/orvane/copyright \
    ./usr/share/man/man1/orvane-cli.1.gz ./usr/share/bash-completion/completions/orvane-cli; do
    grep -qxF "$file" <<<"$contents" || fail "$file is missing"
done
if grep -q '\.1$' <<<"$contents"; then
    fail "a manual page is not compressed: $(grep '\.1$' <<<"$contents")"
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
grep -q "SIL Open Font License" "$unpacked/usr/share/doc/orvane/copyright" ||
    fail "the copyright file lacks the fonts' licence"
version=$(dpkg-deb -f "$deb" Version)
answer=$("$unpacked/usr/bin/orvane-cli" --version)
[[ $answer == "orvane-cli $version" ]] || fail "orvane-cli --version says '$answer', not 'orvane-cli $version'"
printf 'To: ann@example.com\n' | gzip >"$unpacked/mail.txt.gz"
list=$("$unpacked/usr/bin/orvane-cli" extract --documents -o - "$unpacked/mail.txt.gz" 2>/dev/null)
[[ $list == "ann@example.com" ]] || fail "orvane-cli extract --documents on a .gz gave '$list'"
echo "$deb: description, Depends, $(wc -l <<<"$contents") files and the unpacked orvane-cli are right"
