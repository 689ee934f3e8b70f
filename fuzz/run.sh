#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (in build/fuzz) and runs each of them for the
# given number of seconds, from its seed corpus in fuzz/corpus/<target>/.
#   fuzz/run.sh [seconds] [target...]    default: 60 seconds, every target
# Inputs found along the way are kept in build/fuzz/corpus/<target>/ for the next run. Fails when
# a target finds a crash, a hang, a leak or a sanitizer report; the input that shows it is written
# to build/fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(entry_reader config pattern_file sort_environment)

# The longest input each target is given: a pattern file is one record of 7355 bytes.
declare -A max_len=([entry_reader]=65536 [config]=16384 [pattern_file]=16384
  [sort_environment]=16384)

for target in "${targets[@]}"; do
  [[ -n "${max_len[$target]:-}" ]] || { echo "unknown fuzz target: $target" >&2; exit 2; }
done

packages=(cmake make clang libclang-rt-14-dev libncurses-dev libutf8proc-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

dir=build/fuzz
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DQUARTO_FUZZ=ON \
  -DQUARTO_TESTS=OFF >/dev/null
cmake --build "$dir" --target quarto_fuzz -j "$(nproc 2>/dev/null || echo 2)"

# The targets write every input to a file: in memory when the machine offers it, which is many
# times faster than a disk that syncs every replaced file.
scratch=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/quarto-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
for target in "${targets[@]}"; do
  work="$dir/corpus/$target"
  findings="$dir/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  log="$dir/$target.log"
  if TMPDIR="$scratch" "$dir/${target}_fuzz" -max_total_time="$seconds" \
    -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
  else
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $dir/findings/)" >&2
  exit 1
fi
echo "Fuzzing found nothing."
