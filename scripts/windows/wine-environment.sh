# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine.
# wine_environment PREFIX: Wine with the prefix PREFIX and a home folder of its own beside it
# (PREFIX.home), so that Wine's desktop integration (menus, MIME types, file associations, the
# Documents links) lands there and not in the user's home; the menu builder is not started at all.
wine_environment() {
    local prefix=$1
    export WINEPREFIX=$prefix
    export HOME=$prefix.home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    mkdir -p "$HOME"
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko download prompts: the programs need neither.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
}
