#!/usr/bin/env bash
# Fetches the embedded fonts again from their npm packages and checks them against
# the SHA-256 sums below, so where resources/*.ttf came from stays reproducible.
#
#   tools/fonts/fetch-fonts.sh           download, verify, compare with resources/
#   tools/fonts/fetch-fonts.sh --install download, verify, copy into resources/
#
# Needs npm (on Debian: apt-get install npm) and the npm registry; the build itself
# never needs this script or the network.
set -euo pipefail

if ! command -v npm >/dev/null; then
    echo "fetch-fonts.sh needs npm to fetch the font packages (on Debian: apt-get install npm)" >&2
    exit 2
fi

repo="$(cd "$(dirname "$0")/../.." && pwd)"
resources="$repo/resources"
install=0
[ "${1:-}" = "--install" ] && install=1

# package@version | file inside the package | name in resources/ | SHA-256
fonts=(
    "@expo-google-fonts/oswald@0.4.2|400Regular/Oswald_400Regular.ttf|Oswald.ttf|147373bfe10a9b1e0eb649bcf6408566d0cb7334271845f24d4c224cca1c4412"
    "@expo-google-fonts/bebas-neue@0.4.1|400Regular/BebasNeue_400Regular.ttf|BebasNeue.ttf|830ea186acffc2316ed1a4e42319246ba3b46b04e33a211079249bf901193f04"
    "@expo-google-fonts/righteous@0.4.1|400Regular/Righteous_400Regular.ttf|Righteous.ttf|d8127a961758fcec3fa59de792a3d4b457b6d62c7007300daee3bdd9ca74b8ef"
    "@expo-google-fonts/space-mono@0.4.2|700Bold/SpaceMono_700Bold.ttf|SpaceMonoBold.ttf|35da133403a96d2972f91744f4e8dd3f3d0155e6b9aedbaf14266efa58c12d2d"
    "@expo-google-fonts/space-mono@0.4.2|400Regular/SpaceMono_400Regular.ttf|SpaceMono.ttf|508a2a382b46a55be24d9edb70ce7d59be695cd5808e641fda24c40864b0d5d2"
)

# Licence texts (LICENSE_FONT of each package) | name in resources/licences/ | SHA-256
licences=(
    "@expo-google-fonts/oswald@0.4.2|Oswald-OFL.txt|0fd731a904b729a4e02eaf5e8ebd06783edd9abe400e8882760160230675b652"
    "@expo-google-fonts/bebas-neue@0.4.1|BebasNeue-OFL.txt|72082f6cb4d04be2ecf7cc7d9e1e7d73787f0af8a5a278a47cade70c16b78341"
    "@expo-google-fonts/righteous@0.4.1|Righteous-OFL.txt|1c5bc055869d5e9151ec7774082727db720ec4293c65be67f91a4bdcaeb02998"
    "@expo-google-fonts/space-mono@0.4.2|SpaceMono-OFL.txt|8e4ee42b2553e1e01504e61cb0d46d148cd8c9e5eacaa3622a7df2d4f2955b9f"
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The unpacked package's folder; fetch() fills it.
packageDir()
{
    echo "$work/$(echo "$1" | tr '/@' '__')/package"
}

fetch()
{
    local package="$1"
    local dir
    dir="$(dirname "$(packageDir "$package")")"
    [ -d "$dir/package" ] && return
    mkdir -p "$dir"
    if ! (cd "$dir" && npm pack --silent "$package" >/dev/null && tar xzf ./*.tgz); then
        echo "cannot fetch $package from the npm registry" >&2
        exit 1
    fi
}

failed=0

check()
{
    local source="$1" target="$2" sum="$3"
    local actual
    if [ ! -f "$source" ]; then
        echo "MISSING   ${source#"$work"/} (the package no longer holds it)" >&2
        failed=1
        return
    fi
    actual="$(sha256sum "$source" | cut -d' ' -f1)"
    if [ "$actual" != "$sum" ]; then
        echo "MISMATCH  $target: got $actual, expected $sum" >&2
        failed=1
        return
    fi
    if [ $install -eq 1 ]; then
        mkdir -p "$(dirname "$target")"
        cp "$source" "$target"
        echo "installed $target"
    elif [ -f "$target" ] && cmp -s "$source" "$target"; then
        echo "ok        $target"
    else
        echo "DIFFERS   $target (run with --install to replace it)" >&2
        failed=1
    fi
}

for entry in "${fonts[@]}"; do
    IFS='|' read -r package file name sum <<< "$entry"
    fetch "$package"
    check "$(packageDir "$package")/$file" "$resources/$name" "$sum"
done

for entry in "${licences[@]}"; do
    IFS='|' read -r package name sum <<< "$entry"
    fetch "$package"
    check "$(packageDir "$package")/LICENSE_FONT" "$resources/licences/$name" "$sum"
done

exit $failed
