# Sourced by the Windows build scripts: fetches a Debian source package without changing the
# system's apt setup. The private apt configuration reads the machine's own Debian mirrors as deb-src
# lines and keeps its package lists in the cache folder.

# debian_source PACKAGE DEST: unpacks PACKAGE's source (with Debian's patches) into DEST/PACKAGE-VERSION
# and prints that folder; a source unpacked there by an earlier run is used as it is.
debian_source() {
    local package=$1 dest=$2
    local unpacked
    unpacked=$(find "$dest" -maxdepth 1 -type d -name "$package-[0-9]*" 2>/dev/null | sort | tail -n 1)
    if [[ -n "$unpacked" ]]; then
        echo "$unpacked"
        return
    fi
    local apt_dir="$dest/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
    local sources="$apt_dir/sources.list"
    : >"$sources"
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$file" >>"$sources"
    done
    local sources822="$apt_dir/sources.sources"
    : >"$sources822"
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] && sed 's/^Types: deb$/Types: deb-src/' "$file" >>"$sources822" && echo >>"$sources822"
    done
    local parts="$apt_dir/parts"
    mkdir -p "$parts"
    cp "$sources822" "$parts/debian.sources"
    local options=(-o "Dir::Etc::SourceList=$sources" -o "Dir::Etc::SourceParts=$parts"
                   -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
                   -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq >&2
    (cd "$dest" && apt-get "${options[@]}" source -qq "$package" >&2)
    find "$dest" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1
}
