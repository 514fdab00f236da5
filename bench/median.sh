# Sourced by the benchmarks: median_ms RUNS PREPARE COMMAND... runs PREPARE
# then times COMMAND, RUNS times, and prints the median in milliseconds.
# Output goes to a file (MEDIAN_OUT, in the build folder): GNU grep stops at
# the first match when it writes to /dev/null.
MEDIAN_OUT=${MEDIAN_OUT:-$PWD/build/bench/median-ms.out}
median_ms() {
    local runs=$1 prepare=$2 i t0 t1
    shift 2
    mkdir -p "$(dirname "$MEDIAN_OUT")"
    for ((i = 0; i < runs; i++)); do
        $prepare
        t0=$(date +%s%N)
        "$@" >"$MEDIAN_OUT"
        t1=$(date +%s%N)
        echo $(((t1 - t0) / 1000))
    done | sort -n | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] / 1000 }'
}
