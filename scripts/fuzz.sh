#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a bounded time on a
# corpus seeded from the fixtures (fuzz/corpus/<target>/, assembled here, grown by the run).
# Fails when a target crashes or breaks a promise; the input is left in
# fuzz/artifacts/<target>/ (keep it under tests/fixtures/fuzz/<target>/ with the fix).
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (default 60, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(snapshot_loader whole_report ldap_schema ldap_values ad_decoders ldap_dn ldif_reader
        yaml_pieces)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTREESCAN_FUZZ=ON -DTREESCAN_TESTS=OFF >/dev/null
cmake --build build-fuzz -j 2 --target "${targets[@]/%/_fuzzer}"

# Seeds: each fixture as the target reads it.
seed() { # target name < content
    mkdir -p "fuzz/corpus/$1"
    cat >"fuzz/corpus/$1/seed-$2"
}
snapshots=$(find tests/fixtures samples -name '*.yaml' | sort)
exports=$(find tests/fixtures -name '*.ldif' | sort)
for file in $snapshots; do
    name=$(echo "$file" | tr / _)
    seed snapshot_loader "$name" <"$file"
    { printf '\030'; cat "$file"; } | seed yaml_pieces "$name"
    # Option 4 (no empty attributes), the walk from the root, then the snapshot.
    { printf '\004\n'; cat "$file"; } | seed whole_report "$name"
done
for file in $exports; do
    seed ldif_reader "$(echo "$file" | tr / _)" <"$file"
done
grep -E '^(attributeTypes|objectClasses|ldapSyntaxes): ' tests/fixtures/ldap/subschema.txt |
    split -l 12 - fuzz/corpus/.subschema-
mkdir -p fuzz/corpus/ldap_schema
for part in fuzz/corpus/.subschema-*; do mv "$part" "fuzz/corpus/ldap_schema/seed-${part##*-}"; done
# Each DN of the exports, under the two default naming contexts and under its own suffix.
cat $exports | sed -n 's/^dn: //p' | sort -u | head -200 | while read -r dn; do
    printf '%s' "$dn" | seed ldap_dn "$(printf '%s' "$dn" | md5sum | cut -c1-12)"
    printf '%s\n%s' "${dn#*,}" "$dn" | seed ldap_dn "ctx-$(printf '%s' "$dn" | md5sum | cut -c1-12)"
done
# For every syntax ID: one value of each encoding the decoders know, separated by line feeds.
for syntax in $(seq 0 28); do
    for mapped in 0 1; do
        printf "\\$(printf '%03o' "$syntax")\\00$mapped\\n%s\\n%s\\n%s\\n%s\\n%s\\n%s" \
            'cn=Bob,dc=example,dc=com' 'Some text' '-42' 'TRUE' '20240131235959Z' \
            'line one$line two\24' | seed ldap_values "$syntax-$mapped"
    done
done
# Every AD decoder on the values of the Samba DC's entries, each value of the export alone.
kinds=11
grep -hE '^[A-Za-z-]+:: ' tests/fixtures/ldif/ad/samba.ldif | cut -d' ' -f2 | while read -r b64; do
    for kind in $(seq 0 $((kinds - 1))); do
        { printf "\\$(printf '%03o' "$kind")\\n"; printf '%s' "$b64" | base64 -d; } |
            seed ad_decoders "$kind-$(printf '%s' "$b64" | md5sum | cut -c1-12)"
    done
done

dictionary() {
    case $1 in
    snapshot_loader | whole_report | yaml_pieces) echo fuzz/snapshot.dict ;;
    ldif_reader) echo fuzz/ldif.dict ;;
    ad_decoders) echo fuzz/ldap_values.dict ;;
    *) echo "fuzz/$1.dict" ;;
    esac
}

# LeakSanitizer matches fuzz/lsan.supp (leaks inside libldap's schema parsers) only with whole
# stacks, which the fast unwinder does not get through libraries built without frame pointers;
# the slow one costs much, so only the target that reaches those parsers takes it.
unwind() {
    case $1 in
    ldap_schema) echo fast_unwind_on_malloc=0 ;;
    *) echo fast_unwind_on_malloc=1 ;;
    esac
}
export LSAN_OPTIONS=suppressions=fuzz/lsan.supp
failed=()
mkdir -p build-fuzz/logs
for target in "${targets[@]}"; do
    mkdir -p "fuzz/artifacts/$target"
    log=build-fuzz/logs/$target.log
    echo "== $target: ${seconds}s"
    if ASAN_OPTIONS=$(unwind "$target") build-fuzz/${target}_fuzzer \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$(dictionary "$target")" -artifact_prefix="fuzz/artifacts/$target/" \
        "fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" || true
    else
        echo "FAILED: $target (log $log)"
        tail -n 60 "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs under fuzz/artifacts/)"
    exit 1
fi
